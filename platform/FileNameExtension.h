// Save dialogs hand back whatever name the user typed; the program's files
// always carry their format's extension.
#pragma once

#include <QString>

namespace velmora {

// The name with `extension` (such as ".tif") appended, unless it already ends
// with it in any letter case.
QString withExtension(const QString& fileName, const QString& extension);

} // namespace velmora
