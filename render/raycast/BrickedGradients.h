// Per-voxel gradient magnitudes and encoded normals stored brick by brick
// (16 x 16 x 16 voxels each, x fastest inside a brick, the bricks in x, y,
// z order), so that the memory they take follows the blocks computed.
//
// Gradients computed on demand cover the skin a picture meets: in the
// samples' own layout a block of 4^3 voxels touches four pages that each
// hold a few whole rows, and a picture's blocks end up touching nearly every
// page of the arrays. Inside a brick a page holds 16 x 16 x 8 voxels (the
// normals) or a whole brick (the magnitudes), so only the bricks near what
// is drawn are ever written, faulted in and zeroed. Pages of the arrays never
// written take no memory, and small pages are asked for so that a write
// commits 4 KiB, not 2 MiB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class BrickedGradients {
public:
    static constexpr int kShift = 4;
    static constexpr int kSize = 1 << kShift;
    static constexpr int kMask = kSize - 1;
    // Offsets between neighbouring voxels inside a brick.
    static constexpr std::int64_t kDy = kSize;
    static constexpr std::int64_t kDz = kSize * kSize;

    BrickedGradients() = default;
    ~BrickedGradients();
    BrickedGradients(const BrickedGradients&) = delete;
    BrickedGradients& operator=(const BrickedGradients&) = delete;

    // Maps the arrays for a volume of these dimensions, every voxel 0
    // (what was there before is given back). Throws std::bad_alloc.
    void allocate(const int dims[3]);
    void release();

    unsigned short* normals() const { return normals_; }
    unsigned char* magnitudes() const { return magnitudes_; }

    // Where voxel (x, y, z) lies in either array. The place is a sum of one
    // part per axis (the brick's number is linear in the brick coordinates),
    // so three look-ups in small tables find it.
    std::int64_t index(int x, int y, int z) const
    {
        return part_[0][x] + part_[1][y] + part_[2][z];
    }
    // The per-axis parts of the place: index(x, y, z) = axisPart(0)[x] +
    // axisPart(1)[y] + axisPart(2)[z].
    const std::int64_t* axisPart(int axis) const { return part_[axis].data(); }
    // True when the eight corners of cell (i, j, k) lie in one brick (then
    // they are kDy and kDz apart as in the samples' layout they are a row and
    // a slice apart).
    static bool cellInsideOneBrick(int i, int j, int k)
    {
        return ((i & kMask) != kMask) & ((j & kMask) != kMask) & ((k & kMask) != kMask);
    }

    // Bytes of the two arrays that are in memory now (for measurements).
    std::size_t residentBytes() const;

private:
    unsigned short* normals_ = nullptr;
    unsigned char* magnitudes_ = nullptr;
    std::size_t voxels_ = 0; // bricks times voxels per brick
    std::vector<std::int64_t> part_[3];
};
