#include "editors/FocusRegionUnits.h"

#include <algorithm>

namespace velmora {

namespace {

// A spacing that is not positive would divide by zero; such a volume is read
// as if its voxels were unit cubes.
float usable(float spacing)
{
    return spacing > 0.0f ? spacing : 1.0f;
}

} // namespace

FocusRegionUnits::FocusRegionUnits(const float spacing[3])
{
    for (int axis = 0; axis < 3; ++axis)
        spacing_[axis] = usable(spacing[axis]);
    radiusFactor_ = std::min({spacing_[0], spacing_[1], spacing_[2]});
}

void FocusRegionUnits::centreToExtent(const float voxel[3], float extent[3]) const
{
    for (int axis = 0; axis < 3; ++axis)
        extent[axis] = voxel[axis] * spacing_[axis];
}

void FocusRegionUnits::centreToVoxels(const float extent[3], float voxel[3]) const
{
    for (int axis = 0; axis < 3; ++axis)
        voxel[axis] = extent[axis] / spacing_[axis];
}

float FocusRegionUnits::radiusToExtent(float voxelRadius) const
{
    return voxelRadius * radiusFactor_;
}

float FocusRegionUnits::radiusToVoxels(float extentRadius) const
{
    return extentRadius / radiusFactor_;
}

} // namespace velmora
