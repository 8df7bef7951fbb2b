// Opening a file for reading only when it is a regular file. A FIFO, a
// device or a socket given in place of a volume or a companion file would
// block the program forever or never end; such names are refused without
// waiting for a writer on the other side.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

// A read-only descriptor of the regular file at `path`, or -1. The file is
// opened without blocking (a FIFO would otherwise wait for a writer), checked
// on the opened descriptor (so nothing can be swapped in between) and then
// switched back to ordinary blocking reads.
inline int openRegularFile(const char* path)
{
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat status;
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || flags < 0
        || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace velmora
