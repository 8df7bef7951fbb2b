/*
 * Parses a MetaImage header held in memory into a VolumeHeader without reading any samples. parse
 * runs fixed steps in order. readFields collects key = value lines up to ElementDataFile.
 * parseDimensions takes NDims, DimSize and spacing, and parseElements takes the sample type,
 * channel count, byte order and encoding. The sample count is then checked against the volume
 * limits, and only after that does parseDataFile decide where the samples live. Each step stops at
 * its first refusal with a one-line reason in *error, so the header may be partly filled when
 * false is returned.
 */
#include "volume/MetaImageHeader.h"

#include "volume/HeaderText.h"
#include "volume/SampleBlock.h"
#include "volume/SampleMapping.h"
#include "volume/VolumeLimits.h"

#include <QList>
#include <QMap>

#include <climits>
#include <cmath>

namespace velmora::metaimageheader {

namespace {

using Fields = QMap<QByteArray, QByteArray>;

// Maps an ElementType name to a VTK type code by exact, case-sensitive match. Any name not in the
// table, including the empty value of a missing field, yields VTK_VOID, which parseElements treats
// as a refusal.
int typeOf(const QByteArray& name)
{
    static const QMap<QByteArray, int> types = {
        {"MET_CHAR", VTK_SIGNED_CHAR},
        {"MET_UCHAR", VTK_UNSIGNED_CHAR},
        {"MET_SHORT", VTK_SHORT},
        {"MET_USHORT", VTK_UNSIGNED_SHORT},
        {"MET_INT", VTK_INT},
        {"MET_UINT", VTK_UNSIGNED_INT},
        {"MET_LONG", VTK_INT},
        {"MET_ULONG", VTK_UNSIGNED_INT},
        {"MET_LONG_LONG", VTK_LONG_LONG},
        {"MET_ULONG_LONG", VTK_UNSIGNED_LONG_LONG},
        {"MET_FLOAT", VTK_FLOAT},
        {"MET_DOUBLE", VTK_DOUBLE},
    };
    return types.value(name, VTK_VOID);
}

QList<QByteArray> words(const QByteArray& text)
{
    // Runs of whitespace collapse, so "  1  2 3 " gives three words. A blank or empty text gives a
    // list of one empty word rather than an empty list, which is why callers test the size or
    // parts.value(0).isEmpty().
    return text.simplified().split(' ');
}

bool isTrue(const QByteArray& value)
{
    // Only "true" in any case, or "1", counts; any other value, including the empty value of a
    // missing field, is false.
    return value.compare("true", Qt::CaseInsensitive) == 0 || value == "1";
}

// The fields up to ElementDataFile, which ends the header; *dataStart is
// where the next line starts.
bool readFields(const QByteArray& start, qint64 fileSize, Fields* fields, qint64* dataStart,
                QString* error)
{
    // position walks through start one line at a time, and after each line it is where the
    // following line begins.
    int position = 0;
    QByteArray line;
    for (;;) {
        const headertext::Line read = headertext::next(start, &position, &line);
        if (read == headertext::Line::TooLong) {
            *error = headertext::lineTooLongReason();
            return false;
        }
        // End means start ran out before ElementDataFile. If the file is larger than start, the
        // header outgrew the bytes read; otherwise the header truly names no data file.
        if (read == headertext::Line::End) {
            *error = fileSize > start.size()
                ? QStringLiteral("its header is longer than %1 bytes")
                      .arg(headertext::MaxHeaderBytes)
                : QStringLiteral("its header does not name its data file (ElementDataFile)");
            return false;
        }
        if (line.trimmed().isEmpty())
            continue;
        const int equals = line.indexOf('=');
        // A line with no '=' or an empty key is refused, so a file of another format fails at its
        // first non-blank line.
        if (equals <= 0) {
            *error = QStringLiteral("it is not a MetaImage file");
            return false;
        }
        const QByteArray key = line.left(equals).trimmed();
        // A repeated key keeps its last value, since QMap::insert replaces.
        fields->insert(key, line.mid(equals + 1).trimmed());
        // ElementDataFile must be the last field. For LOCAL data, the lines after it are samples
        // and are never parsed.
        if (key == "ElementDataFile") {
            *dataStart = position;
            return true;
        }
    }
}

bool parseDimensions(const Fields& fields, VolumeHeader* header, QString* error)
{
    if (!fields.contains("NDims")) {
        *error = QStringLiteral("its header does not give its dimension (NDims)");
        return false;
    }
    bool ok = false;
    const int dimension = fields.value("NDims").toInt(&ok);
    // Dimension 2 is told apart so the reason names a 2-D image; other values are echoed cut to 20
    // bytes so junk cannot flood the message.
    if (ok && dimension == 2) {
        *error = QStringLiteral("it is a 2-D image; only 3-D volumes can be opened");
        return false;
    }
    if (!ok || dimension != 3) {
        *error = QStringLiteral("its dimension %1 is not supported; only 3-D volumes can be opened")
                     .arg(QString::fromLatin1(fields.value("NDims").left(20)));
        return false;
    }
    const QList<QByteArray> sizes = words(fields.value("DimSize"));
    for (int axis = 0; axis < 3; ++axis) {
        // If DimSize lacks exactly three words, value is 0 and fails the range check. The range 1
        // to INT_MAX keeps the int cast exact; for example "256 256 120" gives dimensions 256,
        // 256, 120.
        const long long value = sizes.size() == 3 ? sizes[axis].toLongLong(&ok) : 0;
        if (!ok || value < 1 || value > INT_MAX) {
            *error = QStringLiteral("its DimSize \"%1\" is not three positive whole numbers")
                         .arg(QString::fromLatin1(fields.value("DimSize").left(80)));
            return false;
        }
        header->dimensions[axis] = int(value);
    }
    // ElementSpacing is preferred, and ElementSize is used only when ElementSpacing lacks three
    // words. With neither, spacing keeps what the caller set, and a word that is not a number
    // becomes 0.0.
    QList<QByteArray> spacing = words(fields.value("ElementSpacing"));
    if (spacing.size() != 3)
        spacing = words(fields.value("ElementSize"));
    for (int axis = 0; axis < 3 && spacing.size() == 3; ++axis)
        header->spacing[axis] = spacing[axis].toDouble();
    return true;
}

bool parseElements(const Fields& fields, SampleLayout* layout, QString* error)
{
    layout->vtkType = typeOf(fields.value("ElementType"));
    if (layout->vtkType == VTK_VOID) {
        *error = QStringLiteral("its element type \"%1\" is not supported")
                     .arg(QString::fromLatin1(fields.value("ElementType").left(40)));
        return false;
    }
    // A missing field means one channel; more than one is refused with the shared several-values
    // reason.
    if (fields.contains("ElementNumberOfChannels")) {
        bool ok = false;
        const long long channels = fields.value("ElementNumberOfChannels").toLongLong(&ok);
        if (!ok || channels < 1) {
            *error = QStringLiteral("its ElementNumberOfChannels is not a positive number");
            return false;
        }
        if (channels > 1) {
            *error = velmora::samplemapping::manyValuesReason(channels);
            return false;
        }
    }
    // BinaryDataByteOrderMSB wins over ElementByteOrderMSB when both are present.
    const QByteArray order = fields.contains("BinaryDataByteOrderMSB")
        ? fields.value("BinaryDataByteOrderMSB")
        : fields.value("ElementByteOrderMSB");
    layout->bigEndian = isTrue(order);
    // An explicit false BinaryData selects text, or else a true CompressedData selects compressed.
    // With neither, encoding keeps the value layout already held.
    if (fields.contains("BinaryData") && !isTrue(fields.value("BinaryData")))
        layout->encoding = SampleLayout::Encoding::Text;
    else if (isTrue(fields.value("CompressedData")))
        layout->encoding = SampleLayout::Encoding::Compressed;
    if (layout->encoding == SampleLayout::Encoding::Compressed
        && fields.contains("CompressedDataSize")) {
        bool ok = false;
        const double size = fields.value("CompressedDataSize").toDouble(&ok);
        // The !(size >= 1.0) form also refuses NaN, and the 9e18 bound keeps the int64 cast in
        // range; "1e6" is accepted as 1000000 bytes.
        if (!ok || !(size >= 1.0) || size > 9.0e18) {
            *error = QStringLiteral("its CompressedDataSize is not a plausible size");
            return false;
        }
        layout->compressedBytes = std::int64_t(size);
    }
    return true;
}

bool parseDataFile(const Fields& fields, qint64 dataStart, const QString& path,
                   SampleLayout* layout, QString* error)
{
    const QList<QByteArray> parts = words(fields.value("ElementDataFile"));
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
    // LOCAL samples follow the header in the same file, starting at dataStart.
    if (parts.first() == "LOCAL") {
        layout->dataFile = path;
        layout->offset = dataStart;
        return true;
    }
    layout->dataFile = headertext::resolve(path, QString::fromLocal8Bit(parts.first()));
    layout->detached = true;
    if (fields.contains("HeaderSize")) {
        bool ok = false;
        const long long skip = fields.value("HeaderSize").toLongLong(&ok);
        // HeaderSize may be -1 only for raw samples; other negatives, or a value that is not a
        // number, are refused.
        if (!ok || skip < -1 || (skip == -1 && layout->encoding != SampleLayout::Encoding::Raw)) {
            *error = QStringLiteral("its HeaderSize is not supported");
            return false;
        }
        layout->offset = skip;
    }
    return true;
}

} // namespace

bool parse(const QByteArray& start, qint64 fileSize, const QString& path, VolumeHeader* header,
           QString* error)
{
    Fields fields;
    qint64 dataStart = 0;
    // The sample count is checked before parseDataFile, so oversize dimensions are refused before
    // any data file name is resolved.
    if (!readFields(start, fileSize, &fields, &dataStart, error)
        || !parseDimensions(fields, header, error)
        || !parseElements(fields, &header->samples, error)
        || velmora::volumelimits::checkedSampleCount(
               header->dimensions, sampleblock::sampleBytes(header->samples.vtkType), error)
            < 0
        || !parseDataFile(fields, dataStart, path, &header->samples, error))
        return false;
    // The product is formed in 64 bits: 2048×2048×2048 gives 8,589,934,592, which an int could not
    // hold.
    header->samples.count =
        std::int64_t(header->dimensions[0]) * header->dimensions[1] * header->dimensions[2];
    // This is set only for a Modality of exactly MET_MOD_CT.
    header->saysCt = fields.value("Modality") == "MET_MOD_CT";
    return true;
}

} // namespace velmora::metaimageheader
