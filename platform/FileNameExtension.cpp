/*
 * Appends a required extension unless already present in any case, so "scan.TIF" with ".tif" comes
 * back unchanged.
 */
#include "platform/FileNameExtension.h"

namespace velmora {

QString withExtension(const QString& fileName, const QString& extension)
{
    if (fileName.endsWith(extension, Qt::CaseInsensitive))
        return fileName;
    return fileName + extension;
}

} // namespace velmora
