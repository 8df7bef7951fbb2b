/*
 * Computes the frames of a depth-of-field film from its keys alone. dofSegmentFrames divides the
 * requested frames among the path's segments by their lengths. dofFilmFrames and dofFrame both
 * recompute that split on every call, so no state is kept between calls. dofFrame walks the
 * per-segment counts to find the segment that holds frame m, then interpolates the focal point
 * within that segment and the thickness over the whole film.
 */
#include "animation/keys/DOFPath.h"

#include <cmath>
#include <numeric>

namespace velmora::keys {

namespace {

double segmentLength(const DOFKeys& keys, size_t k)
{
    const auto& a = keys.focalPoints[k];
    const auto& b = keys.focalPoints[k + 1];
    return std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1])
                     + (b[2] - a[2]) * (b[2] - a[2]));
}

} // namespace

std::vector<int> dofSegmentFrames(const DOFKeys& keys)
{
    const size_t count = keys.focalPoints.size();
    if (count < 2 || keys.frames <= 0)
        return {};
    std::vector<double> lengths;
    for (size_t k = 0; k + 1 < count; ++k)
        lengths.push_back(segmentLength(keys, k));
    // Example: segment lengths 3 and 1 with 10 frames give perFrame 0.4, so the segments get
    // trunc(7.5) = 7 and trunc(2.5) = 2 frames, a film of 9.
    const double perFrame = std::accumulate(lengths.begin(), lengths.end(), 0.0) / keys.frames;
    std::vector<int> frames;
    for (double length : lengths)
        frames.push_back(perFrame == 0.0 ? keys.frames / static_cast<int>(count - 1)
                                         : static_cast<int>(length / perFrame));
    return frames;
}

int dofFilmFrames(const DOFKeys& keys)
{
    const std::vector<int> frames = dofSegmentFrames(keys);
    return std::accumulate(frames.begin(), frames.end(), 0);
}

std::optional<DOFFrame> dofFrame(const DOFKeys& keys, int m)
{
    if (m < 0)
        return std::nullopt;
    const std::vector<int> frames = dofSegmentFrames(keys);
    int first = 0;
    for (size_t k = 0; k < frames.size(); ++k) {
        const int n = frames[k];
        // A segment with 0 frames is always skipped here, so n is positive in the interpolation
        // below.
        if (m >= first + n) {
            first += n;
            continue;
        }
        DOFFrame frame;
        frame.segment = static_cast<int>(k);
        frame.frame = m - first;
        frame.filmFrame = m;
        const auto& a = keys.focalPoints[k];
        const auto& b = keys.focalPoints[k + 1];
        for (int i = 0; i < 3; ++i)
            frame.focalPoint[i] = a[i] + frame.frame * ((b[i] - a[i]) / n);
        if (keys.fixedPoint) {
            frame.focalPoint[0] = keys.focalPoints[0][0];
            frame.focalPoint[1] = keys.focalPoints[0][1];
        }
        // The step divides by the requested frames and not by the film's truncated frame count, so
        // the last rendered frame can fall short of endThickness.
        const double step = (double(keys.endThickness) - keys.startThickness) / keys.frames;
        frame.thickness = static_cast<float>(keys.startThickness + m * step);
        return frame;
    }
    return std::nullopt;
}

} // namespace velmora::keys
