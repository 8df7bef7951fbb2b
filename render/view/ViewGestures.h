// What the mouse and the keys do to the volume in the render view, as plain
// arithmetic on the pipeline's own angles and zoom.
//
// The view looks along -z with y up, so its axes are the world's. A turn
// about a view axis is applied to the volume's whole orientation and read
// back as the three angles the pipeline keeps (VTK's order: the volume is
// turned about y, then x, then z). Of the two triples that give the same
// orientation, the one nearest the angles before the turn is taken, so a
// small turn always changes the angles a little and never jumps to the
// mirrored triple. Angles are whole degrees in (-180, 180] and zooms whole
// hundredths, the values the panel's sliders hold, so a picture turned by
// the mouse is the one the same slider values give.
#pragma once

#include "animation/keys/KeyPointLimits.h"

#include <array>

namespace velmora::gestures {

// Degrees a drag over the smaller side of the view turns the volume.
constexpr double kDegreesPerViewSide = 180.0;
// Degrees one press of an arrow key turns the volume.
constexpr double kDegreesPerKey = 5.0;
// Zoom limits: the zoom slider's range, the key points' zoom range, in
// hundredths (0 would hide the volume).
constexpr int kSmallestZoomSteps = int(velmora::keys::kMinZoom * 100.0f + 0.5f);
constexpr int kLargestZoomSteps = int(velmora::keys::kMaxZoom * 100.0f + 0.5f);

// The orientation after turning a volume at `angles` by `aboutViewX` degrees
// about the view's x axis (positive: the near side goes down) and then by
// `aboutViewY` degrees about its y axis (positive: the near side goes right).
std::array<int, 3> turnedAngles(const std::array<double, 3>& angles, double aboutViewX,
                                double aboutViewY);

// The zoom after `notches` wheel notches or +/- presses (positive zooms in):
// about 10% per notch, at least one hundredth, within the slider's range.
double zoomedBy(double zoom, double notches);

// Degrees a drag of (dx, dy) pixels turns the volume about the view's x and y
// axes in a view of the given size.
std::array<double, 2> dragTurn(int dx, int dy, int viewWidth, int viewHeight);

} // namespace velmora::gestures
