// The histogram the function viewers draw behind their curves: 256 bins,
// square-root compressed towards the tallest bin, bin 0 left out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class QColor;
class QPainter;

class DisplayHistogram {
public:
    static constexpr int binCount = 256;

    // Recomputes the heights from a volume's bins (binCount entries; null or
    // negative bins count as empty). Nothing of earlier bins is kept.
    void prepare(const int* bins);

    std::uint32_t height(int bin) const { return heights_[static_cast<std::size_t>(bin)]; }

    // A polyline through all bins over the whole width; the tallest of bins
    // 1-255 reaches 1/1.1 of the height. Nothing is drawn when they are all 0.
    void draw(QPainter& painter, int width, int height, const QColor& color) const;

private:
    std::array<std::uint32_t, binCount> heights_ {};
};
