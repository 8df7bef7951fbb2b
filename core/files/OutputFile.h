// The one rule for every file the program writes (images, videos, sessions,
// film frames and logs, companions saved from the editors): the contents go
// into a scratch file first and are put in place only when complete, so a
// failed or interrupted write leaves what stood there. The target is checked
// before any work (prepare):
// - a regular file is replaced by renaming the scratch file over it, keeping
//   its permissions (and, where allowed, its owner); a write-protected file
//   is refused;
// - a symbolic link is followed: its target gets the contents, the link stays;
// - an input of this run or of the shown scene (ProtectedInputs, compared by
//   device and inode through links) is refused, unless the writer may replace
//   inputs of its kind;
// - a folder, a FIFO, a device or a socket is refused (writing into a pipe
//   nobody reads would block), as is a missing folder or one where no file
//   can be created; the one pipe taken is this process's own standard
//   output (`--output /dev/stdout | ...`), which gets the finished contents.
// The scratch file is created under a fresh name that never takes over an
// existing file, is short enough beside any name of legal length, and is
// removed on every way out, a terminating signal included (ScratchFiles).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

class OutputFile {
public:
    // `replaceable`: the kinds of input (velmora::InputKind) this output may
    // replace, as an editor saves over the companion it edits.
    explicit OutputFile(const QString& fileName, unsigned replaceable = 0);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Checks the target and creates the scratch file. False with the reason
    // (a lower-case phrase such as "the file is write-protected") when the
    // target must not or cannot be written. `alsoProtected` are further
    // files it must not be (a video's frames).
    bool prepare(const QStringList& alsoProtected, QString* reason);
    bool prepare(QString* reason) { return prepare({}, reason); }

    // Where the contents go first, in the file system's own bytes.
    const QByteArray& scratchName() const { return scratch_; }

    // Puts the scratch file's contents in place; false with the reason.
    bool commit(QString* reason);

    // prepare, the contents into the scratch file, commit: a small file
    // written whole. False with the reason.
    bool writeWhole(const QByteArray& contents, QString* reason);

    // Whether `fileName` could be written now (prepare with the scratch file
    // removed again); empty when it can, else the reason.
    static QString problem(const QString& fileName, unsigned replaceable = 0,
                           const QStringList& alsoProtected = {});

    // The reason for a failed system call's error number.
    static QString reasonFor(int error);
    // Whether the file is this process's own standard output (`--output
    // /dev/stdout`, piped or redirected to a file).
    static bool isStandardOutput(const QString& fileName);

private:
    bool checkExistingTarget(const QStringList& alsoProtected, QString* reason);
    bool checkFolder(const QByteArray& folder, QString* reason) const;
    bool createScratch(const QByteArray& folder, QString* reason);
    bool renameOverTarget(QString* reason);
    bool copyToStandardOutput(QString* reason);
    void removeScratch();

    QString fileName_;
    QByteArray target_;
    unsigned replaceable_ = 0;
    bool exists_ = false;
    // The target is a pipe on this process's standard output: the finished
    // contents are copied into it instead of renamed over it.
    bool toStandardOutput_ = false;
    struct stat status_ = {};
    QByteArray scratch_;
    int scratchFd_ = -1;
    int scratchSlot_ = -1;
};
