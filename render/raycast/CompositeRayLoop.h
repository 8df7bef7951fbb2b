// The trilinear, interpolate-first compositing loop. One instantiation per
// sample type, per "any method on" and per shading, so a plain render pays
// nothing for the methods and the inner loop holds no virtual call and no
// allocation.
#pragma once

#include "render/raycast/CompositeCastSettings.h"
#include "render/raycast/EmptySpaceMap.h"
#include "render/raycast/StepOpacity.h"
#include "render/raycast/VolumeRayCastRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace compositeloop {

// A ray stops once its remaining transparency is at or below this.
constexpr float kOpacityTermination = 0.02f;
// Dithering lines: white at opacity 0.1, i.e. premultiplied grey 0.1.
constexpr float kLineOpacity = 0.1f;

// Four floats (or ints) handled as one: the corner weights and values four
// corners at a time, the interleaved shading entries four channels at a
// time.
using Float4 = float __attribute__((vector_size(16)));
using Int4 = std::int32_t __attribute__((vector_size(16)));

inline Float4 load4(const float* p)
{
    Float4 v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

// Offsets from a cell's origin voxel, fixed for a whole ray.
struct CellOffsets {
    std::int64_t corner[8]; // corner (a, b, e) at index a + 2b + 4e
    std::int64_t dy;
    std::int64_t dz;
};

inline CellOffsets cellOffsets(const CompositeCastSettings& c)
{
    CellOffsets o;
    o.dy = c.size[0];
    o.dz = c.sliceSize;
    for (int n = 0; n < 8; ++n)
        o.corner[n] = (n & 1) + ((n >> 1) & 1) * o.dy + ((n >> 2) & 1) * o.dz;
    return o;
}

// One sample's cell: origin voxel, fractions and the eight corner weights
// (same corner order as CellOffsets; corners 0-3 in w4[0], 4-7 in w4[1]).
struct Cell {
    int i, j, k;
    std::int64_t offset;
    float f[3];
    union {
        float w[8];
        Float4 w4[2];
    };
};

inline int cellIndex(float p, int last)
{
    // Truncation equals floor for p >= 0; the clamp keeps a position that
    // rounding pushed a hair outside the volume from reading past the data.
    int i = static_cast<int>(p);
    return i < 0 ? 0 : (i > last ? last : i);
}

// Cell of the sample at p: origin voxel and its offset.
inline void locate(const CompositeCastSettings& c, const CellOffsets& o, const float p[3],
                   Cell* cell)
{
    cell->i = cellIndex(p[0], c.size[0] - 2);
    cell->j = cellIndex(p[1], c.size[1] - 2);
    cell->k = cellIndex(p[2], c.size[2] - 2);
    cell->offset = cell->i + cell->j * o.dy + cell->k * o.dz;
}

// Fractions and trilinear corner weights of p within its cell.
inline void weigh(const float p[3], Cell* cell)
{
    const float fx = p[0] - cell->i, fy = p[1] - cell->j, fz = p[2] - cell->k;
    cell->f[0] = fx;
    cell->f[1] = fy;
    cell->f[2] = fz;
    const float ox = 1.0f - fx, oy = 1.0f - fy, oz = 1.0f - fz;
    // (x * y) * z per corner, four corners at once.
    const Float4 x = {ox, fx, ox, fx};
    const Float4 y = {oy, oy, fy, fy};
    const Float4 xy = x * y;
    cell->w4[0] = xy * oz;
    cell->w4[1] = xy * fz;
}

// Sum of the corner weights times the corner values, added in corner order
// (the same bits as a plain loop over the corners); the products are formed
// four at a time.
inline float weightedSum(const Cell& cell, Float4 low, Float4 high)
{
#if defined(__SSE2__)
    const __m128 a = reinterpret_cast<__m128>(cell.w4[0] * low);
    const __m128 b = reinterpret_cast<__m128>(cell.w4[1] * high);
    __m128 sum = _mm_add_ss(_mm_setzero_ps(), a);
    sum = _mm_add_ss(sum, _mm_shuffle_ps(a, a, 1));
    sum = _mm_add_ss(sum, _mm_movehl_ps(a, a));
    sum = _mm_add_ss(sum, _mm_shuffle_ps(a, a, 3));
    sum = _mm_add_ss(sum, b);
    sum = _mm_add_ss(sum, _mm_shuffle_ps(b, b, 1));
    sum = _mm_add_ss(sum, _mm_movehl_ps(b, b));
    sum = _mm_add_ss(sum, _mm_shuffle_ps(b, b, 3));
    return _mm_cvtss_f32(sum);
#else
    union {
        Float4 v[2];
        float f[8];
    } product;
    product.v[0] = cell.w4[0] * low;
    product.v[1] = cell.w4[1] * high;
    float sum = 0.0f;
    for (int n = 0; n < 8; ++n)
        sum += product.f[n];
    return sum;
#endif
}

// The eight corner values of the cell at base, rows dy and planes dz apart,
// in corner order: corners n and n + 1 are neighbours along x, so they are
// read as one pair.
template <typename T>
inline void readCorners(const T* base, std::int64_t dy, std::int64_t dz, T corners[8])
{
    __builtin_memcpy(corners, base, 2 * sizeof(T));
    __builtin_memcpy(corners + 2, base + dy, 2 * sizeof(T));
    __builtin_memcpy(corners + 4, base + dz, 2 * sizeof(T));
    __builtin_memcpy(corners + 6, base + dz + dy, 2 * sizeof(T));
}

#if defined(__SSE2__)
// The eight corner values of a cell as 16-bit lanes, in corner order.
using CornerWords = __m128i;

template <typename T>
inline CornerWords cornerWords(const T values[8])
{
    using Pair = std::conditional_t<sizeof(T) == 1, std::uint16_t, std::uint32_t>;
    Pair pair[4];
    __builtin_memcpy(pair, values, sizeof pair);
    if (sizeof(T) == 1) {
        const __m128i bytes = _mm_unpacklo_epi32(
            _mm_unpacklo_epi16(_mm_cvtsi32_si128(pair[0]), _mm_cvtsi32_si128(pair[1])),
            _mm_unpacklo_epi16(_mm_cvtsi32_si128(pair[2]), _mm_cvtsi32_si128(pair[3])));
        return _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
    }
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(pair[0])),
                                                 _mm_cvtsi32_si128(static_cast<int>(pair[1]))),
                              _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(pair[2])),
                                                 _mm_cvtsi32_si128(static_cast<int>(pair[3]))));
}

template <typename T>
inline CornerWords loadCornerWords(const T* base, const CellOffsets& o)
{
    T values[8];
    readCorners(base, o.dy, o.dz, values);
    return cornerWords(values);
}

inline void cornerFloats(CornerWords words, Float4* low, Float4* high)
{
    const __m128i zero = _mm_setzero_si128();
    *low = reinterpret_cast<Float4>(_mm_cvtepi32_ps(_mm_unpacklo_epi16(words, zero)));
    *high = reinterpret_cast<Float4>(_mm_cvtepi32_ps(_mm_unpackhi_epi16(words, zero)));
}

// Smallest and largest of the eight corner values. SSE2 compares 16-bit
// lanes as signed numbers: the flipped top bit keeps the order of the
// unsigned ones.
inline void cornerRange(CornerWords words, int* lowest, int* highest)
{
    const __m128i bias = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i v = _mm_xor_si128(words, bias);
    __m128i lo = _mm_min_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    __m128i hi = _mm_max_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    lo = _mm_min_epi16(lo, _mm_shuffle_epi32(lo, _MM_SHUFFLE(2, 3, 0, 1)));
    hi = _mm_max_epi16(hi, _mm_shuffle_epi32(hi, _MM_SHUFFLE(2, 3, 0, 1)));
    lo = _mm_min_epi16(lo, _mm_shufflelo_epi16(lo, _MM_SHUFFLE(2, 3, 0, 1)));
    hi = _mm_max_epi16(hi, _mm_shufflelo_epi16(hi, _MM_SHUFFLE(2, 3, 0, 1)));
    *lowest = (_mm_cvtsi128_si32(lo) & 0xffff) ^ 0x8000;
    *highest = (_mm_cvtsi128_si32(hi) & 0xffff) ^ 0x8000;
}
#else
struct CornerWords {
    std::int32_t v[8];
};

template <typename T>
inline CornerWords cornerWords(const T values[8])
{
    CornerWords words;
    std::copy(values, values + 8, words.v);
    return words;
}

template <typename T>
inline CornerWords loadCornerWords(const T* base, const CellOffsets& o)
{
    T values[8];
    readCorners(base, o.dy, o.dz, values);
    return cornerWords(values);
}

inline void cornerFloats(const CornerWords& words, Float4* low, Float4* high)
{
    const Int4 l = {words.v[0], words.v[1], words.v[2], words.v[3]};
    const Int4 h = {words.v[4], words.v[5], words.v[6], words.v[7]};
    *low = __builtin_convertvector(l, Float4);
    *high = __builtin_convertvector(h, Float4);
}

inline void cornerRange(const CornerWords& words, int* lowest, int* highest)
{
    *lowest = *std::min_element(words.v, words.v + 8);
    *highest = *std::max_element(words.v, words.v + 8);
}
#endif

// The eight corner values of the cell at base as floats, corners 0-3 and
// 4-7.
template <typename T>
inline void loadCorners(const T* base, const CellOffsets& o, Float4* low, Float4* high)
{
    cornerFloats(loadCornerWords(base, o), low, high);
}

// True when no value interpolated from these corners is counted in
// `showing` (prefix counts over `size` indices), by the empty-space map's
// own rule.
inline bool hiddenBetweenCorners(const int* showing, int size, const CornerWords& words)
{
    int lowest, highest;
    cornerRange(words, &lowest, &highest);
    return !EmptySpaceMap::anyCountedBetween(showing, size, lowest, highest);
}

// True when no sample in a cell with these corners can show anything.
inline bool transparentCell(const CompositeCastSettings& c, const CornerWords& words)
{
    return hiddenBetweenCorners(c.showingBelow, c.arraySize, words);
}

// 0 when the sample's block may show something; otherwise the distance to
// the nearest block that may (every block nearer is empty).
inline int emptyRadius(const CompositeCastSettings& c, const Cell& cell, int* block)
{
    if (!c.emptyRadius)
        return 0;
    *block = EmptySpaceMap::blockIndex(cell.i, cell.j, cell.k, c.blockCounts, c.blockShift);
    return c.emptyRadius[*block];
}

// Makes the gradients of the sample's cell available (computed on demand).
// The empty-space block of the cell, when known (-1 otherwise), is the
// gradient block too where the two share their blocks.
template <bool Shaded>
inline void askForGradients(const CompositeCastSettings& c, const Cell& cell, int block)
{
    if (!c.gradientBlocks || !(Shaded || c.useGradientOpacityTable))
        return;
    if (block >= 0 && c.gradientBlocksShareEmptySpaceBlocks)
        c.gradientBlocks->prepareCellOfBlock(block, cell.i, cell.j, cell.k);
    else
        c.gradientBlocks->prepareCell(cell.i, cell.j, cell.k);
}

// Per ray: 1 / increment per axis (0 where the ray does not move along it),
// so a jump needs no division.
struct RaySteps {
    float inverse[3];
};

inline RaySteps raySteps(const float increment[3])
{
    RaySteps r;
    for (int a = 0; a < 3; ++a)
        r.inverse[a] = increment[a] != 0.0f ? 1.0f / increment[a] : 0.0f;
    return r;
}

// Distance (in voxels) kept from the far side of an empty cube: positions
// are computed in float, so a sample computed just inside could lie just
// outside. A 64th of a voxel is far above that error for any volume below
// 100,000 voxels along an axis (a float's step there is 1/128).
constexpr float kJumpMargin = 1.0f / 64.0f;

// How many of the following samples certainly stay in the cube of empty
// blocks around the sample at p (the blocks less than `radius` away from
// its own), so the cube is crossed in one jump: samples m = 1 .. M with
// p + m * increment inside the cube by the margin.
inline int samplesLeftInEmptySpace(const Cell& cell, const float p[3], const RaySteps& ray,
                                   int radius, int shift)
{
    const int origin[3] = {cell.i, cell.j, cell.k};
    float left = 1e9f;
    for (int a = 0; a < 3; ++a) {
        const int lowBlock = (origin[a] >> shift) - (radius - 1);
        const float low = static_cast<float>(lowBlock * (1 << shift)) + kJumpMargin;
        const float high =
            static_cast<float>((lowBlock + 2 * radius - 1) * (1 << shift)) - kJumpMargin;
        const float inverse = ray.inverse[a];
        if (inverse > 0.0f)
            left = std::min(left, (high - p[a]) * inverse);
        else if (inverse < 0.0f)
            left = std::min(left, (low - p[a]) * inverse);
    }
    // The largest whole m below left (left itself when it is whole).
    if (!(left > 1.0f))
        return 0;
    const int whole = static_cast<int>(left);
    return static_cast<float>(whole) == left ? whole - 1 : whole;
}

// The eight corner values of one sample's cell, as floats.
union Corners {
    float v[8];
    Float4 v4[2];
};

// The trilinear value of the sample; the corner values go to corners.
inline float interpolate(const CornerWords& words, const Cell& cell, Corners* corners)
{
    cornerFloats(words, &corners->v4[0], &corners->v4[1]);
    return weightedSum(cell, corners->v4[0], corners->v4[1]);
}

// Negative central difference along Axis at the eight corners, trilinearly
// interpolated: each corner pair (n, n + bit) along the axis shares the
// weights of the other two axes. Where the outer neighbours are not read,
// each is replaced by the cell corner next to it (a one-sided difference).
template <int Axis, typename T>
inline float axisGradient(const CellOffsets& o, const T* base, const Cell& cell, const float v[8],
                          bool inside)
{
    constexpr int bit = 1 << Axis;
    const std::int64_t step = Axis == 0 ? 1 : (Axis == 1 ? o.dy : o.dz);
    const float weight[3][2] = {{1.0f - cell.f[0], cell.f[0]},
                                {1.0f - cell.f[1], cell.f[1]},
                                {1.0f - cell.f[2], cell.f[2]}};
    float sum = 0.0f;
    for (int n = 0; n < 8; ++n) {
        if (n & bit)
            continue;
        float across = 1.0f;
        for (int other = 0; other < 3; ++other)
            if (other != Axis)
                across *= weight[other][(n >> other) & 1];
        float before = v[n];
        float after = v[n + bit];
        if (inside) {
            before = static_cast<float>(base[o.corner[n] - step]);
            after = static_cast<float>(base[o.corner[n + bit] + step]);
        }
        sum +=
            across * (weight[Axis][0] * (before - v[n + bit]) + weight[Axis][1] * (v[n] - after));
    }
    return 0.5f * sum;
}

// The gradient g of the sample. Outer neighbours are read along x only when
// 1 < i < nx - 2, along y only when nx < i + nx*j < nx*(ny - 2), along z
// only when nx*ny < offset < nx*ny*(nz - 2).
template <typename T>
inline void gradient(const CompositeCastSettings& c, const CellOffsets& o, const T* data,
                     const Cell& cell, const float v[8], float g[3])
{
    const std::int64_t rowOffset = cell.i + cell.j * o.dy;
    const T* base = data + cell.offset;
    g[0] = axisGradient<0>(o, base, cell, v, 1 < cell.i && cell.i < c.size[0] - 2);
    g[1] =
        axisGradient<1>(o, base, cell, v, o.dy < rowOffset && rowOffset < o.dy * (c.size[1] - 2));
    g[2] = axisGradient<2>(o, base, cell, v,
                           o.dz < cell.offset && cell.offset < o.dz * (c.size[2] - 2));
}

// Silhouette term S and the unit gradient; both 0 where the gradient is 0.
inline float silhouette(const CompositeCastSettings& c, const float g[3], const float view[3],
                        float unit[3])
{
    const float magnitude = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
    if (!(magnitude > 0.0f)) {
        unit[0] = unit[1] = unit[2] = 0.0f;
        return 0.0f;
    }
    const float inverse = 1.0f / magnitude;
    unit[0] = g[0] * inverse;
    unit[1] = g[1] * inverse;
    unit[2] = g[2] * inverse;
    float t = 1.0f - std::fabs(unit[0] * view[0] + unit[1] * view[1] + unit[2] * view[2]);
    t = std::min(1.0f, std::max(0.0f, t)); // rounding must not reach pow with a negative base
    const float strength = std::min(1.0f, magnitude / c.gradientRange);
    return strength
        * (c.silhouetteConstant + c.silhouetteSlope * std::pow(t, c.silhouetteExponent));
}

// The lamp rule: inside the cone (or the opposite one with backside) the
// context goes; outside, the focus goes, softly over a band of the cosine.
inline void applyLamp(const CompositeCastSettings& c, const float unit[3], float* o, float* k)
{
    const float dot =
        c.lampDirection[0] * unit[0] + c.lampDirection[1] * unit[1] + c.lampDirection[2] * unit[2];
    if (dot > c.lampCosAngle || (c.lampBackside && dot < -c.lampCosAngle)) {
        *k = 0.0f;
        return;
    }
    if (c.lampTransferFactor == 0.0f) {
        *o = 0.0f;
        return;
    }
    float f = 1.0f - std::fabs(dot - c.lampCosAngle) / (0.2f * c.lampTransferFactor);
    if (f < 0.0f)
        f = 0.0f;
    *k *= 1.0f - f;
    *o *= f;
}

// Focus opacity o and context opacity k of one sample after the method rules
// (decision table and lamp). m is the dithering mask value.
inline void applyMethods(const CompositeCastSettings& c, int m, float s, float q, float w,
                         float red, const float unit[3], float* o, float* k)
{
    const float context = s * q;
    if (c.focusContext && (!c.dithering || m == 1)) {
        *o *= red * (1.0f - w);
        *k = context * w * red;
    } else if (c.focusContext || c.dithering) {
        if (m != 1)
            *o = 0.0f;
        *k = (m != 1 && c.ditherContext) ? context : 0.0f;
    } else {
        *k = c.magicLamp ? context : 0.0f;
    }
    if (c.magicLamp)
        applyLamp(c, unit, o, k);
}

// Where the gradients of a cell's corners begin in the magnitudes and the
// normals (corner 0; the others a gradient row and slice further, as
// readCorners reads them), or -1 when its corners straddle bricks and are
// read one by one. Found once per sample for both arrays.
inline std::int64_t gradientBase(const CompositeCastSettings& c, const Cell& cell)
{
    if (!c.gradientBricks)
        return cell.offset;
    if (!BrickedGradients::cellInsideOneBrick(cell.i, cell.j, cell.k))
        return -1;
    return c.gradientPart[0][cell.i] + c.gradientPart[1][cell.j] + c.gradientPart[2][cell.k];
}

// The corner values of `array` (magnitudes or normals) of the cell whose
// gradientBase is base.
template <typename T>
inline void readGradientCorners(const CompositeCastSettings& c, const Cell& cell, std::int64_t base,
                                const T* array, T corners[8])
{
    if (base >= 0) {
        readCorners(array + base, c.gradientDy, c.gradientDz, corners);
        return;
    }
    const std::int64_t* x = c.gradientPart[0] + cell.i;
    const std::int64_t* y = c.gradientPart[1] + cell.j;
    const std::int64_t* z = c.gradientPart[2] + cell.k;
    for (int n = 0; n < 8; ++n)
        corners[n] = array[x[n & 1] + y[(n >> 1) & 1] + z[(n >> 2) & 1]];
}

// The gradient opacity of the sample. With CheckCell, when it is 0,
// *cellHidden tells whether it is 0 at every place in the cell (every
// magnitude its corners span has gradient opacity 0).
template <bool CheckCell>
inline float gradientOpacity(const CompositeCastSettings& c, std::int64_t gradients,
                             const Cell& cell, bool* cellHidden)
{
    if (!c.useGradientOpacityTable)
        return c.gradientOpacityConstant;
    Float4 low, high;
    unsigned char magnitudes[8];
    readGradientCorners(c, cell, gradients, c.gradientMagnitudes, magnitudes);
    const CornerWords words = cornerWords(magnitudes);
    cornerFloats(words, &low, &high);
    int gm = static_cast<int>(weightedSum(cell, low, high));
    gm = gm < 0 ? 0 : (gm > 255 ? 255 : gm);
    const float opacity = c.gradientOpacity[gm];
    if (CheckCell && opacity == 0.0f && c.gradientShowingBelow)
        *cellHidden = hiddenBetweenCorners(c.gradientShowingBelow, 256, words);
    return opacity;
}

// Diffuse and specular of four corners' normals from the grey table
// (InterleavedShading::greyTable: diffuse, specular per normal).
inline void greyEntries(const float* table, const unsigned short normal[4], Float4* diffuse,
                        Float4* specular)
{
    const float* entry[4];
    for (int n = 0; n < 4; ++n)
        entry[n] = table + 2 * static_cast<std::size_t>(normal[n]);
#if defined(__SSE2__)
    const __m128 first =
        _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(entry[0])),
                     reinterpret_cast<const __m64*>(entry[1]));
    const __m128 second =
        _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(entry[2])),
                     reinterpret_cast<const __m64*>(entry[3]));
    *diffuse = reinterpret_cast<Float4>(_mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
    *specular = reinterpret_cast<Float4>(_mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1)));
#else
    *diffuse = Float4 {entry[0][0], entry[1][0], entry[2][0], entry[3][0]};
    *specular = Float4 {entry[0][1], entry[1][1], entry[2][1], entry[3][1]};
#endif
}

// Lit colour of the transfer function at idx: diffuse and specular shading
// interpolated from the corners' encoded normals. All three ways add the
// corners in the same order, so they give the same bits.
inline void litColour(const CompositeCastSettings& c, std::int64_t gradients, const Cell& cell,
                      int idx, float colour[3])
{
    unsigned short normal[8];
    readGradientCorners(c, cell, gradients, c.normals, normal);
    const float* rgb = c.rgb + 3 * idx;
    if (c.greyShading) {
        Float4 diffuse[2], specular[2];
        for (int group = 0; group < 2; ++group)
            greyEntries(c.greyShading, normal + 4 * group, &diffuse[group], &specular[group]);
        const float d = weightedSum(cell, diffuse[0], diffuse[1]);
        const float s = weightedSum(cell, specular[0], specular[1]);
        for (int ch = 0; ch < 3; ++ch)
            colour[ch] = d * rgb[ch] + s;
        return;
    }
    if (c.shading) {
        Float4 d = {0.0f, 0.0f, 0.0f, 0.0f};
        Float4 s = d;
        for (int n = 0; n < 8; ++n) {
            const float* entry = c.shading + 8 * static_cast<std::size_t>(normal[n]);
            d += cell.w[n] * load4(entry);
            s += cell.w[n] * load4(entry + 4);
        }
        for (int ch = 0; ch < 3; ++ch)
            colour[ch] = d[ch] * rgb[ch] + s[ch];
        return;
    }
    for (int ch = 0; ch < 3; ++ch) {
        const float* diffuse = c.diffuse[ch];
        const float* specular = c.specular[ch];
        float d = 0.0f, s = 0.0f;
        for (int n = 0; n < 8; ++n) {
            d += cell.w[n] * diffuse[normal[n]];
            s += cell.w[n] * specular[normal[n]];
        }
        colour[ch] = d * rgb[ch] + s;
    }
}

// One sample's opacities after the method rules: focus o, context k, the
// dithering mask value m and the context colour at the sample's index.
struct MethodSample {
    float o;
    float k = 0.0f;
    int m = 0;
    const float* contextColour = nullptr;
};

template <typename T>
inline void evaluateMethods(const CompositeCastSettings& c, const CellOffsets& offsets,
                            const T* data, const Cell& cell, const float corners[8],
                            const float p[3], const float view[3], int idx, MethodSample* sample)
{
    if (c.dithering) {
        const unsigned char value = c.mask[cell.offset];
        sample->m = (value == 1 || value == 2) ? value : 0;
    }
    float w = 0.0f, red = 1.0f, q = 0.0f, silhouetteTerm = 0.0f;
    float unit[3] = {0.0f, 0.0f, 0.0f};
    if (c.needQuantities) {
        if (c.focusContext)
            c.focus.evaluate(p, &w, &red);
        if (c.contextOpacity) {
            q = c.contextOpacity[idx];
            sample->contextColour = c.contextColor + 3 * idx;
        }
        if (q > 0.0f) {
            float grad[3];
            gradient(c, offsets, data, cell, corners, grad);
            silhouetteTerm = silhouette(c, grad, view, unit);
        }
    }
    applyMethods(c, sample->m, silhouetteTerm, q, w, red, unit, &sample->o, &sample->k);
}

// Premultiplied colour and opacity of a sample; false when it adds nothing.
// The gradients are read at their gradientBase (found when the sample's
// opacity was above 0).
template <bool AnyMethod, bool Shaded>
inline bool shade(const CompositeCastSettings& c, std::int64_t gradients, const Cell& cell, int idx,
                  const MethodSample& sample, float colour[3], float* alpha)
{
    const float o = sample.o, k = sample.k;
    if (o > 0.0f) {
        if (Shaded) {
            litColour(c, gradients, cell, idx, colour);
        } else {
            const float* rgb = c.rgb + 3 * idx;
            std::copy(rgb, rgb + 3, colour);
        }
        for (int ch = 0; ch < 3; ++ch)
            colour[ch] *= o;
        if (AnyMethod && k > 0.0f)
            for (int ch = 0; ch < 3; ++ch)
                colour[ch] += k * sample.contextColour[ch];
        *alpha = std::min(1.0f, o + k);
        return true;
    }
    if (AnyMethod && sample.m == 2) {
        colour[0] = colour[1] = colour[2] = kLineOpacity;
        *alpha = kLineOpacity;
        return true;
    }
    if (AnyMethod && k > 0.0f) {
        for (int ch = 0; ch < 3; ++ch)
            colour[ch] = k * sample.contextColour[ch];
        *alpha = std::min(1.0f, k);
        return true;
    }
    return false;
}

// Unit view direction of a ray; 0 for a ray that does not move.
inline void viewDirection(const float increment[3], float view[3])
{
    const float length = std::sqrt(increment[0] * increment[0] + increment[1] * increment[1]
                                   + increment[2] * increment[2]);
    for (int a = 0; a < 3; ++a)
        view[a] = length > 0.0f ? increment[a] / length : 0.0f;
}

// About how many cells a ray enters per step: the cell borders it crosses,
// one per axis per voxel moved along it.
inline float cellsPerStep(const float increment[3])
{
    return std::fabs(increment[0]) + std::fabs(increment[1]) + std::fabs(increment[2]);
}

// Rays entering fewer cells than this per step take several samples in most
// cells they cross (fine sampling of coarse voxels, as CT slices often
// are): there a cell found to hide every sample is worth remembering, so
// the ray's further samples in it are passed unread. With about one sample
// per cell the bookkeeping costs more than it saves.
constexpr float kFineCellsPerStep = 0.8f;

inline bool fineSteps(const float increment[3])
{
    return cellsPerStep(increment) < kFineCellsPerStep;
}

// One ray's walk, a sample (or a jump over empty space) per step. The state
// lives in the walker, so a thread can keep several rays in flight and
// advance them in turn: their chains of dependent steps overlap in the
// processor, while each ray's arithmetic stays exactly that of a ray cast
// alone. FineSteps (never with the methods, whose context can show where
// the focus cannot): rays that take several samples per cell pass the rest
// of a cell found to hide every sample.
template <typename T, bool AnyMethod, bool Shaded, bool FineSteps = false>
class RayWalk {
public:
    RayWalk(const CompositeCastSettings& c, const CellOffsets& offsets, const T* data,
            VolumeRayCastDynamicInfo* ray)
        : c_(c), offsets_(offsets), data_(data), ray_(ray), start_(ray->TransformedStart),
          increment_(ray->TransformedIncrement), steps_(ray->NumberOfStepsToTake),
          jumps_(raySteps(ray->TransformedIncrement)), checkCorners_(c.showingBelow != nullptr)
    {
        if (AnyMethod)
            viewDirection(increment_, view_);
    }

    bool walking() const { return taken_ < steps_ && remaining_ > kOpacityTermination; }

    void step()
    {
        if constexpr (FineSteps || AnyMethod)
            flattenedStep();
        else
            takeStep();
    }

    void finish()
    {
        if (remaining_ < kOpacityTermination)
            remaining_ = 0.0f;
        ray_->Color[0] = std::min(r_, 1.0f);
        ray_->Color[1] = std::min(g_, 1.0f);
        ray_->Color[2] = std::min(b_, 1.0f);
        ray_->Color[3] = 1.0f - remaining_;
        ray_->NumberOfStepsTaken = taken_;
    }

private:
    // The hidden-cell bookkeeping, and the methods, make the step too large
    // for the compiler to inline the shading into it, which costs more than
    // the bookkeeping saves; the whole step is then inlined by request.
    __attribute__((flatten)) void flattenedStep() { takeStep(); }

    void takeStep()
    {
        // From the start each time rather than p += increment: no drift over
        // long rays.
        const float p[3] = {start_[0] + taken_ * increment_[0], start_[1] + taken_ * increment_[1],
                            start_[2] + taken_ * increment_[2]};
        ++taken_;
        Cell cell;
        locate(c_, offsets_, p, &cell);
        // A ray's samples in one cell follow each other: once the cell is
        // known to hide every sample, the rest of them are passed unread.
        if (FineSteps && cell.offset == hiddenCell_)
            return;
        int block = -1;
        if (const int radius = emptyRadius(c_, cell, &block)) {
            taken_ = std::min(
                steps_, taken_ + samplesLeftInEmptySpace(cell, p, jumps_, radius, c_.blockShift));
            return;
        }
        const CornerWords words = loadCornerWords(data_ + cell.offset, offsets_);
        if (checkCorners_ && transparentCell(c_, words)) {
            if (FineSteps)
                hiddenCell_ = cell.offset;
            return;
        }
        weigh(p, &cell);
        Corners corners;
        int idx = static_cast<int>(interpolate(words, cell, &corners));
        idx = idx < 0 ? 0 : (idx > c_.arraySize - 1 ? c_.arraySize - 1 : idx);

        MethodSample sample;
        sample.o = c_.scalarOpacity[idx];
        if (AnyMethod)
            evaluateMethods(c_, offsets_, data_, cell, corners.v, p, view_, idx, &sample);
        std::int64_t gradients = 0;
        if (sample.o > 0.0f) {
            askForGradients<Shaded>(c_, cell, block);
            gradients = gradientBase(c_, cell);
            bool cellHidden = false;
            sample.o *= gradientOpacity<FineSteps>(c_, gradients, cell, &cellHidden);
            if (FineSteps && cellHidden)
                hiddenCell_ = cell.offset;
        }

        float colour[3], alpha;
        if (!shade<AnyMethod, Shaded>(c_, gradients, cell, idx, sample, colour, &alpha)) {
            checkCorners_ = c_.showingBelow && c_.showingBelow[idx + 1] == c_.showingBelow[idx];
            return;
        }
        checkCorners_ = false;
        if (c_.opacityStepExponent != 1.0f)
            stepopacity::correct(c_.opacityStepExponent, colour, &alpha);
        r_ += colour[0] * remaining_;
        g_ += colour[1] * remaining_;
        b_ += colour[2] * remaining_;
        remaining_ *= 1.0f - alpha;
    }

    const CompositeCastSettings& c_;
    const CellOffsets& offsets_;
    const T* data_;
    VolumeRayCastDynamicInfo* ray_;
    const float* start_;
    const float* increment_;
    int steps_;
    RaySteps jumps_;
    float view_[3] = {0.0f, 0.0f, 0.0f};
    float r_ = 0.0f, g_ = 0.0f, b_ = 0.0f, remaining_ = 1.0f;
    int taken_ = 0;
    // Transparent samples come in runs (tissue a transfer function hides),
    // and so do showing ones: the corners are checked only after a sample
    // whose value cannot show, so material that shows (or that only its
    // gradients hide, which the corner values cannot tell) pays nothing.
    bool checkCorners_;
    // With FineSteps: the cell whose samples all add nothing (found by the corner check or
    // by its gradient magnitudes); -1: none.
    std::int64_t hiddenCell_ = -1;
    static_assert(!(AnyMethod && FineSteps), "the methods' context can show in a hidden cell");
};

template <typename T, bool AnyMethod, bool Shaded, bool FineSteps = false>
void castRay(const CompositeCastSettings& c, const T* data, VolumeRayCastDynamicInfo* ray)
{
    const CellOffsets offsets = cellOffsets(c);
    RayWalk<T, AnyMethod, Shaded, FineSteps> walk(c, offsets, data, ray);
    while (walk.walking())
        walk.step();
    walk.finish();
}

// Two rays in flight: a step of each in turn while both walk, then the
// longer one alone. Each ray gets exactly the result it gets cast alone.
template <typename T, bool AnyMethod, bool Shaded, bool FineSteps = false>
void castRayPair(const CompositeCastSettings& c, const T* data, VolumeRayCastDynamicInfo* first,
                 VolumeRayCastDynamicInfo* second)
{
    const CellOffsets offsets = cellOffsets(c);
    RayWalk<T, AnyMethod, Shaded, FineSteps> a(c, offsets, data, first);
    RayWalk<T, AnyMethod, Shaded, FineSteps> b(c, offsets, data, second);
    while (a.walking() && b.walking()) {
        a.step();
        b.step();
    }
    while (a.walking())
        a.step();
    while (b.walking())
        b.step();
    a.finish();
    b.finish();
}

} // namespace compositeloop
