// The two records that pass a ray between the mapper and the kernel.
//
// The mapper fills the per-image record once before an image is cast; every
// field points at data that already exists (VTK's classification tables, the
// gradient estimator's arrays, the shader's tables), so filling it copies no
// tables. The per-ray record lives on the casting thread's stack.
#pragma once

#include <vtkType.h>

class GradientBlocks;
class vtkVolume;

// Inputs that hold for every ray of one image.
struct VolumeRayCastStaticInfo {
    vtkVolume* Volume = nullptr;

    // Scalar data: VTK_UNSIGNED_CHAR or VTK_UNSIGNED_SHORT samples.
    const void* ScalarDataPointer = nullptr;
    int ScalarDataType = 0;
    int DataSize[3] = {0, 0, 0}; // nx, ny, nz
    int DataIncrement[3] = {0, 0, 0}; // 1, nx, nx*ny

    int InterpolationType = 1; // VTK_NEAREST_INTERPOLATION (0) or VTK_LINEAR_INTERPOLATION (1)
    int Shading = 1; // 0 off, 1 on
    int ColorChannels = 3; // 1 grey, 3 RGB

    // Classification tables, indexed by integer scalar value, ArraySize entries.
    // Scalar opacity corrected to samples one reference length apart
    // (VolumeRayCastMapper::GradientReferenceLength); the kernel corrects
    // each sample's whole opacity (scalar, gradient and method terms
    // together) for the real distance: OpacityStepExponent reference lengths.
    const float* CorrectedScalarOpacityArray = nullptr;
    float OpacityStepExponent = 1.0f;
    const float* ScalarOpacityArray = nullptr; // as the function gives it (the projections' table)
    const float* RGBArray = nullptr; // 3 floats per value
    const float* GrayArray = nullptr; // 1 float per value
    int ArraySize = 0; // table length L

    // Gradient opacity: 256 entries by gradient magnitude, or a constant >= 0
    // that replaces the table (negative: the table applies).
    const float* GradientOpacityArray = nullptr;
    float GradientOpacityConstant = -1.0f;

    // Per voxel: 8-bit gradient magnitude and encoded normal.
    const unsigned char* GradientMagnitudes = nullptr;
    const unsigned short* EncodedNormals = nullptr;
    // Changes whenever the two per-voxel arrays are recomputed (for example
    // the gradient estimator's build time). 0 means unknown: the kernel then
    // reads the magnitudes again for every image to find empty space.
    unsigned long long GradientDataVersion = 0;
    // When not null, the two arrays are computed on demand: a kernel asks
    // for a block of cells before it reads their gradients (see
    // GradientBlocks). Null: every voxel is computed.
    GradientBlocks* GradientBlocksOnDemand = nullptr;
    // How many encoded normals there are (the shading tables' length); 0
    // when not known.
    int NormalCount = 0;

    // Per encoded normal: diffuse and specular shading tables.
    const float* RedDiffuseShadingTable = nullptr;
    const float* GreenDiffuseShadingTable = nullptr;
    const float* BlueDiffuseShadingTable = nullptr;
    const float* RedSpecularShadingTable = nullptr;
    const float* GreenSpecularShadingTable = nullptr;
    const float* BlueSpecularShadingTable = nullptr;
};

// Largest gradient magnitude the 8-bit GradientMagnitudes represent: the
// nominal maximum of the samples (256 for 8-bit data, 4096 for 16-bit data).
inline float GradientMagnitudeRange(int scalarType)
{
    return scalarType == VTK_UNSIGNED_SHORT ? 4096.0f : 256.0f;
}

// One ray: start and increment in voxel index coordinates.
struct VolumeRayCastDynamicInfo {
    float TransformedStart[3] = {0, 0, 0};
    float TransformedIncrement[3] = {0, 0, 0};
    int NumberOfStepsToTake = 0;

    float Color[4] = {0, 0, 0, 0}; // R, G, B, A in [0, 1]
    int NumberOfStepsTaken = 0;
};
