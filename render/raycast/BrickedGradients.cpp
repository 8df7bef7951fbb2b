#include "render/raycast/BrickedGradients.h"

#include <new>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Anonymous memory: pages read before they are written read as zeros, pages
// never written take no memory. Without MAP_NORESERVE the system still
// refuses a size it could never hold (std::bad_alloc, which the mapper
// reports), as it does for any allocation.
void* reserve(std::size_t bytes)
{
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
#if defined(MADV_NOHUGEPAGE)
    // A write commits one small page, not the huge page around it.
    madvise(memory, bytes, MADV_NOHUGEPAGE);
#endif
    return memory;
}

std::size_t resident(const void* memory, std::size_t bytes)
{
    if (!memory || bytes == 0)
        return 0;
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> pages((bytes + page - 1) / page);
    if (mincore(const_cast<void*>(memory), bytes, pages.data()) != 0)
        return 0;
    std::size_t count = 0;
    for (const unsigned char p : pages)
        count += p & 1;
    return count * page;
}

} // namespace

BrickedGradients::~BrickedGradients()
{
    release();
}

void BrickedGradients::allocate(const int dims[3])
{
    release();
    // Bricks per axis, and the voxels of a brick row, a brick slice.
    int bricks[3];
    std::int64_t brickStride[3] = {std::int64_t(1) << (3 * kShift), 0, 0};
    for (int a = 0; a < 3; ++a)
        bricks[a] = dims[a] > 0 ? (dims[a] + kMask) >> kShift : 0;
    brickStride[1] = brickStride[0] * bricks[0];
    brickStride[2] = brickStride[1] * bricks[1];
    const std::size_t voxels = static_cast<std::size_t>(brickStride[2]) * bricks[2];
    if (voxels == 0)
        return;
    const std::int64_t inside[3] = {1, kDy, kDz};
    for (int a = 0; a < 3; ++a) {
        part_[a].resize(static_cast<std::size_t>(dims[a]));
        for (int v = 0; v < dims[a]; ++v)
            part_[a][v] = (v >> kShift) * brickStride[a] + (v & kMask) * inside[a];
    }
    normals_ = static_cast<unsigned short*>(reserve(voxels * sizeof(unsigned short)));
    try {
        magnitudes_ = static_cast<unsigned char*>(reserve(voxels));
    } catch (...) {
        munmap(normals_, voxels * sizeof(unsigned short));
        normals_ = nullptr;
        throw;
    }
    voxels_ = voxels;
}

void BrickedGradients::release()
{
    if (normals_)
        munmap(normals_, voxels_ * sizeof(unsigned short));
    if (magnitudes_)
        munmap(magnitudes_, voxels_);
    normals_ = nullptr;
    magnitudes_ = nullptr;
    voxels_ = 0;
    for (std::vector<std::int64_t>& part : part_)
        part.clear();
}

std::size_t BrickedGradients::residentBytes() const
{
    return resident(normals_, voxels_ * sizeof(unsigned short)) + resident(magnitudes_, voxels_);
}
