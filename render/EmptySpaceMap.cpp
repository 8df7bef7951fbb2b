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
    minimum_.clear();
    maximum_.clear();
    visible_.clear();
    std::fill(dims_, dims_ + 3, 0);
    const bool supported = scalarType == VTK_UNSIGNED_CHAR || scalarType == VTK_UNSIGNED_SHORT;
    if (!samples || !supported || dims[0] < 2 || dims[1] < 2 || dims[2] < 2)
        return false;
    for (int a = 0; a < 3; ++a) {
        dims_[a] = dims[a];
        blocks_[a] = (dims[a] - 1 + kBlock - 1) / kBlock; // blocks of cells, not voxels
    }
    const std::size_t count = static_cast<std::size_t>(blocks_[0]) * blocks_[1] * blocks_[2];
    minimum_.assign(count, std::numeric_limits<std::uint16_t>::max());
    maximum_.assign(count, 0);
    if (scalarType == VTK_UNSIGNED_CHAR)
        fill(static_cast<const unsigned char*>(samples));
    else
        fill(static_cast<const unsigned short*>(samples));
    widenToNeighbours();
    return true;
}

// Ranges over each block's own voxels (the last block of an axis also takes
// the last voxel); a slab of blocks per task, so tasks never share a block.
template <typename T>
void EmptySpaceMap::fill(const T* samples)
{
    const int nx = dims_[0], ny = dims_[1], nz = dims_[2];
    auto blockOf = [](int v, int count) { return std::min(v >> kShift, count - 1); };
    vtkSMPTools::For(0, blocks_[2], [&](vtkIdType firstSlab, vtkIdType lastSlab) {
        for (vtkIdType slab = firstSlab; slab < lastSlab; ++slab) {
            const int zEnd = slab == blocks_[2] - 1 ? nz : static_cast<int>(slab + 1) * kBlock;
            for (int z = static_cast<int>(slab) * kBlock; z < zEnd; ++z)
                for (int y = 0; y < ny; ++y) {
                    const T* row = samples + static_cast<std::size_t>(nx) *
                                                 (y + static_cast<std::size_t>(ny) * z);
                    const std::size_t rowBlocks =
                        static_cast<std::size_t>(blocks_[0]) *
                        (blockOf(y, blocks_[1]) + static_cast<std::size_t>(blocks_[1]) * slab);
                    for (int bx = 0; bx < blocks_[0]; ++bx) {
                        const int xEnd = bx == blocks_[0] - 1 ? nx : (bx + 1) * kBlock;
                        T lo = row[bx * kBlock], hi = lo;
                        for (int x = bx * kBlock + 1; x < xEnd; ++x) {
                            lo = std::min(lo, row[x]);
                            hi = std::max(hi, row[x]);
                        }
                        std::uint16_t& mn = minimum_[rowBlocks + bx];
                        std::uint16_t& mx = maximum_[rowBlocks + bx];
                        mn = std::min<std::uint16_t>(mn, lo);
                        mx = std::max<std::uint16_t>(mx, hi);
                    }
                }
        }
    });
}

// A block's last cells read the first voxels of the next block along each
// axis: widen every range by its upper neighbour, one axis at a time, which
// covers all eight blocks sharing a corner.
void EmptySpaceMap::widenToNeighbours()
{
    const std::size_t step[3] = {1, static_cast<std::size_t>(blocks_[0]),
                                 static_cast<std::size_t>(blocks_[0]) * blocks_[1]};
    for (int axis = 0; axis < 3; ++axis)
        for (int z = 0; z < blocks_[2]; ++z)
            for (int y = 0; y < blocks_[1]; ++y)
                for (int x = 0; x < blocks_[0]; ++x) {
                    const int c[3] = {x, y, z};
                    if (c[axis] + 1 >= blocks_[axis])
                        continue;
                    const std::size_t b = x + step[1] * y + step[2] * z;
                    minimum_[b] = std::min(minimum_[b], minimum_[b + step[axis]]);
                    maximum_[b] = std::max(maximum_[b], maximum_[b + step[axis]]);
                }
}

std::vector<unsigned char> EmptySpaceMap::lineBlocks(const unsigned char* mask) const
{
    std::vector<unsigned char> lines(minimum_.size(), 0);
    if (!mask)
        return lines;
    const int nx = dims_[0], ny = dims_[1];
    for (int k = 0; k + 1 < dims_[2]; ++k)
        for (int j = 0; j + 1 < ny; ++j) {
            const unsigned char* row =
                mask + static_cast<std::size_t>(nx) * (j + static_cast<std::size_t>(ny) * k);
            for (int i = 0; i + 1 < nx; ++i)
                if (row[i] == 2)
                    lines[blockIndex(i, j, k, blocks_)] = 1;
        }
    return lines;
}

void EmptySpaceMap::classify(const float* opacity, const float* contextOpacity, int arraySize,
                             const std::vector<unsigned char>* lines)
{
    visible_.assign(minimum_.size(), 1);
    if (!opacity || arraySize <= 0)
        return;
    // Prefix counts of the scalar indices at which a sample can show.
    std::vector<int> shows(static_cast<std::size_t>(arraySize) + 1, 0);
    for (int i = 0; i < arraySize; ++i) {
        const bool any = opacity[i] > 0.0f || (contextOpacity && contextOpacity[i] > 0.0f);
        shows[i + 1] = shows[i] + (any ? 1 : 0);
    }
    const bool useLines = lines && lines->size() == visible_.size();
    for (std::size_t b = 0; b < visible_.size(); ++b) {
        // One index of slack each way: a position rounded a hair outside its
        // cell interpolates a little beyond the corners' range.
        const int lo = std::clamp(static_cast<int>(minimum_[b]) - 1, 0, arraySize - 1);
        const int hi = std::clamp(static_cast<int>(maximum_[b]) + 1, 0, arraySize - 1);
        const bool showsSomething = shows[hi + 1] - shows[lo] > 0;
        visible_[b] = (showsSomething || (useLines && (*lines)[b])) ? 1 : 0;
    }
}
