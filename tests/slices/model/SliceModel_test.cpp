// Window and level: the grey ramp and its ends, the CT presets placed on a
// volume's own samples by the CT presets' rule, and the crosshair's limits.
#include "slices/model/Crosshair.h"
#include "slices/model/GreyMapping.h"
#include "slices/model/WindowPresets.h"

#include <gtest/gtest.h>

namespace slices = velmora::slices;

namespace {

// Each grey follows clamp((v - (L - W/2)) / W, 0, 1) times 255 with halves rounded up; for
// example, W 400 L 1064 starts the ramp at 864, so sample 1065 gives 201 / 400 = 0.5025, times 255
// is 128.1, which rounds to 128.
TEST(GreyMapping, RampsFromBlackToWhiteAcrossTheWindow)
{
    struct Case {
        double window, level, sample;
        int grey;
    };
    const Case cases[] = {
        {100, 50, 0, 0},
        {100, 50, -10, 0},
        {100, 50, 100, 255},
        {100, 50, 1e6, 255},
        {100, 50, 50, 128}, // 127.5, rounded up
        {100, 50, 25, 64}, // 63.75
        {400, 1064, 864, 0},
        {400, 1064, 1264, 255},
        {400, 1064, 1065, 128},
        {1, 10, 9, 0},
        {1, 10, 11, 255},
        {0, 10, 11, 255}, // a window of 0 is a threshold, never a division by
                          // 0
        {-5, 10, 9, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(slices::GreyMapping(c.window, c.level).grey(c.sample), c.grey)
            << "W " << c.window << " L " << c.level << " v " << c.sample;
    // The entries checked equal grey() of their own index under the same mapping: 0 gives 0, 50
    // gives 128, and 255 lies above the window's top of 100, so it gives 255.
    const std::vector<unsigned char> table = slices::GreyMapping(100, 50).table(256);
    ASSERT_EQ(table.size(), 256u);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[50], 128);
    EXPECT_EQ(table[255], 255);
}

// Looks a preset up by name with a linear scan; on no match it records a failure but still returns
// the first preset, so the caller holds a usable reference and the test runs on.
const slices::WindowPreset& preset(const char* name)
{
    for (const slices::WindowPreset& p : slices::ctWindowPresets())
        if (p.name == QLatin1String(name))
            return p;
    ADD_FAILURE() << "no preset " << name;
    return slices::ctWindowPresets().front();
}

// Each expected level is the Hounsfield level plus 1024, e.g. soft tissue 40 + 1024 = 1064, and
// the windows are unchanged; the first PresetVolume field varies with the largest sample (256 /
// 4096 = 0.0625) while the expected values stay fixed.
TEST(WindowPresets, SixteenBitCtSamplesShiftTheHounsfieldLevelsBy1024)
{
    // 16-bit CT samples (HU + 1024) whatever the largest sample: the axis
    // differs, the samples do not.
    for (int largest : {4096, 2000, 65535}) {
        const velmora::presets::PresetVolume volume {256.0 / largest, 4096, nullptr};
        struct Case {
            const char* name;
            double window, level;
        };
        for (const Case& c : {Case {"Lung", 1500, 424}, Case {"Soft tissue", 400, 1064},
                              Case {"Bone", 1800, 1424}, Case {"Brain", 80, 1064}}) {
            const slices::GreyMapping mapping = slices::mappingFor(preset(c.name), volume);
            EXPECT_NEAR(mapping.window(), c.window, 1e-9) << c.name << " " << largest;
            EXPECT_NEAR(mapping.level(), c.level, 1e-9) << c.name << " " << largest;
        }
    }
}

// Window and level here are the 16-bit values divided by 16: brain 80 / 16 = 5 and 1064 / 16 =
// 66.5.
TEST(WindowPresets, EightBitVolumesTakeTheCtPresetsAxisAsWritten)
{
    // One axis unit per 16 CT samples, as the transfer function presets stand.
    const velmora::presets::PresetVolume volume {1.0, 256, nullptr};
    const slices::GreyMapping brain = slices::mappingFor(preset("Brain"), volume);
    EXPECT_NEAR(brain.window(), 5.0, 1e-9);
    EXPECT_NEAR(brain.level(), 66.5, 1e-9);
}

// The centre is each dimension halved, rounded down (10 to 5, 7 to 3, 1 to 0), and the level is
// half the window; the layout set beforehand survives startAt.
TEST(Crosshair, StartsAtTheCentreAndStaysInsideTheVolume)
{
    const int dimensions[3] = {10, 7, 1};
    SliceSettings settings;
    settings.layout = ViewLayout::ThreeDAndSlices;
    slices::startAt(&settings, dimensions, 4096);
    EXPECT_EQ(settings.crosshair[0], 5);
    EXPECT_EQ(settings.crosshair[1], 3);
    EXPECT_EQ(settings.crosshair[2], 0);
    EXPECT_EQ(settings.window, 4096);
    EXPECT_EQ(settings.level, 2048);
    EXPECT_EQ(settings.layout, ViewLayout::ThreeDAndSlices);

    // moveToSlice clamps to the volume: 42 becomes 9 (10 slices), -3 becomes 0, and axial 1
    // becomes 0 because z has a single slice.
    slices::moveToSlice(&settings, SliceOrientation::Sagittal, 42, dimensions);
    EXPECT_EQ(settings.crosshair[0], 9);
    EXPECT_EQ(slices::sliceIndex(settings, SliceOrientation::Sagittal), 9);
    slices::moveToSlice(&settings, SliceOrientation::Coronal, -3, dimensions);
    EXPECT_EQ(slices::sliceIndex(settings, SliceOrientation::Coronal), 0);
    slices::moveToSlice(&settings, SliceOrientation::Axial, 1, dimensions);
    EXPECT_EQ(slices::sliceIndex(settings, SliceOrientation::Axial), 0);
}

TEST(SliceOrientation, EdgesAreLabelledInTheScannersOrder)
{
    // x towards the patient's left, y towards the back, z towards the head.
    struct Case {
        SliceOrientation orientation;
        const char* leftRightBottomTop;
    };
    for (const Case& c :
         {Case {SliceOrientation::Axial, "RLAP"}, Case {SliceOrientation::Coronal, "RLIS"},
          Case {SliceOrientation::Sagittal, "APIS"}}) {
        const EdgeLabels labels = slices::edgeLabelsOf(c.orientation);
        // Built in left, right, bottom, top order, so it compares directly with strings such as
        // "RLAP".
        const std::string got {labels.left, labels.right, labels.bottom, labels.top};
        EXPECT_EQ(got, c.leftRightBottomTop) << slices::nameOf(c.orientation).toStdString();
    }
}

TEST(SliceOrientation, CommandLineNamesInAnyCase)
{
    EXPECT_EQ(slices::orientationNamed(QStringLiteral("Axial")), SliceOrientation::Axial);
    EXPECT_EQ(slices::orientationNamed(QStringLiteral("coronal")), SliceOrientation::Coronal);
    EXPECT_EQ(slices::orientationNamed(QStringLiteral("SAGITTAL")), SliceOrientation::Sagittal);
    // A name that is not one of the three orientations yields an empty result rather than a
    // default orientation.
    EXPECT_FALSE(slices::orientationNamed(QStringLiteral("transverse")));
}

} // namespace
