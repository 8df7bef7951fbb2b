/*
 * Parses .tff text into list_, one transfer function per line of nine '%'-separated fields.
 * readRecords feeds each line to parseLine with a cap of maxTransferFunctions, and it stores the
 * declared count in declaredCount_. failureReason turns that count into a message when it exceeds
 * the cap. parseLine is static, so TransferFunctionName can round-trip a single written line
 * without a reader.
 */
#include "transfer/files/TransferFunctionReader.h"

#include "core/text/NumberText.h"
#include "core/text/TextFile.h"

namespace numbertext = velmora::numbertext;
namespace textfile = velmora::textfile;

namespace {

// Nine fields means a valid line holds exactly eight '%' separators.
constexpr int fieldCount = 9;
enum Field { Name, Red, Green, Blue, Opacity, Begin, Width, SlopeLeft, SlopeRight };

bool isFloatField(int field)
{
    // Only these fields may carry an exponent, so only they may hold an exponent sign.
    return field == Opacity || field == Begin || field == Width;
}

// Negative numbers are refused. The one "-" allowed after the name is the
// sign of a negative exponent in a floating-point field (5e-05 is how the
// writer puts small positive values).
bool hasNegativeNumber(const std::vector<std::string_view>& fields)
{
    // The scan starts at Red, so a name may contain '-'.
    for (int f = Red; f < fieldCount; ++f) {
        const std::string_view field = fields[static_cast<size_t>(f)];
        for (size_t i = 0; i < field.size(); ++i) {
            if (field[i] != '-')
                continue;
            // For example, Begin "5e-05" passes because its '-' follows 'e'; Red "-5" and Width
            // "-1e-3" fail on the leading '-'.
            const bool exponentSign =
                isFloatField(f) && i > 0 && (field[i - 1] == 'e' || field[i - 1] == 'E');
            if (!exponentSign)
                return true;
        }
    }
    return false;
}

std::optional<int> channel(std::string_view field)
{
    const int value = numbertext::integerOrZero(field);
    // A channel outside 0-255 rejects the whole line, where FocusContextReader clamps it instead.
    if (value < 0 || value > 255)
        return std::nullopt;
    return value;
}

} // namespace

TransferFunctionReader::TransferFunctionReader(const QString& fileName) : fileName_(fileName) { }

bool TransferFunctionReader::read()
{
    return textfile::readFile(fileName_, [this](QIODevice& input) { return read(input); });
}

bool TransferFunctionReader::read(QIODevice& input)
{
    // Only lines that parse are appended; the callback returns false for any line that does not.
    return textfile::readRecords(
        input, maxTransferFunctions,
        [this](const QByteArray& line) {
            const std::optional<TransferFunction> element = parseLine(line);
            if (element)
                list_.append(*element);
            return element.has_value();
        },
        &declaredCount_);
}

QString TransferFunctionReader::failureReason() const
{
    // No message when the count was never read or lies within the cap; other failures give no text
    // here.
    if (!declaredCount_ || *declaredCount_ <= maxTransferFunctions)
        return QString();
    return QStringLiteral("The file holds %1 transfer functions; at most %2 are allowed.")
        .arg(*declaredCount_)
        .arg(maxTransferFunctions);
}

std::optional<TransferFunction> TransferFunctionReader::parseLine(const QByteArray& line)
{
    const std::string_view text = numbertext::view(line);
    // Checking the separator count before splitting ensures that fields has fieldCount entries, so
    // the indexing below stays in range.
    if (textfile::countOf(text, '%') != fieldCount - 1)
        return std::nullopt;
    const std::vector<std::string_view> fields = textfile::splitFields(text, '%');
    // The sign check runs on the raw text before conversion, so a negative value is refused even
    // where a converter would accept it.
    if (hasNegativeNumber(fields))
        return std::nullopt;

    const std::optional<int> red = channel(fields[Red]);
    const std::optional<int> green = channel(fields[Green]);
    const std::optional<int> blue = channel(fields[Blue]);
    const std::optional<double> opacity = numbertext::leadingNumber(fields[Opacity]);
    const std::optional<double> begin = numbertext::leadingNumber(fields[Begin]);
    const std::optional<double> width = numbertext::leadingNumber(fields[Width]);
    // Only the last field's conversion decides; the line end may follow it.
    const std::optional<int> slopeRight = numbertext::wholeInteger(fields[SlopeRight]);
    if (!red || !green || !blue || !opacity || !begin || !width || !slopeRight)
        return std::nullopt;

    TransferFunction element;
    // The name bytes are read as Latin-1, the same character set that checkName enforces when
    // saving.
    element.name = QString::fromLatin1(fields[Name].data(), static_cast<int>(fields[Name].size()));
    element.color = QColor(*red, *green, *blue);
    element.opacity = static_cast<float>(*opacity);
    element.begin = static_cast<float>(*begin);
    element.width = static_cast<float>(*width);
    // SlopeLeft is not validated; it is read with integerOrZero and is not part of the check
    // above.
    element.slopeLeft = numbertext::integerOrZero(fields[SlopeLeft]);
    element.slopeRight = *slopeRight;
    return element;
}
