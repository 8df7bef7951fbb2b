// The key data of a depth-of-field film: a path of focal points and a lens
// thickness ramped over the whole film.
#pragma once

#include <array>
#include <vector>

struct DOFKeys {
    // World coordinates, in playing order; at most kMaxFocalPoints.
    std::vector<std::array<double, 3>> focalPoints;
    float startThickness = 0.0f; // 0 to 50
    float endThickness = 0.0f; // 0 to 50
    int frames = 2; // requested frames of the whole film, 2 to 1002
    int samplePoints = 2; // camera positions averaged per frame, 2 to 32
    bool fixedPoint = false; // "Only z variable": x and y stay those of the first point
};
