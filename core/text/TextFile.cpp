#include "core/text/TextFile.h"

#include "core/text/NumberText.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>

namespace velmora::textfile {

std::optional<QByteArray> readLine(QIODevice& input, int maxLength)
{
    QByteArray buffer(maxLength + 1, '\0');
    const qint64 length = input.readLine(buffer.data(), buffer.size());
    if (length <= 0)
        return std::nullopt;
    buffer.truncate(static_cast<int>(length));
    return buffer;
}

QList<QByteArray> readLines(QIODevice& input, qint64 maxCount)
{
    QList<QByteArray> lines;
    for (qint64 i = 0; i < maxCount; ++i) {
        std::optional<QByteArray> line = readLine(input);
        if (!line)
            break;
        lines.append(*line);
    }
    return lines;
}

std::optional<int> readCount(QIODevice& input)
{
    const std::optional<QByteArray> line = readLine(input);
    if (!line)
        return std::nullopt;
    return numbertext::wholeInteger(numbertext::view(*line));
}

bool readFile(const QString& fileName, const std::function<bool(QIODevice&)>& read)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return read(file);
}

bool readRecords(QIODevice& input, const std::function<bool(const QByteArray&)>& take)
{
    const std::optional<int> count = readCount(input);
    if (!count)
        return false;
    const QList<QByteArray> lines = readLines(input, *count);
    for (int i = 0; i < *count; ++i)
        if (!take(i < lines.size() ? lines.at(i) : QByteArray()))
            return false;
    return true;
}

std::vector<std::string_view> splitFields(std::string_view line, char separator)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t end = line.find(separator, start);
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
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    const bool written = file.write(contents) == contents.size();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

} // namespace velmora::textfile
