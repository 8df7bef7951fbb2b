#include "render/raycast/EmptySpaceMap.h"

#include <vtkSMPTools.h>
#include <vtkType.h>

#include <algorithm>
#include <limits>

namespace {

// Whether any of the counted entries lo..hi (prefix counts) is positive.
// Interpolated values can fall a rounding error below the smallest corner
// and so truncate to one less; they never reach one more than the largest.
bool anyInRange(const std::vector<int>& prefix, int lo, int hi)
{
    const int last = static_cast<int>(prefix.size()) - 2;
    lo = std::clamp(lo - 1, 0, last);
    hi = std::clamp(hi, 0, last);
    return prefix[hi + 1] - prefix[lo] > 0;
}

} // namespace

EmptySpaceMap::EmptySpaceMap(int blockShift)
    : shift_(std::clamp(blockShift, 1, 6)), block_(1 << shift_)
{ }

bool EmptySpaceMap::updateRanges(const void* samples, int scalarType, const int dims[3],
                                 unsigned long long version)
{
    const bool same = version != 0 && version == version_ && samples == samples_
        && scalarType == scalarType_ && std::equal(dims, dims + 3, dims_);
    if (same)
        return hasRanges();
    samples_ = samples;
    scalarType_ = scalarType;
    version_ = version;
    magnitudes_ = nullptr; // gradient ranges belong to the old volume
    gradientMinimum_.clear();
    gradientMaximum_.clear();
    return buildRanges(samples, scalarType, dims);
}

bool EmptySpaceMap::buildRanges(const void* samples, int scalarType, const int dims[3])
{
    minimum_.clear();
    maximum_.clear();
    visible_.clear();
    radius_.clear();
    std::fill(dims_, dims_ + 3, 0);
    const bool supported = scalarType == VTK_UNSIGNED_CHAR || scalarType == VTK_UNSIGNED_SHORT;
    if (!samples || !supported || dims[0] < 2 || dims[1] < 2 || dims[2] < 2)
        return false;
    for (int a = 0; a < 3; ++a) {
        dims_[a] = dims[a];
        blocks_[a] = (dims[a] - 1 + block_ - 1) / block_; // blocks of cells, not voxels
    }
    if (scalarType == VTK_UNSIGNED_CHAR)
        fill(static_cast<const unsigned char*>(samples), &minimum_, &maximum_);
    else
        fill(static_cast<const unsigned short*>(samples), &minimum_, &maximum_);
    return true;
}

void EmptySpaceMap::updateGradientRanges(const unsigned char* magnitudes,
                                         unsigned long long version)
{
    if (!hasRanges() || !magnitudes) {
        magnitudes_ = nullptr;
        gradientMinimum_.clear();
        gradientMaximum_.clear();
        return;
    }
    const bool same = version != 0 && version == gradientVersion_ && magnitudes == magnitudes_
        && gradientMinimum_.size() == minimum_.size();
    magnitudes_ = magnitudes;
    gradientVersion_ = version;
    if (!same)
        fill(magnitudes, &gradientMinimum_, &gradientMaximum_);
}

// Each block's range covers the voxels its cells read: 9 per axis, the
// last one shared with the next block. A slab of blocks per task, so tasks
// never write the same block.
template <typename T, typename R>
void EmptySpaceMap::fill(const T* samples, std::vector<R>* lowest, std::vector<R>* highest) const
{
    // Locals: stores of 8-bit samples may alias any member, which would
    // otherwise be read again after every one of them.
    const int nx = dims_[0], ny = dims_[1];
    const int bx = blocks_[0], by = blocks_[1], bz = blocks_[2];
    const int block = block_;
    const int lastVoxel[3] = {dims_[0] - 1, dims_[1] - 1, dims_[2] - 1};
    lowest->resize(static_cast<std::size_t>(bx) * by * bz);
    highest->resize(lowest->size());
    auto last = [block, &lastVoxel](int b, int axis) {
        return std::min(b * block + block, lastVoxel[axis]);
    };
    vtkSMPTools::For(0, bz, [&](vtkIdType firstSlab, vtkIdType lastSlab) {
        std::vector<T> lo(bx), hi(bx);
        for (int zb = static_cast<int>(firstSlab); zb < lastSlab; ++zb)
            for (int yb = 0; yb < by; ++yb) {
                std::fill(lo.begin(), lo.end(), std::numeric_limits<T>::max());
                std::fill(hi.begin(), hi.end(), T(0));
                for (int z = zb * block; z <= last(zb, 2); ++z)
                    for (int y = yb * block; y <= last(yb, 1); ++y) {
                        const T* row = samples
                            + static_cast<std::size_t>(nx) * (y + static_cast<std::size_t>(ny) * z);
                        for (int xb = 0; xb < bx; ++xb) {
                            T low = lo[xb], high = hi[xb];
                            for (int x = xb * block, end = last(xb, 0); x <= end; ++x) {
                                low = std::min(low, row[x]);
                                high = std::max(high, row[x]);
                            }
                            lo[xb] = low;
                            hi[xb] = high;
                        }
                    }
                const std::size_t base =
                    static_cast<std::size_t>(bx) * (yb + static_cast<std::size_t>(by) * zb);
                for (int xb = 0; xb < bx; ++xb) {
                    (*lowest)[base + xb] = static_cast<R>(lo[xb]);
                    (*highest)[base + xb] = static_cast<R>(hi[xb]);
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
    for (int k = 0; k + 1 < dims_[2]; ++k)
        for (int j = 0; j + 1 < ny; ++j) {
            const unsigned char* row =
                mask + static_cast<std::size_t>(nx) * (j + static_cast<std::size_t>(ny) * k);
            for (int i = 0; i + 1 < nx; ++i)
                if (row[i] == 2)
                    lines[blockIndex(i, j, k, blocks_, shift_)] = 1;
        }
    return lines;
}

std::vector<int> EmptySpaceMap::prefixOfPositive(const float* values, int count)
{
    std::vector<int> prefix(static_cast<std::size_t>(count) + 1, 0);
    for (int i = 0; i < count; ++i)
        prefix[i + 1] = prefix[i] + (values[i] > 0.0f ? 1 : 0);
    return prefix;
}

void EmptySpaceMap::classify(const Visibility& v)
{
    // The radii depend on the visible blocks only; most images (a turn of
    // the view) keep them.
    std::vector<unsigned char> before;
    before.swap(visible_);
    visible_.assign(minimum_.size(), 1);
    if (!v.opacity || v.arraySize <= 0) {
        radius_.assign(minimum_.size(), 0);
        return;
    }
    const std::vector<int> focus = prefixOfPositive(v.opacity, v.arraySize);
    const std::vector<int> context =
        v.contextOpacity ? prefixOfPositive(v.contextOpacity, v.arraySize) : std::vector<int>();
    // Gradient opacity limits the focus part only where its ranges are known.
    const bool byGradient = v.gradientOpacity && gradientMinimum_.size() == visible_.size();
    const std::vector<int> gradient =
        byGradient ? prefixOfPositive(v.gradientOpacity, 256) : std::vector<int>();
    const bool focusPossible = v.gradientOpacity || v.gradientOpacityConstant > 0.0f;
    const bool useLines = v.lines && v.lines->size() == visible_.size();

    for (std::size_t b = 0; b < visible_.size(); ++b) {
        bool shows = focusPossible && anyInRange(focus, minimum_[b], maximum_[b]);
        if (shows && byGradient)
            shows = anyInRange(gradient, gradientMinimum_[b], gradientMaximum_[b]);
        if (!shows && !context.empty())
            shows = anyInRange(context, minimum_[b], maximum_[b]);
        if (!shows && useLines)
            shows = (*v.lines)[b] != 0;
        visible_[b] = shows ? 1 : 0;
    }
    if (visible_ != before || radius_.size() != visible_.size())
        measureEmptyRadius();
}

// Chessboard distance transform of the visible blocks: one sweep forwards
// and one backwards, each block taking the best of the 13 neighbours the
// sweep has already passed.
void EmptySpaceMap::measureEmptyRadius()
{
    const int bx = blocks_[0], by = blocks_[1], bz = blocks_[2];
    radius_.resize(visible_.size());
    for (std::size_t b = 0; b < visible_.size(); ++b)
        radius_[b] = visible_[b] ? 0 : kMaxRadius;
    for (const int direction : {1, -1})
        for (int n = 0; n < bz; ++n) {
            const int z = direction > 0 ? n : bz - 1 - n;
            for (int m = 0; m < by; ++m) {
                const int y = direction > 0 ? m : by - 1 - m;
                for (int l = 0; l < bx; ++l) {
                    const int x = direction > 0 ? l : bx - 1 - l;
                    unsigned char& here = radius_[block(x, y, z)];
                    if (here != 0)
                        here = static_cast<unsigned char>(
                            std::min<int>(here, radiusFromPassed(x, y, z, direction)));
                }
            }
        }
}

// One more than the smallest radius among the neighbours of block (x, y, z)
// that a sweep in `direction` visits before it.
int EmptySpaceMap::radiusFromPassed(int x, int y, int z, int direction) const
{
    int nearest = kMaxRadius;
    for (int dz = 0; dz <= 1; ++dz)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if (dz == 0 && (dy < 0 || (dy == 0 && dx <= 0)))
                    continue;
                const int nx = x - direction * dx, ny = y - direction * dy, nz = z - direction * dz;
                if (nx < 0 || ny < 0 || nz < 0 || nx >= blocks_[0] || ny >= blocks_[1]
                    || nz >= blocks_[2])
                    continue;
                nearest = std::min(nearest, radius_[block(nx, ny, nz)] + 1);
            }
    return nearest;
}
