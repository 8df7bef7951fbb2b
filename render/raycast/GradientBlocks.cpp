/*
 * Computes gradient voxel blocks only when a cell block first asks for them, and keeps per cell
 * block a ready flag and the range of its magnitudes. reset sizes the per-block state for a volume
 * and stores the computer; prepareBlock first gets every voxel block the cell block reads
 * computed, then the one thread that claims the cell block measures its range while any other
 * spins until it is done. Voxel and cell blocks each move from to do, through computing, to done,
 * and only one thread ever computes a given block. clear drops everything and bumps the
 * generation.
 */
#include "render/raycast/GradientBlocks.h"

#include <algorithm>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kBlock = 1 << GradientBlocks::kShift;
constexpr std::uint8_t kToDo = 0;
constexpr std::uint8_t kComputing = 1;
constexpr std::uint8_t kDone = GradientBlocks::kReady;

std::size_t count(const int n[3])
{
    return static_cast<std::size_t>(n[0]) * n[1] * n[2];
}

void pause()
{
#if defined(__SSE2__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

} // namespace

void GradientBlocks::reset(const int dims[3], const unsigned char* magnitudes,
                           unsigned char zeroMagnitude, Computer computer,
                           const BrickedGradients* bricks)
{
    clear();
    int voxelBlocks[3], cellBlocks[3];
    for (int a = 0; a < 3; ++a) {
        // Blocks are rounded up per axis: 10 voxels give (10 + 3) / 4 = 3 voxel blocks, and their
        // 9 cells give (9 + 3) / 4 = 3 cell blocks.
        voxelBlocks[a] = (dims[a] + kBlock - 1) / kBlock;
        cellBlocks[a] = std::max(0, (dims[a] - 1 + kBlock - 1) / kBlock);
    }
    voxelState_.reset(new std::atomic<std::uint8_t>[count(voxelBlocks)]);
    ready_.reset(new std::atomic<std::uint8_t>[count(cellBlocks)]);
    // Every state starts as to do. The stores are relaxed, so reset must finish before any casting
    // thread reads the states.
    for (std::size_t b = 0; b < count(voxelBlocks); ++b)
        voxelState_[b].store(kToDo, std::memory_order_relaxed);
    for (std::size_t b = 0; b < count(cellBlocks); ++b)
        ready_[b].store(kToDo, std::memory_order_relaxed);
    // Zeroed, but read only once the block's ready flag is done.
    lowest_.reset(new std::uint8_t[count(cellBlocks)]());
    highest_.reset(new std::uint8_t[count(cellBlocks)]());
    std::copy(dims, dims + 3, dims_);
    std::copy(voxelBlocks, voxelBlocks + 3, voxelBlocks_);
    std::copy(cellBlocks, cellBlocks + 3, cellBlocks_);
    magnitudes_ = magnitudes;
    bricks_ = bricks;
    zeroMagnitude_ = zeroMagnitude;
    computer_ = std::move(computer);
}

void GradientBlocks::clear()
{
    // A null computer makes active() false.
    computer_ = nullptr;
    magnitudes_ = nullptr;
    bricks_ = nullptr;
    voxelState_.reset();
    ready_.reset();
    lowest_.reset();
    highest_.reset();
    std::fill(dims_, dims_ + 3, 0);
    std::fill(voxelBlocks_, voxelBlocks_ + 3, 0);
    std::fill(cellBlocks_, cellBlocks_ + 3, 0);
    readyCount_ = 0;
    computedVoxels_ = 0;
    // A new generation tells callers that counts taken before this call no longer apply.
    ++generation_;
}

bool GradientBlocks::cellRange(int block, unsigned char* lowest, unsigned char* highest) const
{
    // The acquire load pairs with the release store in prepareBlock, so the range written by
    // measureRange is visible here.
    if (!ready_ || block < 0 || static_cast<std::size_t>(block) >= count(cellBlocks_)
        || ready_[block].load(std::memory_order_acquire) != kDone)
        return false;
    *lowest = lowest_[block];
    *highest = highest_[block];
    return true;
}

// The cells of block (bx, by, bz) read voxels 4b .. 4b + 4 per axis: voxel
// blocks b and b + 1 where it exists.
void GradientBlocks::prepareBlock(int bx, int by, int bz)
{
    // Near the far end only the blocks that exist are taken: with 3 voxel blocks, bx = 2 needs vx
    // = 2 only.
    for (int vz = bz; vz <= std::min(bz + 1, voxelBlocks_[2] - 1); ++vz)
        for (int vy = by; vy <= std::min(by + 1, voxelBlocks_[1] - 1); ++vy)
            for (int vx = bx; vx <= std::min(bx + 1, voxelBlocks_[0] - 1); ++vx)
                computeVoxelBlock(vx, vy, vz);
    const int block = bx + cellBlocks_[0] * (by + cellBlocks_[1] * bz);
    std::atomic<std::uint8_t>& ready = ready_[block];
    std::uint8_t expected = kToDo;
    // Only the thread that moves the flag from to do measures the range; every voxel block it
    // reads is already done by then.
    if (ready.compare_exchange_strong(expected, kComputing, std::memory_order_acq_rel)) {
        measureRange(bx, by, bz, block);
        ready.store(kDone, std::memory_order_release);
        ++readyCount_;
        return;
    }
    while (ready.load(std::memory_order_acquire) != kDone)
        pause();
}

void GradientBlocks::computeVoxelBlock(int vx, int vy, int vz)
{
    // Same x-fastest layout as the cell block index.
    std::atomic<std::uint8_t>& state =
        voxelState_[vx + static_cast<std::size_t>(voxelBlocks_[0]) * (vy + voxelBlocks_[1] * vz)];
    if (state.load(std::memory_order_acquire) == kDone)
        return;
    std::uint8_t expected = kToDo;
    if (state.compare_exchange_strong(expected, kComputing, std::memory_order_acq_rel)) {
        const int lo[3] = {vx * kBlock, vy * kBlock, vz * kBlock};
        // The last block is clipped: with 10 voxels, vx = 2 covers voxels 8 and 9.
        const int hi[3] = {std::min(lo[0] + kBlock, dims_[0]), std::min(lo[1] + kBlock, dims_[1]),
                           std::min(lo[2] + kBlock, dims_[2])};
        computer_(lo, hi);
        computedVoxels_ +=
            static_cast<long long>(hi[0] - lo[0]) * (hi[1] - lo[1]) * (hi[2] - lo[2]);
        // The release store publishes the computer's writes to any thread that later sees done.
        state.store(kDone, std::memory_order_release);
        return;
    }
    // Another thread computes it: a block takes microseconds.
    while (state.load(std::memory_order_acquire) != kDone)
        pause();
}

void GradientBlocks::measureRange(int bx, int by, int bz, int block)
{
    std::uint8_t low = 255, high = 0;
    const int lo[3] = {bx * kBlock, by * kBlock, bz * kBlock};
    // Bounds are inclusive and reach the next block's first voxel, clamped to the last voxel: with
    // 10 voxels, bx = 2 reads voxels 8 and 9.
    const int hi[3] = {std::min(lo[0] + kBlock, dims_[0] - 1),
                       std::min(lo[1] + kBlock, dims_[1] - 1),
                       std::min(lo[2] + kBlock, dims_[2] - 1)};
    auto take = [&low, &high](std::uint8_t m) {
        low = std::min(low, m);
        high = std::max(high, m);
    };
    for (int z = lo[2]; z <= hi[2]; ++z)
        for (int y = lo[1]; y <= hi[1]; ++y) {
            // Bricked gradients need an index per voxel; otherwise one row follows the sample
            // layout.
            if (bricks_) {
                for (int x = lo[0]; x <= hi[0]; ++x)
                    take(magnitudes_[bricks_->index(x, y, z)]);
                continue;
            }
            const unsigned char* row = magnitudes_
                + static_cast<std::size_t>(dims_[0]) * (y + static_cast<std::size_t>(dims_[1]) * z);
            for (int x = lo[0]; x <= hi[0]; ++x)
                take(row[x]);
        }
    lowest_[block] = low;
    highest_[block] = high;
}
