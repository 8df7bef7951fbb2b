/*
 * Turns a film's key points into the key-point file's text: a header line with the film kind's
 * keyword and the point count, then one line per point. The visit functions walk a point's fields
 * and call FieldWriter's real, integer or flag member for each one, so every field ends up
 * followed by "%". FileText, through std::visit, picks the point-list layout or the depth-of-field
 * layout. write() builds the whole text first and hands it to the text-file helper in one call.
 */
#include "animation/keys/KeyPointFileWriter.h"

#include "animation/keys/KeyPointFields.h"
#include "animation/keys/KeyPointFileFormat.h"
#include "core/text/NumberText.h"
#include "core/text/TextFile.h"

namespace keys = velmora::keys;

namespace {

// Appends each field it is shown, followed by "%".
struct FieldWriter {
    QByteArray line;

    // The name and range parameters go unused: only the value is written, so limits are not
    // checked when writing.
    void real(const char*, double value, double, double)
    {
        line += velmora::numbertext::formatNumber(value) + '%';
    }
    void integer(const char*, int value, int, int) { line += QByteArray::number(value) + '%'; }
    void flag(const char*, bool value) { line += value ? "1%" : "0%"; }
};

// For example, a film with three points gives its kind's keyword, a space, "3" and a newline.
QByteArray header(keys::FilmKind kind, size_t count)
{
    return keys::kindKeyword(kind) + ' ' + QByteArray::number(qulonglong(count)) + '\n';
}

template <class Point>
QByteArray pointLines(const std::vector<Point>& points)
{
    QByteArray text;
    for (const Point& point : points) {
        FieldWriter fields;
        keys::visitFields(point, fields);
        text += fields.line + '\n';
    }
    return text;
}

// The settings line comes first, then one line per focal point. The header counts only the focal
// points (pointCount), so the settings line is not part of that number.
QByteArray dofLines(const DOFKeys& dof)
{
    FieldWriter settings;
    keys::visitDOFSettings(dof, settings);
    QByteArray text = settings.line + '\n';
    for (const auto& point : dof.focalPoints) {
        FieldWriter fields;
        keys::visitFocalPoint(point, fields);
        text += fields.line + '\n';
    }
    return text;
}

struct FileText {
    template <class Point>
    QByteArray operator()(const std::vector<Point>& points) const
    {
        return pointLines(points);
    }
    QByteArray operator()(const DOFKeys& dof) const { return dofLines(dof); }
};

} // namespace

KeyPointFileWriter::KeyPointFileWriter(const QString& fileName) : fileName_(fileName) { }

bool KeyPointFileWriter::write(const keys::KeyPoints& points) const
{
    return velmora::textfile::writeFile(fileName_, format(points));
}

QByteArray KeyPointFileWriter::format(const keys::KeyPoints& points)
{
    // The header must come first because a reader learns the kind and the count from it before any
    // point line.
    return header(keys::kindOf(points), keys::pointCount(points)) + std::visit(FileText {}, points);
}
