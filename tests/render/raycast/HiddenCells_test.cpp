// Rays that take several samples per cell pass the rest of a cell once it
// is known to hide every sample (by its corner values or by its gradient
// magnitudes). Every ray must come out exactly as when each sample is
// evaluated.
#include "tests/render/KernelTestVolume.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Scalars and magnitudes constant over patches of 3 voxels, so many cells
// have all eight corners hidden and many straddle hidden and shown values.
template <typename T>
KernelTestVolume<T> patchyVolume(int arraySize)
{
    const int n = 30;
    KernelTestVolume<T> volume(n, n, n, arraySize);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> scalar(0, arraySize - 1), magnitude(0, 80);
    const int patches = n / 3;
    std::vector<int> scalars(patches * patches * patches), magnitudes(scalars.size());
    for (std::size_t p = 0; p < scalars.size(); ++p) {
        scalars[p] = scalar(random);
        magnitudes[p] = magnitude(random);
    }
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const int p = x / 3 + patches * (y / 3 + patches * (z / 3));
                volume.samples[volume.index(x, y, z)] = static_cast<T>(scalars[p]);
                volume.magnitudes[volume.index(x, y, z)] =
                    static_cast<unsigned char>(magnitudes[p]);
                volume.normals[volume.index(x, y, z)] = static_cast<unsigned short>(p % 4);
            }
    // The lower half of the scalars and the magnitudes below 40 hide.
    for (int i = arraySize / 2; i < arraySize; ++i)
        volume.opacity[i] = 0.08f;
    for (int m = 0; m < 256; ++m)
        volume.gradientOpacity[m] = m < 40 ? 0.0f : 0.5f + m / 512.0f;
    volume.gradientOpacityConstant = -1.0f;
    for (int ch = 0; ch < 3; ++ch)
        for (int normal = 0; normal < KernelTestVolume<T>::kNormals; ++normal) {
            volume.diffuse[ch][normal] = 0.3f + 0.2f * normal;
            volume.specular[ch][normal] = 0.05f * normal;
        }
    return volume;
}

// Casts rays in pairs (and a last one alone) with the prepared kernel and
// with settings that know no hidden value, and compares them bit for bit.
template <typename T>
void expectSameRays(int arraySize)
{
    KernelTestVolume<T> volume = patchyVolume<T>(arraySize);
    VolumeRayCastStaticInfo info = volume.info();
    const VolumeRayCastStaticInfo unprepared = info;
    vtkNew<VolumeRayCastCompositeFunction> kernel;
    kernel->SpecificFunctionInitialize(nullptr, nullptr, &info, nullptr);

    const float directions[][3] = {{1, 0, 0},
                                   {0.6f, 0.6f, 0.5f},
                                   {-0.3f, 0.9f, -0.3f},
                                   {0.1f, -0.2f, -1.0f},
                                   {-0.7f, -0.7f, 0.1f}};
    int shown = 0, hidden = 0;
    for (const auto& direction : directions)
        for (const float step : {0.15f, 0.35f, 0.9f}) {
            VolumeRayCastDynamicInfo prepared[3], reference[3];
            for (int r = 0; r < 3; ++r) {
                VolumeRayCastDynamicInfo& ray = prepared[r];
                for (int a = 0; a < 3; ++a) {
                    ray.TransformedStart[a] = direction[a] > 0.0f ? 0.5f + 0.37f * r
                        : direction[a] < 0.0f                     ? 28.5f - 0.41f * r
                                                                  : 3.0f + 8.3f * r;
                    ray.TransformedIncrement[a] = step * direction[a];
                }
                // As many steps as keep every sample inside the cells.
                int steps = 0;
                for (;; ++steps) {
                    bool inside = true;
                    for (int a = 0; a < 3; ++a) {
                        const float p =
                            ray.TransformedStart[a] + steps * ray.TransformedIncrement[a];
                        inside = inside && p >= 0.0f && p < 29.0f;
                    }
                    if (!inside)
                        break;
                }
                ray.NumberOfStepsToTake = steps;
                reference[r] = ray;
            }
            kernel->CastRays(prepared, 3, &info);
            kernel->CastRays(reference, 3, &unprepared);
            for (int r = 0; r < 3; ++r) {
                SCOPED_TRACE(testing::Message() << "step " << step << " ray " << r);
                ASSERT_EQ(prepared[r].NumberOfStepsTaken, reference[r].NumberOfStepsTaken);
                for (int ch = 0; ch < 4; ++ch)
                    ASSERT_EQ(prepared[r].Color[ch], reference[r].Color[ch]) << "channel " << ch;
                shown += prepared[r].Color[3] > 0.0f;
                hidden += prepared[r].Color[3] < 0.9f;
            }
        }
    // The rays meet shown samples, and pass enough hidden ones to stay
    // partly transparent.
    EXPECT_GT(shown, 20);
    EXPECT_GT(hidden, 20);
}

} // namespace

TEST(HiddenCells, FineStepsPassHiddenCellsWithoutChangingARay)
{
    expectSameRays<unsigned char>(256);
    expectSameRays<unsigned short>(4096);
}
