// Gradients on demand: the voxels computed block by block, in any order and
// from several threads at once, are byte for byte the voxels of the
// whole-volume pass; only the blocks asked for are computed, each voxel
// once; a ready block knows its magnitude range.
#include "render/raycast/FusedGradientEstimator.h"
#include "render/raycast/GradientBlocks.h"
#include "volume/PhantomVolume.h"

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkSMPTools.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <random>
#include <vector>

namespace {

vtkSmartPointer<vtkImageData> phantom(int nx, int ny, int nz, int bits)
{
    PhantomVolume volume(nx, ny, nz, bits);
    volume.setSpacing(1.0, 0.75, 2.0);
    return volume.image();
}

vtkSmartPointer<vtkImageData> noise(int nx, int ny, int nz)
{
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(nx, ny, nz);
    image->AllocateScalars(VTK_UNSIGNED_SHORT, 1);
    auto* samples = static_cast<unsigned short*>(image->GetScalarPointer());
    std::mt19937 random(11);
    for (int i = 0; i < nx * ny * nz; ++i)
        samples[i] = (i / 40) % 3 == 0 ? 0 : static_cast<unsigned short>(random() % 4096);
    return image;
}

void update(FusedGradientEstimator* estimator, vtkImageData* image, bool onDemand)
{
    estimator->SetInputData(image);
    estimator->SetGradientMagnitudeScale(
        image->GetScalarType() == VTK_UNSIGNED_CHAR ? 255.0f / 256.0f : 255.0f / 4096.0f);
    estimator->SetComputeOnDemand(onDemand);
    estimator->Update();
}

struct Cell {
    int i, j, k;
};

// One cell of every cell block, in a shuffled order.
std::vector<Cell> cellOfEveryBlock(const int dims[3])
{
    std::vector<Cell> cells;
    const int step = 1 << GradientBlocks::kShift;
    for (int k = 0; k + 1 < dims[2]; k += step)
        for (int j = 0; j + 1 < dims[1]; j += step)
            for (int i = 0; i + 1 < dims[0]; i += step)
                cells.push_back({i + (k % 3 == 0 ? 0 : 1) * (i + 2 < dims[0]), j, k});
    std::shuffle(cells.begin(), cells.end(), std::mt19937(5));
    return cells;
}

} // namespace

TEST(GradientBlocks, BlocksComputedInAnyOrderEqualTheWholePass)
{
    const vtkSmartPointer<vtkImageData> images[] = {phantom(37, 29, 23, 8), phantom(26, 33, 19, 16),
                                                    noise(21, 18, 13), phantom(2, 5, 3, 8)};
    for (vtkImageData* image : images) {
        const int* dims = image->GetDimensions();
        SCOPED_TRACE(std::to_string(dims[0]) + "x" + std::to_string(dims[1]) + "x"
                     + std::to_string(dims[2]));
        vtkNew<FusedGradientEstimator> whole;
        vtkNew<FusedGradientEstimator> onDemand;
        update(whole, image, false);
        update(onDemand, image, true);
        ASSERT_EQ(whole->GetBlocksOnDemand(), nullptr);
        GradientBlocks* blocks = onDemand->GetBlocksOnDemand();
        ASSERT_NE(blocks, nullptr);

        const std::vector<Cell> cells = cellOfEveryBlock(dims);
        // Every block asked for twice, from as many threads as there are.
        vtkSMPTools::For(0, static_cast<vtkIdType>(2 * cells.size()), 1,
                         [&](vtkIdType first, vtkIdType last) {
                             for (vtkIdType n = first; n < last; ++n) {
                                 const Cell& c = cells[n % cells.size()];
                                 blocks->prepareCell(c.i, c.j, c.k);
                             }
                         });
        const size_t voxels = size_t(dims[0]) * dims[1] * dims[2];
        EXPECT_EQ(blocks->computedVoxels(), static_cast<long long>(voxels));
        // On demand the gradients lie in bricks.
        const BrickedGradients* bricks = blocks->bricks();
        ASSERT_NE(bricks, nullptr);
        int magnitudeMismatches = 0, normalMismatches = 0;
        for (int z = 0; z < dims[2]; ++z)
            for (int y = 0; y < dims[1]; ++y)
                for (int x = 0; x < dims[0]; ++x) {
                    const size_t flat = x + size_t(dims[0]) * (y + size_t(dims[1]) * z);
                    const std::int64_t bricked = bricks->index(x, y, z);
                    magnitudeMismatches +=
                        whole->GetGradientMagnitudes()[flat] != bricks->magnitudes()[bricked];
                    normalMismatches +=
                        whole->GetEncodedNormals()[flat] != bricks->normals()[bricked];
                }
        EXPECT_EQ(magnitudeMismatches, 0);
        EXPECT_EQ(normalMismatches, 0);
    }
}

// Voxel places in the bricks: every voxel of a volume whose sides are no
// multiple of the brick has a place of its own, inside the arrays; a
// cell's corners share a brick except on a brick's last row, column or
// slice, where readers must gather them one by one.
TEST(BrickedGradients, EveryVoxelHasItsOwnPlaceInsideTheArrays)
{
    const int dims[3] = {37, 17, 33};
    BrickedGradients bricks;
    bricks.allocate(dims);
    const std::int64_t capacity = std::int64_t(3 * 2 * 3) * 16 * 16 * 16;
    std::vector<char> taken(static_cast<size_t>(capacity), 0);
    int repeats = 0, outside = 0;
    for (int z = 0; z < dims[2]; ++z)
        for (int y = 0; y < dims[1]; ++y)
            for (int x = 0; x < dims[0]; ++x) {
                const std::int64_t i = bricks.index(x, y, z);
                if (i < 0 || i >= capacity) {
                    ++outside;
                    continue;
                }
                repeats += taken[static_cast<size_t>(i)]++ != 0;
            }
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(repeats, 0);
    // Inside one brick the corners are a row and a slice of the brick apart.
    EXPECT_EQ(bricks.index(4, 6, 8) + BrickedGradients::kDy, bricks.index(4, 7, 8));
    EXPECT_EQ(bricks.index(4, 6, 8) + BrickedGradients::kDz, bricks.index(4, 6, 9));
    EXPECT_TRUE(BrickedGradients::cellInsideOneBrick(14, 0, 30));
    EXPECT_FALSE(BrickedGradients::cellInsideOneBrick(15, 0, 0));
    EXPECT_FALSE(BrickedGradients::cellInsideOneBrick(0, 31, 0));
    EXPECT_FALSE(BrickedGradients::cellInsideOneBrick(0, 0, 15));
    // Reserved, not written: nothing of it is in memory, and it reads as 0.
    EXPECT_EQ(bricks.residentBytes(), 0u);
    EXPECT_EQ(bricks.normals()[bricks.index(36, 16, 32)], 0);
    bricks.magnitudes()[bricks.index(36, 16, 32)] = 7;
    EXPECT_GT(bricks.residentBytes(), 0u);
}

TEST(GradientBlocks, OnlyTheBlocksAskedForAreComputedAndEachKnowsItsRange)
{
    const vtkSmartPointer<vtkImageData> image = phantom(40, 40, 40, 8);
    vtkNew<FusedGradientEstimator> whole;
    vtkNew<FusedGradientEstimator> onDemand;
    update(whole, image, false);
    update(onDemand, image, true);
    GradientBlocks* blocks = onDemand->GetBlocksOnDemand();
    ASSERT_NE(blocks, nullptr);
    unsigned char low = 0, high = 0;
    const int block = blocks->cellBlockIndex(13, 21, 9);
    EXPECT_FALSE(blocks->cellRange(block, &low, &high));

    blocks->prepareCell(13, 21, 9);
    // The block of cells 12..15 reads voxels 12..16 per axis: voxel blocks
    // 3 and 4 along each axis, 8 blocks of 4^3.
    EXPECT_EQ(blocks->computedVoxels(), 8 * 64);
    ASSERT_TRUE(blocks->cellRange(block, &low, &high));
    unsigned char expectedLow = 255, expectedHigh = 0;
    for (int z = 8; z <= 12; ++z)
        for (int y = 20; y <= 24; ++y)
            for (int x = 12; x <= 16; ++x) {
                const unsigned char m = whole->GetGradientMagnitudes()[x + 40 * (y + 40 * z)];
                expectedLow = std::min(expectedLow, m);
                expectedHigh = std::max(expectedHigh, m);
            }
    EXPECT_EQ(low, expectedLow);
    EXPECT_EQ(high, expectedHigh);
    EXPECT_EQ(blocks->readyCount(), 1u);
    // Another cell of the same block computes nothing more.
    blocks->prepareCell(15, 20, 11);
    EXPECT_EQ(blocks->computedVoxels(), 8 * 64);
    EXPECT_FALSE(blocks->cellRange(blocks->cellBlockIndex(0, 0, 0), &low, &high));
}

TEST(GradientBlocks, EveryVoxelIsComputedOnceWhileManyThreadsAskForTheSameBlocks)
{
    const int dims[3] = {19, 14, 10};
    const size_t voxels = size_t(dims[0]) * dims[1] * dims[2];
    std::unique_ptr<std::atomic<int>[]> computed(new std::atomic<int>[voxels]);
    for (size_t v = 0; v < voxels; ++v)
        computed[v] = 0;
    std::vector<unsigned char> magnitudes(voxels, 7);
    GradientBlocks blocks;
    blocks.reset(dims, magnitudes.data(), 0, [&](const int lo[3], const int hi[3]) {
        for (int z = lo[2]; z < hi[2]; ++z)
            for (int y = lo[1]; y < hi[1]; ++y)
                for (int x = lo[0]; x < hi[0]; ++x)
                    ++computed[x + size_t(dims[0]) * (y + size_t(dims[1]) * z)];
    });
    vtkSMPTools::For(0, 4000, 1, [&](vtkIdType first, vtkIdType last) {
        for (vtkIdType n = first; n < last; ++n) {
            const int cell = static_cast<int>(n % 64);
            blocks.prepareCell(cell % 4 * 4, cell / 4 % 4 * 4, cell / 16 % 2 * 4);
        }
    });
    // Cell blocks 0..3 along x and y and 0..1 along z read every voxel
    // block (the last cell block along y and z is never asked for, but the
    // blocks asked for reach the last voxels): each voxel exactly once.
    for (size_t v = 0; v < voxels; ++v)
        ASSERT_EQ(computed[v], 1) << "voxel " << v;
    EXPECT_EQ(blocks.readyCount(), 32u);
}
