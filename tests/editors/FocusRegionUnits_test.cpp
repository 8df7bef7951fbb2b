// The focus region between voxel indices (the kernel) and extent units (the
// editor) for a volume of unequal spacing.
#include "editors/FocusRegionUnits.h"

#include <gtest/gtest.h>

using velmora::FocusRegionUnits;

TEST(FocusRegionUnits, CentreScalesPerAxisAndRadiusByTheFinestSpacing)
{
    const float spacing[3] = {1.0f, 1.0f, 2.5f};
    const FocusRegionUnits units(spacing);
    const float voxel[3] = {16.0f, 10.0f, 8.0f};
    float extent[3];
    units.centreToExtent(voxel, extent);
    EXPECT_FLOAT_EQ(extent[0], 16.0f);
    EXPECT_FLOAT_EQ(extent[1], 10.0f);
    EXPECT_FLOAT_EQ(extent[2], 20.0f);
    float back[3];
    units.centreToVoxels(extent, back);
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_FLOAT_EQ(back[axis], voxel[axis]);

    // The drawn sphere of radius 8 is the rendered ellipsoid's inscribed
    // sphere: 8 voxels along x and y (8 units), along z 8 voxels are 20 units.
    EXPECT_FLOAT_EQ(units.radiusToExtent(8.0f), 8.0f);
    EXPECT_FLOAT_EQ(units.radiusToVoxels(8.0f), 8.0f);

    const float coarse[3] = {2.0f, 3.0f, 2.5f};
    const FocusRegionUnits coarseUnits(coarse);
    EXPECT_FLOAT_EQ(coarseUnits.radiusToExtent(8.0f), 16.0f);
    EXPECT_FLOAT_EQ(coarseUnits.radiusToVoxels(16.0f), 8.0f);
}

TEST(FocusRegionUnits, SpacingThatIsNotPositiveCountsAsOne)
{
    const float spacing[3] = {0.0f, -1.0f, 2.0f};
    const FocusRegionUnits units(spacing);
    const float extent[3] = {4.0f, 6.0f, 8.0f};
    float voxel[3];
    units.centreToVoxels(extent, voxel);
    EXPECT_FLOAT_EQ(voxel[0], 4.0f);
    EXPECT_FLOAT_EQ(voxel[1], 6.0f);
    EXPECT_FLOAT_EQ(voxel[2], 4.0f);
    EXPECT_FLOAT_EQ(units.radiusToVoxels(5.0f), 5.0f);
}
