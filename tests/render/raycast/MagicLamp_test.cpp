// Magic Lamp: its settings and the lamp rule on samples whose unit
// gradient is +x (the x ramp of MethodScene, seen along +y). Without the
// lamp rule a sample would show focus 0.5 (red) plus context S*q (blue).
#include "render/raycast/VolumeRayCastCompositeFunction.h"
#include "tests/render/KernelTestVolume.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(MagicLamp, SettingsAreStoredAsGiven)
{
    vtkNew<VolumeRayCastCompositeFunction> kernel;
    float direction[3] = {0, 2, 0};
    kernel->SetMagicLamp(direction, 60.0f, 0.5f, true);
    direction[1] = 5; // copied, not kept
    EXPECT_EQ(kernel->GetLampDirection()[1], 2.0f); // not normalised
    EXPECT_NEAR(kernel->GetLampCosAngle(), 0.5f, 1e-6f);
    EXPECT_EQ(kernel->GetMagicLampParameters().transferFactor, 0.5f);
    EXPECT_TRUE(kernel->GetMagicLampParameters().backside);

    const float other[3] = {1, 0, 0};
    kernel->SetMagicLampDirection(other);
    EXPECT_EQ(kernel->GetLampDirection()[0], 1.0f);
    EXPECT_EQ(kernel->GetLampDirection()[1], 0.0f);
    EXPECT_NEAR(kernel->GetLampCosAngle(), 0.5f, 1e-6f);

    EXPECT_FALSE(kernel->GetMagicLamp());
    kernel->MagicLampOn(); // needs no context functions
    EXPECT_TRUE(kernel->GetMagicLamp());
    kernel->MagicLampOff();
    EXPECT_FALSE(kernel->GetMagicLamp());
}

TEST(MagicLamp, ConeDecidesBetweenFocusAndContext)
{
    const float k = MethodScene::kS * 0.8f;
    const float c60 = 0.5f, s60 = std::sqrt(3.0f) / 2.0f;
    // dot = 0.5 against cos 45 = 0.7071: |dot - cos| = 0.2071.
    const float soft = 1.0f - (std::cos(45.0f * 0.0174532925f) - 0.5f) / 0.4f;
    struct Case {
        const char* what;
        float direction[3];
        float angle, transferFactor;
        bool backside;
        float o, k;
    };
    const Case cases[] = {
        {"inside the cone", {1, 0, 0}, 15, 0, false, 0.5f, 0},
        {"opposite, no backside", {-1, 0, 0}, 15, 0, false, 0, k},
        {"opposite, backside", {-1, 0, 0}, 15, 0, true, 0.5f, 0},
        {"angle 0 removes every focus part", {1, 0, 0}, 0, 0, false, 0, k},
        {"angle 90 lights the facing side", {c60, s60, 0}, 90, 0, false, 0.5f, 0},
        {"perpendicular is outside", {0, 0, 1}, 15, 0, true, 0, k},
        {"soft edge", {c60, s60, 0}, 45, 2, false, 0.5f * soft, k * (1 - soft)},
        {"beyond the soft edge", {c60, s60, 0}, 45, 1, false, 0, k},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MethodScene scene(0.8f);
        scene.kernel->SetMagicLamp(c.direction, c.angle, c.transferFactor, c.backside);
        scene.kernel->MagicLampOn();
        const VolumeRayCastDynamicInfo d = scene.sample(3, 3, 3);
        EXPECT_NEAR(d.Color[0], c.o, 1e-6f);
        EXPECT_NEAR(d.Color[2], c.k, 1e-6f);
        EXPECT_NEAR(d.Color[3], c.o + c.k, 1e-6f);
    }
}

TEST(MagicLamp, SamplesWithoutContextOpacityHaveNoDirection)
{
    // q = 0: no gradient, dot = 0, outside any cone narrower than 90 degrees.
    MethodScene scene(0.0f);
    const float direction[3] = {1, 0, 0};
    scene.kernel->SetMagicLamp(direction, 15.0f, 0.0f, true);
    scene.kernel->MagicLampOn();
    EXPECT_EQ(scene.sample(3, 3, 3).Color[3], 0.0f);
    // A soft edge wide enough to reach dot = 0 lets part of the focus through.
    scene.kernel->SetMagicLamp(direction, 60.0f, 5.0f, false);
    EXPECT_NEAR(scene.sample(3, 3, 3).Color[3], 0.5f * 0.5f, 1e-6f);
}

TEST(MagicLamp, WorksTogetherWithFocusContext)
{
    // Inside the cone the context part goes; the focus keeps its weights.
    MethodScene scene(0.8f);
    const float direction[3] = {1, 0, 0};
    scene.kernel->SetMagicLamp(direction, 15.0f, 0.0f, false);
    scene.kernel->MagicLampOn();
    scene.kernel->FocusContextOn();
    const float center[3] = {3, 3, 4};
    scene.kernel->SetFocusRegion(center, 2.0f); // d = 0.25: w = 1/16
    const VolumeRayCastDynamicInfo d = scene.sample(3, 3, 3);
    EXPECT_NEAR(d.Color[0], 0.5f * (1 - 0.0625f), 1e-6f);
    EXPECT_EQ(d.Color[2], 0.0f);
}
