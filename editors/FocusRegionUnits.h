// The focus region between the two frames that hold it. The kernel reads the
// centre and radius in voxel indices; the focus region editor draws them in
// extent units (index x spacing per axis), so the region drawn is the region
// rendered.
//
// The kernel's region is a sphere in voxel indices. With unequal spacing that
// sphere is an ellipsoid in the world, while the editor draws a sphere. The
// radius is therefore converted with the smallest spacing: the editor's
// sphere is the ellipsoid's largest inscribed sphere, so everything drawn as
// in focus is rendered in focus (along the coarser axes the rendered focus
// reaches further). Both directions use the same factor, so a round trip
// returns the radius unchanged.
#pragma once

namespace velmora {

class FocusRegionUnits {
public:
    explicit FocusRegionUnits(const float spacing[3]);

    void centreToExtent(const float voxel[3], float extent[3]) const;
    void centreToVoxels(const float extent[3], float voxel[3]) const;
    float radiusToExtent(float voxelRadius) const;
    float radiusToVoxels(float extentRadius) const;

private:
    float spacing_[3];
    float radiusFactor_;
};

} // namespace velmora
