// The part of a volume that rays see, in voxel index coordinates: a box kept
// (the crop) and up to six half-spaces kept (the clip planes). Rays start and
// end where the box and every half-space overlap, so what lies outside costs
// nothing and never shows.
#pragma once

#include <limits>

struct CutAwayPlane {
    // Kept where normal · v + offset >= 0 for a voxel position v.
    double normal[3] = {0, 0, 1};
    double offset = 0.0;
};

struct CutAwayRegion {
    static constexpr int MostPlanes = 6;

    // The crop box's bounds per axis, inclusive; the defaults keep the whole
    // volume, whatever its size.
    double lower[3] = {-std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()};
    double upper[3] = {std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::infinity()};
    CutAwayPlane planes[MostPlanes];
    int planeCount = 0;
};
