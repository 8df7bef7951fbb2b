// A key point of a Focus+Context film: the method's parameters, the volume's
// pose and the number of frames of the segment that ends here.
#pragma once

#include "animation/keys/KeyPose.h"
#include "scene/records/FocusContextCoefficients.h"
#include "scene/records/FocusRegion.h"

struct FCAnimPoint : KeyPose {
    // Camera focal point and volume extent when the editor was opened; only
    // the focus region editor reads them.
    float viewFocalPoint[3] = {0, 0, 0};
    int volumeSize[3] = {0, 0, 0};
    // The open volume's voxel spacing, with which the focus region editor
    // turns the region into extent units and back. Not kept in key-point
    // files: it belongs to the volume the editor was opened on.
    float voxelSpacing[3] = {1, 1, 1};
    // Focus region: centre in voxel index coordinates, radius in voxels.
    FocusRegion region {{0, 0, 0}, 0};
    FocusContextCoefficients coefficients;
};
