// Jumps across several empty blocks at once: the distance of every hidden
// block to the nearest visible one, and rays that cross long empty stretches
// in every direction coming out exactly as without skipping.
#include "render/raycast/EmptySpaceMap.h"
#include "tests/render/KernelTestVolume.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using BlockList = std::vector<std::array<int, 3>>;

// Radius the map should give block (x, y, z): the largest axis distance to
// the nearest of the visible blocks.
int chessboardDistance(const BlockList& visible, int x, int y, int z)
{
    int best = EmptySpaceMap::kMaxRadius;
    for (const auto& b : visible)
        best =
            std::min(best, std::max({std::abs(b[0] - x), std::abs(b[1] - y), std::abs(b[2] - z)}));
    return best;
}

} // namespace

// A volume of 7 blocks per axis with a voxel of value 200 inside each of
// the given blocks (not on their borders, so no neighbour block reads it).
KernelTestVolume<unsigned char> markedVolume(int shift, const BlockList& marked)
{
    const int block = 1 << shift;
    KernelTestVolume<unsigned char> volume(7 * block + 1, 7 * block + 1, 7 * block + 1, 256);
    for (const auto& b : marked)
        volume.samples[volume.index(block * b[0] + block / 2, block * b[1] + block / 2,
                                    block * b[2] + block / 2)] = 200;
    return volume;
}

// Classifies with opacity only at 200 (or nowhere) and checks every radius.
void expectRadii(EmptySpaceMap* map, KernelTestVolume<unsigned char>* volume,
                 const BlockList& visible)
{
    std::fill(volume->opacity.begin(), volume->opacity.end(), 0.0f);
    if (!visible.empty())
        volume->opacity[200] = 0.5f;
    EmptySpaceMap::Visibility v;
    v.opacity = volume->opacity.data();
    v.arraySize = volume->arraySize;
    map->classify(v);
    ASSERT_NE(map->emptyRadius(), nullptr);
    ASSERT_EQ(map->blockCounts()[0], 7);
    for (int z = 0; z < 7; ++z)
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x)
                ASSERT_EQ(map->emptyRadius()[x + 7 * (y + 7 * z)],
                          chessboardDistance(visible, x, y, z))
                    << "block " << x << " " << y << " " << z;
}

TEST(EmptySpaceJumps, RadiusIsTheDistanceToTheNearestVisibleBlock)
{
    const std::vector<BlockList> cases = {
        {{2, 3, 4}}, // one block
        {{0, 0, 0}, {6, 6, 6}}, // opposite corners
        {{1, 5, 2}, {5, 1, 5}, {3, 3, 3}}, // three, the nearest differs by region
    };
    for (const int shift : {2, 3})
        for (const BlockList& visible : cases) {
            SCOPED_TRACE(testing::Message()
                         << "shift " << shift << ", " << visible.size() << " visible");
            KernelTestVolume<unsigned char> volume = markedVolume(shift, visible);
            EmptySpaceMap map(shift);
            ASSERT_TRUE(map.updateRanges(volume.samples.data(), VTK_UNSIGNED_CHAR, volume.dims, 0));
            expectRadii(&map, &volume, visible);
        }
}

// The radii are kept while the visible blocks stay the same and follow
// them when they change.
TEST(EmptySpaceJumps, RadiusFollowsTheVisibleBlocksFromImageToImage)
{
    const BlockList marked = {{4, 1, 5}};
    KernelTestVolume<unsigned char> volume = markedVolume(2, marked);
    EmptySpaceMap map(2);
    ASSERT_TRUE(map.updateRanges(volume.samples.data(), VTK_UNSIGNED_CHAR, volume.dims, 0));
    for (const bool shown : {true, true, false, true}) {
        SCOPED_TRACE(shown);
        expectRadii(&map, &volume, shown ? marked : BlockList());
    }
}

TEST(EmptySpaceJumps, EverythingVisibleWithoutAnOpacityTable)
{
    KernelTestVolume<unsigned char> volume(17, 17, 17, 256);
    EmptySpaceMap map;
    ASSERT_TRUE(map.updateRanges(volume.samples.data(), VTK_UNSIGNED_CHAR, volume.dims, 0));
    map.classify(EmptySpaceMap::Visibility());
    EXPECT_EQ(std::count(map.emptyRadius(), map.emptyRadius() + 8, 0), 8);
}

// Rays in many directions and at several step lengths, forwards and
// backwards, over the whole n^3 volume, each cast with the kernel prepared
// for the image (skipping) and without (every sample evaluated); *shown
// counts the rays that meet something.
void expectEveryRayUnchanged(const KernelTestVolume<unsigned char>& volume, int* shown)
{
    const int n = volume.dims[0];
    VolumeRayCastStaticInfo info = volume.info();
    const VolumeRayCastStaticInfo unprepared = info;
    vtkNew<VolumeRayCastCompositeFunction> kernel;
    kernel->SpecificFunctionInitialize(nullptr, nullptr, &info, nullptr);

    const float directions[][3] = {{1, 0, 0},          {-1, 0, 0},
                                   {0.9f, 0.3f, 0.2f}, {-0.5f, -0.5f, -0.7f},
                                   {0.6f, 0.6f, 0.6f}, {0.05f, -0.02f, 1.0f},
                                   {-0.8f, 0.1f, 0.4f}};
    *shown = 0;
    for (const auto& direction : directions)
        for (const float step : {0.3f, 0.9f, 2.5f})
            for (int a = 0; a < 12; ++a)
                for (int b = 0; b < 12; ++b) {
                    VolumeRayCastDynamicInfo rays[2];
                    for (VolumeRayCastDynamicInfo& ray : rays) {
                        // Starts spread over the face the ray enters through
                        // (the one across its largest component).
                        const float spacing = 6.4f * static_cast<float>(n) / 80.0f;
                        const float across[3] = {2.0f + spacing * a, 2.0f + spacing * b,
                                                 1.0f + spacing * ((a + b) % 12)};
                        int main = 0;
                        for (int c = 1; c < 3; ++c)
                            if (std::abs(direction[c]) > std::abs(direction[main]))
                                main = c;
                        for (int c = 0; c < 3; ++c) {
                            ray.TransformedIncrement[c] = step * direction[c];
                            ray.TransformedStart[c] = c != main ? across[c]
                                : direction[c] > 0.0f           ? 0.5f
                                                                : n - 1.5f;
                        }
                        // As many steps as keep every sample inside the cells.
                        int steps = 0;
                        for (;; ++steps) {
                            bool inside = true;
                            for (int c = 0; c < 3; ++c) {
                                const float p =
                                    ray.TransformedStart[c] + steps * ray.TransformedIncrement[c];
                                inside = inside && p >= 0.0f && p < n - 1.0f;
                            }
                            if (!inside)
                                break;
                        }
                        ray.NumberOfStepsToTake = steps;
                    }
                    kernel->CastRay(&rays[0], &info);
                    kernel->CastRay(&rays[1], &unprepared);
                    ASSERT_EQ(rays[0].NumberOfStepsTaken, rays[1].NumberOfStepsTaken);
                    for (int ch = 0; ch < 4; ++ch)
                        ASSERT_EQ(rays[0].Color[ch], rays[1].Color[ch]) << "channel " << ch;
                    *shown += rays[0].Color[3] > 0.05f;
                }
}

// Small objects far apart in an 80^3 volume, one of them starting right
// after a block boundary; rays cross several empty blocks before and between
// them.
TEST(EmptySpaceJumps, LongJumpsLeaveEveryRayUnchanged)
{
    KernelTestVolume<unsigned char> volume(80, 80, 80, 256);
    volume.fill([](int x, int y, int z) {
        const bool cube = x >= 57 && x <= 60 && y >= 38 && y <= 44 && z >= 33 && z <= 46;
        const bool rod = x >= 10 && x <= 12 && y >= 12 && y <= 14;
        return cube ? 220 : (rod ? 150 : 0);
    });
    for (int i = 40; i < 256; ++i)
        volume.opacity[i] = 0.15f;
    int shown = 0;
    expectEveryRayUnchanged(volume, &shown);
    // Enough rays meet an object that a jump too far would have shown.
    EXPECT_GE(shown, 100);
}

// Single voxels scattered so that most blocks are visible but hold mostly
// transparent cells, some of the voxels on block borders; rays alternate
// between jumps, cells passed on their corners and samples.
TEST(EmptySpaceJumps, ScatteredVoxelsLeaveEveryRayUnchanged)
{
    const int n = 41;
    KernelTestVolume<unsigned char> volume(n, n, n, 256);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> place(0, n - 1);
    for (int v = 0; v < 600; ++v)
        volume.samples[volume.index(place(random), place(random), place(random))] = 230;
    for (int i = 120; i < 256; ++i)
        volume.opacity[i] = 0.4f;
    int shown = 0;
    expectEveryRayUnchanged(volume, &shown);
    EXPECT_GE(shown, 200);
}
