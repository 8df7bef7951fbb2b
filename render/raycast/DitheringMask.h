// The 3D dithering pattern: one byte per voxel (index x + nx * (y + ny * z)),
// 0 empty, 1 block, 2 line. Blocks sit on a regular lattice whose block size
// grows with the volume and shrinks along axes of coarser spacing, so blocks
// have equal physical extent; lines join neighbouring lattice points, and a
// second lattice shifted by half a period can be added. Every write goes only
// to voxels that are still empty, so earlier parts of the pattern win.
#pragma once

#include <cstddef>
#include <vector>

class DitheringMask {
public:
    enum Value : unsigned char { Empty = 0, Block = 1, Line = 2 };

    // Block size s and lattice period P per axis for one set of build inputs.
    struct Lattice {
        float blockSize[3] = {0, 0, 0};
        float period[3] = {1, 1, 1};
    };

    struct Pattern {
        float distance = 1.0f; // D: free space between blocks, in block sizes
        float size = 1.0f; // Z: block size factor
        bool structure = true;
        bool secondRow = true;
        bool secondRowStructure = false;
    };
    static Pattern pattern(float distance, float size, bool structure, bool secondRow,
                           bool secondRowStructure)
    {
        return Pattern {distance, size, structure, secondRow, secondRowStructure};
    }

    DitheringMask() = default;

    // Builds the mask for a volume of the given dimensions and spacing. Bad
    // inputs give a defined mask: dimensions <= 0 give an empty mask, spacing
    // components that are not positive count as 1, negative block sizes as 0
    // and periods below one voxel as one voxel.
    static DitheringMask build(const int dims[3], const float spacing[3], const Pattern& pattern);
    static Lattice lattice(const int dims[3], const float spacing[3], float distance, float size);

    const int* dims() const { return dims_; }
    const unsigned char* data() const { return values_.data(); }
    std::size_t voxelCount() const { return values_.size(); }
    bool fits(const int dims[3]) const;
    unsigned char at(int x, int y, int z) const;

private:
    // Lattice positions along one axis: start and count.
    struct Row {
        int start;
        int count;
    };
    // Blocks (or crosses) at every lattice point of the given rows.
    void placeBlocks(const Row rows[3], const float period[3], const float extent[3], bool cross);
    void fillBox(const int p[3], const float extent[3]);
    void drawCross(const int p[3], const float extent[3]);
    void span(const int p[3], const float extent[3], int axis, int* from, int* to) const;
    void put(int x, int y, int z, Value value);
    bool contains(const int p[3]) const;
    std::size_t index(int x, int y, int z) const;

    int dims_[3] = {0, 0, 0};
    std::vector<unsigned char> values_;
};
