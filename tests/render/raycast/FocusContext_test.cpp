// Focus+Context: the focus weights, the kernel's switches and parameters,
// and the focus and context parts of a sample inside, on and outside the
// focus sphere.
#include "render/raycast/FocusWeights.h"
#include "render/raycast/VolumeRayCastCompositeFunction.h"
#include "tests/render/KernelTestVolume.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Weights of a point at normalised squared distance d from the centre.
void weightsAt(float d, float transferCoefficient, float offset, float factor, float* w, float* red)
{
    // The point is placed along z at 2·sqrt(d) from the centre of a sphere of radius 2, so its
    // squared distance over the squared radius is 4d / 4 = d. For example, d = 0.25 puts it 1 unit
    // away, and (1/2)^2 = 0.25.
    const float center[3] = {10.0f, 20.0f, 30.0f};
    const FocusWeights weights(center, 2.0f, transferCoefficient, offset, factor);
    const float p[3] = {10.0f, 20.0f, 30.0f + 2.0f * std::sqrt(d)};
    weights.evaluate(p, w, red);
}

} // namespace

TEST(FocusWeights, FollowTheDistanceFromTheCentre)
{
    struct Case {
        float d, transferCoefficient, offset, factor;
        float w, red;
    };
    const Case cases[] = {
        {0.0f, 2, 1, 1, 0.0f, 1.0f}, // centre: focus only
        {0.25f, 2, 1, 1, 0.0625f, 1.0f}, // inside: w = d^2
        {0.25f, 1, 1, 1, 0.25f, 1.0f}, // transfer coefficient 1: w = d
        {1.0f, 2, 1, 1, 1.0f, 1.0f}, // on the sphere
        {4.0f, 2, 1, 1, 1.0f, 0.25f}, // red = 1 / (4 - 1 + 1)
        {9.0f, 2, 1, 1, 1.0f, 0.2f}, // 1/9 is raised to the floor 0.2
        {2.0f, 2, 1, 2, 1.0f, 0.25f}, // factor 2: (1/2)^2
        {0.64f, 2, 0.5f, 1, 0.4096f, 1.0f / 1.14f}, // reduction starts inside the sphere
    };
    for (const Case& c : cases) {
        // The trace names the failing row, since all rows share the same two checks.
        SCOPED_TRACE(::testing::Message() << "d = " << c.d << ", factor = " << c.factor);
        // Starting from −1 makes an evaluate that leaves either output unwritten fail the check.
        float w = -1, red = -1;
        weightsAt(c.d, c.transferCoefficient, c.offset, c.factor, &w, &red);
        EXPECT_NEAR(w, c.w, 1e-5f);
        EXPECT_NEAR(red, c.red, 1e-5f);
    }
}

// The radii 0, negative and tiny all give even the centre the pair of a point far outside: w = 1
// and red at its floor of 0.2.
TEST(FocusWeights, ZeroRadiusPutsEverySampleOutside)
{
    const float center[3] = {4, 4, 4};
    const float points[2][3] = {{4, 4, 4}, {5, 4, 4}};
    for (float radius : {0.0f, -3.0f, 1e-30f}) {
        const FocusWeights weights(center, radius, 2.0f, 1.0f, 1.0f);
        for (const auto& p : points) {
            float w = -1, red = -1;
            weights.evaluate(p, &w, &red);
            // Exact equality is expected here, not a tolerance.
            EXPECT_EQ(w, 1.0f) << "radius " << radius;
            EXPECT_EQ(red, 0.2f) << "radius " << radius;
        }
    }
}

// Switching on before both context functions are set leaves the flag off and emits no warning.
// Once they are set, the same call works.
TEST(FocusContext, RefusesToSwitchOnWithoutContextFunctions)
{
    vtkNew<VolumeRayCastCompositeFunction> kernel;
    // The catcher collects every warning the kernel emits, so an empty list proves the refusal was
    // silent.
    WarningCatcher warnings;
    warnings.watch(kernel);
    kernel->FocusContextOn();
    EXPECT_FALSE(kernel->GetFocusContext());
    EXPECT_TRUE(warnings.messages.empty()); // refused quietly

    vtkNew<vtkColorTransferFunction> color;
    vtkNew<vtkPiecewiseFunction> opacity;
    // The getters return the very objects passed in.
    kernel->SetContextFunctions(color, opacity);
    EXPECT_TRUE(kernel->GetContextSet());
    EXPECT_EQ(kernel->GetContextColor(), color.GetPointer());
    EXPECT_EQ(kernel->GetContextOpacity(), opacity.GetPointer());
    kernel->FocusContextOn();
    EXPECT_TRUE(kernel->GetFocusContext());
    kernel->FocusContextOff();
    EXPECT_FALSE(kernel->GetFocusContext());
    EXPECT_TRUE(warnings.messages.empty());
}

TEST(FocusContext, StoresRegionAndParametersInArgumentOrder)
{
    vtkNew<VolumeRayCastCompositeFunction> kernel;
    float center[3] = {1, 2, 3};
    kernel->SetFocusRegion(center, 7.5f);
    // Changing the caller's array after the call leaves the stored centre unchanged.
    center[0] = 99; // copied, not kept
    EXPECT_EQ(kernel->GetFocusRegion().center[0], 1.0f);
    EXPECT_EQ(kernel->GetFocusRegion().center[2], 3.0f);
    EXPECT_EQ(kernel->GetFocusRegion().radius, 7.5f);

    // Argument order: transferCoefficient, ksc, kss, kse, reductionOffset, reductionFactor.
    kernel->SetFocusContextParameters(3.0f, 0.1f, 0.2f, 0.3f, 4.0f, 5.0f);
    EXPECT_EQ(kernel->GetFocusContextCoefficients().transferCoefficient, 3.0f);
    EXPECT_EQ(kernel->GetFocusContextCoefficients().ksc, 0.1f);
    EXPECT_EQ(kernel->GetFocusContextCoefficients().kss, 0.2f);
    EXPECT_EQ(kernel->GetFocusContextCoefficients().kse, 0.3f);
    EXPECT_EQ(kernel->GetFocusContextCoefficients().reductionOffset, 4.0f);
    EXPECT_EQ(kernel->GetFocusContextCoefficients().reductionFactor, 5.0f);
}

// o = 0.5 * red * (1 - w) of red focus, k = S * q * w * red of blue context.
TEST(FocusContext, BlendsFocusIntoContextAcrossTheSphere)
{
    MethodScene scene(0.8f);
    const float p[3] = {3, 3, 3};
    // This is the context part at w = 1 and red = 1, which is the most a sample can get.
    const float k = MethodScene::kS * 0.8f;
    struct Case {
        const char* where;
        float centerOffset; // along z, radius 2
        float o, k;
    };
    // With radius 2, a centre offset of 1, 2, 4 or 6 gives d = 0.25, 1, 4 or 9. For d = 0.25, w =
    // 0.0625, so o = 0.5 · 0.9375 = 0.46875.
    const Case cases[] = {
        {"centre", 0.0f, 0.5f, 0.0f},     {"d = 0.25", 1.0f, 0.5f * (1 - 0.0625f), k * 0.0625f},
        {"on the sphere", 2.0f, 0.0f, k}, {"d = 4", 4.0f, 0.0f, k * 0.25f},
        {"d = 9", 6.0f, 0.0f, k * 0.2f},
    };
    scene.kernel->FocusContextOn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // The sample stays put and the sphere moves, so only d changes between rows.
        const float center[3] = {p[0], p[1], p[2] + c.centerOffset};
        scene.kernel->SetFocusRegion(center, 2.0f);
        const VolumeRayCastDynamicInfo d = scene.sample(p[0], p[1], p[2]);
        // Channel 0 carries the red focus, channel 2 the blue context, and channel 3 their summed
        // opacity. Green stays 0.
        EXPECT_NEAR(d.Color[0], c.o, 1e-5f);
        EXPECT_NEAR(d.Color[1], 0.0f, 1e-6f);
        EXPECT_NEAR(d.Color[2], c.k, 1e-5f);
        EXPECT_NEAR(d.Color[3], c.o + c.k, 1e-5f);
    }
}

TEST(FocusContext, ZeroContextOpacityLeavesTheOutsideEmpty)
{
    // The scene is built with a context opacity of 0. The sample at z = 3 is 4 away (d = 4), while
    // z = 6 is 1 away (d = 0.25), inside the sphere.
    MethodScene scene(0.0f);
    scene.kernel->FocusContextOn();
    const float center[3] = {3, 3, 7};
    scene.kernel->SetFocusRegion(center, 2.0f);
    EXPECT_EQ(scene.sample(3, 3, 3).Color[3], 0.0f);
    // Inside the sphere the focus part is still there.
    EXPECT_GT(scene.sample(3, 3, 6).Color[3], 0.0f);
}

TEST(FocusContext, ZeroRadiusShowsOnlyTheReducedContext)
{
    MethodScene scene(0.8f);
    scene.kernel->FocusContextOn();
    const float center[3] = {3, 3, 3};
    // With radius 0, both the centre and its neighbour get w = 1 and red = 0.2. The focus part 0.5
    // · red · (1 − w) then vanishes, leaving kS · 0.8 · 0.2.
    scene.kernel->SetFocusRegion(center, 0.0f);
    for (float z : {3.0f, 4.0f}) {
        const VolumeRayCastDynamicInfo d = scene.sample(3, 3, z);
        EXPECT_EQ(d.Color[0], 0.0f);
        EXPECT_NEAR(d.Color[2], MethodScene::kS * 0.8f * 0.2f, 1e-6f);
        EXPECT_NEAR(d.Color[3], MethodScene::kS * 0.8f * 0.2f, 1e-6f);
    }
}

TEST(FocusContext, ContextFunctionChangesReachTheNextImage)
{
    MethodScene scene(0.8f);
    scene.kernel->FocusContextOn();
    const float center[3] = {3, 3, 5};
    // The sample is 2 away, so d = 1: w = 1 and red = 1, giving full context opacity.
    scene.kernel->SetFocusRegion(center, 2.0f); // the sample lies on the sphere
    EXPECT_NEAR(scene.sample(3, 3, 3).Color[3], MethodScene::kS * 0.8f, 1e-6f);
    // Points at both ends of the scalar range make the context opacity 0.4 everywhere. The next
    // sample sees this without SetContextFunctions being called again.
    scene.contextOpacity->AddPoint(0, 0.4f);
    scene.contextOpacity->AddPoint(255, 0.4f);
    EXPECT_NEAR(scene.sample(3, 3, 3).Color[3], MethodScene::kS * 0.4f, 1e-6f);
}
