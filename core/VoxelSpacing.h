// The voxel spacing a volume may have, in the file's units (usually mm).
// Beyond these the renderer's fixed distances (the camera's clipping range,
// the sample step in voxels, the focus region in voxels) no longer fit the
// volume and the picture comes out black; such a spacing is refused where it
// is read (every volume format, the session file) with the value named.
#pragma once

#include <cmath>

namespace velmora::voxelspacing {

constexpr double Min = 0.001;
constexpr double Max = 1000.0;

inline bool usable(double spacing)
{
    return std::isfinite(spacing) && spacing >= Min && spacing <= Max;
}

} // namespace velmora::voxelspacing
