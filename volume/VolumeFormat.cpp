#include "volume/VolumeFormat.h"

#include "volume/VolumeFileName.h"

#include <QDir>
#include <QFileInfo>

#include "core/RegularFile.h"

#include <array>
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

// DICOM files often have no extension at all ("IM0001", "1.2.840...."):
// they are told by the "DICM" of the DICOM preamble at byte 128. Nothing
// weaker will do: a 16-bit raw volume starting with zero samples would pass
// for a DICOM file without a preamble.
bool hasDicomContent(const QString& path)
{
    const int fd = velmora::openRegularFile(QFile::encodeName(path).constData());
    if (fd < 0)
        return false;
    char magic[4] = {};
    const bool read = ::pread(fd, magic, sizeof magic, 128) == ssize_t(sizeof magic);
    ::close(fd);
    return read && std::memcmp(magic, "DICM", 4) == 0;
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
