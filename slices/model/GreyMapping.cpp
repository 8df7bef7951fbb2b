/*
 * Maps slice samples to 8-bit grey by window and level, one sample at a time or as a lookup table
 * of integer sample values.
 */
#include "slices/model/GreyMapping.h"

#include <algorithm>
#include <cmath>

namespace velmora::slices {

GreyMapping::GreyMapping(double window, double level)
    : window_(std::isfinite(window) && window > 0.0 ? window : 1.0),
      level_(std::isfinite(level) ? level : 0.0)
{ }

unsigned char GreyMapping::grey(double sample) const
{
    // With window 256 and level 128 the lower edge is 0, so sample 64 gives 0.25 and grey
    // floor(63.75 + 0.5) = 64.
    const double fraction = std::clamp((sample - (level_ - window_ / 2.0)) / window_, 0.0, 1.0);
    return static_cast<unsigned char>(std::floor(fraction * 255.0 + 0.5));
}

std::vector<unsigned char> GreyMapping::table(int sampleCount) const
{
    std::vector<unsigned char> greys(static_cast<std::size_t>(std::max(sampleCount, 0)));
    for (int value = 0; value < sampleCount; ++value)
        greys[static_cast<std::size_t>(value)] = grey(value);
    return greys;
}

} // namespace velmora::slices
