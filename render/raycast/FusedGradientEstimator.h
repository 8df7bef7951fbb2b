// Per-voxel gradient magnitudes and encoded normals in one parallel pass.
//
// Gives exactly what vtkFiniteDifferenceGradientEstimator gives (central
// differences, one-sided at the border with zero padding, divided by twice
// the spacing; the same magnitude scale and bias; the same direction encoder
// and therefore the same shading tables), but computes magnitude and normal
// of a voxel together in one sweep over the volume, split into slabs of
// slices over vtkSMPTools' threads, and calls the recursive sphere encoder
// directly instead of through a virtual call per voxel.
//
// On demand, Update() computes nothing: the voxels are computed block by
// block when rays ask for them (GradientBlocks), each exactly as the whole
// pass computes it, into bricks (BrickedGradients) instead of the
// estimator's own arrays, which then stay untouched.
//
// Bounds and cylinder clipping are not offered: the whole volume is always
// computed (asking for either is reported once and ignored).
#pragma once

#include "render/raycast/GradientBlocks.h"

#include <vtkEncodedGradientEstimator.h>

#include <memory>

class FusedGradientEstimator : public vtkEncodedGradientEstimator {
public:
    static FusedGradientEstimator* New();
    vtkTypeMacro(FusedGradientEstimator, vtkEncodedGradientEstimator);

    // Off (the default): Update() computes every voxel. On: the blocks are
    // computed when asked for through GetBlocksOnDemand().
    void SetComputeOnDemand(bool onDemand);
    // The blocks of the last update when it computed on demand; null
    // otherwise (then every voxel is computed).
    GradientBlocks* GetBlocksOnDemand();

protected:
    FusedGradientEstimator();
    ~FusedGradientEstimator() override;

    void UpdateNormals() override;

private:
    FusedGradientEstimator(const FusedGradientEstimator&) = delete;
    void operator=(const FusedGradientEstimator&) = delete;

    struct Pass;
    bool OnDemand = false;
    std::unique_ptr<Pass> CurrentPass;
    BrickedGradients Bricks;
    GradientBlocks Blocks;
};
