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
    float middle[3] = {0, 0, 0};
    float radius = 0;
    float transfC = 0, ksc = 0, kss = 0, kse = 0, redOffset = 0, redFactor = 0;
};

struct DithFrame {
    FramePlace place;
    FramePose pose;
    float distance = 0, size = 0;
    // The start point's switches hold for the whole film.
    bool context = false, structure = false, sec_row = false, sec_row_structure = false;
    // True when distance or size change within the segment: only then does
    // the dithering mask have to be built for the frame.
    bool maskChanges = false;
};

struct MLFrame {
    FramePlace place;
    FramePose pose;
    // Interpolated componentwise, so not of unit length between key points;
    // in the view's frame (the render pipeline turns it into the volume's).
    float direction[3] = {0, 0, 1};
    float angle = 0, transferFactor = 0;
    bool backside = false; // the start point's, for the whole film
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
