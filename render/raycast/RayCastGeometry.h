// Camera rays in voxel space, one per viewport pixel.
//
// The ray of a pixel runs from the camera's near plane through the pixel
// centre (perspective and parallel projections alike, as both come from the
// camera's composite projection matrix) and is clipped to the region in which
// all eight corners of the sampled cell exist: voxel coordinates [0, n - 1)
// per axis. Samples are a fixed world distance apart. The bounds allow for the
// rounding of a kernel that walks the ray by repeated float additions, so no
// sample can ever land on a cell whose far corners lie outside the data.
#pragma once

struct VolumeRayCastDynamicInfo;

// A clipped ray: sample k lies at Start + k * Increment, k = 0 .. Steps - 1.
struct RaySegment {
    double Start[3] = {0, 0, 0};
    double Increment[3] = {0, 0, 0};
    int Steps = 0;
};

class RayCastGeometry {
public:
    // worldToNdc: the camera's composite projection (world to normalised device
    // coordinates, z -1 at the near plane, +1 at the far plane), row major.
    // voxelToWorld: voxel index coordinates to world coordinates, row major.
    // Returns false when the matrices are singular, a size is not positive or
    // the sample distance is not a positive finite number; no ray hits then.
    bool SetUp(const double worldToNdc[16], const double voxelToWorld[16], const int dimensions[3],
               const int viewportSize[2], double sampleDistance);

    // The pixel rectangle that can show the volume (origin and size in
    // viewport pixels); empty (size 0) when nothing can be hit.
    void GetImageBounds(int origin[2], int size[2]) const;

    // The clipped ray through pixel (x, y); Steps is 0 when it misses.
    RaySegment TraceRay(int x, int y) const;

    // Converts a segment into the kernel's ray record, shortening it where the
    // float walk could drift out of the data. Returns the number of steps.
    int FillRayInfo(const RaySegment& segment, VolumeRayCastDynamicInfo* ray) const;

    // Convenience: TraceRay followed by FillRayInfo.
    int ComputeRay(int x, int y, VolumeRayCastDynamicInfo* ray) const;

    const int* GetDimensions() const { return Dimensions; }

private:
    void ComputeImageBounds();
    bool ClipToVolume(const double start[3], const double increment[3], double* enter,
                      double* exit) const;

    bool Valid = false;
    double WorldToNdc[16] = {};
    double VoxelToWorld[16] = {};
    double NdcToVoxel[16] = {};
    double NearBase[4] = {}; // NdcToVoxel applied to (0, 0, -1, 1)
    double FarBase[4] = {}; // and to (0, 0, 1, 1)
    int Dimensions[3] = {0, 0, 0};
    int ViewportSize[2] = {0, 0};
    double SampleDistance = 1.0;
    int BoundsOrigin[2] = {0, 0};
    int BoundsSize[2] = {0, 0};
};
