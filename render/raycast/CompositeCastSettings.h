// Everything the composite casting loop reads, resolved once per image from
// the mapper's per-image record and the kernel's parameters, so that a ray
// starts without a single look-up or decision that holds for the whole image.
#pragma once

#include "render/raycast/EmptySpaceMap.h"
#include "render/raycast/FocusWeights.h"
#include "render/raycast/GradientBlocks.h"

#include <cstdint>

struct CompositeCastSettings {
    // False when the inputs cannot be sampled at all (no data, no tables, a
    // volume thinner than one cell); such rays come back transparent.
    bool castable = false;

    // Volume layout; every per-voxel array shares it.
    int size[3] = {0, 0, 0};
    std::int64_t sliceSize = 0; // nx * ny

    // Per block of cells: 0 where a sample can show anything, otherwise the
    // distance to the nearest such block (EmptySpaceMap::emptyRadius); null:
    // every sample is evaluated.
    const unsigned char* emptyRadius = nullptr;
    int blockCounts[3] = {0, 0, 0};
    int blockShift = EmptySpaceMap::kDefaultShift; // 2^blockShift cells per block and axis
    // Per scalar index (EmptySpaceMap::showingBelow): how many indices below
    // it may show; a cell whose corner values span only indices that cannot
    // is passed without interpolating. Null: every sample is interpolated.
    const int* showingBelow = nullptr;

    // Classification.
    int arraySize = 0;
    const float* scalarOpacity = nullptr;
    const float* rgb = nullptr;
    // Gradient opacity: the constant when useGradientOpacityTable is false.
    bool useGradientOpacityTable = false;
    float gradientOpacityConstant = 1.0f;
    const float* gradientOpacity = nullptr;
    // Per 8-bit gradient magnitude (257 entries, as showingBelow): how many
    // magnitudes below it have a non-zero gradient opacity, so a cell whose
    // corner magnitudes span only hidden ones hides all its samples. Null
    // without the table.
    const int* gradientShowingBelow = nullptr;
    const unsigned char* gradientMagnitudes = nullptr;
    // Not null when the magnitudes and normals are computed on demand: a
    // sample asks for its cell's block before reading either.
    GradientBlocks* gradientBlocks = nullptr;
    // Not null when the magnitudes and normals lie in bricks, not as the
    // samples do (gradientMagnitudes and normals are then its arrays).
    const BrickedGradients* gradientBricks = nullptr;
    // Its places per axis (BrickedGradients::axisPart), when it is set.
    const std::int64_t* gradientPart[3] = {nullptr, nullptr, nullptr};
    // Between the gradients of neighbouring voxels along y and z (inside a
    // brick when they lie in bricks).
    std::int64_t gradientDy = 0;
    std::int64_t gradientDz = 0;
    // True when its blocks are the empty-space blocks (same size and counts).
    bool gradientBlocksShareEmptySpaceBlocks = false;

    // Shading; shaded is false when any of the tables is missing.
    bool shaded = false;
    const unsigned short* normals = nullptr;
    const float* diffuse[3] = {nullptr, nullptr, nullptr};
    const float* specular[3] = {nullptr, nullptr, nullptr};
    // The same tables interleaved (InterleavedShading); null if not built.
    const float* shading = nullptr;
    // Diffuse and specular per normal when all channels are equal
    // (InterleavedShading::greyTable); null otherwise.
    const float* greyShading = nullptr;

    // Methods. anyMethod selects the loop that evaluates them at all.
    bool anyMethod = false;
    bool focusContext = false;
    bool dithering = false; // only with a mask that fits the volume
    bool ditherContext = false;
    bool magicLamp = false;
    bool needQuantities = false; // focus weights, context opacity, gradient and S
    const unsigned char* mask = nullptr;
    // Context functions tabulated at the integer scalar indices; null when
    // not tabulated for this image, which reads as a context opacity of 0.
    const float* contextOpacity = nullptr;
    const float* contextColor = nullptr; // 3 floats per index

    FocusWeights focus;
    float gradientRange = 256.0f; // N: 256 for 8-bit, 4096 for 16-bit data
    float silhouetteConstant = 0.05f; // Ksc / (Ksc + Kss)
    float silhouetteSlope = 0.95f; // Kss / (Ksc + Kss)
    float silhouetteExponent = 0.05f; // Kse

    float lampDirection[3] = {0.0f, 0.0f, 1.0f};
    float lampCosAngle = 1.0f;
    float lampTransferFactor = 0.0f;
    bool lampBackside = false;
};
