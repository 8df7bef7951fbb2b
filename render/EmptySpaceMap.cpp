/*
 * Builds a minimum and maximum sample value per block of a volume, then for each image turns them
 * into one visible flag per block. updateRanges reuses the cached ranges by version and pointer,
 * and otherwise calls buildRanges, which sizes the block grid and runs fill in parallel. classify
 * can run many times on one set of ranges: it tests each block's range against prefix counts of
 * the opacity tables. lineBlocks supplies an optional mask of blocks that are kept no matter what.
 */
#include "render/EmptySpaceMap.h"

#include <vtkSMPTools.h>
#include <vtkType.h>

#include <algorithm>
#include <limits>

namespace {

constexpr int kBlock = 1 << EmptySpaceMap::kShift;

} // namespace

bool EmptySpaceMap::updateRanges(const void* samples, int scalarType, const int dims[3],
                                 unsigned long long version)
{
    // Every identity field must match, including dims against the dims_ stored by the last build;
    // a failed build zeroes dims_, so it is never reported as cached ranges.
    const bool same = version != 0 && version == version_ && samples == samples_ &&
                      scalarType == scalarType_ && std::equal(dims, dims + 3, dims_);
    if (same)
        return hasRanges();
    samples_ = samples;
    scalarType_ = scalarType;
    version_ = version;
    return buildRanges(samples, scalarType, dims);
}

bool EmptySpaceMap::buildRanges(const void* samples, int scalarType, const int dims[3])
{
    // Old ranges are dropped first, so every early return below leaves hasRanges false and
    // visible() null.
    minimum_.clear();
    maximum_.clear();
    visible_.clear();
    std::fill(dims_, dims_ + 3, 0);
    const bool supported = scalarType == VTK_UNSIGNED_CHAR || scalarType == VTK_UNSIGNED_SHORT;
    if (!samples || !supported || dims[0] < 2 || dims[1] < 2 || dims[2] < 2)
        return false;
    for (int a = 0; a < 3; ++a) {
        dims_[a] = dims[a];
        // Rounds up over cells (dims-1): 17 voxels have 16 cells and give 2 blocks, while 18
        // voxels have 17 cells and give 3, the last holding one cell.
        blocks_[a] = (dims[a] - 1 + kBlock - 1) / kBlock; // blocks of cells, not voxels
    }
    const std::size_t count = static_cast<std::size_t>(blocks_[0]) * blocks_[1] * blocks_[2];
    minimum_.resize(count);
    maximum_.resize(count);
    if (scalarType == VTK_UNSIGNED_CHAR)
        fill(static_cast<const unsigned char*>(samples));
    else
        fill(static_cast<const unsigned short*>(samples));
    return true;
}

// Each block's range covers the voxels its cells read: 9 per axis, the
// last one shared with the next block. A slab of blocks per task, so tasks
// never write the same block.
template <typename T>
void EmptySpaceMap::fill(const T* samples)
{
    const int nx = dims_[0], ny = dims_[1];
    const int bx = blocks_[0], by = blocks_[1];
    auto first = [](int b) { return b * kBlock; };
    // The upper bound takes in the next block's first voxel but stops at the volume's last: with
    // 18 voxels, block 1 reads 8..16 and block 2 reads 16..17.
    auto last = [this](int b, int axis) { return std::min(b * kBlock + kBlock, dims_[axis] - 1); };
    // Runs in parallel over layers of blocks along z; the lo/hi buffers belong to one task and are
    // reset for each row of blocks.
    vtkSMPTools::For(0, blocks_[2], [&](vtkIdType firstSlab, vtkIdType lastSlab) {
        std::vector<T> lo(bx), hi(bx);
        for (int bz = static_cast<int>(firstSlab); bz < lastSlab; ++bz)
            for (int yb = 0; yb < by; ++yb) {
                std::fill(lo.begin(), lo.end(), std::numeric_limits<T>::max());
                std::fill(hi.begin(), hi.end(), T(0));
                for (int z = first(bz); z <= last(bz, 2); ++z)
                    for (int y = first(yb); y <= last(yb, 1); ++y) {
                        // The voxel index is x + nx*(y + ny*z), computed in size_t so large
                        // volumes do not overflow int.
                        const T* row = samples + static_cast<std::size_t>(nx) *
                                                     (y + static_cast<std::size_t>(ny) * z);
                        for (int xb = 0; xb < bx; ++xb)
                            for (int x = first(xb); x <= last(xb, 0); ++x) {
                                lo[xb] = std::min(lo[xb], row[x]);
                                hi[xb] = std::max(hi[xb], row[x]);
                            }
                    }
                // Uses the same layout as blockIndex: xb + bx*(yb + by*bz).
                const std::size_t base = static_cast<std::size_t>(bx) * (yb + static_cast<std::size_t>(by) * bz);
                for (int xb = 0; xb < bx; ++xb) {
                    minimum_[base + xb] = lo[xb];
                    maximum_[base + xb] = hi[xb];
                }
            }
    });
}

std::vector<unsigned char> EmptySpaceMap::lineBlocks(const unsigned char* mask) const
{
    std::vector<unsigned char> lines(minimum_.size(), 0);
    if (!mask)
        return lines;
    const int nx = dims_[0], ny = dims_[1];
    // Only cell origins are scanned (each index below the last voxel), matching a block grid built
    // over cells; with no ranges dims_ is zero and the loops do not run.
    for (int k = 0; k + 1 < dims_[2]; ++k)
        for (int j = 0; j + 1 < ny; ++j) {
            const unsigned char* row =
                mask + static_cast<std::size_t>(nx) * (j + static_cast<std::size_t>(ny) * k);
            // A mask value of 2 marks a line voxel, and it flags the block holding that cell.
            for (int i = 0; i + 1 < nx; ++i)
                if (row[i] == 2)
                    lines[blockIndex(i, j, k, blocks_)] = 1;
        }
    return lines;
}

void EmptySpaceMap::classify(const float* opacity, const float* contextOpacity, int arraySize,
                             const std::vector<unsigned char>* lines)
{
    // Every block starts visible, so without an opacity table no block is skipped.
    visible_.assign(minimum_.size(), 1);
    if (!opacity || arraySize <= 0)
        return;
    // Prefix counts of the scalar indices at which a sample can show.
    std::vector<int> shows(static_cast<std::size_t>(arraySize) + 1, 0);
    for (int i = 0; i < arraySize; ++i) {
        const bool any = opacity[i] > 0.0f || (contextOpacity && contextOpacity[i] > 0.0f);
        shows[i + 1] = shows[i] + (any ? 1 : 0);
    }
    // A line mask of another size is ignored rather than indexed.
    const bool useLines = lines && lines->size() == visible_.size();
    for (std::size_t b = 0; b < visible_.size(); ++b) {
        // One index of slack each way: a position rounded a hair outside its
        // cell interpolates a little beyond the corners' range.
        const int lo = std::clamp(static_cast<int>(minimum_[b]) - 1, 0, arraySize - 1);
        const int hi = std::clamp(static_cast<int>(maximum_[b]) + 1, 0, arraySize - 1);
        // shows[hi+1] - shows[lo] counts the showing indices in lo..hi: a block with the range
        // 10..20 tests indices 9 to 21.
        const bool showsSomething = shows[hi + 1] - shows[lo] > 0;
        visible_[b] = (showsSomething || (useLines && (*lines)[b])) ? 1 : 0;
    }
}
