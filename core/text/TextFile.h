// Line-oriented reading and whole-file writing shared by the readers and
// writers of the program's own text files (transfer functions, gradient,
// Focus+Context settings, animation key points).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

class QIODevice;

namespace velmora::textfile {

// The longest line a reader takes, line end included.
constexpr int maxLineLength = 254;

// The next line with its line end, or no value at the end of the input. A
// line longer than maxLength is cut there and its rest is the next line.
std::optional<QByteArray> readLine(QIODevice& input, int maxLength = maxLineLength);

// The next line with its line end; no value at the end of the input or when
// the line is longer than maxLineLength (then *tooLong is set). The readers
// of transfer function, gradient and Focus+Context files refuse such a line:
// cut in two, its rest would be read as a record of its own.
std::optional<QByteArray> readWholeLine(QIODevice& input, bool* tooLong);

// Exactly `count` further lines; false when the input ends first or one of
// them is too long.
bool readLines(QIODevice& input, int count, QList<QByteArray>* lines);

// The count on the first line: a decimal integer with white space around it.
std::optional<int> readCount(QIODevice& input);

// Opens the file for reading and hands it to `read`; false when it cannot be
// opened or is not a regular file (a FIFO or a device could block forever).
bool readFile(const QString& fileName, const std::function<bool(QIODevice&)>& read);

// A count line and that many record lines, each handed to `take` in order as
// it is read (a line missing at the end of the input counts as an empty
// line). False when the count is not an integer, is negative or exceeds
// `maxRecords` (the file is refused before any record is read), when a line
// is too long or when `take` refuses a line. A count of 0 is an empty file.
// `declaredCount`, when given, receives the count line's integer.
bool readRecords(QIODevice& input, int maxRecords,
                 const std::function<bool(const QByteArray&)>& take,
                 std::optional<int>* declaredCount = nullptr);

// The fields of a line separated by the given character.
std::vector<std::string_view> splitFields(std::string_view line, char separator);

// How often a character occurs in a line.
int countOf(std::string_view line, char c);

// The name a save dialog's choice is written under: the extension (".tff")
// is appended unless the name already ends with it in any letter case.
QString withExtension(const QString& fileName, const QString& extension);

// Writes the file whole through OutputFile (it may replace the companion an
// editor edits, never the volume or the session); false when it cannot be
// written completely or must not be.
bool writeFile(const QString& fileName, const QByteArray& contents);

} // namespace velmora::textfile
