/*
 * Parses a NRRD header held in memory into a VolumeHeader without reading samples. readFields
 * checks the magic line and gathers "key: value" fields until the blank line that ends an attached
 * header, or until the text ends for a detached one. parse then checks the dimension, sizes and
 * type. spatialAxes picks the three axes along space with their spacings, and the sample count is
 * checked against the volume limits. After that, parseEncoding and parseDataFile fix how and where
 * the samples are stored, in that order, because the offset parseEncoding stores is added to by
 * parseDataFile. Each step stops at its first refusal with a reason in *error, possibly after
 * filling part of the header.
 */
#include "volume/NrrdHeader.h"

#include "volume/HeaderText.h"
#include "volume/SampleBlock.h"
#include "volume/SampleMapping.h"
#include "volume/VolumeLimits.h"

#include <QList>
#include <QMap>
#include <QSet>

#include <climits>
#include <cmath>
#include <vector>

namespace velmora::nrrdheader {

namespace {

using Fields = QMap<QByteArray, QByteArray>;

int typeOf(const QByteArray& name)
{
    // Several spellings share one VTK code. The match is exact and case-sensitive, and any other
    // name, including the empty value of a missing field, gives VTK_VOID.
    static const QMap<QByteArray, int> types = {
        {"signed char", VTK_SIGNED_CHAR},
        {"int8", VTK_SIGNED_CHAR},
        {"int8_t", VTK_SIGNED_CHAR},
        {"uchar", VTK_UNSIGNED_CHAR},
        {"unsigned char", VTK_UNSIGNED_CHAR},
        {"uint8", VTK_UNSIGNED_CHAR},
        {"uint8_t", VTK_UNSIGNED_CHAR},
        {"short", VTK_SHORT},
        {"short int", VTK_SHORT},
        {"signed short", VTK_SHORT},
        {"signed short int", VTK_SHORT},
        {"int16", VTK_SHORT},
        {"int16_t", VTK_SHORT},
        {"ushort", VTK_UNSIGNED_SHORT},
        {"unsigned short", VTK_UNSIGNED_SHORT},
        {"unsigned short int", VTK_UNSIGNED_SHORT},
        {"uint16", VTK_UNSIGNED_SHORT},
        {"uint16_t", VTK_UNSIGNED_SHORT},
        {"int", VTK_INT},
        {"signed int", VTK_INT},
        {"int32", VTK_INT},
        {"int32_t", VTK_INT},
        {"uint", VTK_UNSIGNED_INT},
        {"unsigned int", VTK_UNSIGNED_INT},
        {"uint32", VTK_UNSIGNED_INT},
        {"uint32_t", VTK_UNSIGNED_INT},
        {"longlong", VTK_LONG_LONG},
        {"long long", VTK_LONG_LONG},
        {"long long int", VTK_LONG_LONG},
        {"signed long long", VTK_LONG_LONG},
        {"signed long long int", VTK_LONG_LONG},
        {"int64", VTK_LONG_LONG},
        {"int64_t", VTK_LONG_LONG},
        {"ulonglong", VTK_UNSIGNED_LONG_LONG},
        {"unsigned long long", VTK_UNSIGNED_LONG_LONG},
        {"unsigned long long int", VTK_UNSIGNED_LONG_LONG},
        {"uint64", VTK_UNSIGNED_LONG_LONG},
        {"uint64_t", VTK_UNSIGNED_LONG_LONG},
        {"float", VTK_FLOAT},
        {"double", VTK_DOUBLE},
    };
    return types.value(name, VTK_VOID);
}

// Kinds of an axis along space (or time); every other kind is an axis of
// values (vector, colour, tensor, list).
bool spatialKind(const QByteArray& kind)
{
    static const QSet<QByteArray> spatial = {"domain", "space", "time", "???", "none"};
    return spatial.contains(kind);
}

QList<QByteArray> words(const QByteArray& text)
{
    // A blank text yields one empty word rather than an empty list, so parseSizes refuses a
    // missing sizes field.
    return text.simplified().split(' ');
}

// "(1,0,0) (0,1.5,0) none", with or without spaces inside the vectors:
// one entry per axis, -1 for "none".
std::vector<double> directionLengths(const QByteArray& text)
{
    // Each vector's Euclidean length becomes that axis's spacing; for example, (0,1.5,0) gives 1.5
    // and (3,4,0) gives 5.
    std::vector<double> lengths;
    int position = 0;
    for (;;) {
        while (position < text.size() && (text[position] == ' ' || text[position] == '\t'))
            ++position;
        if (position >= text.size())
            return lengths;
        // -1 marks an axis with no direction, which spatialAxes treats as an axis of values.
        if (text.mid(position, 4) == "none") {
            lengths.push_back(-1.0);
            position += 4;
            continue;
        }
        const int close = text.indexOf(')', position);
        // Text that is neither "none" nor a parenthesised vector discards every length, so callers
        // act as if the field were absent.
        if (text[position] != '(' || close < 0)
            return {}; // not vectors: no spacing from them
        double sum = 0.0;
        // A component that is not a number counts as 0.
        for (const QByteArray& part : text.mid(position + 1, close - position - 1).split(','))
            sum += std::pow(part.trimmed().toDouble(), 2);
        lengths.push_back(std::sqrt(sum));
        position = close + 1;
    }
}

bool readFields(const QByteArray& start, qint64 fileSize, Fields* fields, qint64* dataStart,
                QString* error)
{
    int position = 0;
    QByteArray line;
    // The magic line must be exactly eight bytes beginning with NRRD000, such as NRRD0004.
    if (headertext::next(start, &position, &line) != headertext::Line::Read
        || !line.startsWith("NRRD000") || line.size() != 8) {
        *error = QStringLiteral("it is not a NRRD file");
        return false;
    }
    for (;;) {
        const headertext::Line read = headertext::next(start, &position, &line);
        if (read == headertext::Line::TooLong) {
            *error = headertext::lineTooLongReason();
            return false;
        }
        // Reaching the end without a blank line is accepted only when the whole file fit in start.
        // It is then a detached header, and dataStart -1 records that no samples follow.
        if (read == headertext::Line::End) {
            if (fileSize > start.size()) {
                *error = QStringLiteral("its header is longer than %1 bytes")
                             .arg(headertext::MaxHeaderBytes);
                return false;
            }
            *dataStart = -1; // a detached header ends with its file
            return true;
        }
        // The blank line ends an attached header, and samples begin at the line after it.
        if (line.isEmpty()) {
            *dataStart = position;
            return true;
        }
        // Comments and key:=value lines are skipped.
        if (line.startsWith('#') || line.contains(":="))
            continue;
        // A field is split at its first ": ". A line with neither that nor a trailing colon is
        // ignored, and a repeated key keeps its last value.
        const int colon = line.indexOf(": ");
        if (colon > 0)
            fields->insert(line.left(colon).trimmed(), line.mid(colon + 2).trimmed());
        else if (line.endsWith(':')) // a field with an empty description
            fields->insert(line.left(line.size() - 1).trimmed(), QByteArray());
    }
}

bool parseSizes(const QByteArray& text, int dimension, std::vector<int>* sizes, QString* error)
{
    const QList<QByteArray> parts = words(text);
    for (const QByteArray& part : parts) {
        bool ok = false;
        // For example, "128 128 67 1" with dimension 4 gives {128, 128, 67, 1}. A non-number, zero
        // or size above INT_MAX refuses the sizes, and the bound keeps the int cast exact.
        const long long value = part.toLongLong(&ok);
        if (!ok || value < 1 || value > INT_MAX) {
            *error = QStringLiteral("its sizes \"%1\" are not positive whole numbers")
                         .arg(QString::fromLatin1(text.left(80)));
            return false;
        }
        sizes->push_back(int(value));
    }
    // The count of sizes must equal the declared dimension.
    if (int(sizes->size()) != dimension) {
        *error = QStringLiteral("its sizes \"%1\" do not give %2 axes")
                     .arg(QString::fromLatin1(text.left(80)))
                     .arg(dimension);
        return false;
    }
    return true;
}

bool parseEncoding(const Fields& fields, SampleLayout* layout, QString* error)
{
    const QByteArray encoding = fields.value("encoding");
    if (encoding == "raw")
        layout->encoding = SampleLayout::Encoding::Raw;
    else if (encoding == "gzip" || encoding == "gz")
        layout->encoding = SampleLayout::Encoding::Compressed;
    else if (encoding == "ascii" || encoding == "text" || encoding == "txt")
        layout->encoding = SampleLayout::Encoding::Text;
    else {
        *error = encoding.isEmpty()
            ? QStringLiteral("its header does not give its encoding")
            : QStringLiteral("its encoding %1 is not supported (only raw, gzip and ascii are)")
                  .arg(QString::fromLatin1(encoding.left(40)));
        return false;
    }
    // Only the exact value "big" sets big-endian; a missing endian field means little-endian.
    layout->bigEndian = fields.value("endian") == "big";
    for (const char* key : {"line skip", "lineskip"}) {
        // Any nonzero line skip refuses the file; a value that is not a number reads as 0 and
        // passes.
        if (fields.contains(key) && fields.value(key).toLongLong() != 0) {
            *error = QStringLiteral("its line skip is not supported");
            return false;
        }
    }
    for (const char* key : {"byte skip", "byteskip"}) {
        if (!fields.contains(key))
            continue;
        bool ok = false;
        const long long skip = fields.value(key).toLongLong(&ok);
        // A byte skip must be -1 or non-negative, and nonzero only for raw samples. When both
        // spellings appear, byteskip is read second and wins.
        if (!ok || skip < -1 || (skip != 0 && layout->encoding != SampleLayout::Encoding::Raw)) {
            *error = QStringLiteral("its byte skip %1 is not supported")
                         .arg(QString::fromLatin1(fields.value(key).left(40)));
            return false;
        }
        layout->offset = skip;
    }
    return true;
}

bool parseDataFile(const Fields& fields, qint64 dataStart, const QString& path,
                   SampleLayout* layout, QString* error)
{
    // "data file" is preferred over "datafile".
    const QByteArray key = fields.contains("data file") ? "data file" : "datafile";
    if (!fields.contains(key)) {
        // A detached header with no data file leaves nowhere to read samples from.
        if (dataStart < 0) {
            *error = QStringLiteral("its header names no data file and holds no samples");
            return false;
        }
        layout->dataFile = path;
        // An attached file's offset is dataStart plus the byte skip, so dataStart 310 with a skip
        // of 0 gives 310; a skip of -1 stays -1.
        layout->offset = layout->offset < 0 ? -1 : dataStart + layout->offset;
        return true;
    }
    const QList<QByteArray> parts = words(fields.value(key));
    if (parts.value(0).isEmpty()) {
        *error = QStringLiteral("its data file is not named");
        return false;
    }
    // Several words, LIST, or a % file-name pattern all mean samples spread over several files.
    if (parts.size() > 1 || parts.first() == "LIST" || parts.first().contains('%')) {
        *error = QStringLiteral("its samples are split over several data files, which is not "
                                "supported");
        return false;
    }
    layout->dataFile = headertext::resolve(path, QString::fromLocal8Bit(parts.first()));
    layout->detached = true;
    return true;
}

// The three spatial axes' sizes and spacings; any other axis must hold one
// value.
bool spatialAxes(const Fields& fields, const std::vector<int>& sizes, VolumeHeader* header,
                 QString* error)
{
    const int dimension = int(sizes.size());
    const QList<QByteArray> kinds = words(fields.value("kinds"));
    const std::vector<double> directions = directionLengths(fields.value("space directions"));
    const QList<QByteArray> spacings = words(fields.value("spacings"));
    std::vector<int> axes;
    long long values = 1;
    for (int axis = 0; axis < dimension; ++axis) {
        // An axis is spatial when kinds is missing or has the wrong count, or its kind is spatial,
        // unless space directions says "none" for it. For example, sizes "3 128 128 64" with kinds
        // "vector domain domain domain" gives values 3 and is refused.
        const bool spatial = (kinds.size() != dimension || spatialKind(kinds[axis]))
            && !(int(directions.size()) == dimension && directions[size_t(axis)] < 0.0);
        if (spatial)
            axes.push_back(axis);
        else
            values *= sizes[size_t(axis)];
    }
    if (values > 1) {
        *error = velmora::samplemapping::manyValuesReason(values);
        return false;
    }
    // A 3-D volume stored with trailing axes of one sample ("sizes: 128 128
    // 67 1", as writers of time series or vector data leave it).
    while (axes.size() > 3 && sizes[size_t(axes.back())] == 1)
        axes.pop_back();
    // Dimension 2 was refused in parse, but a larger dimension can still leave two spatial axes,
    // for example "4 1 128 128" with kinds "vector none domain domain"; those are given the 2-D
    // reason here.
    if (axes.size() == 2) {
        *error = QStringLiteral("it is a 2-D image; only 3-D volumes can be opened");
        return false;
    }
    if (axes.size() != 3) {
        *error = QStringLiteral("it has %1 axes along space; only 3-D volumes can be opened")
                     .arg(axes.size());
        return false;
    }
    for (int n = 0; n < 3; ++n) {
        const size_t axis = size_t(axes[size_t(n)]);
        header->dimensions[n] = sizes[axis];
        double spacing = 1.0;
        // spacings wins over space directions, and without either the spacing is 1.0. A NaN
        // spacing is replaced by 1.0, and an axis whose direction is "none" is never among these
        // three.
        if (int(spacings.size()) == dimension)
            spacing = spacings[int(axis)].toDouble();
        else if (int(directions.size()) == dimension)
            spacing = directions[axis];
        header->spacing[n] = std::isnan(spacing) ? 1.0 : spacing;
    }
    return true;
}

} // namespace

bool parse(const QByteArray& start, qint64 fileSize, const QString& path, VolumeHeader* header,
           QString* error)
{
    Fields fields;
    qint64 dataStart = -1;
    if (!readFields(start, fileSize, &fields, &dataStart, error))
        return false;
    if (!fields.contains("dimension")) {
        *error = QStringLiteral("its header does not give its dimension");
        return false;
    }
    bool ok = false;
    const int dimension = fields.value("dimension").toInt(&ok);
    // Dimensions 1 to 16 pass here; spatialAxes later refuses any that do not come down to three
    // axes along space.
    if (!ok || dimension < 1 || dimension > 16) {
        *error = QStringLiteral("its dimension %1 is not supported; only 3-D volumes can be opened")
                     .arg(QString::fromLatin1(fields.value("dimension").left(20)));
        return false;
    }
    if (dimension == 2) {
        *error = QStringLiteral("it is a 2-D image; only 3-D volumes can be opened");
        return false;
    }
    std::vector<int> sizes;
    if (!parseSizes(fields.value("sizes"), dimension, &sizes, error))
        return false;
    SampleLayout& layout = header->samples;
    layout.vtkType = typeOf(fields.value("type"));
    if (layout.vtkType == VTK_VOID) {
        *error = QStringLiteral("its sample type \"%1\" is not supported")
                     .arg(QString::fromLatin1(fields.value("type").left(40)));
        return false;
    }
    // The limits are checked before the encoding and data file, so oversize dimensions are refused
    // before any data file name is resolved.
    if (!spatialAxes(fields, sizes, header, error)
        || velmora::volumelimits::checkedSampleCount(
               header->dimensions, sampleblock::sampleBytes(layout.vtkType), error)
            < 0
        || !parseEncoding(fields, &layout, error)
        || !parseDataFile(fields, dataStart, path, &layout, error))
        return false;
    // The product is formed in 64 bits because three int sizes can exceed an int's range.
    layout.count =
        std::int64_t(header->dimensions[0]) * header->dimensions[1] * header->dimensions[2];
    return true;
}

} // namespace velmora::nrrdheader
