/*
 * Keeps the slice views' crosshair and window/level tied to a volume: startAt seeds them, and
 * every crosshair write ends in clampCrosshair.
 */
#include "slices/model/Crosshair.h"

#include <algorithm>

namespace velmora::slices {

void startAt(SliceSettings* settings, const int dimensions[3], int maxValue)
{
    for (int axis = 0; axis < 3; ++axis)
        settings->crosshair[axis] = dimensions[axis] / 2;
    // A maxValue of 0 or less still gives a window of 1, keeping it above 0.
    settings->window = std::max(maxValue, 1);
    settings->level = maxValue / 2.0;
    clampCrosshair(settings, dimensions);
}

void clampCrosshair(SliceSettings* settings, const int dimensions[3])
{
    // For a dimension of 0 the upper bound is held at 0, so std::clamp never gets a bound below
    // its lower one.
    for (int axis = 0; axis < 3; ++axis)
        settings->crosshair[axis] =
            std::clamp(settings->crosshair[axis], 0, std::max(dimensions[axis] - 1, 0));
}

int sliceIndex(const SliceSettings& settings, SliceOrientation orientation)
{
    return settings.crosshair[axesOf(orientation).normal];
}

void moveToSlice(SliceSettings* settings, SliceOrientation orientation, int index,
                 const int dimensions[3])
{
    settings->crosshair[axesOf(orientation).normal] = index;
    clampCrosshair(settings, dimensions);
}

} // namespace velmora::slices
