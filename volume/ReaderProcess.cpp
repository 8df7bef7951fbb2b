/*
 * run creates a close-on-exec pipe and a memfd, measures the program's mapped size and forks. The
 * child closes the pipe's read end, applies its limits, runs the child callback with an Output and
 * leaves through _exit with a code for any exception. The parent closes the write end, runs the
 * parent callback with a deadline-bound Input and then needs end of file; on failure it kills the
 * child, then reaps it and picks one reason. Large data goes through the memfd past a header page
 * that holds the mapping's length for freeShared.
 */
#include "volume/ReaderProcess.h"

#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// Set under AddressSanitizer; limitChild then skips the address space limit.
#define VELMORA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

// Exit codes of a child that caught what its reader threw.
constexpr int ExitOutOfMemory = 3;
constexpr int ExitException = 4;

// A bigger pipe takes the samples in fewer rounds of write and read.
constexpr int PipeBytes = 1 << 20;
// The shared block starts one page in: the page in front holds its length.
constexpr std::int64_t SharedHeader = 4096;

std::int64_t mappedBytes()
{
    // The first field of statm is the program's size in pages, e.g. 50,000 pages of 4096 bytes
    // give 204,800,000 bytes; 0 when unreadable, leaving extraMemoryBytes alone as the limit.
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    long long pages = 0;
    if (statm) {
        if (std::fscanf(statm, "%lld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return std::int64_t(pages) * ::sysconf(_SC_PAGESIZE);
}

void setLimit(int resource, rlim_t value)
{
    struct rlimit limit;
    if (::getrlimit(resource, &limit) != 0)
        return;
    // Only the soft limit changes, and never above a finite hard limit, since a soft limit above
    // it is refused; a failed call leaves the limit as it was.
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? value : std::min(value, limit.rlim_max);
    ::setrlimit(resource, &limit);
}

void limitChild(const ReaderProcessLimits& limits, std::int64_t mapped)
{
    setLimit(RLIMIT_CORE, 0); // a hostile file is not worth a core dump
    // Exceeding the CPU soft limit sends SIGXCPU, which signalReason reports as no result in time.
    setLimit(RLIMIT_CPU, rlim_t(limits.seconds));
#if !defined(VELMORA_ADDRESS_SANITIZER)
    // mapped was measured in the parent before the fork and the child starts with the same
    // mappings, so this allows extraMemoryBytes on top of them.
    setLimit(RLIMIT_AS, rlim_t(mapped + limits.extraMemoryBytes));
#else
    (void)mapped;
#endif
}

QString signalReason(int signal, int seconds)
{
    switch (signal) {
    case SIGABRT:
        return QStringLiteral("the library aborted");
    case SIGSEGV:
    case SIGBUS:
        return QStringLiteral("a memory access fault");
    case SIGFPE:
        return QStringLiteral("an arithmetic fault");
    case SIGILL:
    case SIGTRAP:
        return QStringLiteral("an illegal instruction");
    case SIGXCPU:
        return QStringLiteral("no result within %1 seconds").arg(seconds);
    case SIGKILL:
        return QStringLiteral("it was stopped by the system, perhaps for lack of memory");
    default:
        return QStringLiteral("signal %1, %2")
            .arg(signal)
            .arg(QString::fromLocal8Bit(strsignal(signal)));
    }
}

QString exitReason(int code)
{
    switch (code) {
    case ExitOutOfMemory:
        return QStringLiteral("out of memory");
    case ExitException:
        return QStringLiteral("an unexpected exception");
    default:
        return QStringLiteral("it ended with code %1").arg(code);
    }
}

int waitFor(pid_t pid, bool* known)
{
    int status = 0;
    pid_t done;
    do {
        done = ::waitpid(pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    // ECHILD: someone set SIGCHLD to be ignored and the status is gone.
    *known = done == pid;
    return status;
}

} // namespace

bool ReaderProcess::Output::write(const void* data, std::int64_t bytes)
{
    const char* next = static_cast<const char*>(data);
    while (bytes > 0) {
        // At most 1 GiB per call; partial writes go on from where they stopped, and a write of 0
        // or any error but EINTR gives false.
        const ssize_t written = ::write(fd_, next, size_t(std::min<std::int64_t>(bytes, 1 << 30)));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        next += written;
        bytes -= written;
    }
    return true;
}

bool ReaderProcess::Output::writeBlock(const QByteArray& block)
{
    const quint32 size = qToLittleEndian(quint32(block.size()));
    return write(&size, sizeof size) && write(block.constData(), block.size());
}

bool ReaderProcess::Output::writeShared(const void* data, std::int64_t bytes)
{
    // Grows the memfd to the header page plus the data, which starts at offset 4096 and leaves
    // that page for mapShared's length.
    if (sharedFd_ < 0 || ::ftruncate(sharedFd_, SharedHeader + bytes) != 0)
        return false;
    const char* next = static_cast<const char*>(data);
    std::int64_t offset = SharedHeader;
    while (bytes > 0) {
        const ssize_t written =
            ::pwrite(sharedFd_, next, size_t(std::min<std::int64_t>(bytes, 1 << 30)), offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        next += written;
        offset += written;
        bytes -= written;
    }
    return true;
}

void* ReaderProcess::Input::mapShared(std::int64_t bytes)
{
    struct stat status;
    // A child that wrote less than asked, or no memfd at all, gives null rather than a mapping
    // past the file's end.
    if (sharedFd_ < 0 || ::fstat(sharedFd_, &status) != 0 || status.st_size < SharedHeader + bytes)
        return nullptr;
    const std::size_t length = std::size_t(SharedHeader + bytes);
    // The mapping starts at offset 0 so it includes the header page; MAP_POPULATE faults its pages
    // in at once.
    void* mapping =
        ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, sharedFd_, 0);
    if (mapping == MAP_FAILED)
        return nullptr;
    // The length for freeShared, in the page in front of the block; and the
    // block kept out of later reader processes, which never touch it (a
    // fork copies the page tables of all the program holds).
    std::memcpy(mapping, &length, sizeof length);
    ::madvise(mapping, length, MADV_DONTFORK);
    return static_cast<char*>(mapping) + SharedHeader;
}

void ReaderProcess::Input::freeShared(void* data)
{
    if (!data)
        return;
    char* mapping = static_cast<char*>(data) - SharedHeader;
    std::size_t length = 0;
    // The stored length covers the header page too, so munmap releases the whole mapping.
    std::memcpy(&length, mapping, sizeof length);
    ::munmap(mapping, length);
}

bool ReaderProcess::Input::wait()
{
    for (;;) {
        // Recomputed each round, so retries after EINTR never extend the deadline; the timeout is
        // capped to fit poll's int.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline_ - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut_ = true;
            return false;
        }
        struct pollfd ready = {fd_, POLLIN, 0};
        const int result = ::poll(&ready, 1, int(std::min<long long>(left.count(), 1 << 30)));
        // A hang-up also counts as ready, and read then sees end of file.
        if (result > 0)
            return true;
        // A poll timeout loops back and is caught above as timed out; other poll errors give false
        // without timedOut.
        if (result < 0 && errno != EINTR)
            return false;
    }
}

bool ReaderProcess::Input::read(void* data, std::int64_t bytes)
{
    char* next = static_cast<char*>(data);
    while (bytes > 0) {
        if (!wait())
            return false;
        const ssize_t got = ::read(fd_, next, size_t(std::min<std::int64_t>(bytes, 1 << 30)));
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            return false;
        next += got;
        bytes -= got;
    }
    return true;
}

bool ReaderProcess::Input::readBlock(QByteArray* block, int maxBytes)
{
    quint32 size = 0;
    if (!read(&size, sizeof size))
        return false;
    size = qFromLittleEndian(size);
    // Checked before resize, so a wrong length never allocates more than maxBytes.
    if (size > quint32(maxBytes))
        return false;
    block->resize(int(size));
    return read(block->data(), size);
}

bool ReaderProcess::Input::waitForEnd()
{
    char extra;
    for (;;) {
        if (!wait())
            return false;
        const ssize_t got = ::read(fd_, &extra, 1);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // End of file comes only once the child closed or lost its end, since the parent's write
        // end is already closed.
        return got == 0; // more than the caller expected is no result either
    }
}

bool ReaderProcess::run(const std::function<void(Output&)>& child,
                        const std::function<bool(Input&, QString*)>& parent,
                        const ReaderProcessLimits& limits, QString* failure)
{
    int fds[2];
    // Close-on-exec keeps the pipe out of any program exec'd later; a refused F_SETPIPE_SZ only
    // costs more rounds.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        *failure = QStringLiteral("no reader process could be started (%1)")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    ::fcntl(fds[0], F_SETPIPE_SZ, PipeBytes);
    // Without shared memory the large block cannot be sent: writeShared fails.
    const int sharedFd = ::memfd_create("velmora-reader", MFD_CLOEXEC);
    const std::int64_t mapped = mappedBytes();
    std::fflush(nullptr); // nothing buffered is written twice
    const pid_t pid = ::fork();
    if (pid < 0) {
        *failure = QStringLiteral("no reader process could be started (%1)")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
        ::close(fds[0]);
        ::close(fds[1]);
        if (sharedFd >= 0)
            ::close(sharedFd);
        return false;
    }
    if (pid == 0) {
        ::close(fds[0]);
        // Set after the fork, so the limits bind the child alone.
        limitChild(limits, mapped);
        int code = 0;
        try {
            Output output(fds[1], sharedFd);
            child(output);
        } catch (const std::bad_alloc&) {
            code = ExitOutOfMemory;
        } catch (...) {
            code = ExitException;
        }
        // Nothing of the program's own shutdown runs in the child.
        ::_exit(code);
    }
    ::close(fds[1]);

    // The deadline starts after the fork and covers both the parent callback and waitForEnd.
    Input input(fds[0], sharedFd,
                std::chrono::steady_clock::now() + std::chrono::seconds(limits.seconds));
    QString parentReason;
    // waitForEnd runs only when parent accepted the data, and then insists the child sent nothing
    // more.
    const bool received = parent(input, &parentReason) && input.waitForEnd();
    bool stopped = false;
    if (!received) {
        // Timed out, or its output was refused while it may still be writing.
        stopped = ::kill(pid, SIGKILL) == 0;
    }
    ::close(fds[0]);
    if (sharedFd >= 0)
        ::close(sharedFd); // a mapping of it keeps its pages
    bool known = false;
    // Reaped in every case, after any kill, so no zombie is left.
    const int status = waitFor(pid, &known);
    // An unknown status still counts as success when all data arrived and the pipe then ended.
    if (received && (!known || (WIFEXITED(status) && WEXITSTATUS(status) == 0)))
        return true;

    // Reasons in order of precedence: timeout, a signal not sent here, a non-zero exit, the
    // parent's reason, else an incomplete result; a child killed by SIGSEGV, for example, yields
    // "a memory access fault".
    if (input.timedOut())
        *failure = QStringLiteral("no result within %1 seconds").arg(limits.seconds);
    else if (known && WIFSIGNALED(status) && !(stopped && WTERMSIG(status) == SIGKILL))
        *failure = signalReason(WTERMSIG(status), limits.seconds);
    else if (known && WIFEXITED(status) && WEXITSTATUS(status) != 0)
        *failure = exitReason(WEXITSTATUS(status));
    else if (!parentReason.isEmpty())
        *failure = parentReason;
    else
        *failure = QStringLiteral("its result was incomplete");
    return false;
}
