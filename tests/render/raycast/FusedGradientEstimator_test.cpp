// The fused gradient pass against VTK's finite difference estimator: the
// same magnitudes and the same encoded normals, voxel for voxel, so every
// image made with it stays what it was.
#include "render/raycast/FusedGradientEstimator.h"
#include "volume/PhantomVolume.h"

#include <vtkFiniteDifferenceGradientEstimator.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

// A magnitudeScale of 255/256 fits 8-bit values, and 255/4096 fits the 12-bit range the 16-bit
// volumes use here.
struct Volume {
    const char* name;
    vtkSmartPointer<vtkImageData> image;
    float magnitudeScale;
};

// Spacing differs on every axis, so both estimators must scale each axis the same way.
vtkSmartPointer<vtkImageData> phantom(int nx, int ny, int nz, int bits, double sz)
{
    PhantomVolume volume(nx, ny, nz, bits);
    volume.setSpacing(1.0, 0.75, sz);
    return volume.image();
}

// Noise over flat zero patches: steep, random directions and zero gradients.
vtkSmartPointer<vtkImageData> noise()
{
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(23, 17, 11);
    image->SetSpacing(0.5, 1.0, 2.0);
    image->AllocateScalars(VTK_UNSIGNED_SHORT, 1);
    auto* samples = static_cast<unsigned short*>(image->GetScalarPointer());
    // The fixed seed makes the noise identical on every run. Every third run of 50 voxels stays 0,
    // giving flat patches with zero gradients.
    std::mt19937 random(7);
    for (int i = 0; i < 23 * 17 * 11; ++i)
        samples[i] = (i / 50) % 3 == 0 ? 0 : static_cast<unsigned short>(random() % 4096);
    return image;
}

TEST(FusedGradientEstimator, GivesVtksMagnitudesAndEncodedNormals)
{
    // The thin 2×9×3 phantom puts nearly every voxel on a border.
    const Volume volumes[] = {
        {"8-bit phantom", phantom(40, 33, 27, 8, 1.5), 255.0f / 256.0f},
        {"16-bit phantom", phantom(31, 29, 36, 16, 2.5), 255.0f / 4096.0f},
        {"16-bit noise", noise(), 255.0f / 4096.0f},
        {"thin 8-bit phantom", phantom(2, 9, 3, 8, 1.0), 255.0f / 256.0f},
    };
    for (const Volume& v : volumes) {
        SCOPED_TRACE(v.name);
        vtkNew<vtkFiniteDifferenceGradientEstimator> reference;
        vtkNew<FusedGradientEstimator> fused;
        // Both estimators get the same input, scale and bias in one loop, so any difference comes
        // from the estimator alone.
        for (vtkEncodedGradientEstimator* e : {static_cast<vtkEncodedGradientEstimator*>(reference),
                                               static_cast<vtkEncodedGradientEstimator*>(fused)}) {
            e->SetInputData(v.image);
            e->SetGradientMagnitudeScale(v.magnitudeScale);
            e->SetGradientMagnitudeBias(0.0f);
            e->Update();
        }
        const int* dims = v.image->GetDimensions();
        const size_t voxels = size_t(dims[0]) * dims[1] * dims[2];
        size_t magnitudeMismatches = 0;
        size_t normalMismatches = 0;
        // The encoded bytes are compared exactly, and every mismatch is counted instead of
        // stopping at the first one.
        for (size_t i = 0; i < voxels; ++i) {
            magnitudeMismatches +=
                reference->GetGradientMagnitudes()[i] != fused->GetGradientMagnitudes()[i];
            normalMismatches += reference->GetEncodedNormals()[i] != fused->GetEncodedNormals()[i];
        }
        EXPECT_EQ(magnitudeMismatches, 0u);
        EXPECT_EQ(normalMismatches, 0u);
    }
}

} // namespace
