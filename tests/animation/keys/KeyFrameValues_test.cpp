// Frame values of the key-point films, from the key points and the frame
// number alone.
#include "animation/keys/KeyFrameValues.h"
#include "animation/keys/RotationRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace velmora::keys;

// Clockwise amounts fall in [0, 360) and the others in (-360, 0]. For example, 90 to 0 clockwise
// is (0 - 90) mod 360 = 270, and counter-clockwise it is 270 - 360 = -90. Equal angles and -180
// versus 180 are the same orientation and give 0, never a full turn. rotationDifference is the
// amount's magnitude.
TEST(RotationRules, AmountFollowsSenseAndNeverMakesAFullTurn)
{
    struct Case {
        int previous, target;
        bool clockwise;
        int amount;
    };
    const Case cases[] = {
        {170, -170, true, 20},   {170, -170, false, -340}, {-170, 170, true, 340},
        {-170, 170, false, -20}, {-180, 180, true, 0},     {-180, 180, false, 0},
        {180, -180, true, 0},    {180, -180, false, 0},    {45, 45, true, 0},
        {45, 45, false, 0},      {90, 0, true, 270},       {90, 0, false, -90},
        {0, 90, true, 90},       {0, 90, false, -270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.previous << " -> " << c.target << " clockwise " << c.clockwise);
        EXPECT_EQ(rotationAmount(c.previous, c.target, c.clockwise), c.amount);
        EXPECT_EQ(rotationDifference(c.previous, c.target, c.clockwise), std::abs(c.amount));
    }
}

namespace {

// Puts the centre's x at twice the radius, so both change together between points. Fields that are
// not passed keep their FCAnimPoint defaults, so y and z rotations are equal at every point.
FCAnimPoint fcPoint(float radius, float ksc, int xRot, bool clockwise, float zoom, int frames)
{
    FCAnimPoint p;
    p.region.center[0] = radius * 2;
    p.region.radius = radius;
    p.coefficients.ksc = ksc;
    p.xRot = xRot;
    p.xRotClockwise = clockwise;
    p.zoom = zoom;
    p.frames = frames;
    return p;
}

// Start point, then 10 frames to point 1, then 20 frames to point 2.
std::vector<FCAnimPoint> threePoints()
{
    // The first point's frame count of 2 is not part of the film: filmFrameCount gives 10 + 20 =
    // 30.
    return {fcPoint(10, 0.1f, 170, true, 1.0f, 2), fcPoint(20, 0.3f, -170, true, 2.0f, 10),
            fcPoint(40, 0.5f, 90, false, 0.5f, 20)};
}

} // namespace

TEST(KeyFrameValues, FilmRunsOverTheSegmentsOfThePoints)
{
    const auto points = threePoints();
    EXPECT_EQ(filmFrameCount(points.data(), 3), 30);
    // A single point has no segment, so the film is empty and even frame 0 is refused.
    EXPECT_EQ(filmFrameCount(points.data(), 1), 0);
    EXPECT_FALSE(fcFrame(points.data(), 3, -1));
    EXPECT_FALSE(fcFrame(points.data(), 3, 30));
    EXPECT_FALSE(fcFrame(points.data(), 1, 0));

    const FCFrame first = *fcFrame(points.data(), 3, 0);
    // Segments are numbered from 1, the segment that leads to point 1. Its frame 0 shows the start
    // point's values unchanged.
    EXPECT_EQ(first.place.segment, 1);
    EXPECT_EQ(first.region.radius, 10.0f);
    EXPECT_EQ(first.region.center[0], 20.0f);
    EXPECT_EQ(first.pose.zoom, 1.0f);

    // Frame 10 is the first of the second segment and shows point 1 exactly.
    const FCFrame tenth = *fcFrame(points.data(), 3, 10);
    EXPECT_EQ(tenth.place.segment, 2);
    EXPECT_EQ(tenth.place.frame, 0);
    EXPECT_EQ(tenth.place.segmentFrames, 20);
    EXPECT_EQ(tenth.region.radius, 20.0f);
    EXPECT_EQ(tenth.coefficients.ksc, 0.3f);
    EXPECT_EQ(tenth.pose.zoom, 2.0f);
    EXPECT_EQ(tenth.pose.rotation[0], -170.0f);

    // Halfway through segment 1's 10 frames: radius 10 + 5 * 1 = 15, ksc 0.1 + 5 * 0.02 = 0.2,
    // zoom 1 + 5 * 0.1 = 1.5.
    const FCFrame middle = *fcFrame(points.data(), 3, 5);
    EXPECT_FLOAT_EQ(middle.region.radius, 15.0f);
    EXPECT_FLOAT_EQ(middle.coefficients.ksc, 0.2f);
    EXPECT_FLOAT_EQ(middle.pose.zoom, 1.5f);

    // The last point's values are approached but never rendered.
    const FCFrame last = *fcFrame(points.data(), 3, 29);
    // Frame 29 is frame 19 of segment 2's 20 frames. The radius step is (40 - 20)/20 = 1, giving
    // 39. The zoom step is (0.5 - 2)/20 = -0.075.
    EXPECT_FLOAT_EQ(last.region.radius, 20.0f + 19 * 1.0f);
    EXPECT_NE(last.region.radius, 40.0f);
    EXPECT_FLOAT_EQ(last.pose.zoom, 2.0f - 19 * 0.075f);
}

TEST(KeyFrameValues, RotationRunsOneStepAheadAndReachesTheLastPoint)
{
    const auto points = threePoints();
    // Segment 1: 170 -> -170 clockwise is +20 in 10 frames; segment 2:
    // -170 -> 90 not clockwise is -100 in 20 frames.
    const FCFrame first = *fcFrame(points.data(), 3, 0);
    // `turn` is the angle reached after the frame, one step ahead of `rotation`. Frame 0 already
    // holds 20/10 = 2, and frame 9 holds the full 20.
    EXPECT_DOUBLE_EQ(first.pose.turn[0], 2.0);
    EXPECT_EQ(first.pose.rotation[0], 170.0f);
    EXPECT_DOUBLE_EQ(fcFrame(points.data(), 3, 9)->pose.turn[0], 20.0);
    // Frame 10 starts segment 2 with a step of -100/20 = -5, so its turn is 20 - 5 = 15.
    EXPECT_DOUBLE_EQ(fcFrame(points.data(), 3, 10)->pose.turn[0], 15.0);
    const FCFrame last = *fcFrame(points.data(), 3, 29);
    EXPECT_DOUBLE_EQ(last.pose.turn[0], 20.0 - 100.0);
    // The rotation is not wrapped into -180..180: -170 - 95 = -265 passes. The last turn, 20 - 100
    // = -80, reaches point 2's total.
    EXPECT_FLOAT_EQ(last.pose.rotation[0], -170.0f - 19 * 5.0f);
    EXPECT_EQ(last.pose.turn[1], 0.0);
    // Equal y and z angles at every point keep those turns at 0.
    EXPECT_EQ(last.pose.turn[2], 0.0);
}

// 45 degrees over 4 frames is 11.25 a frame: a step in whole degrees would end
// the segment at 44 and jerk by a degree into the next one.
TEST(KeyFrameValues, RotationStepThatDoesNotDivideEvenlyEndsTheSegmentExactly)
{
    // The first segment runs from 0 to 45 clockwise over 4 frames. The start point's frame count
    // is not used.
    const std::vector<FCAnimPoint> points = {fcPoint(10, 0, 0, true, 1, 2),
                                             fcPoint(10, 0, 45, true, 1, 4),
                                             fcPoint(10, 0, 90, true, 1, 2)};
    for (int frame = 0; frame < 4; ++frame) {
        const FCFrame f = *fcFrame(points.data(), 3, frame);
        EXPECT_FLOAT_EQ(f.pose.rotation[0], 11.25f * frame) << "frame " << frame;
        // The turn after frame 3 is 11.25 * 4 = 45, the segment's end.
        EXPECT_DOUBLE_EQ(f.pose.turn[0], 11.25 * (frame + 1)) << "frame " << frame;
    }
    // The next segment starts where the first one ended: at 45 exactly.
    const FCFrame next = *fcFrame(points.data(), 3, 4);
    EXPECT_EQ(next.pose.rotation[0], 45.0f);
    // Segment 2 goes from 45 to 90 in 2 frames, 22.5 per frame, and its turn already includes the
    // first step.
    EXPECT_DOUBLE_EQ(next.pose.turn[0], 45.0 + 22.5);
}

TEST(KeyFrameValues, ClosedFormulaMatchesTheRunningSumWithinFloatRounding)
{
    // The running value that adds the step after every frame drifts by the
    // float rounding of each addition; the closed formula does not.
    std::vector<FCAnimPoint> points = {fcPoint(0.1f, 0.05f, 0, true, 0.37f, 2),
                                       fcPoint(97.3f, 0.95f, 0, true, 3.99f, 250)};
    // The step is worked out in double while `running` adds it in float each frame. The tolerance
    // 250 * 97.3 * 1e-7 covers about 250 float roundings at magnitudes up to 97.3.
    const double step = (double(points[1].region.radius) - points[0].region.radius) / 250;
    float running = points[0].region.radius;
    for (int j = 0; j < 250; ++j) {
        const float closed = fcFrame(points.data(), 2, j)->region.radius;
        EXPECT_NEAR(closed, running, 250 * 97.3 * 1e-7) << "frame " << j;
        running += step;
    }
}

TEST(KeyFrameValues, DitheringKeepsTheStartSwitchesAndRebuildsOnlyWhenSizesChange)
{
    std::vector<DithAnimPoint> points(3);
    points[0].dithering.context = true;
    points[0].dithering.secondRow = true;
    points[1].frames = 4; // same distance and size as the start: only turns
    points[1].zRot = 40;
    points[2].dithering.context = false;
    points[2].dithering.structure = true;
    points[2].dithering.distance = 2.0f;
    points[2].frames = 2;

    // Frame 1 of a 4-frame segment turning z by 40: its turn is two 10-degree steps ahead, 20.
    // Distance and size match frame 0, so the lattice is the same.
    const DithFrame turning = *dithFrame(points.data(), 3, 1);
    EXPECT_TRUE(turning.dithering.sameLattice(dithFrame(points.data(), 3, 0)->dithering));
    EXPECT_DOUBLE_EQ(turning.pose.turn[2], 20.0);
    // Frame 5 is frame 1 of the 2-frame last segment. The distance goes from the default 1 to 2,
    // giving 1.5. The switches come from the film's first point, not from point 1 or point 2, so
    // context and secondRow stay on and structure stays off.
    const DithFrame growing = *dithFrame(points.data(), 3, 5);
    EXPECT_FALSE(growing.dithering.sameLattice(turning.dithering));
    EXPECT_FLOAT_EQ(growing.dithering.distance, 1.5f);
    EXPECT_TRUE(growing.dithering.context);
    EXPECT_FALSE(growing.dithering.structure);
    EXPECT_TRUE(growing.dithering.secondRow);
    EXPECT_FALSE(growing.dithering.secondRowStructure);
}

TEST(KeyFrameValues, MagicLampInterpolatesTheDirectionComponentsAndKeepsTheStartBackside)
{
    std::vector<MLAnimPoint> points(2);
    points[0].lamp.backside = true;
    points[0].lamp.direction[0] = 1;
    points[0].lamp.direction[2] = 0;
    points[1].lamp.direction[0] = 0;
    points[1].lamp.direction[2] = 1;
    points[1].lamp.backside = false;
    points[1].lamp.angleDifference = 80;
    points[1].frames = 4;

    // Frame 2 of 4 is halfway. Direction components are blended one by one without normalising,
    // giving 0.5 and 0.5. The angle difference 55 is halfway from the default 30 to 80. Backside
    // keeps point 0's value.
    const MLFrame half = *mlFrame(points.data(), 2, 2);
    EXPECT_FLOAT_EQ(half.lamp.direction[0], 0.5f);
    EXPECT_FLOAT_EQ(half.lamp.direction[2], 0.5f);
    EXPECT_FLOAT_EQ(half.lamp.angleDifference, 55.0f);
    EXPECT_TRUE(half.lamp.backside);
}
