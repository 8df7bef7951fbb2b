/*
 * Sums RGBA float passes, each possibly covering only a rectangle of the image, into double sums,
 * and turns them into the per-pass average as bytes or floats. A change of image size discards the
 * sums.
 */
#include "render/raycast/ImageAccumulator.h"

#include <algorithm>

void convertToBytes(const float* values, long long count, double scale, unsigned char* out)
{
    for (long long i = 0; i < count; ++i) {
        out[i] = unitToByte(values[i] * scale);
    }
}

void ImageAccumulator::reset()
{
    // Keeps the image size; only the sums and the pass count are cleared.
    std::fill(sum_.begin(), sum_.end(), 0.0);
    passes_ = 0;
}

void ImageAccumulator::add(const float* rgba, const int origin[2], const int size[2], int width,
                           int height)
{
    width = std::max(0, width);
    height = std::max(0, height);
    const size_t count = static_cast<size_t>(width) * height * 4;
    // A new size restarts the sums and the pass count.
    if (width != width_ || height != height_ || sum_.size() != count) {
        sum_.assign(count, 0.0);
        width_ = width;
        height_ = height;
        passes_ = 0;
    }
    // The part of the rectangle that lies in the image.
    const int x0 = std::max(0, origin[0]);
    const int y0 = std::max(0, origin[1]);
    const int x1 = std::min(width, origin[0] + size[0]);
    const int y1 = std::min(height, origin[1] + size[1]);
    for (int y = y0; y < y1; ++y) {
        const float* from =
            rgba + (static_cast<size_t>(y - origin[1]) * size[0] + (x0 - origin[0])) * 4;
        double* to = sum_.data() + (static_cast<size_t>(y) * width + x0) * 4;
        for (int i = 0; i < (x1 - x0) * 4; ++i) {
            to[i] += from[i];
        }
    }
    // Counted even when the rectangle lies wholly outside the image.
    ++passes_;
}

void ImageAccumulator::average(unsigned char* out) const
{
    // With no pass the scale is 0, so every sum is multiplied by 0.
    const double scale = passes_ > 0 ? 1.0 / passes_ : 0.0;
    for (size_t i = 0; i < sum_.size(); ++i) {
        out[i] = unitToByte(sum_[i] * scale);
    }
}

void ImageAccumulator::average(float* out) const
{
    const double scale = passes_ > 0 ? 1.0 / passes_ : 0.0;
    for (size_t i = 0; i < sum_.size(); ++i) {
        out[i] = static_cast<float>(sum_[i] * scale);
    }
}
