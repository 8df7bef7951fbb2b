// Camera rays in voxel space, one per viewport pixel.
//
// The ray of a pixel runs from the camera's near plane through the pixel
// centre (perspective and parallel projections alike, as both come from the
// camera's composite projection matrix) and is clipped to the region in which
// all eight corners of the sampled cell exist: voxel coordinates [0, n - 1)
// per axis. Samples are a fixed world distance apart. The bounds allow for the
// rounding of a kernel that walks the ray by repeated float additions, so no
// sample can ever land on a cell whose far corners lie outside the data.
// A cut-away region (crop box and clip planes) shortens the rays further.
#pragma once

#include "render/raycast/CutAwayRegion.h"

struct VolumeRayCastDynamicInfo;

// A clipped ray: sample k lies at start + k * increment, k = 0 .. steps - 1.
struct RaySegment {
    double start[3] = {0, 0, 0};
    double increment[3] = {0, 0, 0};
    int steps = 0;
};

class RayCastGeometry {
public:
    // worldToNdc: the camera's composite projection (world to normalised device
    // coordinates, z -1 at the near plane, +1 at the far plane), row major.
    // voxelToWorld: voxel index coordinates to world coordinates, row major.
    // Returns false when the matrices are singular, a size is not positive or
    // the sample distance is not a positive finite number; no ray hits then.
    bool setUp(const double worldToNdc[16], const double voxelToWorld[16], const int dimensions[3],
               const int viewportSize[2], double sampleDistance);

    // The pixel rectangle that can show the volume (origin and size in
    // viewport pixels); empty (size 0) when nothing can be hit.
    void imageBounds(int origin[2], int size[2]) const;

    // Ray-start jitter (off by default): each pixel's first sample moves
    // along its ray by a fraction in [0, 1) of a step, fixed per pixel, so a
    // sample step of about a voxel no longer leaves the same terraces on
    // every ray (the wood grain on surfaces seen at a slant). The samples stay
    // inside the clipped ray and their number is never larger; rendering
    // the same view twice gives the same picture.
    void setJitter(bool on) { jitter_ = on; }
    bool jitter() const { return jitter_; }
    // The fraction of a step pixel (x, y) starts later by when jittering:
    // well spread over [0, 1) between neighbouring pixels.
    static double jitterOffset(int x, int y);

    // What of the volume the rays see (by default all of it); takes effect
    // at the next setUp. Pixels that cannot see the kept box are not cast.
    void setCutAway(const CutAwayRegion& region) { cutAway_ = region; }
    const CutAwayRegion& cutAway() const { return cutAway_; }
    // Whether the crop box, within the data's cells, keeps anything.
    bool keepsAnything() const;

    // The clipped ray through pixel (x, y); Steps is 0 when it misses.
    RaySegment traceRay(int x, int y) const;

    // Converts a segment into the kernel's ray record, shortening it where the
    // float walk could drift out of the data. Returns the number of steps.
    int fillRayInfo(const RaySegment& segment, VolumeRayCastDynamicInfo* ray) const;

    // Convenience: traceRay followed by fillRayInfo.
    int computeRay(int x, int y, VolumeRayCastDynamicInfo* ray) const;

    const int* dimensions() const { return dimensions_; }

private:
    void computeImageBounds();
    bool clipToVolume(const double start[3], const double increment[3], double* enter,
                      double* exit) const;
    bool clipToPlanes(const double start[3], const double increment[3], double* enter,
                      double* exit) const;

    bool valid_ = false;
    bool jitter_ = false;
    double worldToNdc_[16] = {};
    double voxelToWorld_[16] = {};
    double ndcToVoxel_[16] = {};
    double nearBase_[4] = {}; // ndcToVoxel_ applied to (0, 0, -1, 1)
    double farBase_[4] = {}; // and to (0, 0, 1, 1)
    int dimensions_[3] = {0, 0, 0};
    CutAwayRegion cutAway_;
    // The crop box within the data's cells: [0, n - 1] per axis uncropped.
    double keptLower_[3] = {0, 0, 0};
    double keptUpper_[3] = {0, 0, 0};
    int viewportSize_[2] = {0, 0};
    double sampleDistance_ = 1.0;
    int boundsOrigin_[2] = {0, 0};
    int boundsSize_[2] = {0, 0};
};
