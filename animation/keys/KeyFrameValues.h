// The values of one frame of an F+C, dithering or Magic Lamp film, computed
// from the key points and the frame number alone, so that any frame can be
// rendered on its own (and films split over processes give the same frames).
//
// Segment k = 1 ... count-1 runs from point k-1 to point k in N = points[k].frames
// frames j = 0 ... N-1; frame m counts over the whole film from 0.
//
// A parameter P of frame j is previous.P + j * (target.P - previous.P) / N,
// computed in double and rounded to float once. (Adding the step to a running
// float after every frame gives the same values up to the float rounding of
// each addition: at most about j half-units in the last place of the value.)
#pragma once

#include "animation/keys/DithAnimPoint.h"
#include "animation/keys/FCAnimPoint.h"
#include "animation/keys/MLAnimPoint.h"
#include "scene/records/DitheringParameters.h"
#include "scene/records/FocusContextCoefficients.h"
#include "scene/records/FocusRegion.h"
#include "scene/records/MagicLampParameters.h"

#include <optional>

namespace velmora::keys {

// Where frame m of a film lies.
struct FramePlace {
    int segment = 0; // k, the index of the target point
    int frame = 0; // j within the segment
    int segmentFrames = 0; // N
    int filmFrame = 0; // m
};

// The volume's pose for a frame.
struct FramePose {
    // previous angle + j rotation steps, per axis (what the film log shows)
    float rotation[3] = {0, 0, 0};
    // Degrees turned since the film's first frame was set up, per axis,
    // including this frame's own step: rotation runs one step ahead of the
    // other values, so frame j of a segment shows j + 1 steps and the last
    // frame reaches the last point's angles.
    double turn[3] = {0, 0, 0};
    float zoom = 1.0f; // absolute volume scale
};

struct FCFrame {
    FramePlace place;
    FramePose pose;
    FocusRegion region; // voxel indices
    FocusContextCoefficients coefficients;
};

struct DithFrame {
    FramePlace place;
    FramePose pose;
    // Distance and size of the frame; the start point's switches hold for
    // the whole film. `on` is the film's to set.
    DitheringParameters dithering;
};

struct MLFrame {
    FramePlace place;
    FramePose pose;
    // The direction is interpolated componentwise, so not of unit length
    // between key points; in the view's frame (the render pipeline turns it
    // into the volume's). The backside switch is the start point's, for the
    // whole film. `on` is the film's to set.
    MagicLampParameters lamp;
};

// Frames of the whole film: the sum of frames of points 1 ... count-1.
int filmFrameCount(const FCAnimPoint* points, int count);
int filmFrameCount(const DithAnimPoint* points, int count);
int filmFrameCount(const MLAnimPoint* points, int count);

// Frame m's values; no value when m is not a frame of the film.
std::optional<FCFrame> fcFrame(const FCAnimPoint* points, int count, int m);
std::optional<DithFrame> dithFrame(const DithAnimPoint* points, int count, int m);
std::optional<MLFrame> mlFrame(const MLAnimPoint* points, int count, int m);

} // namespace velmora::keys
