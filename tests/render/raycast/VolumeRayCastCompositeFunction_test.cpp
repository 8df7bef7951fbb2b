// The composite kernel with every method off: classification, shading,
// gradient opacity, compositing and termination on hand-made volumes, its
// identity, its warnings, bad inputs and casting from several threads.
#include "render/raycast/VolumeRayCastCompositeFunction.h"
#include "tests/render/KernelTestVolume.h"

#include <gtest/gtest.h>
#include <vtkColorTransferFunction.h>
#include <vtkNew.h>
#include <vtkPiecewiseFunction.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include <cmath>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// Loose enough to absorb float rounding in multi-step compositing. Results that must be exactly
// zero are checked with EXPECT_EQ instead.
constexpr float kTolerance = 1e-5f;

// Colours come back premultiplied by alpha, so callers pass colour times alpha for the first three
// channels.
void expectColor(const VolumeRayCastDynamicInfo& d, float r, float g, float b, float a)
{
    EXPECT_NEAR(d.Color[0], r, kTolerance);
    EXPECT_NEAR(d.Color[1], g, kTolerance);
    EXPECT_NEAR(d.Color[2], b, kTolerance);
    EXPECT_NEAR(d.Color[3], a, kTolerance);
}

// A ray along +z through the middle of a volume of constant value.
template <typename T>
VolumeRayCastDynamicInfo castConstant(float opacity, int steps)
{
    // The table size is 256 for 8-bit samples and 4096 for 16-bit ones. The value 10 lies inside
    // both, and 32 slices leave room for the 20 steps used below.
    KernelTestVolume<T> volume(4, 4, 32, sizeof(T) == 1 ? 256 : 4096);
    volume.fill([](int, int, int) { return 10; });
    volume.setOpacity(opacity);
    volume.setColor(0.5f, 0.25f, 1.0f);
    VolumeRayCastStaticInfo info = volume.info();
    vtkNew<VolumeRayCastCompositeFunction> kernel;
    // The ray starts at z = 0 and advances one voxel per step along z. Each of the k steps
    // therefore samples the same value, opacity and colour.
    return castRay(kernel, &info, Ray {{1.5f, 1.5f, 0.0f}, {0.0f, 0.0f, 1.0f}, steps});
}

} // namespace

// The kernel reports the VTK base class name, yet SafeDownCast still tells it apart from other
// vtkObjects. Composite method 1 is "Interpolate First".
TEST(CompositeKernel, KeepsTheBaseClassNameAndInterpolatesFirst)
{
    vtkNew<VolumeRayCastCompositeFunction> kernel;
    EXPECT_STREQ(kernel->GetClassName(), "vtkVolumeRayCastFunction");
    EXPECT_TRUE(kernel->IsA("vtkVolumeRayCastFunction"));
    EXPECT_TRUE(kernel->IsA("vtkObject"));
    EXPECT_EQ(VolumeRayCastCompositeFunction::SafeDownCast(kernel.GetPointer()),
              kernel.GetPointer());
    vtkNew<vtkPiecewiseFunction> other;
    EXPECT_EQ(VolumeRayCastCompositeFunction::SafeDownCast(other.GetPointer()), nullptr);
    EXPECT_EQ(kernel->GetCompositeMethod(), 1);
    EXPECT_STREQ(kernel->GetCompositeMethodAsString(), "Interpolate First");

    // With indent 2, the printed text must end with the composite method line.
    std::ostringstream text;
    kernel->PrintSelf(text, vtkIndent(2));
    const std::string printed = text.str();
    const std::string last = "  Composite Method: Interpolate First\n";
    ASSERT_GE(printed.size(), last.size());
    EXPECT_EQ(printed.substr(printed.size() - last.size()), last);
}

TEST(CompositeKernel, HasTheDocumentedDefaults)
{
    vtkNew<VolumeRayCastCompositeFunction> kernel;
    EXPECT_FALSE(kernel->GetContextSet());
    EXPECT_FALSE(kernel->GetMaskReady());
    EXPECT_EQ(kernel->GetDitheringMask(), nullptr);
    EXPECT_FLOAT_EQ(kernel->GetFocusRegion().center[0], 128.0f);
    EXPECT_FLOAT_EQ(kernel->GetFocusRegion().center[2], 128.0f);
    EXPECT_FLOAT_EQ(kernel->GetFocusRegion().radius, 64.0f);
    EXPECT_FALSE(kernel->GetFocusContext());
    EXPECT_FALSE(kernel->GetDithering());
    EXPECT_TRUE(kernel->GetDitheringParameters().context);
    EXPECT_TRUE(kernel->GetDitheringParameters().structure);
    EXPECT_TRUE(kernel->GetDitheringParameters().secondRow);
    EXPECT_FALSE(kernel->GetDitheringParameters().secondRowStructure);
    EXPECT_FALSE(kernel->GetMagicLamp());
    ASSERT_NE(kernel->GetContextColor(), nullptr);
    ASSERT_NE(kernel->GetContextOpacity(), nullptr);
    EXPECT_EQ(kernel->GetContextOpacity()->GetSize(), 0);
    EXPECT_FLOAT_EQ(kernel->GetFocusContextCoefficients().ksc, 0.05f);
    EXPECT_FLOAT_EQ(kernel->GetFocusContextCoefficients().kss, 0.95f);
    EXPECT_FLOAT_EQ(kernel->GetFocusContextCoefficients().kse, 0.05f);
    EXPECT_FLOAT_EQ(kernel->GetFocusContextCoefficients().transferCoefficient, 2.0f);
    EXPECT_FLOAT_EQ(kernel->GetFocusContextCoefficients().reductionFactor, 1.0f);
    EXPECT_FLOAT_EQ(kernel->GetFocusContextCoefficients().reductionOffset, 1.0f);
    EXPECT_FLOAT_EQ(kernel->GetLampDirection()[2], 1.0f);
    // The lamp cone's half angle is 15 degrees, stored as its cosine.
    EXPECT_NEAR(kernel->GetLampCosAngle(), std::cos(15.0 * M_PI / 180.0), 1e-6);
    EXPECT_FALSE(kernel->GetMagicLampParameters().backside);
    EXPECT_FLOAT_EQ(kernel->GetMagicLampParameters().transferFactor, 0.0f);
}

// The threshold has to fall between the last zero-opacity point (100) and the first opaque point
// (120). A null volume gives 0.
TEST(CompositeKernel, ZeroOpacityThresholdComesFromTheVolumesScalarOpacity)
{
    vtkNew<VolumeRayCastCompositeFunction> kernel;
    vtkNew<vtkPiecewiseFunction> opacity;
    opacity->AddPoint(0, 0);
    opacity->AddPoint(100, 0);
    opacity->AddPoint(120, 1);
    vtkNew<vtkVolumeProperty> property;
    property->SetScalarOpacity(opacity);
    vtkNew<vtkVolume> volume;
    volume->SetProperty(property);
    const float threshold = kernel->GetZeroOpacityThreshold(volume);
    EXPECT_GE(threshold, 100.0f);
    EXPECT_LT(threshold, 120.0f);
    EXPECT_EQ(kernel->GetZeroOpacityThreshold(nullptr), 0.0f);
}

// alpha after k samples of opacity a is 1 - (1 - a)^k; every sample adds
// its colour weighted by the transparency left in front of it.
TEST(CompositeKernel, ConstantVolumeAccumulatesOneMinusTransparency)
{
    struct Case {
        float opacity;
        int steps;
    };
    // Example: a = 0.1 and k = 5 give alpha = 1 - 0.9^5 = 0.40951.
    for (const Case c : {Case {0.1f, 1}, Case {0.1f, 5}, Case {0.1f, 20}, Case {0.3f, 5}}) {
        SCOPED_TRACE(::testing::Message() << "a = " << c.opacity << ", k = " << c.steps);
        const float alpha = 1.0f - std::pow(1.0f - c.opacity, c.steps);
        // 8-bit and 16-bit volumes of the same value must composite identically.
        for (const VolumeRayCastDynamicInfo& d :
             {castConstant<unsigned char>(c.opacity, c.steps),
              castConstant<unsigned short>(c.opacity, c.steps)}) {
            EXPECT_EQ(d.NumberOfStepsTaken, c.steps);
            expectColor(d, 0.5f * alpha, 0.25f * alpha, alpha, alpha);
        }
    }
}

TEST(CompositeKernel, StopsOnceTheRemainingTransparencyIsSmall)
{
    // 0.5^6 = 0.015625 <= 0.02: six samples, reported fully opaque.
    const VolumeRayCastDynamicInfo d = castConstant<unsigned char>(0.5f, 20);
    // The colour keeps the accumulated 0.984375 scaling, while only alpha is raised to 1 when the
    // ray stops.
    EXPECT_EQ(d.NumberOfStepsTaken, 6);
    expectColor(d, 0.5f * 0.984375f, 0.25f * 0.984375f, 0.984375f, 1.0f);

    // Opacity 1 leaves no transparency after the first sample, so the ray stops after one step.
    const VolumeRayCastDynamicInfo opaque = castConstant<unsigned short>(1.0f, 20);
    EXPECT_EQ(opaque.NumberOfStepsTaken, 1);
    expectColor(opaque, 0.5f, 0.25f, 1.0f, 1.0f);
}

TEST(CompositeKernel, ZeroOrNegativeStepsGiveATransparentRay)
{
    // Both a zero count and a negative count must cast nothing and overwrite the colour with
    // transparent black.
    for (int steps : {0, -3}) {
        const VolumeRayCastDynamicInfo d = castConstant<unsigned char>(0.5f, steps);
        EXPECT_EQ(d.NumberOfStepsTaken, 0);
        expectColor(d, 0, 0, 0, 0);
    }
}

// Colour channels are clamped to 1 after compositing.
TEST(CompositeKernel, ClampsColourChannelsAtOne)
{
    KernelTestVolume<unsigned char> volume(4, 4, 16, 256);
    volume.fill([](int, int, int) { return 10; });
    volume.setOpacity(0.5f);
    volume.specular[0].assign(KernelTestVolume<unsigned char>::kNormals,
                              2.0f); // red: 0.5 * (1 + 2) per sample
    VolumeRayCastStaticInfo info = volume.info();
    vtkNew<VolumeRayCastCompositeFunction> kernel;
    const VolumeRayCastDynamicInfo d = castRay(kernel, &info, Ray {{1, 1, 0}, {0, 0, 1}, 3});
    EXPECT_EQ(d.NumberOfStepsTaken, 3);
    // Green and blue sum 0.5 + 0.25 + 0.125 = 0.875 over three samples. Red sums 1.5 times the
    // remaining transparency: 1.5 + 0.75 + 0.375 = 2.625, clamped to 1.
    expectColor(d, 1.0f, 0.875f, 0.875f, 0.875f);
}

TEST(CompositeKernel, ScalarIndexIsTheTruncatedTrilinearValueClampedToTheTable)
{
    // 16-bit values 1000 * x; only table entries 1500 and 4095 are visible.
    KernelTestVolume<unsigned short> volume(6, 4, 4, 4096);
    // Along x the trilinear value is exactly 1000 * x, so x = 1.5 lands on entry 1500.
    volume.fill([](int x, int, int) { return 1000 * x; });
    volume.opacity[1500] = 0.4f;
    volume.opacity[4095] = 0.7f;
    vtkNew<VolumeRayCastCompositeFunction> kernel;

    EXPECT_NEAR(castSample(kernel, volume, 1.5f, 1.0f, 1.0f).Color[3], 0.4f, kTolerance);
    // 1499.5 truncates to 1499, which is transparent.
    EXPECT_EQ(castSample(kernel, volume, 1.4995f, 1.0f, 1.0f).Color[3], 0.0f);
    // 4500 and 5000 lie past the 4096-entry table: its last entry applies.
    EXPECT_NEAR(castSample(kernel, volume, 4.5f, 1.5f, 2.0f).Color[3], 0.7f, kTolerance);
    // At x = 4.99 the value is 4990, which is also beyond the last entry 4095.
    EXPECT_NEAR(castSample(kernel, volume, 4.99f, 0.0f, 2.0f).Color[3], 0.7f, kTolerance);
}

TEST(CompositeKernel, GradientOpacityScalesTheFocusOpacity)
{
    KernelTestVolume<unsigned char> volume(4, 4, 4, 256);
    volume.fill([](int, int, int) { return 10; });
    volume.setOpacity(0.8f);
    vtkNew<VolumeRayCastCompositeFunction> kernel;

    // A non-negative constant multiplies the scalar opacity directly: 0.8 * 0.5 = 0.4.
    volume.gradientOpacityConstant = 0.5f;
    EXPECT_NEAR(castSample(kernel, volume, 1.25f, 1.0f, 1.0f).Color[3], 0.4f, kTolerance);

    // The table applies when the constant is negative, indexed by the
    // interpolated, truncated gradient magnitude: 0.75 * 0 + 0.25 * 100 = 25.
    volume.gradientOpacityConstant = -1.0f;
    for (int z = 0; z < 4; ++z)
        for (int y = 0; y < 4; ++y)
            volume.magnitudes[volume.index(2, y, z)] = 100;
    volume.gradientOpacity[25] = 0.25f;
    // The interpolated magnitude 25 picks entry 0.25, so the opacity is 0.8 * 0.25 = 0.2.
    EXPECT_NEAR(castSample(kernel, volume, 1.25f, 1.0f, 1.0f).Color[3], 0.2f, kTolerance);
    // At x = 1 the magnitude is 0, and the full 0.8 comes back, so entry 0 leaves the opacity
    // unchanged.
    EXPECT_NEAR(castSample(kernel, volume, 1.0f, 1.0f, 1.0f).Color[3], 0.8f, kTolerance);
}

TEST(CompositeKernel, ShadingInterpolatesDiffuseAndSpecularOfTheCornerNormals)
{
    KernelTestVolume<unsigned char> volume(4, 4, 4, 256);
    volume.fill([](int, int, int) { return 10; });
    volume.setOpacity(1.0f);
    volume.setColor(0.5f, 1.0f, 0.0f);
    for (int z = 0; z < 4; ++z)
        for (int y = 0; y < 4; ++y) {
            // Normal index 1 sits on the x = 1 plane and index 2 on the x = 2 plane. A sample at x
            // = 1.25 weighs them 0.75 and 0.25.
            volume.normals[volume.index(1, y, z)] = 1;
            volume.normals[volume.index(2, y, z)] = 2;
        }
    // Each diffuse[c] and specular[c] is a per-channel table indexed by the normal index. Entries
    // 1 and 2 are the ones read here.
    volume.diffuse[0] = {1.0f, 0.2f, 0.6f, 1.0f};
    volume.specular[0] = {0.0f, 0.0f, 0.4f, 0.0f};
    volume.diffuse[1] = {1.0f, 0.5f, 0.5f, 1.0f};
    volume.specular[2] = {0.0f, 0.1f, 0.1f, 0.0f};
    vtkNew<VolumeRayCastCompositeFunction> kernel;

    // At x = 1.25: D_red = 0.75 * 0.2 + 0.25 * 0.6 = 0.3, S_red = 0.25 * 0.4.
    const VolumeRayCastDynamicInfo d = castSample(kernel, volume, 1.25f, 1.0f, 1.0f);
    // Red is the diffuse 0.3 times colour 0.5, plus specular 0.1. Green is diffuse 0.5 times
    // colour 1. Blue has colour 0 but still gets specular 0.1, because specular is added without
    // the colour factor.
    expectColor(d, 0.3f * 0.5f + 0.1f, 0.5f, 0.1f, 1.0f);

    // Without shading the transfer function colour is used as it is.
    VolumeRayCastStaticInfo unlit = volume.info();
    // Turning shading off skips the diffuse and specular tables entirely.
    unlit.Shading = 0;
    expectColor(castRay(kernel, &unlit, Ray {{1.25f, 1, 1}, {0, 1, 0}, 1}), 0.5f, 1.0f, 0.0f, 1.0f);
}

TEST(CompositeKernel, OtherSampleTypesWarnOncePerImageAndLeaveTheRayAlone)
{
    KernelTestVolume<unsigned char> volume(4, 4, 4, 256);
    volume.setOpacity(1.0f);
    VolumeRayCastStaticInfo info = volume.info();
    // Only unsigned char and unsigned short are composited. Here the data is labelled as float.
    info.ScalarDataType = VTK_FLOAT;
    vtkNew<VolumeRayCastCompositeFunction> kernel;
    WarningCatcher warnings;
    warnings.watch(kernel);

    VolumeRayCastDynamicInfo d;
    d.NumberOfStepsToTake = 2;
    d.Color[0] = 0.25f;
    d.NumberOfStepsTaken = 7;
    // Two casts of the same image must produce only one warning.
    kernel->CastRay(&d, &info);
    kernel->CastRay(&d, &info);
    ASSERT_EQ(warnings.messages.size(), 1u);
    std::ostringstream expected;
    expected
        << "vtkVolumeRayCastFunction (" << static_cast<const void*>(kernel.GetPointer())
        << "): Unsigned char and unsigned short are the only supported datatypes for rendering\n\n";
    const std::string& text = warnings.messages[0];
    // The message starts with the source file prefix and carries the base class name with the
    // kernel's address.
    EXPECT_EQ(text.rfind("Warning: In VolumeRayCastCompositeFunction.cpp, line ", 0), 0u) << text;
    EXPECT_NE(text.find("\n" + expected.str()), std::string::npos) << text;
    // The ray's colour and step count are left exactly as the caller set them.
    EXPECT_EQ(d.Color[0], 0.25f);
    EXPECT_EQ(d.Color[3], 0.0f);
    EXPECT_EQ(d.NumberOfStepsTaken, 7);

    // The next image warns again, once, when it is prepared.
    kernel->SpecificFunctionInitialize(nullptr, nullptr, &info, nullptr);
    kernel->CastRay(&d, &info);
    EXPECT_EQ(warnings.messages.size(), 2u);
}

TEST(CompositeKernel, CombinationsWithoutALoopLeaveTheRayAlone)
{
    KernelTestVolume<unsigned char> volume(4, 4, 4, 256);
    volume.setOpacity(1.0f);
    vtkNew<VolumeRayCastCompositeFunction> kernel;
    for (int variant = 0; variant < 2; ++variant) {
        VolumeRayCastStaticInfo info = volume.info();
        // Nearest interpolation (InterpolationType 0) and a single colour channel are each
        // combinations the kernel has no loop for.
        if (variant == 0)
            info.InterpolationType = 0;
        else
            info.ColorChannels = 1;
        // Such rays come back with no steps taken and zero alpha.
        const VolumeRayCastDynamicInfo d = castRay(kernel, &info, Ray {{1, 1, 1}, {0, 1, 0}, 1});
        EXPECT_EQ(d.NumberOfStepsTaken, 0);
        EXPECT_EQ(d.Color[3], 0.0f);
    }
}

TEST(CompositeKernel, InputsThatCannotBeSampledGiveATransparentRay)
{
    vtkNew<VolumeRayCastCompositeFunction> kernel;
    // A volume one voxel wide has no cell to interpolate in along x.
    KernelTestVolume<unsigned char> thin(1, 4, 4, 256);
    thin.setOpacity(1.0f);
    KernelTestVolume<unsigned char> volume(4, 4, 4, 256);
    volume.setOpacity(1.0f);
    VolumeRayCastStaticInfo infos[4] = {thin.info(), volume.info(), volume.info(), volume.info()};
    // The other three inputs each lack something sampling needs: the opacity table, the scalar
    // data, or a non-zero array size.
    infos[1].CorrectedScalarOpacityArray = nullptr;
    infos[2].ScalarDataPointer = nullptr;
    infos[3].ArraySize = 0;
    for (VolumeRayCastStaticInfo& info : infos) {
        VolumeRayCastDynamicInfo d = castRay(kernel, &info, Ray {{0, 1, 1}, {0, 1, 0}, 2});
        EXPECT_EQ(d.NumberOfStepsTaken, 0);
        expectColor(d, 0, 0, 0, 0);
    }
}

TEST(CompositeKernel, PositionsRoundedPastTheLastCellStayInside)
{
    // The mapper clips rays to the cells; a position a rounding error beyond
    // the last cell is sampled in that cell, not past the data.
    KernelTestVolume<unsigned char> volume(3, 3, 3, 256);
    volume.fill([](int x, int, int) { return x == 2 ? 200 : 0; });
    volume.opacity[200] = 0.5f;
    vtkNew<VolumeRayCastCompositeFunction> kernel;
    // The value at 2.00001 comes from the last cell, where x = 2 holds 200, giving opacity 0.5.
    // The 1e-3 tolerance allows for the tiny interpolation weight.
    EXPECT_NEAR(castSample(kernel, volume, 2.00001f, 1.0f, 1.0f).Color[3], 0.5f, 1e-3f);
    // The same rounding below x = 0 samples the first cell, whose value 0 is transparent.
    EXPECT_EQ(castSample(kernel, volume, -0.00001f, 1.0f, 1.0f).Color[3], 0.0f);
}

TEST(CompositeKernel, ManyThreadsCastTheSameImageAsOne)
{
    KernelTestVolume<unsigned short> volume = sphericalPhantom();
    VolumeRayCastStaticInfo info = volume.info();

    vtkNew<VolumeRayCastCompositeFunction> kernel;
    prepareMethods(kernel);

    for (const bool methods : {false, true}) {
        SCOPED_TRACE(methods ? "all methods" : "plain");
        if (methods) {
            kernel->FocusContextOn();
            kernel->DitheringOn();
            kernel->MagicLampOn();
        }
        // The kernel is prepared again after the methods are switched on, before either image is
        // cast.
        kernel->SpecificFunctionInitialize(nullptr, nullptr, &info, nullptr);
        const Image one = castImage(kernel, &info, 1);
        // One thread and four threads must give the same image, with and without the extra
        // methods.
        const Image many = castImage(kernel, &info, 4);
        expectSameImage(one, many, 100);
    }
}

// A caller that hands over positions far outside the data (which the mapper
// never does) gets samples of the border cells, never reads beyond the data.
TEST(CompositeKernel, RaysOutsideTheVolumeStayOnItsBorderCells)
{
    KernelTestVolume<unsigned short> volume = sphericalPhantom();
    VolumeRayCastStaticInfo info = volume.info();
    vtkNew<VolumeRayCastCompositeFunction> kernel;
    prepareMethods(kernel);
    kernel->FocusContextOn();
    kernel->DitheringOn();
    kernel->MagicLampOn();
    // These rays start far outside the data, move away at large steps, or start at the last voxel.
    // All have every method on.
    const Ray rays[] = {
        {{-100, 50, -7}, {3, -2, 1}, 60},
        {{1e6f, -1e6f, 20}, {0, 0, -1}, 30},
        {{39.5f, 39.5f, 39.5f}, {0.5f, 0.5f, 0.5f}, 10},
    };
    for (const Ray& ray : rays) {
        const VolumeRayCastDynamicInfo d = castRay(kernel, &info, ray);
        // Every ray takes at least one step and never more than it was given. Its colour stays
        // finite and at most 1.
        EXPECT_GE(d.NumberOfStepsTaken, 1);
        EXPECT_LE(d.NumberOfStepsTaken, ray.steps);
        for (int ch = 0; ch < 4; ++ch) {
            EXPECT_TRUE(std::isfinite(d.Color[ch]));
            EXPECT_LE(d.Color[ch], 1.0f);
        }
    }
}

// The shading tables are read through a copy sized by the normals in use:
// new normals (a new gradient version, or an unknown one) must reach it.
TEST(CompositeKernel, ShadingFollowsTheNormalsInUse)
{
    // Version 0 is the unknown version. Version 7 is a known one that is later bumped to 8.
    for (const unsigned long long firstVersion : {0ull, 7ull}) {
        SCOPED_TRACE(firstVersion);
        KernelTestVolume<unsigned char> volume(4, 4, 4, 256);
        volume.fill([](int, int, int) { return 10; });
        volume.setOpacity(1.0f);
        volume.diffuse[0] = {1.0f, 0.5f, 0.5f, 0.25f};
        vtkNew<VolumeRayCastCompositeFunction> kernel;
        VolumeRayCastStaticInfo info = volume.info();
        info.GradientDataVersion = firstVersion;
        // All normals start at index 0, whose red diffuse entry is 1.
        EXPECT_NEAR(castRay(kernel, &info, Ray {{1, 1, 1}, {0, 1, 0}, 1}).Color[0], 1.0f,
                    kTolerance);

        // After every normal moves to index 3 (red entry 0.25), the cast must see the new table
        // entry. This holds whether the version stays 0 or changes.
        std::fill(volume.normals.begin(), volume.normals.end(), 3);
        info.GradientDataVersion = firstVersion == 0 ? 0 : firstVersion + 1;
        EXPECT_NEAR(castRay(kernel, &info, Ray {{1, 1, 1}, {0, 1, 0}, 1}).Color[0], 0.25f,
                    kTolerance);
    }
}

// Rays handed over together (two in flight at a time) come back exactly as
// cast one by one: long and short rays side by side, rays with nothing to
// cast among them, odd and even counts, every method combination.
TEST(VolumeRayCastCompositeFunction, RaysCastTogetherEqualRaysCastAlone)
{
    KernelTestVolume<unsigned short> volume = sphericalPhantom();
    VolumeRayCastStaticInfo info = volume.info();
    enum { Plain, AllMethods };
    // The plain and all-methods kernels are each prepared once. They are then used for every ray
    // count.
    for (const int methods : {Plain, AllMethods}) {
        vtkNew<VolumeRayCastCompositeFunction> kernel;
        prepareMethods(kernel);
        if (methods == AllMethods) {
            kernel->FocusContextOn();
            kernel->DitheringOn();
            kernel->MagicLampOn();
        }
        kernel->SpecificFunctionInitialize(nullptr, nullptr, &info, nullptr);
        for (const int count : {1, 2, 3, 16}) {
            SCOPED_TRACE(testing::Message() << "methods " << methods << ", " << count << " rays");
            std::vector<VolumeRayCastDynamicInfo> alone(count);
            for (int n = 0; n < count; ++n) {
                VolumeRayCastDynamicInfo& d = alone[n];
                // Each ray starts at a different x and y and climbs mostly along z. The rays
                // therefore cross different parts of the phantom.
                d.TransformedStart[0] = 6.0f + 1.7f * n;
                d.TransformedStart[1] = 8.0f + 0.9f * n;
                d.TransformedStart[2] = 0.5f;
                d.TransformedIncrement[0] = 0.05f;
                d.TransformedIncrement[1] = 0.03f;
                d.TransformedIncrement[2] = 0.5f;
                // Lengths from nothing to the whole volume.
                d.NumberOfStepsToTake = (n % 5 == 3) ? 0 : 10 + (n * 23) % 66;
                d.Color[0] = 0.7f; // overwritten, also for a ray with no steps
            }
            // The copy is taken before any casting, so both paths start from identical inputs.
            std::vector<VolumeRayCastDynamicInfo> together = alone;
            for (VolumeRayCastDynamicInfo& d : alone)
                kernel->CastRay(&d, &info);
            // CastRays takes the whole array at once. Each ray must match its one-by-one result
            // exactly, not just within a tolerance.
            kernel->CastRays(together.data(), count, &info);
            int shown = 0;
            for (int n = 0; n < count; ++n) {
                EXPECT_EQ(together[n].NumberOfStepsTaken, alone[n].NumberOfStepsTaken) << n;
                for (int ch = 0; ch < 4; ++ch)
                    EXPECT_EQ(together[n].Color[ch], alone[n].Color[ch]) << n << " " << ch;
                shown += alone[n].Color[3] > 0.05f;
            }
            // At least half the rays must be visibly opaque. This keeps the comparison from
            // passing on rays that are all nearly empty.
            EXPECT_GE(shown, count / 2);
        }
    }
}
