// Dimensions, spacing and companion names read from volume paths, and names
// composed so that the same rules read them back.
#include "volume/VolumeFileName.h"

#include "tests/support/TestFixtures.h"

#include <QFile>

#include <gtest/gtest.h>

#include <limits>

namespace {

// `dims` are compared only when `hasDimensions` is true. `spacing` is 1,1,1 wherever the name
// carries no usable spacing.
struct NameCase {
    const char* path;
    bool hasDimensions;
    int dims[3];
    const char* base;
    float spacing[3];
};

TEST(VolumeFileName, ReadsDimensionsSpacingAndCompanionBaseFromThePath)
{
    // Some cases trace the parsing rules. In "head__256x256x109" both underscores fall away from
    // the base. "64x64x64x2" takes the first three numbers and leaves an empty base. Upper-case
    // "X" or a trailing "8x8x" gives no match, and the base is then the whole path. A spacing of
    // two values or one non-number falls back to 1,1,1. ".RAW" is stripped as an extension, so its
    // spacing 2-2-2 is read.
    const NameCase cases[] = {
        {"/d/head_256x256x109.raw", true, {256, 256, 109}, "/d/head", {1, 1, 1}},
        {"/d/head_256x256x109_1-1-2.5.raw", true, {256, 256, 109}, "/d/head", {1, 1, 2.5f}},
        {"head__256x256x109_0.5-0.5-1.dat", true, {256, 256, 109}, "head", {0.5f, 0.5f, 1}},
        {"vol_8x8x8.raw", true, {8, 8, 8}, "vol", {1, 1, 1}},
        {"vol_8x8x.raw", false, {0, 0, 0}, "vol_8x8x.raw", {1, 1, 1}},
        {"64x64x64x2.raw", true, {64, 64, 64}, "", {1, 1, 1}},
        // only the file's own name counts: folders carry no dimensions or spacing
        {"/x/scans_32x32x32/head_64x64x64.raw",
         true,
         {64, 64, 64},
         "/x/scans_32x32x32/head",
         {1, 1, 1}},
        {"/x/study_2024-01-05/head_64x64x64_1-1-2.raw",
         true,
         {64, 64, 64},
         "/x/study_2024-01-05/head",
         {1, 1, 2}},
        {"/x/study_2024-01-05/head_64x64x64.raw",
         true,
         {64, 64, 64},
         "/x/study_2024-01-05/head",
         {1, 1, 1}},
        {"/x/data_32x32x32/head.raw", false, {0, 0, 0}, "/x/data_32x32x32/head.raw", {1, 1, 1}},
        {"/x/a_1-2-3/b_4x4x4.raw", true, {4, 4, 4}, "/x/a_1-2-3/b", {1, 1, 1}},
        {"head_256x256x109_1-1.raw", true, {256, 256, 109}, "head", {1, 1, 1}},
        {"head_256x256x109_1-a-2.raw", true, {256, 256, 109}, "head", {1, 1, 1}},
        {"head_256X256X109.raw", false, {0, 0, 0}, "head_256X256X109.raw", {1, 1, 1}},
        // a spacing before the dimensions is not found
        {"head_1-1-2_256x256x109.raw", true, {256, 256, 109}, "head_1-1-2", {1, 1, 1}},
        {"head_256x256x109_2-2-2.RAW", true, {256, 256, 109}, "head", {2, 2, 2}},
        // ".Raw" is no extension to strip, so "2.Raw" is no number
        {"head_256x256x109_2-2-2.Raw", true, {256, 256, 109}, "head", {1, 1, 1}},
        // too large for an int: reads as 0, which the reader refuses
        {"big_99999999999x2x2.raw", true, {0, 2, 2}, "big", {1, 1, 1}},
        // a zero spacing would make the volume degenerate: counts as none
        {"flat_4x4x4_0-1-1.raw", true, {4, 4, 4}, "flat", {1, 1, 1}},
        {"", false, {0, 0, 0}, "", {1, 1, 1}},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.path);
        const VolumeFileName name(QString::fromUtf8(c.path));
        EXPECT_EQ(name.hasDimensions(), c.hasDimensions);
        if (c.hasDimensions) {
            EXPECT_EQ(name.dimensions()[0], c.dims[0]);
            EXPECT_EQ(name.dimensions()[1], c.dims[1]);
            EXPECT_EQ(name.dimensions()[2], c.dims[2]);
        }
        // Without a dimensions match the companion base is the full path, extension included.
        EXPECT_EQ(name.companionBase(), QString::fromUtf8(c.base));
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_FLOAT_EQ(name.spacing()[axis], c.spacing[axis]) << "axis " << axis;
    }
}

// Companions are the base plus ".TFF", ".GOF" or ".FCF". With no dimensions in the name, the
// suffix is appended to the whole file name, ".raw" and all.
TEST(VolumeFileName, CompanionNamesUseUpperCaseSuffixes)
{
    const VolumeFileName named("/scans/head_256x256x109_1-1-2.5.raw");
    EXPECT_EQ(named.transferFunctionFile(), "/scans/head.TFF");
    EXPECT_EQ(named.gradientFile(), "/scans/head.GOF");
    EXPECT_EQ(named.focusContextFile(), "/scans/head.FCF");

    const VolumeFileName unnamed("/scans/vol_8x8x.raw");
    EXPECT_EQ(unnamed.transferFunctionFile(), "/scans/vol_8x8x.raw.TFF");
}

// getDimensions returns false and leaves the caller's array untouched when there is no match, and
// overwrites it when there is one. getSpacing writes the parsed 0.25 and 4 over the preset 5s.
TEST(VolumeFileName, GettersLeaveTheCallersDimensionsAloneWithoutAMatch)
{
    int dims[3] = {7, 8, 9};
    EXPECT_FALSE(VolumeFileName("noDims.raw").getDimensions(dims));
    EXPECT_EQ(dims[0], 7);
    EXPECT_EQ(dims[2], 9);
    EXPECT_TRUE(VolumeFileName("a_1x2x3.raw").getDimensions(dims));
    EXPECT_EQ(dims[0], 1);
    EXPECT_EQ(dims[2], 3);

    float spacing[3] = {5, 5, 5};
    VolumeFileName("a_1x2x3_0.25-4-1.dat").getSpacing(spacing);
    EXPECT_FLOAT_EQ(spacing[0], 0.25f);
    EXPECT_FLOAT_EQ(spacing[1], 4.0f);
}

// The bit depth chooses the extension: 8 gives ".raw" and 16 gives ".dat". A spacing of all ones
// is left out of the name. Spacings are written in short plain decimals, such as 0.000001 and
// 1000000, never in exponent form. Parsing each composed name under "/out/" must give back the
// same dimensions, spacing and "/out/phantom" base.
TEST(VolumeFileName, ComposedNamesReadBackToTheSameDimensionsAndSpacing)
{
    struct Case {
        int dims[3];
        double spacing[3];
        int bits;
        const char* expected;
    };
    const Case cases[] = {
        {{256, 256, 256}, {1, 1, 1}, 8, "phantom_256x256x256.raw"},
        {{128, 64, 32}, {1, 1, 1}, 16, "phantom_128x64x32.dat"},
        {{8, 8, 8}, {0.5, 0.5, 1}, 16, "phantom_8x8x8_0.5-0.5-1.dat"},
        {{8, 8, 8}, {1, 1, 2.5}, 8, "phantom_8x8x8_1-1-2.5.raw"},
        {{8, 8, 8}, {0.000001, 1000000, 3}, 8, "phantom_8x8x8_0.000001-1000000-3.raw"},
    };
    for (const Case& c : cases) {
        const QString name = VolumeFileName::compose("phantom", c.dims, c.spacing, c.bits);
        EXPECT_EQ(name, c.expected);
        const VolumeFileName parsed("/out/" + name);
        ASSERT_TRUE(parsed.hasDimensions());
        EXPECT_EQ(parsed.companionBase(), "/out/phantom");
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(parsed.dimensions()[axis], c.dims[axis]);
            EXPECT_FLOAT_EQ(parsed.spacing()[axis], float(c.spacing[axis]));
        }
    }
}

// Zero, negative, infinite and NaN spacings yield an empty name, and so do values outside the
// range the previous test accepts: 1e-7 is below 0.000001 and 2e6 is above 1000000.
TEST(VolumeFileName, ComposeRefusesSpacingsNoNameCanCarry)
{
    const int dims[3] = {4, 4, 4};
    const double inf = std::numeric_limits<double>::infinity();
    const double bad[][3] = {{0, 1, 1},   {1, -2, 1},
                             {1, 1, inf}, {1e-7, 1, 1},
                             {1, 2e6, 1}, {std::numeric_limits<double>::quiet_NaN(), 1, 1}};
    for (const auto& spacing : bad)
        EXPECT_TRUE(VolumeFileName::compose("p", dims, spacing, 8).isEmpty());
}

TEST(VolumeFileName, LocateCompanionFallsBackToALowerCaseSuffix)
{
    velmora::test::ScratchDir dir;
    // A failed ASSERT inside this lambda returns from the lambda only, so the test carries on and
    // reports the failure.
    auto touch = [&](const char* name) {
        QFile file(dir.path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    touch("lower.tff");
    touch("both.GOF");
    touch("both.gof");

    // The upper-case companion wins when it exists, the lower-case one is the fallback, and with
    // neither present the requested upper-case path comes back unchanged.
    EXPECT_EQ(VolumeFileName::locateCompanion(dir.path("lower.TFF")), dir.path("lower.tff"));
    EXPECT_EQ(VolumeFileName::locateCompanion(dir.path("both.GOF")), dir.path("both.GOF"));
    EXPECT_EQ(VolumeFileName::locateCompanion(dir.path("none.FCF")), dir.path("none.FCF"));
}

} // namespace
