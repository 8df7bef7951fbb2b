/*
 * prepare checks the target with stat and chooses between replacing it by rename and writing into
 * it directly (direct_), then creates the scratch file. The caller writes to scratchName(), and
 * commit then renames the scratch over the target or copies it into the target, and removes the
 * scratch afterwards. The destructor removes the scratch too, so an object dropped without commit
 * leaves no scratch file behind. status_ and exists_, set by prepare, are used by commit to
 * restore the mode and owner.
 */
#include "render/capture/OutputFile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr mode_t anyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

QByteArray folderOf(const QByteArray& path)
{
    // "out/a.png" gives "out", "/a.png" gives "/", and a bare "a.png" gives ".".
    const int slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool writeAll(int fd, const char* data, ssize_t size)
{
    // A short write continues where it stopped and EINTR retries; a write of zero bytes counts as
    // failure, so the loop cannot spin.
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

mode_t modeForNewFile()
{
    // umask can only be read by setting it, so it is set to 0 and restored at once; a mask of 022
    // gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

OutputFile::OutputFile(const QString& fileName)
    : fileName_(fileName), target_(QFile::encodeName(fileName))
{ }

OutputFile::~OutputFile()
{
    removeScratch();
}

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
        // Any other error uses the system's message in the local encoding.
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

bool OutputFile::prepare(const QStringList& protectedFiles, QString* reason)
{
    // reason is written on every failure, so callers must pass a non-null pointer.
    if (target_.isEmpty()) {
        *reason = QStringLiteral("no file name was given");
        return false;
    }
    // stat follows symbolic links, so a link to an existing file is checked as that file.
    if (::stat(target_.constData(), &status_) == 0) {
        exists_ = true;
        if (!checkExistingTarget(protectedFiles, reason))
            return false;
    } else if (errno != ENOENT) {
        *reason = reasonFor(errno);
        return false;
    } else {
        struct stat link;
        // Here stat failed with ENOENT; lstat tells a dangling link apart from a name that is
        // simply missing, which goes on to be created.
        if (::lstat(target_.constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
            *reason = QStringLiteral("it is a symbolic link to a missing file");
            return false;
        }
    }
    // Encoded beside a file it replaces, so the rename stays on one file
    // system; for a device or pipe anywhere private.
    return createScratch(direct_ ? QFile::encodeName(QDir::tempPath()) : folderOf(target_), reason);
}

bool OutputFile::isProtected(const QStringList& protectedFiles, QString* reason) const
{
    for (const QString& input : protectedFiles) {
        struct stat inputStatus;
        // Inputs that are empty or cannot be stat'ed are skipped rather than failing the check.
        if (!input.isEmpty() && ::stat(QFile::encodeName(input).constData(), &inputStatus) == 0
            && sameFile(inputStatus, status_)) {
            *reason = QStringLiteral("that is the input file \"") + input + QStringLiteral("\"");
            return true;
        }
    }
    return false;
}

bool OutputFile::checkExistingTarget(const QStringList& protectedFiles, QString* reason)
{
    // The input check comes first, so an input that is also a device is still refused.
    if (isProtected(protectedFiles, reason))
        return false;
    if (S_ISDIR(status_.st_mode)) {
        *reason = QStringLiteral("that is a folder");
        return false;
    }
    // Anything that exists but is neither a folder nor a regular file is written in place.
    if (!S_ISREG(status_.st_mode)) {
        direct_ = true;
        return true;
    }
    // Write-protected also for root, who may write anywhere: a file without
    // any write permission was protected on purpose.
    if (::access(target_.constData(), W_OK) != 0 && errno != EACCES) {
        *reason = reasonFor(errno); // a read-only file system, for one
        return false;
    }
    // Reached only when access succeeded or was refused with EACCES, so other errors such as EROFS
    // were already reported by name above.
    if (::access(target_.constData(), W_OK) != 0 || (status_.st_mode & anyWrite) == 0) {
        *reason = QStringLiteral("the file is write-protected");
        return false;
    }
    // Through symbolic links to the file itself: the links stay links.
    if (char* real = ::realpath(target_.constData(), nullptr)) {
        // The rename then replaces the resolved file; if realpath fails, the name stays as given.
        target_ = real;
        std::free(real);
    }
    return true;
}

bool OutputFile::createScratch(const QByteArray& folder, QString* reason)
{
    QByteArray pattern = folder + "/.velmora-XXXXXX";
    // mkostemp fills in the X's of pattern itself and creates the file exclusively, so pattern
    // then holds the actual name.
    scratchFd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (scratchFd_ < 0) {
        // errno is saved before the stat below can overwrite it.
        const int error = errno;
        struct stat folderStatus;
        const bool folderMissing = ::stat(folder.constData(), &folderStatus) != 0;
        *reason = folderMissing ? QStringLiteral("the folder does not exist") : reasonFor(error);
        return false;
    }
    scratch_ = pattern;
    return true;
}

bool OutputFile::commit(QString* reason)
{
    if (scratchFd_ < 0) {
        *reason = QStringLiteral("nothing was prepared");
        return false;
    }
    const bool placed = direct_ ? copyIntoTarget(reason) : renameOverTarget(reason);
    // The scratch is removed whichever way the placing went; after a successful rename scratch_ is
    // already empty, so only the descriptor is closed. A second commit reports that nothing was
    // prepared.
    removeScratch();
    return placed;
}

bool OutputFile::copyIntoTarget(QString* reason)
{
    // There is no O_CREAT or O_TRUNC: this path is taken only for a target that exists and is a
    // device, FIFO or socket.
    const int target = ::open(target_.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (target < 0) {
        *reason = reasonFor(errno);
        return false;
    }
    // The copy reads through scratchFd_ from the start, because the contents were written into the
    // scratch by name.
    bool copied = ::lseek(scratchFd_, 0, SEEK_SET) == 0;
    char buffer[65536];
    while (copied) {
        const ssize_t got = ::read(scratchFd_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            copied = got == 0;
            break;
        }
        copied = writeAll(target, buffer, got);
    }
    const int error = errno;
    if (::close(target) != 0 && copied) {
        copied = false;
    }
    if (!copied)
        *reason = reasonFor(error);
    return copied;
}

bool OutputFile::renameOverTarget(QString* reason)
{
    // The low 12 bits keep the permission, setuid, setgid and sticky bits; a new file gets 0666
    // less the umask.
    const mode_t mode = exists_ ? status_.st_mode & 07777 : modeForNewFile();
    if (::fchmod(scratchFd_, mode) != 0) {
        *reason = reasonFor(errno);
        return false;
    }
    if (exists_) {
        // Only root may give a file away; others keep their own.
        [[maybe_unused]] const int ignored = ::fchown(scratchFd_, status_.st_uid, status_.st_gid);
    }
    // Within one file system rename replaces the target in a single step, so readers see either
    // the old file or the new one.
    if (::rename(scratch_.constData(), target_.constData()) != 0) {
        *reason = reasonFor(errno);
        return false;
    }
    scratch_.clear(); // it is the target now
    return true;
}

void OutputFile::removeScratch()
{
    if (scratchFd_ >= 0) {
        ::close(scratchFd_);
        scratchFd_ = -1;
    }
    if (!scratch_.isEmpty()) {
        ::unlink(scratch_.constData());
        scratch_.clear();
    }
}
