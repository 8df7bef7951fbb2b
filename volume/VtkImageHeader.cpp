#include "volume/VtkImageHeader.h"

#include "volume/HeaderText.h"
#include "volume/SampleMapping.h"
#include "volume/VolumeLimits.h"

#include <QFile>
#include <QMap>
#include <QStringList>
#include <QXmlStreamReader>

#include <unistd.h>

namespace velmora::vtkimageheader {

namespace {

int bytesOf(const QStringRef& type)
{
    static const QMap<QString, int> bytes = {
        {"Int8", 1},   {"UInt8", 1}, {"Int16", 2},  {"UInt16", 2},  {"Int32", 4},
        {"UInt32", 4}, {"Int64", 8}, {"UInt64", 8}, {"Float32", 4}, {"Float64", 8},
    };
    return bytes.value(type.toString(), 0);
}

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
        dimensions[axis] = size < 1 || size > 0x7fffffff ? 0 : int(size);
    }
    return true;
}

bool endsComplete(QFile& file)
{
    const qint64 size = file.size();
    if (!file.seek(qMax<qint64>(0, size - 256)))
        return false;
    const QByteArray tail = file.read(256).trimmed();
    return tail.endsWith("</VTKFile>") && file.seek(0);
}

} // namespace

bool checkXml(QIODevice& device, QString* error)
{
    QXmlStreamReader xml(&device);
    int dimensions[3] = {0, 0, 0};
    bool extentFound = false;
    bool inAttributes = false; // inside PointData or CellData
    Scalars scalars;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::EndElement
            && (xml.name() == QLatin1String("PointData")
                || xml.name() == QLatin1String("CellData")))
            inAttributes = false;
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
        if (name == QLatin1String("PointData"))
            scalars.name = attributes.value(QLatin1String("Scalars")).toString();
        if (name != QLatin1String("DataArray") || !inAttributes)
            continue;
        long long components = 0;
        int bytes = 0;
        if (!checkArray(attributes, &components, &bytes, error))
            return false;
        if (!scalars.name.isEmpty() && attributes.value(QLatin1String("Name")) == scalars.name
            && scalars.bytes == 0) {
            scalars.bytes = bytes;
            scalars.components = components;
        }
    }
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
    return velmora::volumelimits::checkedSampleCount(dimensions, qMax(1, scalars.bytes), error)
        >= 0;
}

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
    return checkXml(file, error);
}

} // namespace velmora::vtkimageheader
