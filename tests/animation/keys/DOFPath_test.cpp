// The depth-of-field film's frames, focal points and lens thickness.
#include "animation/keys/DOFPath.h"

#include <gtest/gtest.h>

using namespace velmora::keys;

namespace {

// Builds DOFKeys with only the focal points, frame count and the two thicknesses set; both
// thicknesses default to 0, and every other field keeps its DOFKeys default.
DOFKeys keysOf(std::vector<std::array<double, 3>> points, int frames, float start = 0,
               float end = 0)
{
    DOFKeys keys;
    keys.focalPoints = std::move(points);
    keys.frames = frames;
    keys.startThickness = start;
    keys.endThickness = end;
    return keys;
}

} // namespace

TEST(DOFPath, FramesAreSpreadOverTheSegmentsByLength)
{
    struct Case {
        const char* what;
        std::vector<std::array<double, 3>> points;
        int frames;
        std::vector<int> perSegment;
    };
    // The expected counts match flooring each segment's share of the frames. Lengths 3 and 1 over
    // 10 frames give 0.4 per frame, so 3/0.4 = 7.5 becomes 7 and 1/0.4 = 2.5 becomes 2. Lengths 10
    // and 0.1 give 1.01 per frame, so 9 and 0. Equal points split the frames evenly and drop the
    // remainder. One point or no point gives no segment.
    const Case cases[] = {
        {"lengths 3 and 1", {{0, 0, 0}, {3, 0, 0}, {4, 0, 0}}, 10, {7, 2}},
        {"all points equal", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, 10, {5, 5}},
        {"all equal, remainder dropped",
         {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
         10,
         {3, 3, 3}},
        {"a segment shorter than u", {{0, 0, 0}, {0, 0, 10}, {0, 0, 10.1}}, 10, {9, 0}},
        {"one point", {{0, 0, 0}}, 10, {}},
        {"no point", {}, 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DOFKeys keys = keysOf(c.points, c.frames);
        EXPECT_EQ(dofSegmentFrames(keys), c.perSegment);
        int total = 0;
        for (int n : c.perSegment)
            total += n;
        EXPECT_EQ(dofFilmFrames(keys), total);
        // The first index past the film is refused. For one point or no point that index is 0, so
        // no frame exists at all.
        EXPECT_FALSE(dofFrame(keys, total));
    }
}

TEST(DOFPath, FocalPointMovesAlongEachSegmentAndThicknessRampsOverTheFilm)
{
    const DOFKeys keys = keysOf({{0, 0, 0}, {3, 0, 0}, {4, 0, 0}}, 10, 50.0f, 0.0f);
    const DOFFrame first = *dofFrame(keys, 0);
    EXPECT_EQ(first.segment, 0);
    EXPECT_EQ(first.focalPoint[0], 0.0);
    EXPECT_EQ(first.thickness, 50.0f);

    const DOFFrame third = *dofFrame(keys, 3);
    // Segment 0 has 7 frames over length 3, so frame 3 lies 3 * 3/7 along x.
    EXPECT_NEAR(third.focalPoint[0], 3 * 3.0 / 7, 1e-12);

    // The first frame of the second segment is at point 1 exactly.
    const DOFFrame seventh = *dofFrame(keys, 7);
    EXPECT_EQ(seventh.segment, 1);
    EXPECT_EQ(seventh.frame, 0);
    EXPECT_EQ(seventh.focalPoint[0], 3.0);

    // Frame 8 is frame 1 of segment 1's 2 frames: 3 + 1/2 = 3.5. The thickness ramp divides by
    // keys.frames (10), not by the 9 film frames, so frame 8 is 8/10 of the way from 50 to 0.
    const DOFFrame last = *dofFrame(keys, 8);
    EXPECT_DOUBLE_EQ(last.focalPoint[0], 3.5);
    EXPECT_FLOAT_EQ(last.thickness, 50.0f - 0.8f * 50.0f);
    EXPECT_FALSE(dofFrame(keys, -1));
}

TEST(DOFPath, EqualPointsKeepTheFocalPointWhileTheThicknessRamps)
{
    // With 5 frames per segment all ten frames exist. Thickness 0 to 10 over keys.frames = 10
    // gives exactly m at frame m.
    const DOFKeys keys = keysOf({{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, 10, 0.0f, 10.0f);
    for (int m = 0; m < 10; ++m) {
        const DOFFrame frame = *dofFrame(keys, m);
        EXPECT_EQ(frame.focalPoint[0], 1.0);
        EXPECT_EQ(frame.focalPoint[1], 2.0);
        EXPECT_EQ(frame.focalPoint[2], 3.0);
        EXPECT_FLOAT_EQ(frame.thickness, float(m));
    }
}

TEST(DOFPath, OnlyZVariableKeepsTheFirstPointsXAndY)
{
    // With fixedPoint set, x and y stay at the first point's 1 and 2 on every frame.
    DOFKeys keys = keysOf({{1, 2, 0}, {5, 6, 10}, {9, -4, 20}}, 20);
    keys.fixedPoint = true;
    for (int m = 0; m < dofFilmFrames(keys); ++m) {
        const DOFFrame frame = *dofFrame(keys, m);
        EXPECT_EQ(frame.focalPoint[0], 1.0);
        EXPECT_EQ(frame.focalPoint[1], 2.0);
    }
    keys.fixedPoint = false;
    const DOFFrame moving = *dofFrame(keys, 1);
    // Works on a copy so that `keys` keeps fixedPoint false for the moving frame; z must agree in
    // both modes.
    const DOFFrame fixed = [&] {
        DOFKeys k = keys;
        k.fixedPoint = true;
        return *dofFrame(k, 1);
    }();
    EXPECT_NE(moving.focalPoint[0], 1.0);
    EXPECT_EQ(moving.focalPoint[2], fixed.focalPoint[2]);
}
