// The crosshair of the slice views: a voxel index per axis, always inside the
// volume. Each view shows the slice through it across its own axis, so moving
// the crosshair in one view moves the slices of the other two.
#pragma once

#include "scene/records/SliceSettings.h"
#include "slices/model/SliceOrientation.h"

namespace velmora::slices {

// The start for a volume: the crosshair at the centre voxel, the window over
// the whole sample range (0 to maxValue) and the level at its middle; the
// layout is left as it was.
void startAt(SliceSettings* settings, const int dimensions[3], int maxValue);

// Every index of the crosshair within 0 .. dimension - 1.
void clampCrosshair(SliceSettings* settings, const int dimensions[3]);

// The slice an orientation shows: the crosshair's index across it.
int sliceIndex(const SliceSettings& settings, SliceOrientation orientation);

// Moves the crosshair across an orientation's slices to `index`, clamped.
void moveToSlice(SliceSettings* settings, SliceOrientation orientation, int index,
                 const int dimensions[3]);

} // namespace velmora::slices
