#include "render/raycast/DitheringMask.h"

#include <algorithm>
#include <cmath>

namespace {

// Keeps block sizes and periods far inside the int range whatever the inputs.
constexpr float kLargest = 1.0e9f;

float usableSpacing(float s)
{
    return (s > 0.0f && std::isfinite(s)) ? s : 1.0f;
}

int truncated(float value)
{
    if (!(value > -kLargest))
        return static_cast<int>(-kLargest);
    return static_cast<int>(std::min(value, kLargest));
}

} // namespace

DitheringMask::Lattice DitheringMask::lattice(const int dims[3], const float spacing[3],
                                              float distance, float size)
{
    const int h = std::max({dims[0], dims[1], dims[2]}) / 2;
    // A volume under two voxels wide has no levels (log2 of 0 is undefined).
    const float levels = h >= 1 ? std::log2(static_cast<float>(h)) : 0.0f;

    float s[3] = {usableSpacing(spacing[0]), usableSpacing(spacing[1]), usableSpacing(spacing[2])};
    const float largest = std::max({s[0], s[1], s[2]});
    if (largest < 1.0f)
        for (float& v : s)
            v /= largest;

    Lattice result;
    for (int a = 0; a < 3; ++a) {
        float block = std::floor(size * levels * (1.0f / s[a]));
        if (!(block >= 0.0f))
            block = 0.0f;
        result.blockSize[a] = std::min(block, kLargest);
        float period = (result.blockSize[a] + 1.0f) * (distance + 2.0f);
        if (!(period >= 1.0f))
            period = 1.0f;
        result.period[a] = std::min(period, kLargest);
    }
    return result;
}

DitheringMask DitheringMask::build(const int dims[3], const float spacing[3],
                                   const Pattern& pattern)
{
    DitheringMask mask;
    if (dims[0] <= 0 || dims[1] <= 0 || dims[2] <= 0)
        return mask;
    std::copy(dims, dims + 3, mask.dims_);
    mask.values_.assign(static_cast<std::size_t>(dims[0]) * dims[1] * dims[2], Empty);

    const Lattice l = lattice(dims, spacing, pattern.distance, pattern.size);
    const float* s = l.blockSize;
    const float* period = l.period;
    Row first[3], second[3], secondLines[3];
    for (int a = 0; a < 3; ++a) {
        first[a] = {truncated(s[a] * 0.5f), truncated(dims[a] / period[a] + 1.0f)};
        const int secondStart =
            truncated((s[a] + 1.0f) * pattern.distance * 0.5f + s[a] * 0.5f + s[a] + 1.0f);
        const float span = (dims[a] - s[a] - 1.0f) / period[a];
        second[a] = {secondStart, truncated(span + 1.0f)};
        secondLines[a] = {secondStart, truncated(span)};
    }

    mask.placeBlocks(first, period, s, false);
    if (pattern.structure)
        mask.placeBlocks(first, period, period, true);
    if (pattern.secondRow)
        mask.placeBlocks(second, period, s, false);
    if (pattern.secondRowStructure)
        mask.placeBlocks(secondLines, period, period, true);
    return mask;
}

bool DitheringMask::fits(const int dims[3]) const
{
    return !values_.empty() && dims[0] == dims_[0] && dims[1] == dims_[1] && dims[2] == dims_[2];
}

unsigned char DitheringMask::at(int x, int y, int z) const
{
    const int p[3] = {x, y, z};
    if (!contains(p))
        return Empty;
    return values_[index(x, y, z)];
}

void DitheringMask::placeBlocks(const Row rows[3], const float period[3], const float extent[3],
                                bool cross)
{
    int p[3];
    p[0] = rows[0].start;
    for (int ix = 0; ix < rows[0].count; ++ix, p[0] = truncated(p[0] + period[0])) {
        p[1] = rows[1].start;
        for (int iy = 0; iy < rows[1].count; ++iy, p[1] = truncated(p[1] + period[1])) {
            p[2] = rows[2].start;
            for (int iz = 0; iz < rows[2].count; ++iz, p[2] = truncated(p[2] + period[2])) {
                if (!contains(p))
                    continue;
                if (cross) {
                    drawCross(p, extent);
                } else {
                    fillBox(p, extent);
                }
            }
        }
    }
}

void DitheringMask::fillBox(const int p[3], const float extent[3])
{
    int from[3], to[3];
    for (int a = 0; a < 3; ++a)
        span(p, extent, a, &from[a], &to[a]);
    for (int z = from[2]; z <= to[2]; ++z)
        for (int y = from[1]; y <= to[1]; ++y)
            for (int x = from[0]; x <= to[0]; ++x)
                put(x, y, z, Block);
}

void DitheringMask::drawCross(const int p[3], const float extent[3])
{
    for (int a = 0; a < 3; ++a) {
        int from, to;
        span(p, extent, a, &from, &to);
        int q[3] = {p[0], p[1], p[2]};
        for (q[a] = from; q[a] <= to; ++q[a])
            put(q[0], q[1], q[2], Line);
    }
}

void DitheringMask::span(const int p[3], const float extent[3], int axis, int* from, int* to) const
{
    // p - r .. p + h with h = floor(e / 2), r = e - h: e + 1 voxels for a
    // whole-number extent, clipped to the volume.
    const float half = std::floor(extent[axis] * 0.5f);
    *from = std::max(0, p[axis] - truncated(extent[axis] - half));
    *to = std::min(dims_[axis] - 1, p[axis] + static_cast<int>(half));
}

void DitheringMask::put(int x, int y, int z, Value value)
{
    unsigned char& voxel = values_[index(x, y, z)];
    if (voxel == Empty)
        voxel = value;
}

std::size_t DitheringMask::index(int x, int y, int z) const
{
    return static_cast<std::size_t>(x)
        + static_cast<std::size_t>(dims_[0]) * (y + static_cast<std::size_t>(dims_[1]) * z);
}

bool DitheringMask::contains(const int p[3]) const
{
    for (int a = 0; a < 3; ++a)
        if (p[a] < 0 || p[a] >= dims_[a])
            return false;
    return true;
}
