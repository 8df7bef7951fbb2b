/*
 * Sums float RGBA images pass by pass in double precision and converts the mean to bytes. A change
 * of image size restarts the sum, so passes of different sizes are never mixed.
 */
#include "render/ImageAccumulator.h"

#include <algorithm>

namespace {

unsigned char ToByte(double value)
{
    // Written so that NaN fails the comparison and becomes 0.
    if (!(value > 0.0)) {
        return 0;
    }
    // Rounds to the nearest byte and clamps: 0.5 gives 128, 1.2 gives 255.
    return static_cast<unsigned char>(std::min(255.0, value * 255.0 + 0.5));
}

} // namespace

void ConvertToBytes(const float* values, long long count, double scale, unsigned char* out)
{
    for (long long i = 0; i < count; ++i) {
        out[i] = ToByte(values[i] * scale);
    }
}

void ImageAccumulator::Reset()
{
    std::fill(Sum.begin(), Sum.end(), 0.0);
    Passes = 0;
}

void ImageAccumulator::Add(const float* rgba, int width, int height)
{
    const size_t count = static_cast<size_t>(std::max(0, width)) * std::max(0, height) * 4;
    if (width != Width || height != Height || Sum.size() != count) {
        Sum.assign(count, 0.0);
        Width = width;
        Height = height;
        Passes = 0;
    }
    for (size_t i = 0; i < count; ++i) {
        Sum[i] += rgba[i];
    }
    ++Passes;
}

void ImageAccumulator::Average(unsigned char* out) const
{
    // With no passes the scale is zero and every output byte is 0; out must hold Sum.size() bytes.
    const double scale = Passes > 0 ? 1.0 / Passes : 0.0;
    for (size_t i = 0; i < Sum.size(); ++i) {
        out[i] = ToByte(Sum[i] * scale);
    }
}
