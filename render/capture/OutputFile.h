// Puts a new file where the user asked for it without harming what stands
// there. The contents are written into a scratch file first, so a failed
// write leaves an existing file as it was, and are then put in place:
// - a regular file is replaced by renaming the scratch file over it, keeping
//   its permissions (and, where allowed, its owner); a write-protected file
//   is refused;
// - a symbolic link is followed: its target gets the contents, the link stays;
// - a device, FIFO or socket (/dev/stdout, a pipe) is written into directly,
//   never replaced;
// - a folder, or a file named as one of the program's inputs (compared by
//   device and inode, so another path or a link to it counts too), is refused.
// The scratch file is created under a fresh name that never takes over an
// existing file and is short enough beside any name of legal length.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

class OutputFile {
public:
    explicit OutputFile(const QString& fileName);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Checks the target and creates the scratch file. False with the reason
    // (a lower-case phrase such as "the file is write-protected") when the
    // target must not or cannot be written.
    bool prepare(const QStringList& protectedFiles, QString* reason);

    // Where the contents go first, in the file system's own bytes.
    const QByteArray& scratchName() const { return scratch_; }

    // Puts the scratch file's contents in place; false with the reason.
    bool commit(QString* reason);

    // The reason for a failed system call's error number.
    static QString reasonFor(int error);

private:
    bool isProtected(const QStringList& protectedFiles, QString* reason) const;
    bool checkExistingTarget(const QStringList& protectedFiles, QString* reason);
    bool createScratch(const QByteArray& folder, QString* reason);
    bool copyIntoTarget(QString* reason);
    bool renameOverTarget(QString* reason);
    void removeScratch();

    QString fileName_;
    QByteArray target_;
    bool exists_ = false;
    bool direct_ = false;
    struct stat status_ = {};
    QByteArray scratch_;
    int scratchFd_ = -1;
};
