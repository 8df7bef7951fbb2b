#include "render/raycast/EmptySpaceMap.h"

#include "render/raycast/GradientBlocks.h"

#include <vtkSMPTools.h>
#include <vtkType.h>

#include <algorithm>
#include <limits>

namespace {

bool anyInRange(const std::vector<int>& prefix, int lo, int hi)
{
    return EmptySpaceMap::anyCountedBetween(prefix.data(), int(prefix.size()) - 1, lo, hi);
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
    gradientBlocks_ = nullptr;
    gradientMinimum_.clear();
    gradientMaximum_.clear();
    ++rangesGeneration_;
    return buildRanges(samples, scalarType, dims);
}

bool EmptySpaceMap::buildRanges(const void* samples, int scalarType, const int dims[3])
{
    minimum_.clear();
    maximum_.clear();
    flat_.clear();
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

// A block's cells read the gradients of voxels 4b .. 4b + 4 per axis (for
// blocks of 4), taken from samples 4b - 1 .. 4b + 5, which the blocks b - 1
// .. b + 1 cover. A block with both neighbours along every axis is also
// clear of the volume's border, where gradients are one-sided.
void EmptySpaceMap::findFlatBlocks()
{
    const int bx = blocks_[0], by = blocks_[1], bz = blocks_[2];
    flat_.assign(minimum_.size(), 0);
    vtkSMPTools::For(1, std::max(1, bz - 1), [&](vtkIdType first, vtkIdType last) {
        for (int z = static_cast<int>(first); z < last; ++z)
            for (int y = 1; y + 1 < by; ++y)
                for (int x = 1; x + 1 < bx; ++x) {
                    const std::uint16_t value = minimum_[block(x, y, z)];
                    bool flat = true;
                    for (int dz = -1; dz <= 1 && flat; ++dz)
                        for (int dy = -1; dy <= 1 && flat; ++dy)
                            for (int dx = -1; dx <= 1 && flat; ++dx) {
                                const std::size_t b = block(x + dx, y + dy, z + dz);
                                flat = minimum_[b] == value && maximum_[b] == value;
                            }
                    flat_[block(x, y, z)] = flat ? 1 : 0;
                }
    });
}

void EmptySpaceMap::updateGradientRanges(const unsigned char* magnitudes,
                                         unsigned long long version)
{
    if (gradientBlocks_) {
        gradientBlocks_ = nullptr;
        ++rangesGeneration_;
    }
    if (!hasRanges() || !magnitudes) {
        if (magnitudes_ || !gradientMinimum_.empty())
            ++rangesGeneration_;
        magnitudes_ = nullptr;
        gradientMinimum_.clear();
        gradientMaximum_.clear();
        return;
    }
    const bool same = version != 0 && version == gradientVersion_ && magnitudes == magnitudes_
        && gradientMinimum_.size() == minimum_.size();
    magnitudes_ = magnitudes;
    gradientVersion_ = version;
    if (!same) {
        fill(magnitudes, &gradientMinimum_, &gradientMaximum_);
        ++rangesGeneration_;
    }
}

void EmptySpaceMap::useGradientBlocks(const GradientBlocks* blocks)
{
    const int* counts = blocks ? blocks->cellBlockCounts() : nullptr;
    const bool fits = blocks && shift_ == GradientBlocks::kShift && hasRanges()
        && std::equal(counts, counts + 3, blocks_);
    const GradientBlocks* used = fits ? blocks : nullptr;
    // Only gradients on demand use the flat blocks: found once per volume.
    if (used && flat_.size() != minimum_.size())
        findFlatBlocks();
    if (used != gradientBlocks_ || magnitudes_ || !gradientMinimum_.empty())
        ++rangesGeneration_;
    gradientBlocks_ = used;
    magnitudes_ = nullptr;
    gradientMinimum_.clear();
    gradientMaximum_.clear();
}

// The block's gradient magnitude range; false when it is not known.
bool EmptySpaceMap::gradientRange(std::size_t b, int* lowest, int* highest) const
{
    if (gradientBlocks_) {
        unsigned char low = 0, high = 0;
        if (gradientBlocks_->cellRange(static_cast<int>(b), &low, &high)) {
            *lowest = low;
            *highest = high;
            return true;
        }
        if (b < flat_.size() && flat_[b]) {
            *lowest = *highest = gradientBlocks_->zeroGradientMagnitude();
            return true;
        }
        return false;
    }
    if (gradientMinimum_.size() != minimum_.size())
        return false;
    *lowest = gradientMinimum_[b];
    *highest = gradientMaximum_[b];
    return true;
}

bool EmptySpaceMap::Classified::operator==(const Classified& o) const
{
    return focus == o.focus && context == o.context && gradient == o.gradient
        && focusPossible == o.focusPossible && lines == o.lines && linesVersion == o.linesVersion
        && rangesGeneration == o.rangesGeneration
        && gradientBlocksGeneration == o.gradientBlocksGeneration
        && gradientBlocksReady == o.gradientBlocksReady;
}

// Each block's range covers the voxels its cells read: 5 (block + 1) per
// axis, the last one shared with the next block. Per slab of blocks: the
// slab's slices are folded into one slice of lows and highs, then its rows
// into one row per row of blocks, then each row's runs into blocks; every
// fold runs along whole rows, so it is vectorised. A slab per task, so
// tasks never write the same block.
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
    R* low = lowest->data();
    R* high = highest->data();
    auto last = [block, &lastVoxel](int b, int axis) {
        return std::min(b * block + block, lastVoxel[axis]);
    };
    const std::size_t slice = static_cast<std::size_t>(nx) * ny;
    vtkSMPTools::For(0, bz, [&](vtkIdType firstSlab, vtkIdType lastSlab) {
        std::vector<T> sliceLow(slice), sliceHigh(slice), rowLow(nx), rowHigh(nx);
        for (int zb = static_cast<int>(firstSlab); zb < lastSlab; ++zb) {
            const T* first = samples + slice * static_cast<std::size_t>(zb * block);
            std::copy(first, first + slice, sliceLow.begin());
            std::copy(first, first + slice, sliceHigh.begin());
            for (int z = zb * block + 1; z <= last(zb, 2); ++z)
                foldRow(samples + slice * static_cast<std::size_t>(z), samples + slice * z, slice,
                        sliceLow.data(), sliceHigh.data());
            for (int yb = 0; yb < by; ++yb) {
                const std::size_t firstRow = static_cast<std::size_t>(yb * block) * nx;
                std::copy(sliceLow.begin() + firstRow, sliceLow.begin() + firstRow + nx,
                          rowLow.begin());
                std::copy(sliceHigh.begin() + firstRow, sliceHigh.begin() + firstRow + nx,
                          rowHigh.begin());
                for (int y = yb * block + 1; y <= last(yb, 1); ++y)
                    foldRow(sliceLow.data() + static_cast<std::size_t>(y) * nx,
                            sliceHigh.data() + static_cast<std::size_t>(y) * nx, nx, rowLow.data(),
                            rowHigh.data());
                const std::size_t base =
                    static_cast<std::size_t>(bx) * (yb + static_cast<std::size_t>(by) * zb);
                for (int xb = 0; xb < bx; ++xb) {
                    const int from = xb * block, to = last(xb, 0) + 1;
                    low[base + xb] = static_cast<R>(
                        *std::min_element(rowLow.begin() + from, rowLow.begin() + to));
                    high[base + xb] = static_cast<R>(
                        *std::max_element(rowHigh.begin() + from, rowHigh.begin() + to));
                }
            }
        }
    });
}

// low[x] and high[x] take in lowIn[x] and highIn[x].
template <typename T>
void EmptySpaceMap::foldRow(const T* lowIn, const T* highIn, std::size_t count, T* low, T* high)
{
    for (std::size_t x = 0; x < count; ++x) {
        low[x] = std::min(low[x], lowIn[x]);
        high[x] = std::max(high[x], highIn[x]);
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
    if (!v.opacity || v.arraySize <= 0) {
        classifiedValid_ = false;
        showing_.clear();
        visible_.assign(minimum_.size(), 1);
        radius_.assign(minimum_.size(), 0);
        return;
    }
    Classified now;
    now.focus = prefixOfPositive(v.opacity, v.arraySize);
    if (v.contextOpacity)
        now.context = prefixOfPositive(v.contextOpacity, v.arraySize);
    // Gradient opacity limits the focus part only where its ranges are known.
    if (v.gradientOpacity && (gradientBlocks_ || gradientMinimum_.size() == minimum_.size()))
        now.gradient = prefixOfPositive(v.gradientOpacity, 256);
    now.focusPossible = v.gradientOpacity || v.gradientOpacityConstant > 0.0f;
    now.lines = v.lines && v.lines->size() == minimum_.size() ? v.lines : nullptr;
    now.linesVersion = now.lines ? v.linesVersion : 0;
    now.rangesGeneration = rangesGeneration_;
    now.gradientBlocksGeneration = gradientBlocks_ ? gradientBlocks_->generation() : 0;
    now.gradientBlocksReady = gradientBlocks_ ? gradientBlocks_->readyCount() : 0;
    if (classifiedValid_ && now == classified_ && visible_.size() == minimum_.size()
        && radius_.size() == minimum_.size())
        return;

    // The radii depend on the visible blocks only; most images (a turn of
    // the view) keep them.
    std::vector<unsigned char> before;
    before.swap(visible_);
    visible_.assign(minimum_.size(), 1);
    for (std::size_t b = 0; b < visible_.size(); ++b) {
        bool shows = now.focusPossible && anyInRange(now.focus, minimum_[b], maximum_[b]);
        int low = 0, high = 0;
        if (shows && !now.gradient.empty() && gradientRange(b, &low, &high))
            shows = anyInRange(now.gradient, low, high);
        if (!shows && !now.context.empty())
            shows = anyInRange(now.context, minimum_[b], maximum_[b]);
        if (!shows && now.lines)
            shows = (*now.lines)[b] != 0;
        visible_[b] = shows ? 1 : 0;
    }
    if (visible_ != before || radius_.size() != visible_.size())
        measureEmptyRadius();
    // Index by index, the same rule as a block's scalar range above.
    showing_.assign(now.focus.size(), 0);
    for (std::size_t i = 1; i < showing_.size(); ++i) {
        const bool focus = now.focusPossible && now.focus[i] > now.focus[i - 1];
        const bool context = !now.context.empty() && now.context[i] > now.context[i - 1];
        showing_[i] = showing_[i - 1] + (focus || context ? 1 : 0);
    }
    classified_ = std::move(now);
    classifiedValid_ = true;
}

// Chessboard distance transform of the visible blocks: one sweep forwards
// and one backwards, each block taking one more than the smallest radius
// among the 13 neighbours the sweep has already passed: the nine of the
// slice before, the three of the row before and the block before it in its
// row. The first twelve come from finished rows, so they are gathered for a
// whole row at once; only the last runs along the row.
void EmptySpaceMap::measureEmptyRadius()
{
    const int bx = blocks_[0], by = blocks_[1], bz = blocks_[2];
    radius_.resize(visible_.size());
    for (std::size_t b = 0; b < visible_.size(); ++b)
        radius_[b] = visible_[b] ? 0 : kMaxRadius;
    std::vector<unsigned char> nearest(static_cast<std::size_t>(bx));
    for (const int direction : {1, -1})
        for (int n = 0; n < bz; ++n) {
            const int z = direction > 0 ? n : bz - 1 - n;
            for (int m = 0; m < by; ++m) {
                const int y = direction > 0 ? m : by - 1 - m;
                std::fill(nearest.begin(), nearest.end(), static_cast<unsigned char>(kMaxRadius));
                const int before = z - direction;
                if (before >= 0 && before < bz)
                    for (int dy = -1; dy <= 1; ++dy)
                        if (y + dy >= 0 && y + dy < by)
                            takeRowNeighbours(&radius_[block(0, y + dy, before)], &nearest);
                if (y - direction >= 0 && y - direction < by)
                    takeRowNeighbours(&radius_[block(0, y - direction, z)], &nearest);
                sweepRow(&radius_[block(0, y, z)], nearest, direction);
            }
        }
}

// nearest[x] becomes the smallest of itself and row[x - 1 .. x + 1].
void EmptySpaceMap::takeRowNeighbours(const unsigned char* row, std::vector<unsigned char>* nearest)
{
    unsigned char* out = nearest->data();
    const int count = static_cast<int>(nearest->size());
    for (int x = 0; x < count; ++x) {
        unsigned char low = std::min(out[x], row[x]);
        if (x > 0)
            low = std::min(low, row[x - 1]);
        if (x + 1 < count)
            low = std::min(low, row[x + 1]);
        out[x] = low;
    }
}

// Each block of the row takes one more than the nearest radius passed, the
// block before it in the sweep's direction included.
void EmptySpaceMap::sweepRow(unsigned char* row, const std::vector<unsigned char>& nearest,
                             int direction)
{
    auto onePast = [](int radius) { return std::min(radius + 1, static_cast<int>(kMaxRadius)); };
    const int count = static_cast<int>(nearest.size());
    int previous = kMaxRadius;
    for (int l = 0; l < count; ++l) {
        const int x = direction > 0 ? l : count - 1 - l;
        const int here =
            std::min({static_cast<int>(row[x]), onePast(nearest[x]), onePast(previous)});
        row[x] = static_cast<unsigned char>(here);
        previous = here;
    }
}
