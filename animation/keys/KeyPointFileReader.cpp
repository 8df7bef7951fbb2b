#include "animation/keys/KeyPointFileReader.h"

#include "animation/keys/KeyPointFields.h"
#include "animation/keys/KeyPointFileFormat.h"
#include "core/MagicLampDirection.h"
#include "core/text/NumberText.h"
#include "core/text/TextFile.h"

#include <algorithm>

namespace keys = velmora::keys;
namespace numbertext = velmora::numbertext;
namespace textfile = velmora::textfile;

namespace {

// Counts the fields a record has.
struct FieldCounter {
    int count = 0;
    // The counter only counts, so it takes the visited fields by value where the reader takes them
    // by reference.
    void real(const char*, double, double, double) { ++count; }
    void integer(const char*, int, int, int) { ++count; }
    void flag(const char*, bool) { ++count; }
};

bool isBlank(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), numbertext::isSpace);
}

QString shown(std::string_view field)
{
    const QString text = QString::fromLatin1(field.data(), int(field.size())).trimmed();
    // Long fields are cut to 24 characters plus "..." so that one garbled field cannot swamp the
    // message.
    return text.size() > 24 ? text.left(24) + QStringLiteral("...") : text;
}

QString limit(double value)
{
    return QString::fromLatin1(numbertext::formatNumber(value));
}

// Takes the fields of one record line in turn; the first bad field leaves
// its message in `error`.
class FieldReader {
public:
    FieldReader(std::vector<std::string_view> fields, int lineNumber)
        : fields_(std::move(fields)), lineNumber_(lineNumber)
    { }

    void real(const char* name, float& value, double min, double max)
    {
        double wide = 0;
        // Floats share the double overload's parse and range check. On a refusal, wide stays 0 and
        // the field becomes 0, but the failed read then discards the record.
        real(name, wide, min, max);
        value = static_cast<float>(wide);
    }
    void real(const char* name, double& value, double min, double max)
    {
        const std::string_view field = next();
        const std::optional<double> number = numbertext::wholeNumber(field);
        // The bounds are inclusive and are checked in double, so a value beyond float range, such
        // as one above FLT_MAX, is refused before the float cast.
        if (number && *number >= min && *number <= max)
            value = *number;
        else
            refuse(name, field,
                   QStringLiteral("a number from %1 to %2").arg(limit(min), limit(max)));
    }
    void integer(const char* name, int& value, int min, int max)
    {
        const std::string_view field = next();
        const std::optional<int> number = numbertext::wholeInteger(field);
        if (number && *number >= min && *number <= max)
            value = *number;
        else
            refuse(name, field, QStringLiteral("a whole number from %1 to %2").arg(min).arg(max));
    }
    void flag(const char* name, bool& value)
    {
        const std::string_view field = next();
        const std::optional<int> number = numbertext::wholeInteger(field);
        if (number && (*number == 0 || *number == 1))
            value = *number == 1;
        else
            refuse(name, field, QStringLiteral("0 or 1"));
    }

    QString error;

private:
    // There is no bounds check here; readRecord has already made sure the line holds exactly as
    // many '%' as the visit takes fields, which keeps index_ within fields_.
    std::string_view next() { return fields_[index_++]; }

    void refuse(const char* name, std::string_view field, const QString& expected)
    {
        // Only the first bad field is reported; later fields are still parsed, but their messages
        // are dropped.
        if (error.isEmpty())
            error = QStringLiteral("Line %1: %2 is \"%3\", which is not %4.")
                        .arg(lineNumber_)
                        .arg(QString::fromLatin1(name), shown(field), expected);
    }

    std::vector<std::string_view> fields_;
    size_t index_ = 0;
    int lineNumber_;
};

// The file's lines in order, with the number of the line last read.
class Lines {
public:
    explicit Lines(QIODevice& input) : input_(input) { }

    std::optional<QByteArray> next()
    {
        // The counter also counts an attempt past the end, so "The file ends before line N" names
        // the line that is missing.
        ++number_;
        return textfile::readLine(input_, keys::kKeyPointLineLength);
    }
    int number() const { return number_; }

private:
    QIODevice& input_;
    int number_ = 0;
};

// Reads one record of the fields a visit names; the message on failure.
template <class Visit>
QString readRecord(Lines& lines, const char* what, Visit visit)
{
    FieldCounter counter;
    // The first visit only counts the record's fields; the second visit, with the reader, writes
    // into the record.
    visit(counter);
    const std::optional<QByteArray> line = lines.next();
    if (!line)
        return QStringLiteral("The file ends before line %1 (%2).").arg(lines.number()).arg(what);
    const std::string_view text = numbertext::view(*line);
    std::vector<std::string_view> fields = textfile::splitFields(text, '%');
    // Example: a dithering record has 6 own fields plus 8 pose fields, so its line needs exactly
    // 14 '%'. A line with text after the last '%' fails even when the count is right, because the
    // last split part must be blank.
    if (textfile::countOf(text, '%') != counter.count || !isBlank(fields.back()))
        return QStringLiteral("Line %1 must hold the %2 fields of %3, each followed by \"%\".")
            .arg(lines.number())
            .arg(counter.count)
            .arg(QString::fromLatin1(what));
    FieldReader reader(std::move(fields), lines.number());
    visit(reader);
    return reader.error;
}

template <class Point>
QString readPoints(Lines& lines, int count, std::vector<Point>& points)
{
    // The points are default-constructed before they are read, so members the file does not keep,
    // such as the F+C voxel spacing, keep their defaults.
    points.resize(size_t(count));
    for (Point& point : points) {
        const QString error = readRecord(
            lines, "a key point", [&point](auto& fields) { keys::visitFields(point, fields); });
        if (!error.isEmpty())
            return error;
    }
    return QString();
}

QString readDOF(Lines& lines, int count, DOFKeys& dof)
{
    QString error = readRecord(lines, "the film settings",
                               [&dof](auto& fields) { keys::visitDOFSettings(dof, fields); });
    dof.focalPoints.resize(size_t(count));
    // Each loop checks the error of the record before; with count 0 the loop is empty and the
    // settings' error is returned at the end.
    for (auto& point : dof.focalPoints) {
        if (!error.isEmpty())
            return error;
        error = readRecord(lines, "a focal point",
                           [&point](auto& fields) { keys::visitFocalPoint(point, fields); });
    }
    return error;
}

void deriveDirections(std::vector<MLAnimPoint>& points)
{
    // The file stores no direction, so each one is derived from the side and upright angles after
    // reading. This also runs when reading failed, but those points are then discarded.
    for (MLAnimPoint& point : points)
        velmora::magicLampDirection(point.lamp.sideAngle, point.lamp.uprightAngle,
                                    point.lamp.direction);
}

QString countError(keys::FilmKind kind, int count)
{
    const bool dof = kind == keys::FilmKind::DepthOfField;
    // A depth-of-field file may hold no focal points; the other kinds need at least one point.
    const int least = dof ? 0 : 1;
    const int most = dof ? keys::kMaxFocalPoints : keys::kMaxKeyPoints;
    if (count >= least && count <= most)
        return QString();
    return QStringLiteral("The file announces %1 points; %2 animations have %3 to %4.")
        .arg(count)
        .arg(keys::displayName(kind))
        .arg(least)
        .arg(most);
}

QString readBody(Lines& lines, keys::FilmKind kind, int count, keys::KeyPoints& points)
{
    switch (kind) {
    case keys::FilmKind::FocusContext:
        return readPoints(lines, count, points.emplace<std::vector<FCAnimPoint>>());
    case keys::FilmKind::Dithering:
        return readPoints(lines, count, points.emplace<std::vector<DithAnimPoint>>());
    case keys::FilmKind::MagicLamp: {
        auto& lamp = points.emplace<std::vector<MLAnimPoint>>();
        const QString error = readPoints(lines, count, lamp);
        deriveDirections(lamp);
        return error;
    }
    case keys::FilmKind::DepthOfField:
        return readDOF(lines, count, points.emplace<DOFKeys>());
    }
    return QString();
}

// Blank lines may end the file; anything else after the last record means
// the file is not what its first line announces.
QString trailingLineError(Lines& lines, int count)
{
    // Reading runs to the end of the input, so text after blank lines still fails.
    while (const std::optional<QByteArray> line = lines.next())
        if (!isBlank(numbertext::view(*line)))
            return QStringLiteral("Line %1 follows the last record; the file announces %2 points.")
                .arg(lines.number())
                .arg(count);
    return QString();
}

} // namespace

KeyPointFileReader::KeyPointFileReader(const QString& fileName) : fileName_(fileName) { }

bool KeyPointFileReader::read()
{
    // Only a regular file: a FIFO or a device could block the reader forever.
    bool opened = false;
    // The lambda runs only once the file is open, so `opened` separates a file that cannot be
    // opened from a file with bad content.
    const bool read = textfile::readFile(fileName_, [&](QIODevice& file) {
        opened = true;
        return this->read(file);
    });
    return opened ? read : fail(QStringLiteral("The file cannot be opened."));
}

bool KeyPointFileReader::read(QIODevice& input)
{
    Lines lines(input);
    const std::optional<QByteArray> first = lines.next();
    // simplified() collapses runs of whitespace, so "FocusContext   3" still splits into two
    // words; anything but exactly two words fails.
    const QList<QByteArray> words = first ? first->simplified().split(' ') : QList<QByteArray>();
    const std::optional<keys::FilmKind> kind =
        words.size() == 2 ? keys::kindFromKeyword(words[0]) : std::nullopt;
    const std::optional<int> count =
        words.size() == 2 ? numbertext::wholeInteger(numbertext::view(words[1])) : std::nullopt;
    if (!kind || !count)
        return fail(QStringLiteral(
            "Line 1 must name the kind of animation (FocusContext, Dithering, MagicLamp or "
            "DepthOfField) and the number of points, for example \"FocusContext 3\"."));
    if (const QString error = countError(*kind, *count); !error.isEmpty())
        return fail(error);
    keys::KeyPoints points;
    if (const QString error = readBody(lines, *kind, *count, points); !error.isEmpty())
        return fail(error);
    if (const QString error = trailingLineError(lines, *count); !error.isEmpty())
        return fail(error);
    // Only this success path replaces points_; fail sets the message and leaves the earlier points
    // as they were.
    points_ = std::move(points);
    error_.clear();
    return true;
}

bool KeyPointFileReader::fail(const QString& message)
{
    error_ = message;
    return false;
}
