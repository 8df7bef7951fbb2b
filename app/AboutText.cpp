/*
 * Builds the HTML of the About box, filling %1 to %5 in a single arg() call with the program's
 * version, the Qt version at run time and at build time, the VTK version and the licence.
 */
#include "app/AboutText.h"

#include "core/Version.h"

#include <QtGlobal>
#include <vtkVersion.h>

namespace velmora::app {

QString aboutText()
{
    // qVersion() is the Qt library loaded at run time and QT_VERSION_STR is the Qt the headers
    // came from; the two can differ.
    return QStringLiteral("<h3>Velmora %1</h3>"
                          "<p>A volume renderer for CT scans and other scalar volumes: shaded "
                          "ray casting with depth of field, Focus+Context, 3D Dithering and "
                          "Magic Lamp.</p>"
                          "<p>Qt %2 (built with %3)<br>VTK %4</p>"
                          "<p>Licence: %5</p>")
        .arg(QLatin1String(velmora::version::kNumber), QLatin1String(qVersion()),
             QLatin1String(QT_VERSION_STR), QLatin1String(vtkVersion::GetVTKVersion()),
             QLatin1String(velmora::version::kLicence));
}

} // namespace velmora::app
