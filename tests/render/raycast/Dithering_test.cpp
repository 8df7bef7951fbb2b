// 3D Dithering: the mask's lattice, blocks and lines, bad build inputs, the
// kernel's switch and flags, and the decision table rows that depend on
// the mask.
#include "render/raycast/DitheringMask.h"
#include "render/raycast/VolumeRayCastCompositeFunction.h"
#include "tests/render/KernelTestVolume.h"

#include <gtest/gtest.h>

namespace {

DitheringMask buildMask(int n, float distance = 1.0f, float size = 1.0f, bool structure = true,
                        bool secondRow = true, bool secondRowStructure = false)
{
    const int dims[3] = {n, n, n};
    const float spacing[3] = {1, 1, 1};
    return DitheringMask::build(
        dims, spacing,
        DitheringMask::pattern(distance, size, structure, secondRow, secondRowStructure));
}

// Builds the scene's dithering mask for a volume of n^3 and switches it on.
void ditherScene(MethodScene& scene, int n, bool context)
{
    const int dims[3] = {n, n, n};
    const float spacing[3] = {1, 1, 1};
    scene.kernel->BuildDitheringStructure(dims, spacing, 1.0f, 1.0f, context, true, true, false);
    scene.kernel->DitheringOn();
}

} // namespace

TEST(DitheringMask, LatticeOfA256CubedVolume)
{
    const int dims[3] = {256, 256, 256};
    const float spacing[3] = {1, 1, 1};
    const DitheringMask::Lattice l = DitheringMask::lattice(dims, spacing, 1.0f, 1.0f);
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(l.blockSize[a], 7.0f);
        EXPECT_EQ(l.period[a], 24.0f);
    }

    const DitheringMask mask = buildMask(256);
    // First lattice: 11 blocks per axis at 3, 27, ..., 243, each p-4 .. p+3.
    for (int p = 3; p <= 243; p += 24) {
        SCOPED_TRACE(p);
        EXPECT_EQ(mask.at(std::max(0, p - 4), p, p), DitheringMask::Block);
        EXPECT_EQ(mask.at(p + 3, p, p), DitheringMask::Block);
        EXPECT_EQ(mask.at(p, p - 3, p + 3), DitheringMask::Block);
        // Just outside the block, on the lattice line through p.
        EXPECT_EQ(mask.at(p + 4, p, p), DitheringMask::Line);
        // Beside the block, off every line.
        EXPECT_EQ(mask.at(p + 4, p + 4, p), DitheringMask::Empty);
    }
    // Second lattice: blocks at 15, 39, ..., 255 (11 per axis).
    for (int p = 15; p <= 255; p += 24) {
        SCOPED_TRACE(p);
        EXPECT_EQ(mask.at(p, p, p), DitheringMask::Block);
        EXPECT_EQ(mask.at(p - 4, p, p), DitheringMask::Block);
        EXPECT_EQ(mask.at(p - 5, p, p), DitheringMask::Empty); // no second-lattice lines by default
    }
}

TEST(DitheringMask, SecondLatticeHasOneLineFewerThanBlocks)
{
    const DitheringMask mask = buildMask(256, 1.0f, 1.0f, true, true, true);
    // Lines through the second lattice's 10 positions 15 .. 231 ...
    EXPECT_EQ(mask.at(240, 231, 231), DitheringMask::Line);
    EXPECT_EQ(mask.at(15, 15, 5), DitheringMask::Line);
    // ... but not through its 11th block at 255.
    EXPECT_EQ(mask.at(255, 255, 255), DitheringMask::Block);
    EXPECT_EQ(mask.at(248, 255, 255), DitheringMask::Empty);
}

TEST(DitheringMask, FlagsSelectTheParts)
{
    const DitheringMask blocksOnly = buildMask(256, 1.0f, 1.0f, false, false, false);
    EXPECT_EQ(blocksOnly.at(3, 3, 3), DitheringMask::Block);
    EXPECT_EQ(blocksOnly.at(10, 3, 3), DitheringMask::Empty); // no line
    EXPECT_EQ(blocksOnly.at(15, 15, 15), DitheringMask::Empty); // no second lattice
}

TEST(DitheringMask, EarlierPartsWin)
{
    // Lines pass through their own block: the block's voxels stay blocks.
    const DitheringMask mask = buildMask(256);
    EXPECT_EQ(mask.at(28, 27, 27), DitheringMask::Block);
    EXPECT_EQ(mask.at(27, 27, 30), DitheringMask::Block);
    // The 8^3 mask of the kernel tests below.
    const DitheringMask small = buildMask(8);
    EXPECT_EQ(small.at(1, 1, 1), DitheringMask::Block);
    EXPECT_EQ(small.at(4, 1, 1), DitheringMask::Line);
    EXPECT_EQ(small.at(5, 5, 5), DitheringMask::Block);
    EXPECT_EQ(small.at(3, 3, 3), DitheringMask::Empty);
}

TEST(DitheringMask, AnisotropicSpacingGivesBlocksOfEqualPhysicalSize)
{
    const int dims[3] = {256, 256, 256};
    const float coarseZ[3] = {1, 1, 2};
    const DitheringMask::Lattice l = DitheringMask::lattice(dims, coarseZ, 1.0f, 1.0f);
    EXPECT_EQ(l.blockSize[0], 7.0f);
    EXPECT_EQ(l.blockSize[2], 3.0f);
    // Spacing below 1 is first scaled so its largest component is 1.
    const float fine[3] = {0.5f, 0.5f, 0.25f};
    const DitheringMask::Lattice f = DitheringMask::lattice(dims, fine, 1.0f, 1.0f);
    EXPECT_EQ(f.blockSize[0], 7.0f);
    EXPECT_EQ(f.blockSize[2], 14.0f);
}

TEST(DitheringMask, BuildingTwiceGivesTheSameMask)
{
    const DitheringMask a = buildMask(40, 0.5f, 1.5f, true, true, true);
    const DitheringMask b = buildMask(40, 0.5f, 1.5f, true, true, true);
    ASSERT_EQ(a.voxelCount(), 40u * 40u * 40u);
    EXPECT_TRUE(std::equal(a.data(), a.data() + a.voxelCount(), b.data()));
}

TEST(DitheringMask, DegenerateInputsGiveADefinedMask)
{
    const float unit[3] = {1, 1, 1};
    const DitheringMask::Pattern pattern;
    struct Case {
        int dims[3];
        float spacing[3];
        float distance, size;
        std::size_t voxels;
    };
    const Case cases[] = {
        {{0, 5, 5}, {1, 1, 1}, 1, 1, 0}, // no voxels at all
        {{-4, 5, 5}, {1, 1, 1}, 1, 1, 0},   {{1, 1, 1}, {1, 1, 1}, 1, 1, 1}, // h = 0: no levels
        {{3, 1, 2}, {1, 1, 1}, 1, 1, 6},    {{6, 6, 6}, {0, 0, 0}, 1, 1, 216}, // zero spacing
        {{6, 6, 6}, {-1, 2, 1}, 1, 1, 216}, {{6, 6, 6}, {1, 1, 1}, -2, 1, 216}, // zero period
        {{6, 6, 6}, {1, 1, 1}, 1, -5, 216}, // negative size
        {{6, 6, 6}, {1, 1, 1}, 0, 0, 216},  {{6, 6, 6}, {1, 1, 1}, 1e30f, 1e30f, 216}, // huge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dims[0] << "x" << c.dims[1] << "x" << c.dims[2]
                                          << " D " << c.distance << " Z " << c.size);
        DitheringMask::Pattern p = pattern;
        p.distance = c.distance;
        p.size = c.size;
        p.secondRowStructure = true;
        const DitheringMask mask = DitheringMask::build(c.dims, c.spacing, p);
        EXPECT_EQ(mask.voxelCount(), c.voxels);
        const DitheringMask::Lattice l =
            DitheringMask::lattice(c.dims, c.spacing, c.distance, c.size);
        for (int a = 0; a < 3; ++a) {
            EXPECT_GE(l.blockSize[a], 0.0f);
            EXPECT_GE(l.period[a], 1.0f);
        }
    }
    // A one-voxel volume gets a single block voxel at the lattice start.
    const int one[3] = {1, 1, 1};
    EXPECT_EQ(DitheringMask::build(one, unit, pattern).at(0, 0, 0), DitheringMask::Block);
}

TEST(Dithering, RefusesToSwitchOnWithoutAMask)
{
    vtkNew<VolumeRayCastCompositeFunction> kernel;
    WarningCatcher warnings;
    warnings.watch(kernel);
    kernel->DitheringOn();
    EXPECT_FALSE(kernel->GetDithering());
    EXPECT_TRUE(warnings.messages.empty()); // refused quietly

    const int dims[3] = {8, 8, 8};
    const float spacing[3] = {1, 1, 1};
    kernel->BuildDitheringStructure(dims, spacing, 1.0f, 1.0f, false, false, true, true);
    EXPECT_TRUE(kernel->GetMaskReady());
    ASSERT_NE(kernel->GetDitheringMask(), nullptr);
    EXPECT_FALSE(kernel->GetDitheringParameters().context);
    EXPECT_FALSE(kernel->GetDitheringParameters().structure);
    EXPECT_TRUE(kernel->GetDitheringParameters().secondRowStructure);
    kernel->DitheringOn();
    EXPECT_TRUE(kernel->GetDithering());
    kernel->DitheringOff();
    EXPECT_FALSE(kernel->GetDithering());
    EXPECT_TRUE(warnings.messages.empty());

    // Flags alone do not rebuild the mask.
    kernel->SetDitheringFlags(true, true, false, false);
    EXPECT_TRUE(kernel->GetDitheringParameters().context);
    EXPECT_FALSE(kernel->GetDitheringParameters().secondRow);
    EXPECT_EQ(kernel->GetDitheringMask()->at(4, 1, 1), DitheringMask::Empty); // built without lines
}

// The 8^3 mask: block [0,2]^3 around (1,1,1), lines through (1,1,1) out to
// 5, a second block [4,6]^3. Samples look along +y at the x ramp (S = 20/256),
// focus colour red at 0.5, context blue at q = 0.8, focus weights w = 1/16,
// red = 1 where Focus+Context is on.
TEST(Dithering, DecisionTableRows)
{
    const float sq = MethodScene::kS * 0.8f;
    const float fo = 0.5f * (1 - 0.0625f);
    struct Case {
        const char* row;
        bool focusContext, dithering, context;
        float p[3];
        float r, b, a;
    };
    const Case cases[] = {
        {"F+C alone", true, false, true, {3, 3, 3}, fo, sq * 0.0625f, fo + sq * 0.0625f},
        {"F+C, block", true, true, true, {2, 1, 1}, fo, sq * 0.0625f, fo + sq * 0.0625f},
        {"F+C, second block", true, true, false, {5, 5, 5}, fo, sq * 0.0625f, fo + sq * 0.0625f},
        {"F+C, empty, context", true, true, true, {3, 3, 3}, 0, sq, sq},
        {"F+C, empty, no context", true, true, false, {3, 3, 3}, 0, 0, 0},
        {"F+C, line", true, true, false, {4, 1, 1}, 0.1f, 0.1f, 0.1f},
        {"block", false, true, true, {2, 1, 1}, 0.5f, 0, 0.5f},
        {"empty, context", false, true, true, {3, 3, 3}, 0, sq, sq},
        {"empty, no context", false, true, false, {3, 3, 3}, 0, 0, 0},
        {"line", false, true, true, {4, 1, 1}, 0.1f, 0.1f, 0.1f},
        {"no method", false, false, true, {3, 3, 3}, 0.5f, 0, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        MethodScene scene(0.8f);
        const int dims[3] = {8, 8, 8};
        const float spacing[3] = {1, 1, 1};
        scene.kernel->BuildDitheringStructure(dims, spacing, 1.0f, 1.0f, c.context, true, true,
                                              false);
        if (c.dithering)
            scene.kernel->DitheringOn();
        if (c.focusContext)
            scene.kernel->FocusContextOn();
        const float center[3] = {c.p[0], c.p[1], c.p[2] + 1.0f};
        scene.kernel->SetFocusRegion(center, 2.0f);
        const VolumeRayCastDynamicInfo d = scene.sample(c.p[0], c.p[1], c.p[2]);
        EXPECT_NEAR(d.Color[0], c.r, 1e-6f);
        EXPECT_NEAR(d.Color[2], c.b, 1e-6f);
        EXPECT_NEAR(d.Color[3], c.a, 1e-6f);
    }
}

TEST(Dithering, LinesShowWithoutContextOpacity)
{
    MethodScene scene(0.0f);
    ditherScene(scene, 8, false);
    const VolumeRayCastDynamicInfo d = scene.sample(4, 1, 1);
    EXPECT_NEAR(d.Color[0], 0.1f, 1e-6f);
    EXPECT_NEAR(d.Color[1], 0.1f, 1e-6f);
    EXPECT_NEAR(d.Color[3], 0.1f, 1e-6f);
}

TEST(Dithering, AMaskOfOtherDimensionsIsNotApplied)
{
    MethodScene scene(0.8f);
    ditherScene(scene, 4, true);
    // (6, 6, 6) lies beyond the 4^3 mask; the sample is rendered plainly.
    const VolumeRayCastDynamicInfo d = scene.sample(6, 6, 6);
    EXPECT_NEAR(d.Color[0], 0.5f, 1e-6f);
    EXPECT_NEAR(d.Color[3], 0.5f, 1e-6f);
}
