#include "volume/VolumeFormat.h"

#include "volume/VolumeFileName.h"

#include <QDir>
#include <QFileInfo>

#include "core/RegularFile.h"

#include <array>
#include <cstdint>
#include <cstring>

#include <unistd.h>

namespace velmora::volumeformat {

namespace {

struct Extension {
    const char* suffix; // lower case, with the dot
    VolumeFormat format;
};

// Longer suffixes before their tails (".nii.gz" before any ".gz" rule).
constexpr std::array<Extension, 11> Extensions = {{
    {".raw", VolumeFormat::Raw},
    {".dat", VolumeFormat::Raw},
    {".nii.gz", VolumeFormat::Nifti},
    {".nii", VolumeFormat::Nifti},
    {".nrrd", VolumeFormat::Nrrd},
    {".nhdr", VolumeFormat::Nrrd},
    {".mha", VolumeFormat::MetaImage},
    {".mhd", VolumeFormat::MetaImage},
    {".vti", VolumeFormat::VtkImage},
    {".dcm", VolumeFormat::DicomSeries},
    {".ima", VolumeFormat::DicomSeries},
}};

const Extension* extensionOf(const QString& path)
{
    for (const Extension& extension : Extensions) {
        if (path.endsWith(QLatin1String(extension.suffix), Qt::CaseInsensitive))
            return &extension;
    }
    return nullptr;
}

// The bytes of a DICOM file without preamble (a bare data set, or file meta
// information written without one) start with elements of group 0x0002 or
// 0x0008 in ascending order, in implicit or explicit VR little endian, each
// with a length that stays small. Three of them in a row tell it from raw
// samples.
bool startsAsBareDataSet(const unsigned char* bytes, int size)
{
    const auto u16 = [&](int at) { return unsigned(bytes[at]) | unsigned(bytes[at + 1]) << 8; };
    const auto isUpper = [&](int at) { return bytes[at] >= 'A' && bytes[at] <= 'Z'; };
    int position = 0;
    unsigned lastTag = 0;
    for (int element = 0; element < 3; ++element) {
        if (position + 12 > size)
            return false;
        const unsigned group = u16(position);
        const unsigned tag = group << 16 | u16(position + 2);
        const bool explicitVr = isUpper(position + 4) && isUpper(position + 5);
        const QByteArray vr(reinterpret_cast<const char*>(bytes) + position + 4, 2);
        const bool longVr =
            explicitVr && QByteArrayList {"OB", "OW", "OF", "SQ", "UT", "UN"}.contains(vr);
        const std::uint32_t length = longVr
            ? std::uint32_t(u16(position + 8)) | std::uint32_t(u16(position + 10)) << 16
            : explicitVr
            ? u16(position + 6)
            : std::uint32_t(u16(position + 4)) | std::uint32_t(u16(position + 6)) << 16;
        if ((group != 0x0002 && group != 0x0008) || tag <= lastTag || length > 1024)
            return false;
        lastTag = tag;
        position += (longVr ? 12 : 8) + int(length);
    }
    return true;
}

// DICOM files often have no extension at all ("IM0001", "1.2.840...."):
// they are told by the "DICM" of the DICOM preamble at byte 128, or as a
// bare data set by the run of elements it starts with. Nothing weaker will
// do: a 16-bit raw volume starting with zero samples would pass for a DICOM
// file without a preamble.
bool hasDicomContent(const QString& path)
{
    const int fd = velmora::openRegularFile(QFile::encodeName(path).constData());
    if (fd < 0)
        return false;
    unsigned char start[4096] = {};
    const ssize_t got = ::pread(fd, start, sizeof start, 0);
    ::close(fd);
    return (got >= 132 && std::memcmp(start + 128, "DICM", 4) == 0)
        || (got > 0 && startsAsBareDataSet(start, int(got)));
}

} // namespace

VolumeFormat formatOf(const QString& path)
{
    if (QFileInfo(path).isDir())
        return VolumeFormat::DicomSeries;
    if (const Extension* extension = extensionOf(path))
        return extension->format;
    return hasDicomContent(path) ? VolumeFormat::DicomSeries : VolumeFormat::Raw;
}

QString displayName(VolumeFormat format)
{
    switch (format) {
    case VolumeFormat::Raw:
        return QStringLiteral("raw volume");
    case VolumeFormat::Nifti:
        return QStringLiteral("NIfTI");
    case VolumeFormat::Nrrd:
        return QStringLiteral("NRRD");
    case VolumeFormat::MetaImage:
        return QStringLiteral("MetaImage");
    case VolumeFormat::VtkImage:
        return QStringLiteral("VTK image data");
    case VolumeFormat::DicomSeries:
        return QStringLiteral("DICOM");
    }
    return QString();
}

QString seriesFolder(const QString& path)
{
    const QFileInfo info(path);
    return QDir::cleanPath(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
}

QString companionBase(const QString& path, VolumeFormat format)
{
    switch (format) {
    case VolumeFormat::Raw:
        return VolumeFileName(path).companionBase();
    case VolumeFormat::DicomSeries:
        return seriesFolder(path);
    default:
        return path.left(path.size() - int(qstrlen(extensionOf(path)->suffix)));
    }
}

QString shownName(const QString& path, VolumeFormat format)
{
    const QString name = format == VolumeFormat::DicomSeries ? seriesFolder(path) : path;
    return QFileInfo(name).fileName();
}

QStringList filePatterns()
{
    QStringList lower;
    for (const Extension& extension : Extensions)
        lower << QStringLiteral("*") + QLatin1String(extension.suffix);
    // File dialogs match names case-sensitively on Linux; scanners and
    // archives often write upper-case names.
    QStringList patterns = lower;
    for (const QString& pattern : lower)
        patterns << pattern.toUpper();
    return patterns;
}

QString fileDialogFilter()
{
    return QStringLiteral("All volumes (%1)").arg(filePatterns().join(QLatin1Char(' ')));
}

} // namespace velmora::volumeformat
