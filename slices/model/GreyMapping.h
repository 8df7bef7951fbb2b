// Window and level: how a slice's samples become 8-bit grey. A sample v is
// drawn as
//     round(clamp((v - (level - window / 2)) / window, 0, 1) * 255)
// (halves rounded up): samples at or below level - window / 2 are black, at
// or above level + window / 2 white, the range between them a straight ramp.
// Window and level are in the volume's own sample values.
#pragma once

#include <vector>

namespace velmora::slices {

class GreyMapping {
public:
    // `window` must be above 0 (a window of 0 or less, or one not finite, is
    // taken as 1: a threshold at the level).
    GreyMapping(double window, double level);

    unsigned char grey(double sample) const;

    // The grey of every sample value from 0 to sampleCount - 1, for mapping a
    // whole slice by lookup.
    std::vector<unsigned char> table(int sampleCount) const;

    double window() const { return window_; }
    double level() const { return level_; }

private:
    double window_;
    double level_;
};

} // namespace velmora::slices
