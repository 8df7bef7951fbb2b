/*
 * Reads the text header of a volume file within fixed bounds. readStart opens only a regular file,
 * records its size and reads at most MaxHeaderBytes of it. next then hands the header out line by
 * line and refuses any line over MaxLineBytes. resolve turns a file name in the header into a path
 * in the header's folder.
 */
#include "volume/HeaderText.h"

#include "core/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace velmora::headertext {

Line next(const QByteArray& text, int* position, QByteArray* line)
{
    if (*position >= text.size())
        return Line::End;
    int end = text.indexOf('\n', *position);
    // A last line without "\n" runs to the end of the text.
    const int stop = end < 0 ? text.size() : end;
    // The length is checked before mid copies anything, so an overlong line is never copied. A
    // trailing "\r" still counts towards the limit.
    if (stop - *position > MaxLineBytes)
        return Line::TooLong;
    *line = text.mid(*position, stop - *position);
    if (line->endsWith('\r'))
        line->chop(1);
    *position = end < 0 ? text.size() : end + 1;
    return Line::Read;
}

QString lineTooLongReason()
{
    return QStringLiteral("its header has a line longer than %1 bytes").arg(MaxLineBytes);
}

int openRegular(const QString& path, QString* error)
{
    const int fd = velmora::openRegularFile(QFile::encodeName(path).constData());
    if (fd < 0)
        *error = QFileInfo(path).exists() && !QFileInfo(path).isFile()
            ? QStringLiteral("it is not a regular file")
            : QStringLiteral("the file cannot be opened");
    return fd;
}

bool readStart(const QString& path, QByteArray* start, qint64* size, QString* error)
{
    const int fd = openRegular(path, error);
    if (fd < 0)
        return false;
    struct stat status;
    bool read = ::fstat(fd, &status) == 0;
    if (read) {
        *size = status.st_size;
        // An empty file gives an empty start, the loop never runs, and the read succeeds.
        start->resize(int(std::min<qint64>(status.st_size, MaxHeaderBytes)));
        int got = 0;
        // read may return fewer bytes than asked, so it loops. A return of 0 means the file ended
        // before the size fstat gave, and counts as a failure.
        while (read && got < start->size()) {
            const ssize_t n = ::read(fd, start->data() + got, size_t(start->size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            read = n > 0;
            got += n > 0 ? int(n) : 0;
        }
    }
    ::close(fd);
    if (!read)
        *error = QStringLiteral("the file cannot be read");
    return read;
}

QString resolve(const QString& headerPath, const QString& name)
{
    return QDir::cleanPath(QFileInfo(headerPath).absoluteDir().absoluteFilePath(name));
}

} // namespace velmora::headertext
