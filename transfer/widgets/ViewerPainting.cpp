/*
 * Helpers shared by the curve viewer and the histogram drawing: one keeps pixel positions within
 * int range, the other gives each viewer the same filled background.
 */
#include "transfer/widgets/ViewerPainting.h"

#include <QPalette>
#include <QWidget>

#include <cmath>

namespace velmora::viewerpainting {

int truncPixel(double position)
{
    constexpr double farOff = 1.0e6;
    // NaN fails every comparison, so it is sent to 0 before the range checks.
    if (std::isnan(position))
        return 0;
    if (position > farOff)
        return static_cast<int>(farOff);
    if (position < -farOff)
        return static_cast<int>(-farOff);
    return static_cast<int>(position);
}

void setViewerBackground(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor(245, 235, 235));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace velmora::viewerpainting
