// The Focus+Context focus region as the kernel reads it: a sphere in voxel
// indices (an ellipsoid in the world when the spacing is unequal).
#pragma once

struct FocusRegion {
    float center[3] = {128.0f, 128.0f, 128.0f};
    float radius = 64.0f;

    bool operator==(const FocusRegion& other) const
    {
        return center[0] == other.center[0] && center[1] == other.center[1]
            && center[2] == other.center[2] && radius == other.radius;
    }
    bool operator!=(const FocusRegion& other) const { return !(*this == other); }
};
