/*
 * Computes one frame's values for F+C, dithering and Magic Lamp films from a key-point array and a
 * film frame number. locate turns the frame number into a segment and a frame within it, poseAt
 * derives the rotation, the accumulated turn and the zoom, and frameAt combines both with a
 * per-kind lambda that interpolates that kind's parameters between the segment's two points. Every
 * public function works from the array alone, so frames can be computed in any order.
 */
#include "animation/keys/KeyFrameValues.h"

#include "animation/keys/RotationRules.h"

namespace velmora::keys {

namespace {

template <class Point>
int framesOf(const Point* points, int count)
{
    int total = 0;
    // Point 0 only starts the film and its frames field is never counted; with count 0 or 1 the
    // total is 0.
    for (int k = 1; k < count; ++k)
        total += points[k].frames;
    return total;
}

template <class Point>
std::optional<FramePlace> locate(const Point* points, int count, int m)
{
    if (m < 0)
        return std::nullopt;
    int first = 0; // film frame of the segment's first frame
    for (int k = 1; k < count; ++k) {
        const int n = points[k].frames;
        // Example: points 1 and 2 have 4 and 3 frames, and m is 5. Since 5 is not below 4, first
        // becomes 4; 5 is below 7, so the place is segment 2, frame 1, N 3. A 0-frame segment
        // never matches, so segmentFrames is positive in every returned place.
        if (m < first + n)
            return FramePlace {k, m - first, n, m};
        first += n;
    }
    return std::nullopt;
}

double linear(double previous, double target, const FramePlace& at)
{
    const double step = (target - previous) / at.segmentFrames;
    return previous + at.frame * step;
}

float linearFloat(float previous, float target, const FramePlace& at)
{
    return static_cast<float>(linear(previous, target, at));
}

struct Angles {
    int angle[3];
    bool clockwise[3];
};

Angles anglesOf(const KeyPose& p)
{
    return {{p.xRot, p.yRot, p.zRot}, {p.xRotClockwise, p.yRotClockwise, p.zRotClockwise}};
}

int amountOf(const Angles& previous, const Angles& target, int axis)
{
    // The direction flag comes from the target point, because it belongs to the segment that ends
    // at that point.
    return rotationAmount(previous.angle[axis], target.angle[axis], target.clockwise[axis]);
}

template <class Point>
FramePose poseAt(const Point* points, const FramePlace& at)
{
    FramePose pose;
    const Angles previous = anglesOf(points[at.segment - 1]);
    const Angles target = anglesOf(points[at.segment]);
    for (int axis = 0; axis < 3; ++axis) {
        double finished = 0; // whole turns of the segments before this one
        // Every earlier segment's amount is recomputed on each call, so each frame costs one pass
        // over the preceding points per axis.
        for (int k = 1; k < at.segment; ++k)
            finished += amountOf(anglesOf(points[k - 1]), anglesOf(points[k]), axis);
        const double step = double(amountOf(previous, target, axis)) / at.segmentFrames;
        // Example: an amount of 90 over N 3 gives a step of 30. Frame 0 has rotation previous + 0
        // and turn finished + 30, and frame 2 brings the turn to finished + 90, the segment's full
        // amount.
        pose.rotation[axis] = static_cast<float>(previous.angle[axis] + at.frame * step);
        pose.turn[axis] = finished + (at.frame + 1) * step;
    }
    pose.zoom = linearFloat(points[at.segment - 1].zoom, points[at.segment].zoom, at);
    return pose;
}

// Frame m with its place and pose; `fill` adds the method's values from the
// segment's previous and target points.
template <class Frame, class Point, class Fill>
std::optional<Frame> frameAt(const Point* points, int count, int m, Fill fill)
{
    const std::optional<FramePlace> at = locate(points, count, m);
    if (!at)
        return std::nullopt;
    Frame frame;
    frame.place = *at;
    frame.pose = poseAt(points, *at);
    // The place and the pose are already set, so each lambda only fills its kind's own parameters
    // from the segment's two points.
    fill(frame, points[at->segment - 1], points[at->segment], *at);
    return frame;
}

} // namespace

int filmFrameCount(const FCAnimPoint* points, int count)
{
    return framesOf(points, count);
}

int filmFrameCount(const DithAnimPoint* points, int count)
{
    return framesOf(points, count);
}

int filmFrameCount(const MLAnimPoint* points, int count)
{
    return framesOf(points, count);
}

std::optional<FCFrame> fcFrame(const FCAnimPoint* points, int count, int m)
{
    return frameAt<FCFrame>(
        points, count, m,
        [](FCFrame& frame, const FCAnimPoint& p, const FCAnimPoint& t, const FramePlace& at) {
            for (int i = 0; i < 3; ++i)
                frame.region.center[i] = linearFloat(p.region.center[i], t.region.center[i], at);
            frame.region.radius = linearFloat(p.region.radius, t.region.radius, at);
            FocusContextCoefficients& k = frame.coefficients;
            // Each coefficient is interpolated on its own, in the same way as the region's centre
            // and radius.
            k.transferCoefficient = linearFloat(p.coefficients.transferCoefficient,
                                                t.coefficients.transferCoefficient, at);
            k.ksc = linearFloat(p.coefficients.ksc, t.coefficients.ksc, at);
            k.kss = linearFloat(p.coefficients.kss, t.coefficients.kss, at);
            k.kse = linearFloat(p.coefficients.kse, t.coefficients.kse, at);
            k.reductionOffset =
                linearFloat(p.coefficients.reductionOffset, t.coefficients.reductionOffset, at);
            k.reductionFactor =
                linearFloat(p.coefficients.reductionFactor, t.coefficients.reductionFactor, at);
        });
}

std::optional<DithFrame> dithFrame(const DithAnimPoint* points, int count, int m)
{
    return frameAt<DithFrame>(points, count, m,
                              [points](DithFrame& frame, const DithAnimPoint& p,
                                       const DithAnimPoint& t, const FramePlace& at) {
                                  // The start point's switches hold for the whole film.
                                  DitheringParameters& d = frame.dithering;
                                  // The whole start-point record is copied first so that its
                                  // switches hold; distance and size then overwrite the copied
                                  // values with the interpolated ones.
                                  d = points[0].dithering;
                                  d.distance =
                                      linearFloat(p.dithering.distance, t.dithering.distance, at);
                                  d.size = linearFloat(p.dithering.size, t.dithering.size, at);
                              });
}

std::optional<MLFrame> mlFrame(const MLAnimPoint* points, int count, int m)
{
    return frameAt<MLFrame>(
        points, count, m,
        [points](MLFrame& frame, const MLAnimPoint& p, const MLAnimPoint& t, const FramePlace& at) {
            MagicLampParameters& lamp = frame.lamp;
            for (int i = 0; i < 3; ++i)
                lamp.direction[i] = linearFloat(p.lamp.direction[i], t.lamp.direction[i], at);
            lamp.angleDifference = linearFloat(p.lamp.angleDifference, t.lamp.angleDifference, at);
            lamp.transferFactor = linearFloat(p.lamp.transferFactor, t.lamp.transferFactor, at);
            // Only the direction, angle difference and transfer factor are interpolated. The two
            // editor angles are the target point's for every frame of the segment, so they jump at
            // segment starts while the direction moves smoothly.
            lamp.backside = points[0].lamp.backside;
            lamp.uprightAngle = t.lamp.uprightAngle;
            lamp.sideAngle = t.lamp.sideAngle;
        });
}

} // namespace velmora::keys
