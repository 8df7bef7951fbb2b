/*
 * Checks a VTK XML image file in stages before any reader opens it. check() opens the path and
 * confirms the file ends with </VTKFile>. It then passes the XML in front of <AppendedData> to
 * checkXml. checkXml validates each point and cell array, picks the scalars array, tests the whole
 * extent against the sample limit, and collects appended-array offsets into XmlFacts.
 * offsetsInside then compares those offsets with the appended data's length. Each stage stops at
 * the first problem and leaves its reason in *error.
 */
#include "volume/VtkImageHeader.h"

#include "volume/HeaderText.h"
#include "volume/SampleMapping.h"
#include "volume/VolumeLimits.h"

#include <QBuffer>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QXmlStreamReader>

#include <unistd.h>

#include <vector>

namespace velmora::vtkimageheader {

namespace {

// Byte size of one value of a VTK numeric type name. Any other name, String included, gives 0,
// which checkArray reports as unsupported.
int bytesOf(const QStringRef& type)
{
    static const QMap<QString, int> bytes = {
        {"Int8", 1},   {"UInt8", 1}, {"Int16", 2},  {"UInt16", 2},  {"Int32", 4},
        {"UInt32", 4}, {"Int64", 8}, {"UInt64", 8}, {"Float32", 4}, {"Float64", 8},
    };
    return bytes.value(type.toString(), 0);
}

// The array chosen as the scalars. bytes stays 0 until one is chosen, so isScalarsArray accepts
// only the first match.
struct Scalars {
    QString name;
    int bytes = 0;
    long long components = 0;
};

// One point or cell array: numeric, with a positive component count.
bool checkArray(const QXmlStreamAttributes& attributes, long long* components, int* bytes,
                QString* error)
{
    const QStringRef type = attributes.value(QLatin1String("type"));
    *bytes = bytesOf(type);
    if (*bytes == 0) {
        *error = QStringLiteral("its array \"%1\" is of the unsupported type %2")
                     .arg(attributes.value(QLatin1String("Name")).left(60).toString(),
                          type.left(20).toString());
        return false;
    }
    *components = 1;
    if (attributes.hasAttribute(QLatin1String("NumberOfComponents"))) {
        bool ok = false;
        *components = attributes.value(QLatin1String("NumberOfComponents")).toLongLong(&ok);
        // Zero, negative and non-numeric counts all fail here. The name and value are cut to 60
        // and 20 characters to keep the message short.
        if (!ok || *components < 1) {
            *error =
                QStringLiteral("its array \"%1\" declares %2 components")
                    .arg(attributes.value(QLatin1String("Name")).left(60).toString(),
                         attributes.value(QLatin1String("NumberOfComponents")).left(20).toString());
            return false;
        }
    }
    return true;
}

// Turns WholeExtent "x0 x1 y0 y1 z0 z1" into a sample count per axis, high - low + 1: "0 9 0 9 0
// 4" gives 10, 10, 5. It returns false unless there are exactly six integers.
bool extentOf(const QStringRef& text, int dimensions[3])
{
    const QVector<QStringRef> parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 6)
        return false;
    for (int axis = 0; axis < 3; ++axis) {
        bool low = false;
        bool high = false;
        const long long size =
            parts[2 * axis + 1].toLongLong(&high) - parts[2 * axis].toLongLong(&low) + 1;
        if (!low || !high)
            return false;
        // An inverted extent, or one larger than int, stores 0 for that axis instead of failing,
        // and the sample count check judges it.
        dimensions[axis] = size < 1 || size > 0x7fffffff ? 0 : int(size);
    }
    return true;
}

// Only the last 256 bytes are read, with whitespace trimmed. On success the file is back at offset
// 0, so check() reads its start next.
bool endsComplete(QFile& file)
{
    const qint64 size = file.size();
    if (!file.seek(qMax<qint64>(0, size - 256)))
        return false;
    const QByteArray tail = file.read(256).trimmed();
    return tail.endsWith("</VTKFile>") && file.seek(0);
}

// What the XML in front of any appended data says.
struct XmlFacts {
    // The offsets of the arrays stored in the appended data.
    std::vector<long long> appendedOffsets;
};

// The scalars' array: the one PointData names, or its first array when it
// names none (VTK's writer leaves the name out when no array is marked as
// the scalars; the reader then takes the first).
bool isScalarsArray(const Scalars& scalars, const QXmlStreamAttributes& attributes)
{
    return scalars.bytes == 0
        && (scalars.name.isEmpty() || attributes.value(QLatin1String("Name")) == scalars.name);
}

// Parses until <AppendedData> or the end. Flags track whether the reader is inside PointData or
// CellData, because DataArray elements anywhere else are not checked.
bool checkXml(QIODevice& device, XmlFacts* facts, QString* error)
{
    QXmlStreamReader xml(&device);
    int dimensions[3] = {0, 0, 0};
    bool extentFound = false;
    bool inAttributes = false; // inside PointData or CellData
    bool inPointData = false;
    Scalars scalars;
    while (!xml.atEnd()) {
        // Closing either section clears both flags, so DataArrays after it are skipped until the
        // next section opens.
        if (xml.readNext() == QXmlStreamReader::EndElement
            && (xml.name() == QLatin1String("PointData")
                || xml.name() == QLatin1String("CellData")))
            inAttributes = inPointData = false;
        if (!xml.isStartElement())
            continue;
        const QStringRef name = xml.name();
        const QXmlStreamAttributes attributes = xml.attributes();
        if (name == QLatin1String("AppendedData"))
            break;
        if (name == QLatin1String("ImageData"))
            extentFound = extentOf(attributes.value(QLatin1String("WholeExtent")), dimensions);
        if (name == QLatin1String("PointData") || name == QLatin1String("CellData"))
            inAttributes = true;
        if (name == QLatin1String("PointData")) {
            inPointData = true;
            scalars.name = attributes.value(QLatin1String("Scalars")).toString();
        }
        if (name != QLatin1String("DataArray") || !inAttributes)
            continue;
        long long components = 0;
        int bytes = 0;
        if (!checkArray(attributes, &components, &bytes, error))
            return false;
        if (attributes.value(QLatin1String("format")) == QLatin1String("appended")) {
            bool ok = false;
            const long long offset = attributes.value(QLatin1String("offset")).toLongLong(&ok);
            // An unreadable offset is stored as -1, so offsetsInside rejects it.
            facts->appendedOffsets.push_back(ok ? offset : -1);
        }
        if (inPointData && isScalarsArray(scalars, attributes)) {
            scalars.bytes = bytes;
            scalars.components = components;
        }
    }
    // A parse error counts only when no ImageData extent was read before it. Errors after the
    // extent fall through to the checks below.
    if (xml.hasError() && !extentFound) {
        *error = QStringLiteral("it is not a VTK image data file");
        return false;
    }
    if (scalars.components > 1) {
        *error = velmora::samplemapping::manyValuesReason(scalars.components);
        return false;
    }
    if (!extentFound) {
        *error = QStringLiteral("it gives no whole extent for its image");
        return false;
    }
    // With no scalars array found, one byte per sample is assumed.
    return velmora::volumelimits::checkedSampleCount(dimensions, qMax(1, scalars.bytes), error)
        >= 0;
}

// The appended data's length: from the "_" after <AppendedData ...> to
// </AppendedData>; -1 when the file does not hold both.
qint64 appendedLength(QFile& file)
{
    // The element and its "_" must lie within the first MaxHeaderBytes, and the closing tag within
    // the last 256 bytes. Reading starts at the current position, so callers seek to 0 first.
    const QByteArray start = file.read(velmora::headertext::MaxHeaderBytes);
    const int element = start.indexOf("<AppendedData");
    const int marker = element < 0 ? -1 : start.indexOf('_', element);
    const qint64 size = file.size();
    if (marker < 0 || !file.seek(qMax<qint64>(0, size - 256)))
        return -1;
    const QByteArray tail = file.read(256);
    const int end = tail.lastIndexOf("</AppendedData>");
    if (end < 0)
        return -1;
    // Tail positions become file positions. With size 1000 the tail starts at 744, so a closing
    // tag at tail index 200 sits at 944. A "_" at 500 puts the data at 501, giving a length of 944
    // - 501 = 443.
    return size - tail.size() + end - (marker + 1);
}

// Each appended array starts inside the appended data: VTK's reader takes
// any offset, and one before the data reads the XML as samples.
bool offsetsInside(QFile& file, const XmlFacts& facts, QString* error)
{
    if (facts.appendedOffsets.empty())
        return true;
    const qint64 length = file.seek(0) ? appendedLength(file) : -1;
    for (const long long offset : facts.appendedOffsets) {
        // An offset equal to the length already starts past the data.
        if (length < 0 || offset < 0 || offset >= length) {
            *error = length < 0
                ? QStringLiteral("its arrays lie in appended data that the file does not hold")
                : QStringLiteral("its array offset %1 lies outside its appended data of %2 bytes")
                      .arg(offset)
                      .arg(length);
            return false;
        }
    }
    return true;
}

} // namespace

bool check(const QString& path, QString* error)
{
    const int fd = velmora::headertext::openRegular(path, error);
    if (fd < 0)
        return false;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *error = QStringLiteral("the file cannot be opened");
        return false;
    }
    if (!endsComplete(file)) {
        *error = QStringLiteral("the file is truncated: it does not end with </VTKFile>");
        return false;
    }
    // Raw appended data is not text: Qt's XML reader refuses a document
    // whose bytes are not all valid UTF-8, so it reads the XML in front of
    // the data only.
    const QByteArray start = file.read(velmora::headertext::MaxHeaderBytes);
    const int appended = start.indexOf("<AppendedData");
    // When "<AppendedData" or its closing ">" is missing from the header bytes, tagEnd is -1 and
    // the whole file goes to the XML reader from offset 0.
    const int tagEnd = appended < 0 ? -1 : start.indexOf('>', appended);
    QByteArray prefix = start.left(tagEnd + 1);
    QBuffer xmlText(&prefix);
    xmlText.open(QIODevice::ReadOnly);
    XmlFacts facts;
    const bool xmlChecked = tagEnd >= 0 ? checkXml(xmlText, &facts, error)
                                        : file.seek(0) && checkXml(file, &facts, error);
    return xmlChecked && offsetsInside(file, facts, error);
}

} // namespace velmora::vtkimageheader
