// Empty-space skipping: which blocks count as visible, and that skipping
// them leaves every ray exactly as it is without skipping.
#include "render/raycast/EmptySpaceMap.h"
#include "render/raycast/GradientBlocks.h"
#include "tests/render/KernelTestVolume.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

namespace {

EmptySpaceMap::Visibility visibility(const std::vector<float>& opacity,
                                     const std::vector<float>* context = nullptr,
                                     const std::vector<unsigned char>* lines = nullptr)
{
    EmptySpaceMap::Visibility v;
    v.opacity = opacity.data();
    v.arraySize = static_cast<int>(opacity.size());
    v.contextOpacity = context ? context->data() : nullptr;
    v.lines = lines;
    return v;
}

// The blocks (as x + 2y + 4z of a 2x2x2 map) that show a single voxel of
// value 200 in an otherwise empty 17^3 volume.
std::set<int> visibleBlocksAround(int x, int y, int z)
{
    KernelTestVolume<unsigned char> volume(17, 17, 17, 256);
    volume.samples[volume.index(x, y, z)] = 200;
    volume.opacity[200] = 0.5f;
    EmptySpaceMap map;
    EXPECT_TRUE(map.updateRanges(volume.samples.data(), VTK_UNSIGNED_CHAR, volume.dims, 0));
    map.classify(visibility(volume.opacity));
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
    EXPECT_EQ(visibleBlocksAround(8, 8, 8), (std::set<int> {0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(visibleBlocksAround(3, 3, 3), (std::set<int> {0}));
    EXPECT_EQ(visibleBlocksAround(3, 3, 12), (std::set<int> {4}));
    EXPECT_EQ(visibleBlocksAround(8, 3, 12), (std::set<int> {4, 5}));
    EXPECT_EQ(visibleBlocksAround(16, 16, 16), (std::set<int> {7}));
}

TEST(EmptySpaceMap, ContextOpacityAndLinesMakeBlocksVisible)
{
    KernelTestVolume<unsigned char> volume(17, 17, 17, 256);
    volume.samples[volume.index(3, 3, 3)] = 100;
    EmptySpaceMap map;
    ASSERT_TRUE(map.updateRanges(volume.samples.data(), VTK_UNSIGNED_CHAR, volume.dims, 0));

    map.classify(visibility(volume.opacity));
    EXPECT_EQ(std::count(map.visible(), map.visible() + 8, 1), 0);

    std::vector<float> context(256, 0.0f);
    context[100] = 0.3f;
    map.classify(visibility(volume.opacity, &context));
    EXPECT_EQ(map.visible()[0], 1);
    EXPECT_EQ(std::count(map.visible(), map.visible() + 8, 1), 1);

    std::vector<unsigned char> mask(volume.samples.size(), 0);
    mask[volume.index(15, 9, 2)] = 2;
    const std::vector<unsigned char> lines = map.lineBlocks(mask.data());
    map.classify(visibility(volume.opacity, nullptr, &lines));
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
    map.classify(visibility(volume.opacity));
    EXPECT_EQ(map.visible()[0], 0);
    // A new version, or no version at all, reads them again.
    for (unsigned long long version : {8ull, 0ull}) {
        EmptySpaceMap other;
        other.updateRanges(volume.samples.data(), VTK_UNSIGNED_CHAR, volume.dims, 7);
        volume.samples[volume.index(3, 3, 3)] = 0;
        other.updateRanges(volume.samples.data(), VTK_UNSIGNED_CHAR, volume.dims, 7);
        volume.samples[volume.index(3, 3, 3)] = 200;
        other.updateRanges(volume.samples.data(), VTK_UNSIGNED_CHAR, volume.dims, version);
        other.classify(visibility(volume.opacity));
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
        volume.fill(
            [backwards](int, int, int z) { return (backwards ? z <= 23 : z >= 17) ? 200 : 0; });
        for (int i = 50; i < 256; ++i)
            volume.opacity[i] = 0.1f;
        VolumeRayCastStaticInfo info = volume.info();
        const VolumeRayCastStaticInfo unprepared = info;
        vtkNew<VolumeRayCastCompositeFunction> kernel;
        kernel->SpecificFunctionInitialize(nullptr, nullptr, &info, nullptr);
        expectSameImage(castImage(kernel, &info, 1, backwards),
                        castImage(kernel, &unprepared, 1, backwards), 48 * 48);
    }
}

// An interpolated value can fall a rounding error below the smallest corner
// and truncate to one less, so a block shows wherever the opacity is positive
// from one below its smallest value to its largest. A rising opacity step can
// never tell; a band or a falling edge that ends just below the block can.
TEST(EmptySpaceMap, OpacityEndingOneBelowABlocksValuesStillShowsIt)
{
    // Every block holds the values 100 to 120.
    KernelTestVolume<unsigned char> volume(17, 17, 17, 256);
    volume.fill([](int x, int y, int z) { return 100 + (x + y + z) % 21; });
    EmptySpaceMap map;
    ASSERT_TRUE(map.updateRanges(volume.samples.data(), VTK_UNSIGNED_CHAR, volume.dims, 0));
    const struct {
        const char* what;
        int from, to; // positive opacity on from..to
        bool visible;
    } cases[] = {
        {"band ending one below", 90, 99, true},
        {"band ending two below", 90, 98, false},
        {"falling edge ending one below", 0, 99, true},
        {"falling edge ending two below", 0, 98, false},
        {"band starting one above", 121, 130, false},
        {"band inside", 110, 110, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> opacity(256, 0.0f);
        for (int i = c.from; i <= c.to; ++i)
            opacity[size_t(i)] = 0.3f;
        map.classify(visibility(opacity));
        EXPECT_EQ(std::count(map.visible(), map.visible() + 8, 1), c.visible ? 8 : 0);
    }
}

// A slab of one value under a band that ends one below it: inside the slab
// the interpolated value is that value up to rounding, and the cast must not
// lose what rounding down shows.
TEST(EmptySpaceMap, SkippingUnderABandEndingBelowASlabLeavesEveryRayUnchanged)
{
    KernelTestVolume<unsigned char> volume(40, 40, 40, 256);
    volume.fill([](int, int, int z) { return z >= 17 ? 200 : 0; });
    for (int i = 150; i < 200; ++i)
        volume.opacity[size_t(i)] = 0.1f;
    VolumeRayCastStaticInfo info = volume.info();
    const VolumeRayCastStaticInfo unprepared = info;
    vtkNew<VolumeRayCastCompositeFunction> kernel;
    kernel->SpecificFunctionInitialize(nullptr, nullptr, &info, nullptr);
    for (const bool backwards : {false, true})
        expectSameImage(castImage(kernel, &info, 1, backwards),
                        castImage(kernel, &unprepared, 1, backwards), 48 * 48 / 2);
}

// Everywhere opaque, but the gradient opacity is 0 for magnitude 0 and only
// the voxel at (3, 3, 12) has a gradient.
TEST(EmptySpaceMap, ZeroGradientOpacityHidesHomogeneousBlocks)
{
    KernelTestVolume<unsigned char> volume(17, 17, 17, 256);
    volume.fill([](int, int, int) { return 200; });
    volume.setOpacity(0.5f);
    volume.magnitudes[volume.index(3, 3, 12)] = 40;
    std::vector<float> gradientOpacity(256, 1.0f);
    gradientOpacity[0] = 0.0f;
    EmptySpaceMap map;
    ASSERT_TRUE(map.updateRanges(volume.samples.data(), VTK_UNSIGNED_CHAR, volume.dims, 0));
    map.updateGradientRanges(volume.magnitudes.data(), 0);
    auto visibleCount = [&map] { return std::count(map.visible(), map.visible() + 8, 1); };

    EmptySpaceMap::Visibility v = visibility(volume.opacity);
    v.gradientOpacity = gradientOpacity.data();
    map.classify(v);
    EXPECT_EQ(visibleCount(), 1);
    EXPECT_EQ(map.visible()[4], 1);

    // The context part gets no gradient opacity.
    std::vector<float> context(256, 0.3f);
    v.contextOpacity = context.data();
    map.classify(v);
    EXPECT_EQ(visibleCount(), 8);

    // A constant gradient opacity: 0 hides everything, anything else nothing.
    EmptySpaceMap::Visibility constant = visibility(volume.opacity);
    constant.gradientOpacityConstant = 0.0f;
    map.classify(constant);
    EXPECT_EQ(visibleCount(), 0);
    constant.gradientOpacityConstant = 0.2f;
    map.classify(constant);
    EXPECT_EQ(visibleCount(), 8);
}

// The phantom with gradient magnitudes from its own central differences and
// a gradient opacity that hides homogeneous tissue.
TEST(EmptySpaceMap, SkippingByGradientLeavesEveryRayUnchanged)
{
    KernelTestVolume<unsigned short> volume = sphericalPhantom();
    const int n = volume.dims[0];
    auto at = [&](int x, int y, int z) {
        return float(volume.samples[volume.index(std::clamp(x, 0, n - 1), std::clamp(y, 0, n - 1),
                                                 std::clamp(z, 0, n - 1))]);
    };
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float g[3] = {at(x + 1, y, z) - at(x - 1, y, z),
                                    at(x, y + 1, z) - at(x, y - 1, z),
                                    at(x, y, z + 1) - at(x, y, z - 1)};
                const float m = 0.5f * std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]) / 16.0f;
                volume.magnitudes[volume.index(x, y, z)] =
                    static_cast<unsigned char>(std::min(255.0f, m));
            }
    for (int i = 0; i < 256; ++i)
        volume.gradientOpacity[i] = i < 3 ? 0.0f : 1.0f;
    VolumeRayCastStaticInfo info = volume.info();
    info.GradientDataVersion = 5;
    const VolumeRayCastStaticInfo unprepared = info;
    for (const bool context : {false, true}) {
        SCOPED_TRACE(context ? "with context" : "focus only");
        vtkNew<VolumeRayCastCompositeFunction> kernel;
        prepareMethods(kernel);
        if (context)
            kernel->MagicLampOn();
        // Twice: the second image uses the ranges kept for version 5.
        for (int image = 0; image < 2; ++image) {
            kernel->SpecificFunctionInitialize(nullptr, nullptr, &info, nullptr);
            for (const bool backwards : {false, true})
                expectSameImage(castImage(kernel, &info, 1, backwards),
                                castImage(kernel, &unprepared, 1, backwards), 100);
        }
    }
}

// The radius of every hidden block is its chessboard distance (in blocks)
// to the nearest visible one, found by brute force.
TEST(EmptySpaceMap, EmptyRadiusIsTheChessboardDistanceToTheNearestVisibleBlock)
{
    // Blocks of 2 cells: 16 x 12 x 9 blocks.
    KernelTestVolume<unsigned char> volume(33, 25, 19, 256);
    volume.opacity[200] = 0.5f;
    std::mt19937 random(9);
    for (int n = 0; n < 6; ++n)
        volume.samples[volume.index(random() % 33, random() % 25, random() % 19)] = 200;
    EmptySpaceMap map(1);
    ASSERT_TRUE(map.updateRanges(volume.samples.data(), VTK_UNSIGNED_CHAR, volume.dims, 0));
    map.classify(visibility(volume.opacity));
    const int* counts = map.blockCounts();
    ASSERT_EQ(counts[0], 16);
    ASSERT_EQ(counts[2], 9);
    const unsigned char* visible = map.visible();
    const unsigned char* radius = map.emptyRadius();
    int mismatches = 0;
    for (int z = 0; z < counts[2]; ++z)
        for (int y = 0; y < counts[1]; ++y)
            for (int x = 0; x < counts[0]; ++x) {
                int nearest = EmptySpaceMap::kMaxRadius;
                for (int c = 0; c < counts[2]; ++c)
                    for (int b = 0; b < counts[1]; ++b)
                        for (int a = 0; a < counts[0]; ++a)
                            if (visible[a + counts[0] * (b + counts[1] * c)])
                                nearest = std::min(
                                    nearest,
                                    std::max({std::abs(a - x), std::abs(b - y), std::abs(c - z)}));
                mismatches += radius[x + counts[0] * (y + counts[1] * z)] != nearest;
            }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(std::count(visible, visible + 16 * 12 * 9, 1), 0);
}

// With gradients on demand nothing is computed to classify: a block whose
// samples and all around them hold one value has only zero gradients, so a
// gradient opacity of 0 at magnitude 0 hides it; a block whose gradients are
// not known yet stays visible until they are.
TEST(EmptySpaceMap, FlatBlocksHideWithoutGradientsComputed)
{
    KernelTestVolume<unsigned char> volume(33, 33, 33, 256);
    volume.fill([](int, int, int) { return 100; });
    volume.samples[volume.index(20, 20, 20)] = 150;
    volume.opacity[100] = volume.opacity[150] = 0.5f;
    std::vector<float> gradientOpacity(256, 1.0f);
    gradientOpacity[0] = 0.0f;
    int computed = 0;
    GradientBlocks blocks;
    blocks.reset(volume.dims, volume.magnitudes.data(), 0, [&](const int lo[3], const int hi[3]) {
        ++computed;
        for (int z = lo[2]; z < hi[2]; ++z)
            for (int y = lo[1]; y < hi[1]; ++y)
                for (int x = lo[0]; x < hi[0]; ++x)
                    volume.magnitudes[volume.index(x, y, z)] =
                        std::abs(x - 20) + std::abs(y - 20) + std::abs(z - 20) <= 1;
    });
    EmptySpaceMap map(GradientBlocks::kShift);
    ASSERT_TRUE(map.updateRanges(volume.samples.data(), VTK_UNSIGNED_CHAR, volume.dims, 0));
    map.useGradientBlocks(&blocks);
    EmptySpaceMap::Visibility v = visibility(volume.opacity);
    v.gradientOpacity = gradientOpacity.data();
    map.classify(v);
    EXPECT_EQ(computed, 0);
    auto visibleAt = [&](int i, int j, int k) {
        return map.visible()[blocks.cellBlockIndex(i, j, k)] != 0;
    };
    EXPECT_FALSE(visibleAt(9, 9, 9)); // flat, inside
    EXPECT_TRUE(visibleAt(1, 9, 9)); // at the border: one-sided gradients
    EXPECT_TRUE(visibleAt(19, 19, 19)); // around the odd voxel: not known yet
    EXPECT_TRUE(visibleAt(13, 20, 20)); // its neighbour's samples vary

    // Once known, the block next to the odd voxel whose magnitudes are all 0
    // hides too; the next classify sees the new block without being told.
    blocks.prepareCell(12, 20, 20);
    EXPECT_GT(computed, 0);
    map.classify(v);
    EXPECT_FALSE(visibleAt(13, 20, 20));
    EXPECT_TRUE(visibleAt(19, 19, 19));
    blocks.prepareCell(19, 19, 19);
    map.classify(v);
    EXPECT_TRUE(visibleAt(19, 19, 19));
}

// Gradients estimated again (a new volume of the same size, another scale)
// forget every block; a classification must not be kept because as many
// blocks happen to be ready as before.
TEST(EmptySpaceMap, GradientsEstimatedAgainAreClassifiedAgain)
{
    KernelTestVolume<unsigned char> volume(33, 33, 33, 256);
    volume.fill([](int, int, int) { return 100; });
    volume.samples[volume.index(20, 20, 20)] = 150;
    volume.opacity[100] = volume.opacity[150] = 0.5f;
    std::vector<float> gradientOpacity(256, 1.0f);
    gradientOpacity[0] = 0.0f;
    auto computer = [](const int*, const int*) {}; // every magnitude stays 0
    GradientBlocks blocks;
    blocks.reset(volume.dims, volume.magnitudes.data(), 0, computer);
    EmptySpaceMap map(GradientBlocks::kShift);
    ASSERT_TRUE(map.updateRanges(volume.samples.data(), VTK_UNSIGNED_CHAR, volume.dims, 0));
    map.useGradientBlocks(&blocks);
    EmptySpaceMap::Visibility v = visibility(volume.opacity);
    v.gradientOpacity = gradientOpacity.data();
    const int near = blocks.cellBlockIndex(13, 20, 20);
    blocks.prepareCell(13, 20, 20);
    map.classify(v);
    EXPECT_EQ(map.visible()[near], 0);

    blocks.reset(volume.dims, volume.magnitudes.data(), 0, computer);
    blocks.prepareCell(19, 19, 19);
    ASSERT_EQ(blocks.readyCount(), 1u);
    map.classify(v);
    EXPECT_EQ(map.visible()[near], 1) << "its gradients are not known any more";
}

// Cells passed on their corner values alone: every voxel holds base or
// base + 1 at random, so every block may show and only the corner check
// decides. A sample's interpolated value can round to just below its
// smallest corner, so a table visible only at base - 1 still shows there.
template <typename T>
void expectCornerCheckLeavesEveryRayUnchanged(int base, int arraySize)
{
    for (const int shown : {base - 1, base, base + 1}) {
        for (const bool context : {false, true}) {
            SCOPED_TRACE(testing::Message() << "visible index " << shown << " in the "
                                            << (context ? "context" : "focus"));
            KernelTestVolume<T> volume(40, 40, 40, arraySize);
            std::mt19937 random(shown);
            volume.fill([&](int, int, int) { return base + static_cast<int>(random() & 1); });
            if (!context)
                volume.opacity[shown] = 0.05f;
            VolumeRayCastStaticInfo info = volume.info();
            const VolumeRayCastStaticInfo unprepared = info;
            vtkNew<VolumeRayCastCompositeFunction> kernel;
            if (context) {
                vtkNew<vtkPiecewiseFunction> contextOpacity;
                contextOpacity->AddPoint(shown - 0.5, 0.0);
                contextOpacity->AddPoint(shown, 0.6);
                contextOpacity->AddPoint(shown + 0.5, 0.0);
                vtkNew<vtkColorTransferFunction> color;
                color->AddRGBPoint(0, 1, 0.5, 0.25);
                kernel->SetContextFunctions(color, contextOpacity);
                kernel->MagicLampOn();
            }
            kernel->SpecificFunctionInitialize(nullptr, nullptr, &info, nullptr);
            for (const bool backwards : {false, true}) {
                const Image image = castImage(kernel, &info, 1, backwards);
                expectSameImage(image, castImage(kernel, &unprepared, 1, backwards), 0);
                // The context of a faint noise is faint: any opacity counts.
                const long touched =
                    std::count_if(image.rays.begin(), image.rays.end(),
                                  [](const VolumeRayCastDynamicInfo& r) { return r.Color[3] > 0; });
                if (shown >= base) {
                    EXPECT_GT(touched, 48 * 48 / 2);
                }
            }
        }
    }
}

TEST(EmptySpaceMap, CellsPassedOnTheirCornersLeaveEveryRayUnchanged)
{
    expectCornerCheckLeavesEveryRayUnchanged<unsigned char>(100, 256);
    expectCornerCheckLeavesEveryRayUnchanged<unsigned short>(3000, 4096);
    expectCornerCheckLeavesEveryRayUnchanged<unsigned short>(40000, 65536);
}

// Index by index: focus opacity counts only when the focus can show at all,
// context opacity always; dithering lines show whatever the value.
TEST(EmptySpaceMap, ShowingBelowCountsTheIndicesASampleMayShowAt)
{
    std::vector<float> opacity(8, 0.0f);
    opacity[2] = 0.5f;
    std::vector<float> context(8, 0.0f);
    context[5] = 0.1f;
    KernelTestVolume<unsigned char> volume(17, 17, 17, 8);
    EmptySpaceMap map;
    ASSERT_TRUE(map.updateRanges(volume.samples.data(), VTK_UNSIGNED_CHAR, volume.dims, 0));
    EXPECT_EQ(map.showingBelow(), nullptr);

    map.classify(visibility(opacity, &context));
    ASSERT_NE(map.showingBelow(), nullptr);
    EXPECT_EQ(std::vector<int>(map.showingBelow(), map.showingBelow() + 9),
              (std::vector<int> {0, 0, 0, 1, 1, 1, 2, 2, 2}));

    EmptySpaceMap::Visibility noFocus = visibility(opacity, &context);
    noFocus.gradientOpacityConstant = 0.0f;
    map.classify(noFocus);
    EXPECT_EQ(std::vector<int>(map.showingBelow(), map.showingBelow() + 9),
              (std::vector<int> {0, 0, 0, 0, 0, 0, 1, 1, 1}));

    const std::vector<unsigned char> mask(volume.samples.size(), 0);
    const std::vector<unsigned char> lines = map.lineBlocks(mask.data());
    map.classify(visibility(opacity, nullptr, &lines));
    EXPECT_EQ(map.showingBelow(), nullptr);
}
