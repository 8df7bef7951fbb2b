// Empty-space skipping: which blocks count as visible, and that skipping
// them leaves every ray exactly as it is without skipping.
#include "render/EmptySpaceMap.h"
#include "tests/render/KernelTestVolume.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The blocks (as x + 2y + 4z of a 2x2x2 map) that show a single voxel of
// value 200 in an otherwise empty 17^3 volume.
std::set<int> visibleBlocksAround(int x, int y, int z)
{
    KernelTestVolume<unsigned char> volume(17, 17, 17, 256);
    volume.samples[volume.index(x, y, z)] = 200;
    volume.opacity[200] = 0.5f;
    EmptySpaceMap map;
    EXPECT_TRUE(map.updateRanges(volume.samples.data(), VTK_UNSIGNED_CHAR, volume.dims, 0));
    map.classify(volume.opacity.data(), nullptr, 256, nullptr);
    const int* counts = map.blockCounts();
    EXPECT_EQ(counts[0], 2);
    std::set<int> visible;
    for (int b = 0; b < 8; ++b)
        if (map.visible()[b])
            visible.insert(b);
    return visible;
}

} // namespace

TEST(EmptySpaceMap, BlocksShowWhatTheirCellsRead)
{
    // Voxel 8 is the upper corner of cell 7 (block 0) and the lower corner
    // of cell 8 (block 1) on every axis.
    EXPECT_EQ(visibleBlocksAround(8, 8, 8), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(visibleBlocksAround(3, 3, 3), (std::set<int>{0}));
    EXPECT_EQ(visibleBlocksAround(3, 3, 12), (std::set<int>{4}));
    EXPECT_EQ(visibleBlocksAround(8, 3, 12), (std::set<int>{4, 5}));
    EXPECT_EQ(visibleBlocksAround(16, 16, 16), (std::set<int>{7}));
}

TEST(EmptySpaceMap, ContextOpacityAndLinesMakeBlocksVisible)
{
    KernelTestVolume<unsigned char> volume(17, 17, 17, 256);
    volume.samples[volume.index(3, 3, 3)] = 100;
    EmptySpaceMap map;
    ASSERT_TRUE(map.updateRanges(volume.samples.data(), VTK_UNSIGNED_CHAR, volume.dims, 0));

    map.classify(volume.opacity.data(), nullptr, 256, nullptr);
    EXPECT_EQ(std::count(map.visible(), map.visible() + 8, 1), 0);

    std::vector<float> context(256, 0.0f);
    context[100] = 0.3f;
    map.classify(volume.opacity.data(), context.data(), 256, nullptr);
    EXPECT_EQ(map.visible()[0], 1);
    EXPECT_EQ(std::count(map.visible(), map.visible() + 8, 1), 1);

    std::vector<unsigned char> mask(volume.samples.size(), 0);
    mask[volume.index(15, 9, 2)] = 2;
    const std::vector<unsigned char> lines = map.lineBlocks(mask.data());
    map.classify(volume.opacity.data(), nullptr, 256, &lines);
    EXPECT_EQ(map.visible()[1 + 2], 1);
    EXPECT_EQ(std::count(map.visible(), map.visible() + 8, 1), 1);
}

TEST(EmptySpaceMap, KeepsRangesOfAKnownVersionAndRebuildsOtherwise)
{
    KernelTestVolume<unsigned char> volume(17, 17, 17, 256);
    volume.opacity[200] = 0.5f;
    EmptySpaceMap map;
    ASSERT_TRUE(map.updateRanges(volume.samples.data(), VTK_UNSIGNED_CHAR, volume.dims, 7));
    volume.samples[volume.index(3, 3, 3)] = 200;
    // Same version: the samples are taken as unchanged.
    map.updateRanges(volume.samples.data(), VTK_UNSIGNED_CHAR, volume.dims, 7);
    map.classify(volume.opacity.data(), nullptr, 256, nullptr);
    EXPECT_EQ(map.visible()[0], 0);
    // A new version, or no version at all, reads them again.
    for (unsigned long long version : {8ull, 0ull}) {
        EmptySpaceMap other;
        other.updateRanges(volume.samples.data(), VTK_UNSIGNED_CHAR, volume.dims, 7);
        volume.samples[volume.index(3, 3, 3)] = 0;
        other.updateRanges(volume.samples.data(), VTK_UNSIGNED_CHAR, volume.dims, 7);
        volume.samples[volume.index(3, 3, 3)] = 200;
        other.updateRanges(volume.samples.data(), VTK_UNSIGNED_CHAR, volume.dims, version);
        other.classify(volume.opacity.data(), nullptr, 256, nullptr);
        EXPECT_EQ(other.visible()[0], 1) << version;
    }
}

TEST(EmptySpaceMap, RefusesVolumesWithoutCells)
{
    EmptySpaceMap map;
    const std::vector<unsigned char> samples(16, 0);
    const int thin[3] = {1, 4, 4};
    EXPECT_FALSE(map.updateRanges(samples.data(), VTK_UNSIGNED_CHAR, thin, 0));
    const int cube[3] = {2, 2, 2};
    EXPECT_FALSE(map.updateRanges(samples.data(), VTK_FLOAT, cube, 0));
    EXPECT_FALSE(map.updateRanges(nullptr, VTK_UNSIGNED_CHAR, cube, 0));
    EXPECT_EQ(map.visible(), nullptr);
}

// The kernel skips only where a prepared image has a map; a copy of the
// record is not prepared, so it casts every sample.
TEST(EmptySpaceMap, SkippingLeavesEveryRayUnchanged)
{
    KernelTestVolume<unsigned short> volume = sphericalPhantom();
    // Opaque only from the shell inwards: the thin outer shell and the space
    // around it are empty for the plain render.
    for (int i = 0; i < volume.arraySize; ++i)
        volume.opacity[i] = i < 1000 ? 0.0f : 0.2f;
    VolumeRayCastStaticInfo info = volume.info();
    const VolumeRayCastStaticInfo unprepared = info;

    enum { Plain, FocusContext, LinesOnly, Dithering, Lamp, All };
    for (int methods : {Plain, FocusContext, LinesOnly, Dithering, Lamp, All}) {
        SCOPED_TRACE(methods);
        vtkNew<VolumeRayCastCompositeFunction> kernel;
        prepareMethods(kernel);
        if (methods == FocusContext || methods == All)
            kernel->FocusContextOn();
        if (methods == LinesOnly || methods == Dithering || methods == All)
            kernel->DitheringOn();
        if (methods == LinesOnly)
            kernel->SetDitheringFlags(false, true, true, true);
        if (methods == Lamp || methods == All)
            kernel->MagicLampOn();
        kernel->SpecificFunctionInitialize(nullptr, nullptr, &info, nullptr);
        for (const bool backwards : {false, true})
            expectSameImage(castImage(kernel, &info, 1, backwards),
                            castImage(kernel, &unprepared, 1, backwards), 100);
    }
}

// A slab that starts one voxel past a block boundary: the block before it
// is empty, and the first cells of the next block already show the slab, so
// a jump that went a sample too far would lose them.
TEST(EmptySpaceMap, JumpsStopAtTheFirstSampleThatCanShow)
{
    for (const bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "along -z" : "along +z");
        KernelTestVolume<unsigned char> volume(40, 40, 40, 256);
        volume.fill([backwards](int, int, int z) { return (backwards ? z <= 23 : z >= 17) ? 200 : 0; });
        for (int i = 50; i < 256; ++i)
            volume.opacity[i] = 0.1f;
        VolumeRayCastStaticInfo info = volume.info();
        const VolumeRayCastStaticInfo unprepared = info;
        vtkNew<VolumeRayCastCompositeFunction> kernel;
        kernel->SpecificFunctionInitialize(nullptr, nullptr, &info, nullptr);
        expectSameImage(castImage(kernel, &info, 1, backwards), castImage(kernel, &unprepared, 1, backwards),
                        48 * 48);
    }
}
