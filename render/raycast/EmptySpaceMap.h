// Which blocks of cells (8x8x8 unless chosen otherwise) can contribute
// anything to a ray.
//
// For each block the smallest and largest sample its cells read (the
// corners of its cells, one voxel more per axis than cells) are kept per
// volume, and likewise
// the range of the 8-bit gradient magnitudes. Per image, a block is marked
// visible when its focus part can show (some scalar index in its range has
// a non-zero opacity and some magnitude in its range a non-zero gradient
// opacity), when its context part can show (a non-zero context opacity in
// its range, while the context is drawn), or when it holds dithering line
// voxels. Samples in other blocks would add nothing, so the casting loop
// crosses them without reading the volume; the image is exactly the same.
//
// Each hidden block also knows how far the nearest visible block is (in
// blocks, largest of the three axis distances), so a ray crosses a whole
// cube of hidden blocks in one jump instead of stopping at every block.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

class GradientBlocks;

class EmptySpaceMap {
public:
    static constexpr int kDefaultShift = 3; // 8 cells per block and axis

    // Blocks of 2^blockShift cells per axis (1 to 6). Smaller blocks follow
    // the visible parts more closely; larger ones cost less to keep.
    explicit EmptySpaceMap(int blockShift = kDefaultShift);
    int blockShift() const { return shift_; }

    // What can make a sample show, for one image.
    struct Visibility {
        const float* opacity = nullptr; // arraySize entries
        int arraySize = 0;
        // 256 entries by gradient magnitude; null when the constant applies.
        const float* gradientOpacity = nullptr;
        float gradientOpacityConstant = 1.0f;
        const float* contextOpacity = nullptr; // null when no context is drawn
        const std::vector<unsigned char>* lines = nullptr; // from lineBlocks
        unsigned long long linesVersion = 0; // changes whenever *lines does
    };

    // Ranges of the blocks of a volume of 8- or 16-bit samples, rebuilt
    // unless the same samples of the same non-zero version were seen last
    // (version 0: unknown, always rebuilt). Returns false (and keeps no
    // ranges) for other types or a volume without cells.
    bool updateRanges(const void* samples, int scalarType, const int dims[3],
                      unsigned long long version);
    // Ranges of the per-voxel gradient magnitudes of the same volume, with
    // the same rule for versions. Null magnitudes: no gradient ranges.
    void updateGradientRanges(const unsigned char* magnitudes, unsigned long long version);
    // Gradient ranges from gradients computed on demand instead: known for
    // the blocks made ready so far, any magnitude elsewhere. Null, or blocks
    // of another size: no gradient ranges.
    void useGradientBlocks(const GradientBlocks* blocks);
    bool hasRanges() const { return !minimum_.empty(); }

    // Blocks whose cell origins hold a dithering line voxel; mask as in
    // DitheringMask, same dimensions as the ranges. Null mask: no lines.
    std::vector<unsigned char> lineBlocks(const unsigned char* mask) const;

    // Marks the visible blocks; nothing is redone when neither the
    // visibility nor anything known about the blocks changed since last time.
    void classify(const Visibility& v);

    const unsigned char* visible() const { return visible_.empty() ? nullptr : visible_.data(); }
    // Per block: 0 when visible, otherwise the distance r >= 1 to the
    // nearest visible block (capped at kMaxRadius): every block less than r
    // away along each axis is hidden. Null before classify().
    const unsigned char* emptyRadius() const { return radius_.empty() ? nullptr : radius_.data(); }
    static constexpr int kMaxRadius = 255;
    // Per scalar index v (arraySize + 1 entries): how many indices below v
    // a sample may show at (non-zero focus or context opacity), so a range
    // of indices is wholly transparent when two entries are equal. Null
    // before classify() and while dithering lines are drawn, which show
    // whatever the scalar value.
    const int* showingBelow() const
    {
        return showing_.empty() || classified_.lines ? nullptr : showing_.data();
    }
    const int* blockCounts() const { return blocks_; }

    // Entry v (count + 1 entries): how many of values[0 .. v - 1] are
    // positive.
    static std::vector<int> prefixOfPositive(const float* values, int count);

    // Whether any of the values lo..hi is counted in `prefix` (running counts
    // over `size` values, size + 1 entries). The values in a cell lie between
    // its smallest and largest corner but are added up in float: one a hair
    // below the smallest truncates to the value below it, so that one is
    // looked at too; none reaches one more than the largest.
    static bool anyCountedBetween(const int* prefix, int size, int lo, int hi)
    {
        lo = std::clamp(lo - 1, 0, size - 1);
        hi = std::clamp(hi, 0, size - 1);
        return prefix[hi + 1] - prefix[lo] > 0;
    }

    // The block of cell (i, j, k), for blocks of 2^shift cells per axis.
    static int blockIndex(int i, int j, int k, const int counts[3], int shift)
    {
        return (i >> shift) + counts[0] * ((j >> shift) + counts[1] * (k >> shift));
    }

private:
    bool buildRanges(const void* samples, int scalarType, const int dims[3]);
    template <typename T, typename R>
    void fill(const T* samples, std::vector<R>* lowest, std::vector<R>* highest) const;
    template <typename T>
    static void foldRow(const T* lowIn, const T* highIn, std::size_t count, T* low, T* high);
    bool gradientRange(std::size_t b, int* lowest, int* highest) const;
    void findFlatBlocks();
    void measureEmptyRadius();
    static void takeRowNeighbours(const unsigned char* row, std::vector<unsigned char>* nearest);
    static void sweepRow(unsigned char* row, const std::vector<unsigned char>& nearest,
                         int direction);
    std::size_t block(int x, int y, int z) const
    {
        return x
            + static_cast<std::size_t>(blocks_[0]) * (y + static_cast<std::size_t>(blocks_[1]) * z);
    }

    int shift_;
    int block_; // cells per block and axis
    const void* samples_ = nullptr;
    int scalarType_ = 0;
    unsigned long long version_ = 0;
    const unsigned char* magnitudes_ = nullptr;
    unsigned long long gradientVersion_ = 0;
    int dims_[3] = {0, 0, 0};
    int blocks_[3] = {0, 0, 0};
    std::vector<std::uint16_t> minimum_;
    std::vector<std::uint16_t> maximum_;
    std::vector<std::uint8_t> gradientMinimum_;
    std::vector<std::uint8_t> gradientMaximum_;
    const GradientBlocks* gradientBlocks_ = nullptr;
    // Per block: 1 when every sample its gradients are taken from holds one
    // value (no block of the 3 x 3 x 3 around it varies, none at the
    // border), so every gradient in it is zero without computing one. Found
    // only once gradients on demand are used.
    std::vector<unsigned char> flat_;
    // Changes whenever a range changes.
    unsigned long long rangesGeneration_ = 0;

    // What the last classify() was given.
    struct Classified {
        std::vector<int> focus, context, gradient;
        bool focusPossible = false;
        const std::vector<unsigned char>* lines = nullptr;
        unsigned long long linesVersion = 0;
        unsigned long long rangesGeneration = 0;
        unsigned long long gradientBlocksGeneration = 0;
        unsigned long long gradientBlocksReady = 0;
        bool operator==(const Classified& o) const;
    };
    Classified classified_;
    bool classifiedValid_ = false;

    std::vector<unsigned char> visible_;
    std::vector<unsigned char> radius_;
    std::vector<int> showing_;
};
