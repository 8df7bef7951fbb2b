// Sums float RGBA images of one size and yields their average as 8-bit RGBA.
// Used for depth of field: compositing over a constant background is linear,
// so averaging the premultiplied casts equals averaging the finished images.
#pragma once

#include <algorithm>
#include <vector>

class ImageAccumulator {
public:
    // Forgets every pass.
    void Reset();

    // Adds one image of width x height RGBA pixels that is zero except in
    // the rectangle at origin of the given size, whose RGBA floats rgba holds
    // row by row. An image of another size than the sum so far starts a new
    // sum.
    void Add(const float* rgba, const int origin[2], const int size[2], int width, int height);

    int GetPasses() const { return Passes; }

    // Writes the average of the passes (all zero without passes) as 8-bit
    // RGBA, rounded to nearest; out holds width * height * 4 bytes.
    void Average(unsigned char* out) const;
    // The same average as floats.
    void Average(float* out) const;

private:
    std::vector<double> Sum;
    int Width = 0;
    int Height = 0;
    int Passes = 0;
};

// A value in [0, 1] as a byte, rounded to nearest; values outside the range
// are clamped (written so that NaN fails the comparison and becomes 0).
inline unsigned char UnitToByte(double value)
{
    if (!(value > 0.0)) {
        return 0;
    }
    return static_cast<unsigned char>(std::min(255.0, value * 255.0 + 0.5));
}

// Converts count RGBA floats in [0, 1] to bytes, rounding to nearest and
// clamping values outside the range (NaN becomes 0).
void ConvertToBytes(const float* values, long long count, double scale, unsigned char* out);
