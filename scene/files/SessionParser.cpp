/*
 * Reads a session file into a Scene and the films' key-point lists, stopping at the first problem
 * with a message naming its line. parse checks the header, then passes each line up to "end" to
 * takeLine, which dispatches by key to the volume, transfer-function, curve-point, cut-away or
 * table readers; key-point lines are gathered as text and read when the next other line arrives.
 * seen_ records the first line of each once-only key for duplicate checks, the completeness check
 * and the lines of later errors. fail keeps only the first message, and nextLine failures are
 * detected by a non-empty error, so it must start empty.
 */
#include "scene/files/SessionParser.h"

#include "animation/keys/KeyPointFileReader.h"
#include "core/text/NumberText.h"
#include "scene/files/CutAwayLines.h"
#include "transfer/model/CurveRules.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace velmora::session {

namespace {

// Long enough for any path the system takes.
constexpr qint64 kMaxLineLength = 8192;

// Editors put a byte-order mark in front of UTF-8 text.
const QByteArray kByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

// The most characters of a value a message repeats.
constexpr int kMaxShownCharacters = 60;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A line split at its first run of blanks (spaces or tabs): the key, and the
// value after the run.
struct KeyValue {
    QByteArray key;
    QByteArray value;
};

KeyValue splitLine(const QByteArray& text)
{
    // Lines arrive with leading blanks removed, so the key runs from the first byte to the first
    // blank: "zoom \t 1.5" gives key "zoom" and value "1.5", and "end" gives an empty value.
    int blank = 0;
    while (blank < text.size() && !isBlank(text[blank]))
        ++blank;
    int value = blank;
    while (value < text.size() && isBlank(text[value]))
        ++value;
    return {text.left(blank), text.mid(value)};
}

QByteArray withoutTrailingBlanks(QByteArray text)
{
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// The whitespace-separated words of a value.
QList<QByteArray> wordsOf(const QByteArray& value)
{
    // simplified folds every whitespace run, so "1\t 2" gives two words; an empty value gives a
    // single empty word.
    return value.simplified().split(' ');
}

// The most gradient curve y (an opacity factor of 1) and context curve y (a
// context opacity of 1; y 1 stands for 0.25).
constexpr double kMaxGradientY = 1.0;
constexpr double kMaxContextY = 4.0;

// More samples per voxel than this cast nothing more (the panel's limit).
constexpr double kMaxSamplesPerVoxel = 1000.0;

// A value as a message repeats it: at most kMaxShownCharacters, anything
// that does not print (control characters, bytes that are not UTF-8)
// written as \xNN, so that a binary line never reaches a message as it is.
QString shownText(const QByteArray& text)
{
    const QString decoded = QString::fromUtf8(text);
    // Text that survives a UTF-8 round trip is shown character by character; anything else, such
    // as Latin-1 text, is shown byte by byte so that no byte is lost to decoding.
    const bool utf8 = decoded.toUtf8() == text;
    QString shown;
    const int count = utf8 ? decoded.size() : text.size();
    for (int n = 0; n < count; ++n) {
        // The limit is tested before each character, so an escape added last may end a few
        // characters past 60 before the "...".
        if (shown.size() >= kMaxShownCharacters) {
            shown += QStringLiteral("...");
            break;
        }
        const QChar c = utf8 ? decoded[n] : QChar(uchar(text[n]));
        // In the byte path only printable ASCII, 0x20 to 0x7e, is kept; in both paths a tab shows
        // as \x09.
        const bool plain = utf8 ? c.isPrint() : (c.unicode() >= 0x20 && c.unicode() < 0x7f);
        shown +=
            plain ? QString(c) : QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    }
    return shown;
}

} // namespace

SessionParser::SessionParser(Scene& scene, std::vector<velmora::keys::KeyPoints>& keyPointLists,
                             const QString& sessionFolder)
    : scene_(scene), keyPointLists_(keyPointLists), folder_(sessionFolder)
{ }

bool SessionParser::parse(QIODevice& input, QString* error)
{
    error_ = error;
    if (!readHeader(input))
        return false;
    while (!ended_) {
        std::optional<QByteArray> text = nextLine(input);
        // nextLine reports an overlong line by setting the error and returning nullopt, so the
        // error is tested before treating nullopt as the end of input.
        if (!error_->isEmpty())
            return false;
        if (!text)
            return fail(lineNumber_,
                        QStringLiteral("the session breaks off after this line "
                                       "(its last line \"end\" is missing)"));
        // Blank and comment lines are dropped here, before takeLine, so they neither close a
        // key-points block nor count as settings.
        if (!text->isEmpty() && !text->startsWith('#') && !takeLine(*text))
            return false;
    }
    // The trailing-text check runs before the completeness check, so text after "end" is reported
    // first.
    return checkRest(input) && checkComplete();
}

std::optional<QByteArray> SessionParser::nextLine(QIODevice& input)
{
    if (input.atEnd())
        return std::nullopt;
    QByteArray text = input.readLine(kMaxLineLength + 1);
    ++lineNumber_;
    // A read that fills the limit without reaching a newline is an overlong line; a shorter last
    // line may lack its newline.
    if (text.size() > kMaxLineLength && !text.endsWith('\n')) {
        fail(lineNumber_, QStringLiteral("the line is too long"));
        return std::nullopt;
    }
    // Removes "\n", "\r\n" and stray "\r" endings alike.
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    // A byte-order mark is removed from the first line only.
    if (lineNumber_ == 1 && text.startsWith(kByteOrderMark))
        text.remove(0, kByteOrderMark.size());
    int start = 0;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    // Leading blanks are dropped so indented lines read like the rest; a blank line comes back
    // empty, unlike the nullopt that marks the end of input.
    return text.mid(start);
}

bool SessionParser::readHeader(QIODevice& input)
{
    const std::optional<QByteArray> text = nextLine(input);
    // An empty device has no first line, so it is reported as not being a session.
    const KeyValue header = splitLine(text.value_or(QByteArray()));
    if (!error_->isEmpty())
        return false;
    if (header.key != formatKey())
        return fail(1,
                    QStringLiteral("this is not a Velmora session (its first line must "
                                   "be \"%1 %2\")")
                        .arg(QString::fromLatin1(formatKey()))
                        .arg(kVersion));
    const std::optional<int> version = numbertext::wholeInteger(numbertext::view(header.value));
    // The value must read as the whole integer 1: "2" is refused, and a value that does not parse
    // gives nullopt, which never equals kVersion.
    if (version != kVersion)
        return fail(1,
                    QStringLiteral("session version \"%1\" is not one this program reads "
                                   "(it reads version %2)")
                        .arg(shownText(header.value))
                        .arg(kVersion));
    return true;
}

bool SessionParser::takeLine(const QByteArray& text)
{
    KeyValue line = splitLine(text);
    // Trailing blanks are an editor's, except in a transfer function's name,
    // which is the rest of its line as written.
    if (line.key != kTransferFunctionKey && line.key != kVolumeKey)
        line.value = withoutTrailingBlanks(line.value);
    // Key-point lines are handled before finishKeyPoints so that they extend the open block
    // instead of closing it.
    if (line.key == kKeyPointKey)
        return takeKeyPointLine(line.value);
    // Any other line, "end" included, closes and reads an open key-points block first.
    if (!finishKeyPoints())
        return false;
    if (line.key == kKeyPointsKey) {
        // The block's text starts with the key-points line's value, then gains one line per
        // key-point line, forming a key-point file of its own.
        keyPointsLine_ = lineNumber_;
        keyPointText_ = line.value + '\n';
        return true;
    }
    if (line.key == kEndKey) {
        ended_ = true;
        endLine_ = lineNumber_;
        return true;
    }
    if (line.key == kVolumeKey)
        return once(line.key) && takeVolume(line.value);
    if (line.key == kTransferFunctionKey)
        return takeTransferFunction(line.value);
    if (line.key == kGradientPointKey)
        return takeCurvePoint(line.value, &scene_.gradientCurve, "gradient");
    if (line.key == kContextPointKey)
        return takeCurvePoint(line.value, &scene_.contextCurve, "context");
    if (CutAwayLines::holds(line.key)) {
        QString refused;
        // clip-plane lines may repeat; the other cut-away keys pass through once. take's refusal
        // becomes a line-numbered message only when take fails.
        return (CutAwayLines::repeats(line.key) || once(line.key))
            && (CutAwayLines::take(line.key, line.value, &scene_.cutAway, &refused)
                || fail(lineNumber_, refused));
    }
    // A linear search of the table; a table key given twice is refused by once.
    for (const SettingField& field : settingFields())
        if (line.key == field.key)
            return once(line.key) && takeSetting(field, line.value);
    return fail(lineNumber_, QStringLiteral("unknown setting \"%1\"").arg(shownText(line.key)));
}

bool SessionParser::once(const QByteArray& key)
{
    // A repeated key reports its own line and cites the line where it first appeared.
    if (seen_.contains(key))
        return fail(lineNumber_,
                    QStringLiteral("\"%1\" is given twice (first on line %2)")
                        .arg(QString::fromUtf8(key))
                        .arg(seen_.value(key)));
    seen_.insert(key, lineNumber_);
    return true;
}

bool SessionParser::takeVolume(const QByteArray& value)
{
    const QString path = QFile::decodeName(value);
    if (path.isEmpty())
        return fail(lineNumber_, QStringLiteral("the volume's file name is empty"));
    // QDir::filePath leaves an absolute path as it is and joins a relative one to the session's
    // folder.
    QString resolved = QDir(folder_).filePath(path);
    // A blank an editor left after the name, unless the name ends in one.
    if (!QFileInfo::exists(resolved))
        resolved = QDir(folder_).filePath(QFile::decodeName(withoutTrailingBlanks(value)));
    if (!QFileInfo::exists(resolved))
        return fail(lineNumber_,
                    QStringLiteral("the volume %1 does not exist").arg(QDir::cleanPath(resolved)));
    // cleanPath folds "." and ".." parts: "data/../head.raw" in folder "/s" is stored as
    // "/s/head.raw".
    scene_.volumePath = QDir::cleanPath(resolved);
    return true;
}

bool SessionParser::takeKeyPointLine(const QByteArray& value)
{
    // Zero marks no open block, which holds before any key-points line and after each block has
    // been read.
    if (keyPointsLine_ == 0)
        return fail(lineNumber_,
                    QStringLiteral("a key-point line without a key-points line "
                                   "before it"));
    keyPointText_ += value + '\n';
    return true;
}

bool SessionParser::finishKeyPoints()
{
    if (keyPointsLine_ == 0)
        return true;
    // The block is closed before it is read, so a failed read is not retried when the next line
    // arrives.
    const int headerLine = std::exchange(keyPointsLine_, 0);
    QBuffer buffer(&keyPointText_);
    buffer.open(QIODevice::ReadOnly);
    // The reader gets an empty path and reads the in-memory buffer.
    KeyPointFileReader reader(QString {});
    if (!reader.read(buffer))
        return fail(
            headerLine,
            QStringLiteral("the key points below do not read: %1").arg(reader.errorMessage()));
    const velmora::keys::FilmKind kind = velmora::keys::kindOf(reader.keyPoints());
    // One list per film kind: a second one is reported at its own key-points line.
    for (const velmora::keys::KeyPoints& earlier : keyPointLists_)
        if (velmora::keys::kindOf(earlier) == kind)
            return fail(headerLine,
                        QStringLiteral("a second list of %1 key points")
                            .arg(velmora::keys::displayName(kind)));
    keyPointLists_.push_back(reader.keyPoints());
    return true;
}

bool SessionParser::takeNumbers(const QByteArray& key, const QByteArray& value, ValueKind kind,
                                int count, double low, double high, bool lowExclusive, double* out,
                                QByteArray* rest)
{
    QList<QByteArray> words = wordsOf(value);
    const bool integers = kind == ValueKind::Integer || kind == ValueKind::Flag;
    // With rest the value may hold more words than count, the extra ones going to *rest; without
    // it the count must be exact.
    const bool enough = rest ? words.size() >= count : words.size() == count;
    for (int i = 0; enough && i < count; ++i) {
        const std::string_view word = numbertext::view(words.at(i));
        const std::optional<double> number = integers
            ? std::optional<double>(numbertext::wholeInteger(word))
            : numbertext::wholeNumber(word);
        const bool inRange =
            number && (lowExclusive ? *number > low : *number >= low) && *number <= high;
        if (!inRange)
            return refuseValue(key, kind, count, low, high, lowExclusive, value);
        out[i] = *number;
    }
    if (!enough)
        return refuseValue(key, kind, count, low, high, lowExclusive, value);
    if (rest)
        *rest = value.simplified().split(' ').mid(count).join(' ');
    return true;
}

bool SessionParser::refuseValue(const QByteArray& key, ValueKind kind, int count, double low,
                                double high, bool lowExclusive, const QByteArray& value)
{
    // Flags are worded as "a flag" below, so only Integer is worded as whole numbers.
    const bool integers = kind == ValueKind::Integer;
    const QString numbers = count == 1
        ? (integers ? QStringLiteral("a whole number") : QStringLiteral("a number"))
        : QStringLiteral("%1 %2").arg(count).arg(integers ? QStringLiteral("whole numbers")
                                                          : QStringLiteral("numbers"));
    // Flags get "0 or 1" in place of a range; other kinds say "above" for an exclusive low and
    // "from" otherwise.
    const QString range = kind == ValueKind::Flag
        ? QStringLiteral("0 or 1")
        : QStringLiteral("%1 %2 to %3")
              .arg(lowExclusive ? QStringLiteral("above") : QStringLiteral("from"))
              .arg(QString::fromLatin1(numbertext::formatNumber(low)))
              .arg(QString::fromLatin1(numbertext::formatNumber(high)));
    return fail(lineNumber_,
                QStringLiteral("%1 expects %2, %3, not \"%4\"")
                    .arg(QString::fromUtf8(key))
                    .arg(kind == ValueKind::Flag ? QStringLiteral("a flag") : numbers)
                    .arg(range)
                    .arg(shownText(value)));
}

bool SessionParser::takeSetting(const SettingField& field, const QByteArray& value)
{
    // Six slots cover every row, whose counts run from 1 to 3.
    double numbers[6];
    if (!takeNumbers(field.key, value, field.kind, field.count, field.low, field.high,
                     field.lowExclusive, numbers))
        return false;
    // The scene is located only after every number has passed, so a refused line writes nothing
    // and a refused camera line creates no camera.
    const ValueTarget target = field.locate(scene_);
    for (int i = 0; i < field.count; ++i)
        setValueAt(target, i, numbers[i]);
    return true;
}

bool SessionParser::takeTransferFunction(const QByteArray& value)
{
    using K = ValueKind;
    const QByteArray key = kTransferFunctionKey;
    double color[3];
    double shape[3];
    double slopes[2];
    QByteArray rest = value;
    QByteArray afterColor;
    QByteArray afterShape;
    // Each call consumes its numbers and leaves the remainder for the next: "255 0 0 0.5 10 20 45
    // 45 Bone" gives colour 255 0 0, opacity 0.5, begin 10, width 20, flank angles 45 and 45, and
    // rest "Bone".
    if (!takeNumbers(key + " colour", rest, K::Integer, 3, 0, 255, false, color, &afterColor)
        || !takeNumbers(key + " opacity, begin and width", afterColor, K::Float, 3, 0, FLT_MAX,
                        false, shape, &afterShape)
        || !takeNumbers(key + " flank angles", afterShape, K::Integer, 2, 0, 90, false, slopes,
                        &rest))
        return false;
    if (shape[0] > 1)
        return fail(lineNumber_,
                    QStringLiteral("%1 expects an opacity from 0 to 1, not \"%2\"")
                        .arg(QString::fromLatin1(key), shownText(value)));
    TransferFunction f;
    f.color = QColor(int(color[0]), int(color[1]), int(color[2]));
    f.opacity = float(shape[0]);
    f.begin = float(shape[1]);
    f.width = float(shape[2]);
    f.slopeLeft = int(slopes[0]);
    f.slopeRight = int(slopes[1]);
    // The name is cut from the raw value rather than from rest, so its inner blanks, and the
    // trailing blanks this key keeps, survive.
    f.name = QString::fromUtf8(nameAfterNumbers(value));
    scene_.transferFunctions.append(f);
    return true;
}

QByteArray SessionParser::nameAfterNumbers(const QByteArray& value)
{
    int pos = 0;
    // Skips the eight numbers word by word, leaving pos on the blank after the last one or at the
    // end of the value.
    for (int word = 0; word < 8; ++word) {
        while (pos < value.size() && isBlank(value.at(pos)))
            ++pos;
        while (pos < value.size() && !isBlank(value.at(pos)))
            ++pos;
    }
    // Exactly one blank after the numbers is skipped: "... 45 45 Soft tissue" gives "Soft tissue",
    // a second blank would stay at the front, and a line with no name gives an empty name.
    return pos < value.size() ? value.mid(pos + 1) : QByteArray();
}

bool SessionParser::takeCurvePoint(const QByteArray& value, QVector<CurvePoint>* curve,
                                   const char* name)
{
    const QByteArray key = QByteArray(name) + "-point";
    // The cap is checked before the point is parsed, so even a malformed extra point is reported
    // as one too many.
    if (curve->size() >= velmora::curverules::maxCurvePoints)
        return fail(lineNumber_,
                    QStringLiteral("more than %1 %2 points")
                        .arg(velmora::curverules::maxCurvePoints)
                        .arg(QString::fromLatin1(name)));
    double point[2];
    // The 0 to FLT_MAX range supplies the lower bounds and the number check; the real upper bounds
    // follow with a message naming both.
    if (!takeNumbers(key, value, ValueKind::Float, 2, 0, FLT_MAX, false, point))
        return false;
    const double maxY = curve == &scene_.contextCurve ? kMaxContextY : kMaxGradientY;
    if (point[0] > 1 || point[1] > maxY)
        return fail(lineNumber_,
                    QStringLiteral("%1 expects x from 0 to 1 and y from 0 to %2, not \"%3\"")
                        .arg(QString::fromLatin1(key))
                        .arg(maxY)
                        .arg(shownText(value)));
    curve->append(CurvePoint {float(point[0]), float(point[1])});
    return true;
}

bool SessionParser::checkRest(QIODevice& input)
{
    // Only blank and comment lines may follow "end"; an overlong line there still fails through
    // the error string.
    while (std::optional<QByteArray> text = nextLine(input)) {
        if (!error_->isEmpty())
            return false;
        if (!text->isEmpty() && !text->startsWith('#'))
            return fail(lineNumber_, QStringLiteral("text after the end line"));
    }
    return true;
}

bool SessionParser::checkComplete()
{
    // Problems found after reading have no line of their own, so they are reported at the end
    // line.
    const int endLine = endLine_;
    if (!seen_.contains(kVolumeKey))
        return fail(endLine, QStringLiteral("the session names no volume (a \"volume\" line)"));
    bool anyCamera = false;
    // A single camera row seen makes every camera row required; with none seen the whole group may
    // be absent.
    for (const SettingField& field : settingFields())
        anyCamera = anyCamera || (field.camera && seen_.contains(field.key));
    for (const SettingField& field : settingFields()) {
        // Non-camera rows are always required, and the first missing one in table order is
        // reported.
        if (seen_.contains(field.key) || (field.camera && !anyCamera))
            continue;
        return fail(endLine,
                    QStringLiteral("the setting \"%1\" is missing%2")
                        .arg(QString::fromLatin1(field.key))
                        .arg(field.camera ? QStringLiteral(" (the camera's lines come "
                                                           "all together or not at all)")
                                          : QString()));
    }
    const double spacing[3] = {scene_.spacing[0], scene_.spacing[1], scene_.spacing[2]};
    // problem gives an empty string when the cut fits the volume's dimensions and spacing.
    if (const std::string problem = scene_.cutAway.problem(scene_.dimensions, spacing);
        !problem.empty())
        return fail(endLine, QString::fromStdString(problem));
    if (!checkPicture())
        return false;
    // An empty curve means no points were given, so the default is filled in; given points replace
    // the default entirely.
    if (scene_.gradientCurve.isEmpty())
        scene_.gradientCurve = velmora::curverules::defaultGradientCurve();
    if (scene_.contextCurve.isEmpty())
        scene_.contextCurve = velmora::curverules::defaultContextCurve();
    return true;
}

bool SessionParser::checkPicture()
{
    const float* spacing = scene_.spacing;
    // Spacing 0.5 0.5 2 gives a finest step of 0.0005: a sample-step of 0.0001 is refused and
    // 0.0005 passes.
    const double finest = double(*std::min_element(spacing, spacing + 3)) / kMaxSamplesPerVoxel;
    // Written as a negated comparison so that a NaN step fails too.
    if (!(double(scene_.pose.sampleStep) >= finest))
        return fail(seen_.value("sample-step"),
                    QStringLiteral("sample-step %1 is below %2, a thousandth of the smallest "
                                   "spacing: more samples per voxel cast nothing")
                        .arg(double(scene_.pose.sampleStep))
                        .arg(finest));
    if (!scene_.camera)
        return true;
    const CameraParameters& camera = *scene_.camera;
    double direction[3];
    double length = 0.0;
    for (int axis = 0; axis < 3; ++axis) {
        direction[axis] = camera.focalPoint[axis] - camera.position[axis];
        // length is the largest component of the view direction, enough to tell a zero or
        // non-finite direction apart.
        length = std::max(length, std::fabs(direction[axis]));
    }
    if (!(length > 0.0) || !std::isfinite(length))
        return fail(seen_.value("camera-position"),
                    QStringLiteral("the camera stands on its focal point: it looks nowhere"));
    const double* up = camera.viewUp;
    const double cross[3] = {direction[1] * up[2] - direction[2] * up[1],
                             direction[2] * up[0] - direction[0] * up[2],
                             direction[0] * up[1] - direction[1] * up[0]};
    const auto norm = [](const double* v) {
        return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    };
    // The cross product's length is the product of both lengths times the sine of their angle, so
    // this refuses a zero up or one within about a millionth of a radian of the view line:
    // direction 0 0 -1 with up 0 0 1 gives a zero cross product.
    if (!(norm(cross) > 1e-6 * norm(direction) * norm(up)))
        return fail(seen_.value("camera-view-up"),
                    QStringLiteral("the camera's view-up lies along its view direction (or is "
                                   "0): it gives no up"));
    return true;
}

bool SessionParser::fail(int line, const QString& message)
{
    // The first failure's message is kept and later calls only return false, which lets every
    // reader end with return fail(...).
    if (error_->isEmpty())
        *error_ = QStringLiteral("line %1: %2").arg(line).arg(message);
    return false;
}

} // namespace velmora::session
