#include "render/raycast/ImageAccumulator.h"

#include <algorithm>

void ConvertToBytes(const float* values, long long count, double scale, unsigned char* out)
{
    for (long long i = 0; i < count; ++i) {
        out[i] = UnitToByte(values[i] * scale);
    }
}

void ImageAccumulator::Reset()
{
    std::fill(Sum.begin(), Sum.end(), 0.0);
    Passes = 0;
}

void ImageAccumulator::Add(const float* rgba, const int origin[2], const int size[2], int width,
                           int height)
{
    width = std::max(0, width);
    height = std::max(0, height);
    const size_t count = static_cast<size_t>(width) * height * 4;
    if (width != Width || height != Height || Sum.size() != count) {
        Sum.assign(count, 0.0);
        Width = width;
        Height = height;
        Passes = 0;
    }
    // The part of the rectangle that lies in the image.
    const int x0 = std::max(0, origin[0]);
    const int y0 = std::max(0, origin[1]);
    const int x1 = std::min(width, origin[0] + size[0]);
    const int y1 = std::min(height, origin[1] + size[1]);
    for (int y = y0; y < y1; ++y) {
        const float* from =
            rgba + (static_cast<size_t>(y - origin[1]) * size[0] + (x0 - origin[0])) * 4;
        double* to = Sum.data() + (static_cast<size_t>(y) * width + x0) * 4;
        for (int i = 0; i < (x1 - x0) * 4; ++i) {
            to[i] += from[i];
        }
    }
    ++Passes;
}

void ImageAccumulator::Average(unsigned char* out) const
{
    const double scale = Passes > 0 ? 1.0 / Passes : 0.0;
    for (size_t i = 0; i < Sum.size(); ++i) {
        out[i] = UnitToByte(Sum[i] * scale);
    }
}

void ImageAccumulator::Average(float* out) const
{
    const double scale = Passes > 0 ? 1.0 / Passes : 0.0;
    for (size_t i = 0; i < Sum.size(); ++i) {
        out[i] = static_cast<float>(Sum[i] * scale);
    }
}
