// Sums float RGBA images of one size and yields their average as 8-bit RGBA.
// Used for depth of field: compositing over a constant background is linear,
// so averaging the premultiplied casts equals averaging the finished images.
#pragma once

#include <algorithm>
#include <vector>

class ImageAccumulator {
public:
    // Forgets every pass.
    void reset();

    // Adds one image of width x height RGBA pixels that is zero except in
    // the rectangle at origin of the given size, whose RGBA floats rgba holds
    // row by row. An image of another size than the sum so far starts a new
    // sum.
    void add(const float* rgba, const int origin[2], const int size[2], int width, int height);

    int passes() const { return passes_; }

    // Writes the average of the passes (all zero without passes) as 8-bit
    // RGBA, rounded to nearest; out holds width * height * 4 bytes.
    void average(unsigned char* out) const;
    // The same average as floats.
    void average(float* out) const;

private:
    std::vector<double> sum_;
    int width_ = 0;
    int height_ = 0;
    int passes_ = 0;
};

// A value in [0, 1] as a byte, rounded to nearest; values outside the range
// are clamped (written so that NaN fails the comparison and becomes 0).
inline unsigned char unitToByte(double value)
{
    if (!(value > 0.0)) {
        return 0;
    }
    return static_cast<unsigned char>(std::min(255.0, value * 255.0 + 0.5));
}

// Converts count RGBA floats in [0, 1] to bytes, rounding to nearest and
// clamping values outside the range (NaN becomes 0).
void convertToBytes(const float* values, long long count, double scale, unsigned char* out);
