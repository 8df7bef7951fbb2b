/*
 * prepare() compresses a volume's bins into stored heights once per volume, and draw() scales
 * those heights to the widget on each paint, so painting never reads the volume's bins.
 */
#include "transfer/widgets/DisplayHistogram.h"

#include "transfer/widgets/ViewerPainting.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

using velmora::viewerpainting::truncPixel;

void DisplayHistogram::prepare(const int* bins)
{
    std::array<std::uint32_t, binCount> source {};
    if (bins)
        for (int k = 0; k < binCount; ++k)
            source[static_cast<size_t>(k)] = static_cast<std::uint32_t>(std::max(bins[k], 0));
    // Bin 0 (mostly air) is left out of the maximum.
    const std::uint32_t largest = *std::max_element(source.begin() + 1, source.end());
    for (size_t k = 0; k < source.size(); ++k) {
        const std::uint32_t s = source[k];
        if (s == 0) {
            heights_[k] = 0;
            continue;
        }
        // The height is about sqrt(largest * s), so the largest bin keeps its count. With largest
        // 400, a bin of 100 gives quotient 4 and height 200. The quotient is a whole number, so a
        // bin of 150 gives quotient 2 and about 212.
        const std::uint32_t quotient = largest / s;
        heights_[k] = static_cast<std::uint32_t>(std::sqrt(static_cast<double>(quotient)) * s);
    }
}

void DisplayHistogram::draw(QPainter& painter, int width, int height, const QColor& color) const
{
    std::array<std::uint32_t, binCount> h = heights_;
    h[0] = 0;
    const std::uint32_t tallest = *std::max_element(h.begin() + 1, h.end());
    if (tallest == 0)
        return;
    const double sx = width / 256.0;
    const double sy = height / (tallest * 1.1);
    const int bottom = height - 1;
    painter.setPen(QPen(color, 1));
    for (int k = 0; k + 1 < binCount; ++k) {
        const size_t i = static_cast<size_t>(k);
        painter.drawLine(truncPixel(k * sx), bottom - truncPixel(h[i] * sy),
                         truncPixel((k + 1) * sx), bottom - truncPixel(h[i + 1] * sy));
    }
}
