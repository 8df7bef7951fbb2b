// The shading tables the kernel reads per image: with white lights (all
// channels equal) one diffuse and one specular value per normal, otherwise
// all channels interleaved; either way the image equals the one cast from
// the six separate tables, to the bit.
#include "render/raycast/InterleavedShading.h"
#include "tests/render/KernelTestVolume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The phantom with shading tables that vary from normal to normal but not
// from channel to channel.
KernelTestVolume<unsigned short> greyLitPhantom()
{
    KernelTestVolume<unsigned short> volume = sphericalPhantom();
    const std::vector<float> diffuse = {0.25f, 0.5f, 0.75f, 0.9f};
    const std::vector<float> specular = {0.05f, 0.0f, 0.3f, 0.15f};
    for (int ch = 0; ch < 3; ++ch) {
        volume.diffuse[ch] = diffuse;
        volume.specular[ch] = specular;
    }
    return volume;
}

} // namespace

TEST(InterleavedShading, KeepsOneValuePerNormalOnlyWhenAllChannelsAgree)
{
    KernelTestVolume<unsigned short> volume = greyLitPhantom();
    InterleavedShading shading;
    ASSERT_TRUE(shading.update(volume.info()));
    ASSERT_NE(shading.greyTable(), nullptr);
    for (int n = 0; n < KernelTestVolume<unsigned short>::kNormals; ++n) {
        EXPECT_EQ(shading.greyTable()[2 * n], volume.diffuse[0][n]);
        EXPECT_EQ(shading.greyTable()[2 * n + 1], volume.specular[0][n]);
    }

    // One channel of one table a single step off: no grey table.
    for (std::vector<float>* table : {&volume.diffuse[1], &volume.specular[2]}) {
        const float kept = (*table)[3];
        (*table)[3] = std::nextafter(kept, 2.0f);
        ASSERT_TRUE(shading.update(volume.info()));
        EXPECT_EQ(shading.greyTable(), nullptr);
        EXPECT_NE(shading.table(), nullptr);
        (*table)[3] = kept;
    }
    ASSERT_TRUE(shading.update(volume.info()));
    EXPECT_NE(shading.greyTable(), nullptr);

    // A record without tables: neither.
    VolumeRayCastStaticInfo incomplete = volume.info();
    incomplete.GreenSpecularShadingTable = nullptr;
    EXPECT_FALSE(shading.update(incomplete));
    EXPECT_EQ(shading.greyTable(), nullptr);
    EXPECT_EQ(shading.table(), nullptr);
}

// A prepared image reads the grey or the interleaved table; a copy of the
// record is not prepared and reads the six tables one by one.
TEST(InterleavedShading, EveryTableGivesTheSameImage)
{
    for (const bool white : {true, false}) {
        SCOPED_TRACE(white ? "white lights" : "coloured lights");
        KernelTestVolume<unsigned short> volume = greyLitPhantom();
        if (!white)
            volume.diffuse[0] = {0.3f, 0.45f, 0.8f, 0.7f};
        VolumeRayCastStaticInfo info = volume.info();
        const VolumeRayCastStaticInfo unprepared = info;
        for (const bool methods : {false, true}) {
            SCOPED_TRACE(methods ? "all methods" : "plain");
            vtkNew<VolumeRayCastCompositeFunction> kernel;
            prepareMethods(kernel);
            if (methods) {
                kernel->FocusContextOn();
                kernel->DitheringOn();
                kernel->MagicLampOn();
            }
            kernel->SpecificFunctionInitialize(nullptr, nullptr, &info, nullptr);
            for (const bool backwards : {false, true})
                expectSameImage(castImage(kernel, &info, 1, backwards),
                                castImage(kernel, &unprepared, 1, backwards), 100);
        }
    }
}
