// The geometry of a DICOM series: its slices ordered along the normal of
// their orientation, and the slice spacing their positions give. Positions
// as scanners write them are rounded (to 0.01 mm, say) or jitter by a few
// micrometres, so the steps between slices may differ from their median by a
// share of it (SpacingTolerance), as common DICOM readers allow; a missing
// or doubled slice differs by a whole step and is refused, named. The
// spacing is the mean step, over which rounding averages out.
#pragma once

#include <QString>

#include <string>
#include <vector>

namespace velmora::dicomstack {

// The share of the mean step by which one step may differ from it.
constexpr double SpacingTolerance = 0.05;

struct Slice {
    std::string file;
    // Image Position (Patient); absent: the file gives none.
    bool hasPosition = false;
    double position[3] = {0.0, 0.0, 0.0};
};

// Orders `slices` by their distance along the normal of `orientation`
// (Image Orientation (Patient): row and column direction). Returns the mean
// step between them, or 0 with a reason (no final period) when they do not
// form one evenly spaced stack.
double sort(std::vector<Slice>* slices, const double orientation[6], QString* error);

// "a\b\c" (DICOM's multi-valued decimal string) into `count` numbers; false
// when the text holds fewer or one is not a number.
bool parseNumbers(const char* text, int count, double* values);

} // namespace velmora::dicomstack
