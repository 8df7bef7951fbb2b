/*
 * Puts each output in place through a scratch file. prepare checks the target and creates the
 * scratch file; the caller fills it (scratchName, or writeWhole); commit renames it over the
 * target or copies it to this process's standard output. An existing target goes through
 * checkExistingTarget; a missing one only has to be something other than a dangling symbolic link
 * and sit in a real folder. removeScratch runs after every commit and again in the destructor, so
 * the scratch file and its ScratchFiles slot never outlive the object. commit without a successful
 * prepare fails.
 */
#include "core/files/OutputFile.h"

#include "core/files/ProtectedInputs.h"
#include "core/files/ScratchFiles.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A mode with none of these bits counts as write-protected, even where access() lets root write.
constexpr mode_t anyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

// For example "a/b/c.png" gives "a/b", "/c.png" gives "/" and "c.png" gives ".".
QByteArray folderOf(const QByteArray& path)
{
    const int slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// Loops over short writes and retries EINTR. A write of zero bytes counts as failure, so the loop
// cannot spin.
bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// The umask can only be read by setting it, so it is set to 0 and restored at once. With a umask
// of 022 the result is 0644.
mode_t modeForNewFile()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Whether the file is this process's own standard output: a pipe there is
// read by whoever started us (`velmora-render --output /dev/stdout | ...`).
bool holdsStandardOutput(const struct stat& status)
{
    struct stat out;
    return ::fstat(STDOUT_FILENO, &out) == 0 && out.st_dev == status.st_dev
        && out.st_ino == status.st_ino;
}

// An empty TMPDIR counts as unset.
QByteArray temporaryFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? QByteArray(tmp) : QByteArrayLiteral("/tmp");
}

// Why a file of this type cannot be the target; empty for a regular file.
QString refusedType(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("that is a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("that is a FIFO (named pipe), not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("that is a device, not a regular file");
    if (!S_ISREG(mode))
        return QStringLiteral("that is not a regular file");
    return QString();
}

} // namespace

OutputFile::OutputFile(const QString& fileName, unsigned replaceable)
    : fileName_(fileName), target_(QFile::encodeName(fileName)), replaceable_(replaceable)
{ }

OutputFile::~OutputFile()
{
    removeScratch();
}

// stat follows links, so "/dev/stdout" resolves to whatever descriptor 1 is and is compared to it
// by device and inode.
bool OutputFile::isStandardOutput(const QString& fileName)
{
    struct stat target;
    return ::stat(QFile::encodeName(fileName).constData(), &target) == 0
        && holdsStandardOutput(target);
}

// Common error numbers get a plain phrase; any other falls back to strerror in the local encoding.
QString OutputFile::reasonFor(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("the disk is full");
    case EROFS:
        return QStringLiteral("the file system is read-only");
    case EACCES:
    case EPERM:
        return QStringLiteral("permission denied (check the folder and its permissions)");
    case ENOENT:
        return QStringLiteral("the folder does not exist");
    case ENOTDIR:
        return QStringLiteral("a part of the path is not a folder");
    case ENAMETOOLONG:
        return QStringLiteral("the name is too long");
    case ELOOP:
        return QStringLiteral("the name leads through too many symbolic links");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

bool OutputFile::prepare(const QStringList& alsoProtected, QString* reason)
{
    if (target_.isEmpty()) {
        *reason = QStringLiteral("no file name was given");
        return false;
    }
    // stat follows symbolic links. An error other than ENOENT, such as EACCES on a folder in the
    // path, is reported as it is.
    if (::stat(target_.constData(), &status_) == 0) {
        exists_ = true;
        if (!checkExistingTarget(alsoProtected, reason))
            return false;
    } else if (errno != ENOENT) {
        *reason = reasonFor(errno);
        return false;
    } else {
        // stat said ENOENT but lstat finds a link: a dangling link is refused, since renaming over
        // it would replace the link itself.
        struct stat link;
        if (::lstat(target_.constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
            *reason = QStringLiteral("it is a symbolic link to a missing file");
            return false;
        }
    }
    // The image for a pipe on standard output is written whole first, so a
    // failure sends nothing half made down the pipe.
    if (toStandardOutput_)
        return createScratch(temporaryFolder(), reason);
    // Beside the file it replaces, so the rename stays on one file system.
    const QByteArray folder = folderOf(target_);
    return checkFolder(folder, reason) && createScratch(folder, reason);
}

QString OutputFile::problem(const QString& fileName, unsigned replaceable,
                            const QStringList& alsoProtected)
{
    // The probe's destructor removes the scratch file it made, so the check leaves nothing behind.
    OutputFile probe(fileName, replaceable);
    QString reason;
    return probe.prepare(alsoProtected, &reason) ? QString() : reason;
}

bool OutputFile::checkExistingTarget(const QStringList& alsoProtected, QString* reason)
{
    // Inputs are checked first, so a protected file is refused whatever its type.
    const QString input = velmora::ProtectedInputs::match(status_, replaceable_, alsoProtected);
    if (!input.isEmpty()) {
        *reason = QStringLiteral("that is the input file \"") + input + QStringLiteral("\"");
        return false;
    }
    // The only non-regular target accepted is a FIFO that is this process's own standard output.
    if (S_ISFIFO(status_.st_mode) && holdsStandardOutput(status_)) {
        toStandardOutput_ = true;
        return true;
    }
    *reason = refusedType(status_.st_mode);
    if (!reason->isEmpty())
        return false;
    // Write-protected also for root, who may write anywhere: a file without
    // any write permission was protected on purpose.
    if (::access(target_.constData(), W_OK) != 0 && errno != EACCES) {
        *reason = reasonFor(errno); // a read-only file system, for one
        return false;
    }
    // Root passes access() on a read-only mode, so the mode bits are checked as well.
    if (::access(target_.constData(), W_OK) != 0 || (status_.st_mode & anyWrite) == 0) {
        *reason = QStringLiteral("the file is write-protected");
        return false;
    }
    // Through symbolic links to the file itself: the links stay links.
    if (char* real = ::realpath(target_.constData(), nullptr)) {
        target_ = real;
        std::free(real);
    }
    return true;
}

bool OutputFile::checkFolder(const QByteArray& folder, QString* reason) const
{
    struct stat folderStatus;
    if (::stat(folder.constData(), &folderStatus) != 0) {
        *reason = reasonFor(errno); // ENOENT: the folder does not exist
        return false;
    }
    if (!S_ISDIR(folderStatus.st_mode)) {
        *reason = QStringLiteral("a part of the path is not a folder");
        return false;
    }
    return true;
}

bool OutputFile::createScratch(const QByteArray& folder, QString* reason)
{
    QByteArray pattern = folder + "/.velmora-XXXXXX";
    // mkostemp fills in the XXXXXX and creates the file exclusively with mode 0600, which is why
    // renameOverTarget sets the mode.
    scratchFd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (scratchFd_ < 0) {
        // A folder that exists but takes no files (/proc) says ENOENT too.
        *reason = errno == ENOENT ? QStringLiteral("no file can be created in that folder")
                                  : reasonFor(errno);
        return false;
    }
    scratch_ = pattern;
    // A slot of -1 means a terminating signal will not remove this file; the ordinary paths still
    // do.
    scratchSlot_ = velmora::ScratchFiles::remember(scratch_);
    return true;
}

bool OutputFile::commit(QString* reason)
{
    if (scratchFd_ < 0) {
        *reason = QStringLiteral("nothing was prepared");
        return false;
    }
    // Runs after either outcome. After a successful rename scratch_ is already empty, so the new
    // target is not unlinked.
    const bool placed = toStandardOutput_ ? copyToStandardOutput(reason) : renameOverTarget(reason);
    removeScratch();
    return placed;
}

bool OutputFile::writeWhole(const QByteArray& contents, QString* reason)
{
    if (!prepare(reason))
        return false;
    // fsync before the rename puts the contents on disk before the name points at them.
    if (!writeAll(scratchFd_, contents.constData(), contents.size()) || ::fsync(scratchFd_) != 0) {
        *reason = reasonFor(errno);
        return false;
    }
    return commit(reason);
}

bool OutputFile::renameOverTarget(QString* reason)
{
    // 07777 keeps the setuid, setgid and sticky bits. A new file gets 0666 minus the umask, as an
    // ordinary create would.
    const mode_t mode = exists_ ? status_.st_mode & 07777 : modeForNewFile();
    if (::fchmod(scratchFd_, mode) != 0) {
        *reason = reasonFor(errno);
        return false;
    }
    if (exists_) {
        // Only root may give a file away; others keep their own.
        [[maybe_unused]] const int ignored = ::fchown(scratchFd_, status_.st_uid, status_.st_gid);
    }
    if (::rename(scratch_.constData(), target_.constData()) != 0) {
        *reason = reasonFor(errno);
        return false;
    }
    // Forgotten before scratch_ is cleared, so removeScratch neither unlinks the target nor frees
    // the slot twice.
    velmora::ScratchFiles::forget(scratchSlot_); // it is the target now
    scratchSlot_ = -1;
    scratch_.clear();
    return true;
}

bool OutputFile::copyToStandardOutput(QString* reason)
{
    // The writer left the offset at the end; copying starts again from byte 0.
    if (::lseek(scratchFd_, 0, SEEK_SET) != 0) {
        *reason = reasonFor(errno);
        return false;
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(scratchFd_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || (got > 0 && !writeAll(STDOUT_FILENO, buffer, got))) {
            *reason = reasonFor(errno);
            return false;
        }
        // A read of zero bytes is end of file: everything has been copied.
        if (got == 0)
            return true;
    }
}

// Can be called repeatedly; each part acts only while its handle or name is still set.
void OutputFile::removeScratch()
{
    if (scratchFd_ >= 0) {
        ::close(scratchFd_);
        scratchFd_ = -1;
    }
    if (!scratch_.isEmpty()) {
        ::unlink(scratch_.constData());
        velmora::ScratchFiles::forget(scratchSlot_);
        scratchSlot_ = -1;
        scratch_.clear();
    }
}
