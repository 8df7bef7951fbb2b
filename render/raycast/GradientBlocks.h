// Per-voxel gradients computed where rays need them, a block of voxels at a
// time, instead of for the whole volume before the first picture.
//
// A ray meets only the visible skin of a volume before it is opaque, so a
// first picture needs the gradients of a small part of the voxels; the rest
// are computed when a later view reaches them. The per-voxel arrays are
// allocated whole (untouched pages cost no memory) and each voxel is
// computed exactly as a whole-volume pass computes it, so pictures do not
// change.
//
// Voxel blocks are 4 x 4 x 4 voxels; a cell block (4 x 4 x 4 cells, the
// empty-space map's blocks) reads the gradients of its voxels and of the
// next voxel along each axis, so it needs up to eight voxel blocks. Casting
// threads ask for a cell block before reading its gradients: the first to
// ask computes what is missing, any other waits for it. Once a cell block is
// ready the range of its gradient magnitudes is known too.
#pragma once

#include "render/raycast/BrickedGradients.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class GradientBlocks {
public:
    static constexpr int kShift = 2; // 4 voxels (cells) per block and axis
    // State of a block: to do, being computed (by one thread), done.
    static constexpr std::uint8_t kReady = 2;

    // Computes the gradients of voxels lo .. hi - 1 (per axis) into the
    // arrays; never throws.
    using Computer = std::function<void(const int lo[3], const int hi[3])>;

    // Every block wanted again, for a volume of the given dimensions; the
    // magnitudes array is read for the ranges; zeroMagnitude is the
    // magnitude a zero gradient gets. The arrays lie as the samples do, or
    // in the bricks when given (magnitudes is then bricks->magnitudes()).
    // Throws std::bad_alloc.
    void reset(const int dims[3], const unsigned char* magnitudes, unsigned char zeroMagnitude,
               Computer computer, const BrickedGradients* bricks = nullptr);
    // Nothing on demand any more (the whole volume is computed).
    void clear();
    bool active() const { return static_cast<bool>(computer_); }
    // The bricks the gradients are stored in; null when they lie as the
    // samples do.
    const BrickedGradients* bricks() const { return bricks_; }

    const int* cellBlockCounts() const { return cellBlocks_; }
    int cellBlockIndex(int i, int j, int k) const
    {
        return (i >> kShift) + cellBlocks_[0] * ((j >> kShift) + cellBlocks_[1] * (k >> kShift));
    }

    // Makes sure the gradients at every corner of the cells of the block of
    // cell (i, j, k) are computed. Safe from any number of threads.
    void prepareCell(int i, int j, int k) { prepareCellOfBlock(cellBlockIndex(i, j, k), i, j, k); }
    // The same when the caller knows the cell's block (cellBlockIndex).
    void prepareCellOfBlock(int block, int i, int j, int k)
    {
        if (ready_[block].load(std::memory_order_acquire) != kReady)
            prepareBlock(i >> kShift, j >> kShift, k >> kShift);
    }

    // Whether a cell block is ready, and then its gradient magnitude range.
    // Read between images (no ray is being cast).
    bool cellRange(int block, unsigned char* lowest, unsigned char* highest) const;
    unsigned char zeroGradientMagnitude() const { return zeroMagnitude_; }
    // Counts the cell blocks made ready since the last reset, and the resets:
    // together they tell what classify() saw last from what is known now.
    unsigned long long readyCount() const { return readyCount_.load(); }
    unsigned long long generation() const { return generation_; }
    // Voxels computed so far (a measure of the work saved).
    long long computedVoxels() const { return computedVoxels_.load(); }

private:
    void prepareBlock(int bx, int by, int bz);
    void computeVoxelBlock(int vx, int vy, int vz);
    void measureRange(int bx, int by, int bz, int block);

    Computer computer_;
    const unsigned char* magnitudes_ = nullptr;
    const BrickedGradients* bricks_ = nullptr;
    unsigned char zeroMagnitude_ = 0;
    int dims_[3] = {0, 0, 0};
    int voxelBlocks_[3] = {0, 0, 0};
    int cellBlocks_[3] = {0, 0, 0};
    // Per voxel block: 0 to do, 1 being computed, kReady done.
    std::unique_ptr<std::atomic<std::uint8_t>[]> voxelState_;
    // Per cell block: kReady once every voxel block it reads is done and
    // its range is measured.
    std::unique_ptr<std::atomic<std::uint8_t>[]> ready_;
    std::unique_ptr<std::uint8_t[]> lowest_;
    std::unique_ptr<std::uint8_t[]> highest_;
    std::atomic<unsigned long long> readyCount_ {0};
    unsigned long long generation_ = 0;
    std::atomic<long long> computedVoxels_ {0};
};
