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
// Bounds and cylinder clipping are not offered: the whole volume is always
// computed (asking for either is reported once and ignored).
#pragma once

#include <vtkEncodedGradientEstimator.h>

class FusedGradientEstimator : public vtkEncodedGradientEstimator {
public:
    static FusedGradientEstimator* New();
    vtkTypeMacro(FusedGradientEstimator, vtkEncodedGradientEstimator);

protected:
    FusedGradientEstimator() = default;
    ~FusedGradientEstimator() override = default;

    void UpdateNormals() override;

private:
    FusedGradientEstimator(const FusedGradientEstimator&) = delete;
    void operator=(const FusedGradientEstimator&) = delete;

    template <typename Sample>
    void ComputeSlices(const Sample* samples, int firstSlice, int endSlice) const;
};
