/*
 * Reads the program's text files line by line through a QIODevice and writes them whole. readFile
 * opens only regular files and lends the open device to a caller's function, which typically calls
 * readRecords. readRecords reads the first line as a count through readCount, then takes each
 * record line from readWholeLine, which refuses over-long lines rather than splitting them.
 * splitFields and countOf work on views into a line, which stay valid only as long as that line's
 * bytes.
 */
#include "core/text/TextFile.h"

#include "core/RegularFile.h"
#include "core/files/OutputFile.h"
#include "core/files/ProtectedInputs.h"
#include "core/text/NumberText.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>

#include <unistd.h>

namespace velmora::textfile {

std::optional<QByteArray> readLine(QIODevice& input, int maxLength)
{
    // QIODevice::readLine stores at most maxSize - 1 bytes plus a terminating NUL, so maxLength +
    // 1 bytes yield lines of up to maxLength.
    QByteArray buffer(maxLength + 1, '\0');
    const qint64 length = input.readLine(buffer.data(), buffer.size());
    if (length <= 0)
        return std::nullopt;
    buffer.truncate(static_cast<int>(length));
    return buffer;
}

std::optional<QByteArray> readWholeLine(QIODevice& input, bool* tooLong)
{
    *tooLong = false;
    // One byte more than a line may hold tells a full line from a longer one.
    char buffer[maxLineLength + 2];
    const qint64 length = input.readLine(buffer, sizeof buffer);
    if (length <= 0)
        return std::nullopt;
    // With maxLineLength 254 the buffer holds 256 bytes and readLine returns at most 255; a result
    // of 255 means the line did not end within the limit.
    if (length > maxLineLength) {
        *tooLong = true;
        return std::nullopt;
    }
    return QByteArray(buffer, static_cast<int>(length));
}

bool readLines(QIODevice& input, int count, QList<QByteArray>* lines)
{
    bool tooLong = false;
    for (int i = 0; i < count; ++i) {
        std::optional<QByteArray> line = readWholeLine(input, &tooLong);
        if (!line)
            return false;
        lines->append(*line);
    }
    return true;
}

std::optional<int> readCount(QIODevice& input)
{
    bool tooLong = false;
    const std::optional<QByteArray> line = readWholeLine(input, &tooLong);
    if (!line)
        return std::nullopt;
    return numbertext::wholeInteger(numbertext::view(*line));
}

bool readFile(const QString& fileName, const std::function<bool(QIODevice&)>& read)
{
    const int fd = velmora::openRegularFile(QFile::encodeName(fileName).constData());
    if (fd < 0)
        return false;
    QFile file;
    // QFile takes over the descriptor and closes it with itself; only when the open fails must it
    // be closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return read(file);
}

bool readRecords(QIODevice& input, int maxRecords,
                 const std::function<bool(const QByteArray&)>& take,
                 std::optional<int>* declaredCount)
{
    const std::optional<int> count = readCount(input);
    // declaredCount is written before the count is checked, so a caller also sees a count that is
    // then refused.
    if (declaredCount)
        *declaredCount = count;
    if (!count || *count < 0 || *count > maxRecords)
        return false;
    bool tooLong = false;
    for (int i = 0; i < *count; ++i) {
        const std::optional<QByteArray> line = readWholeLine(input, &tooLong);
        // At the end of the input readWholeLine gives no value without setting tooLong, so take
        // receives an empty line.
        if (tooLong || !take(line.value_or(QByteArray())))
            return false;
    }
    return true;
}

std::vector<std::string_view> splitFields(std::string_view line, char separator)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t end = line.find(separator, start);
        // Each separator adds a field, so "a,,b" gives three fields and an empty line gives one
        // empty field.
        if (end == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
}

int countOf(std::string_view line, char c)
{
    return static_cast<int>(std::count(line.begin(), line.end(), c));
}

QString withExtension(const QString& fileName, const QString& extension)
{
    if (fileName.endsWith(extension, Qt::CaseInsensitive))
        return fileName;
    return fileName + extension;
}

bool writeFile(const QString& fileName, const QByteArray& contents)
{
    // An editor saves over the companion it edits, never over the volume or
    // the session.
    OutputFile output(fileName, CompanionInput);
    QString reason;
    return output.writeWhole(contents, &reason);
}

} // namespace velmora::textfile
