// Which blocks of 8x8x8 cells can contribute anything to a ray.
//
// For each block the smallest and largest sample its cells read (including
// the neighbouring voxels a cell's upper corners lie in) are kept per
// volume. Per image, a block is marked visible when some scalar index in its
// range has a non-zero opacity (or context opacity, when the context is
// shown), or when it holds dithering line voxels. Samples in other blocks
// would add nothing, so the casting loop skips them without reading the
// volume; the image is exactly the same.
#pragma once

#include <cstdint>
#include <vector>

class EmptySpaceMap {
public:
    static constexpr int kShift = 3; // 8 cells per block and axis

    // Ranges of the blocks of a volume of 8- or 16-bit samples, rebuilt
    // unless the same samples of the same non-zero version were seen last
    // (version 0: unknown, always rebuilt). Returns false (and keeps no
    // ranges) for other types or a volume without cells.
    bool updateRanges(const void* samples, int scalarType, const int dims[3],
                      unsigned long long version);
    bool hasRanges() const { return !minimum_.empty(); }

    // Blocks whose cell origins hold a dithering line voxel; mask as in
    // DitheringMask, same dimensions as the ranges. Null mask: no lines.
    std::vector<unsigned char> lineBlocks(const unsigned char* mask) const;

    // Marks the visible blocks. contextOpacity and lines may be null.
    void classify(const float* opacity, const float* contextOpacity, int arraySize,
                  const std::vector<unsigned char>* lines);

    const unsigned char* visible() const { return visible_.empty() ? nullptr : visible_.data(); }
    const int* blockCounts() const { return blocks_; }

    static int blockIndex(int i, int j, int k, const int counts[3])
    {
        return (i >> kShift) + counts[0] * ((j >> kShift) + counts[1] * (k >> kShift));
    }

private:
    bool buildRanges(const void* samples, int scalarType, const int dims[3]);
    template <typename T>
    void fill(const T* samples);

    const void* samples_ = nullptr;
    int scalarType_ = 0;
    unsigned long long version_ = 0;
    int dims_[3] = {0, 0, 0};
    int blocks_[3] = {0, 0, 0};
    std::vector<std::uint16_t> minimum_;
    std::vector<std::uint16_t> maximum_;
    std::vector<unsigned char> visible_;
};
