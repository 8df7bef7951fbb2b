// The silhouette term S and its gradient, read from the context opacity of
// a single sample: Focus+Context on, the sample far outside the focus
// sphere (w = 1) but within the reduction offset (red = 1), context opacity
// 1, so the sample's alpha is S itself.
#include "render/raycast/VolumeRayCastCompositeFunction.h"
#include "tests/render/KernelTestVolume.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void showContextOnly(VolumeRayCastCompositeFunction* kernel, float ksc = 0.05f, float kss = 0.95f,
                     float kse = 0.05f)
{
    const float center[3] = {20, 20, 20};
    kernel->SetFocusRegion(center, 1.0f);
    kernel->SetFocusContextParameters(2.0f, ksc, kss, kse, 10000.0f, 1.0f);
    kernel->FocusContextOn();
}

const float kAlongX[3] = {1, 0, 0};
const float kAlongY[3] = {0, 1, 0};
const float kAlongZ[3] = {0, 0, 1};

} // namespace

TEST(SilhouetteTerm, IsStrongestAtSilhouettes)
{
    const float g = 20.0f / 256.0f;
    const float oblique[3] = {0.5f, std::sqrt(3.0f) / 2.0f, 0.0f}; // |g . v| = 0.5
    struct Case {
        const char* what;
        const float* view;
        float ksc, kss, kse;
        float s;
    };
    const Case cases[] = {
        {"silhouette", kAlongY, 0.05f, 0.95f, 0.05f, g},
        {"facing the viewer", kAlongX, 0.05f, 0.95f, 0.05f, g * 0.05f},
        {"oblique", oblique, 0.05f, 0.95f, 0.05f, g * (0.05f + 0.95f * std::pow(0.5f, 0.05f))},
        {"weights are normalised", kAlongX, 1.0f, 3.0f, 0.05f, g * 0.25f},
        {"exponent 1", oblique, 0.05f, 0.95f, 1.0f, g * (0.05f + 0.95f * 0.5f)},
        {"both weights 0 count alike", kAlongX, 0.0f, 0.0f, 1.0f, g * 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MethodScene scene(1.0f);
        showContextOnly(scene.kernel, c.ksc, c.kss, c.kse);
        const VolumeRayCastDynamicInfo d = scene.sample(3, 3, 3, c.view);
        EXPECT_NEAR(d.Color[3], c.s, 1e-6f);
        EXPECT_EQ(d.Color[0], 0.0f); // no focus part
        EXPECT_NEAR(d.Color[2], c.s, 1e-6f);
    }
}

// Outer neighbours are read only inside the per-axis bounds; elsewhere the
// difference is one-sided (length 10 instead of 20 on these ramps).
TEST(SilhouetteTerm, UsesOneSidedDifferencesAtTheBorder)
{
    struct Case {
        int axis;
        float p[3];
        bool central;
    };
    const Case cases[] = {
        {0, {0.5f, 3, 3}, false},
        {0, {1.25f, 3, 3}, false},
        {0, {2.25f, 3, 3}, true},
        {0, {5.0f, 3, 3}, true},
        {0, {6.5f, 3, 3}, false},
        // y: nx < i + nx*j < nx*(ny - 2)
        {1, {0, 1.25f, 3}, false},
        {1, {1, 1.25f, 3}, true},
        {1, {3, 5.0f, 3}, true},
        {1, {0, 6.0f, 3}, false},
        {1, {3, 6.5f, 3}, false},
        // z: nx*ny < offset < nx*ny*nz - 2*nx*ny
        {2, {0, 0, 1.0f}, false},
        {2, {3, 3, 1.0f}, true},
        {2, {3, 3, 0.5f}, false},
        {2, {3, 3, 5.5f}, true},
        {2, {0, 0, 6.0f}, false},
    };
    const float* views[3] = {kAlongY, kAlongZ, kAlongX}; // across each ramp: t = 1
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "axis " << c.axis << " at (" << c.p[0] << ", "
                                          << c.p[1] << ", " << c.p[2] << ")");
        MethodScene scene(1.0f, c.axis);
        showContextOnly(scene.kernel);
        const VolumeRayCastDynamicInfo d = scene.sample(c.p[0], c.p[1], c.p[2], views[c.axis]);
        EXPECT_NEAR(d.Color[3], (c.central ? 20.0f : 10.0f) / 256.0f, 1e-6f);
    }
}

TEST(SilhouetteTerm, SixteenBitGradientsAreMeasuredAgainst4096)
{
    for (const int slope : {2000, 9000}) {
        SCOPED_TRACE(slope);
        KernelTestVolume<unsigned short> volume(8, 8, 8, 65536);
        volume.fill([slope](int x, int, int) { return slope * (7 - x); });
        vtkNew<VolumeRayCastCompositeFunction> kernel;
        vtkNew<vtkColorTransferFunction> color;
        color->AddRGBPoint(0, 1, 1, 1);
        vtkNew<vtkPiecewiseFunction> opacity;
        opacity->AddPoint(0, 1);
        opacity->AddPoint(65535, 1);
        kernel->SetContextFunctions(color, opacity);
        showContextOnly(kernel);
        const float s = std::min(1.0f, slope / 4096.0f);
        EXPECT_NEAR(castSample(kernel.GetPointer(), volume, 3, 3, 3).Color[3], s, 1e-5f);
    }
}

TEST(SilhouetteTerm, IsZeroWhereTheGradientVanishes)
{
    MethodScene scene(1.0f);
    scene.volume.fill([](int, int, int) { return 50; });
    showContextOnly(scene.kernel);
    EXPECT_EQ(scene.sample(3, 3, 3).Color[3], 0.0f);
}
