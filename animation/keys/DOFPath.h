// Frames of a depth-of-field film from its key data and the frame number
// alone. The path's frames are spread over the segments by length: with u =
// (sum of segment lengths) / frames, segment k gets trunc(L(k) / u) frames, or
// frames / (count - 1) each when all points coincide. The film therefore has
// at most the requested number of frames.
#pragma once

#include "animation/keys/DOFKeys.h"

#include <optional>
#include <vector>

namespace velmora::keys {

struct DOFFrame {
    int segment = 0; // k: from point k to point k + 1
    int frame = 0; // j within the segment
    int filmFrame = 0;
    double focalPoint[3] = {0, 0, 0};
    float thickness = 0.0f;
};

// Frames of each segment k = 0 ... count-2; empty with fewer than two points.
std::vector<int> dofSegmentFrames(const DOFKeys& keys);

// Frames the film renders: the sum of dofSegmentFrames.
int dofFilmFrames(const DOFKeys& keys);

// Frame m: focal point p(k) + j * (p(k+1) - p(k)) / n(k) (only z moves with
// fixedPoint), thickness start + m * (end - start) / frames. No value when m
// is not a frame of the film.
std::optional<DOFFrame> dofFrame(const DOFKeys& keys, int m);

} // namespace velmora::keys
