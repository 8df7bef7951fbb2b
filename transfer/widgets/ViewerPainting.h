// Small pieces shared by the function viewers' painting.
#pragma once

class QWidget;

namespace velmora::viewerpainting {

// Truncates a drawing position to whole pixels. Positions far off the widget
// (values from a file can be huge) are held at a distance that still lies
// outside every widget, instead of overflowing an int.
int truncPixel(double position);

// The viewers' common background, red 245, green 235, blue 235.
void setViewerBackground(QWidget* widget);

} // namespace velmora::viewerpainting
