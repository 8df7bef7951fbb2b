// The cut-away settings name what cannot give a picture, and accept the
// edges of what can.
#include "scene/records/CutAway.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Passed to problem as the volume's size; the last voxel index on each axis is 63, 47 and 31.
const int Dimensions[3] = {64, 48, 32};
// Millimetres per voxel on each axis, so the far corner on z lies at 31 * 2.0 = 62 mm.
const double Spacing[3] = {0.5, 1.0, 2.0};

// Cropping is switched on, so the box is checked; the crossed-but-uncropped row shows an unused
// box is not.
CutAway Cropped(std::array<int, 6> box)
{
    CutAway cut;
    cut.cropping = true;
    cut.crop = box;
    return cut;
}

CutAway Clipped(ClipPlane plane)
{
    CutAway cut;
    cut.planes.push_back(plane);
    return cut;
}

} // namespace

TEST(CutAwaySettings, ProblemsNameTheValue)
{
    struct Row {
        const char* name;
        CutAway cut;
        const char* expected; // a part of the message; empty: accepted
    };
    // In the plane rows, the normal points to the side that is kept. For example, a plane at z =
    // 63 with a +z normal lies past the 62 mm far corner and keeps nothing.
    const Row rows[] = {
        {"nothing cut", CutAway {}, ""},
        {"whole box", Cropped(CutAway::wholeBox(Dimensions)), ""},
        {"one voxel", Cropped({5, 5, 0, 47, 0, 31}), ""},
        {"crossed x", Cropped({10, 9, 0, 47, 0, 31}), "the crop bounds x 10 9"},
        {"y past the end", Cropped({0, 63, 0, 48, 0, 31}),
         "the crop bounds y 0 48 are not within 0 to 47"},
        {"negative z", Cropped({0, 63, 0, 47, -1, 31}), "the crop bounds z -1 31"},
        {"crossed but uncropped",
         [] {
             // Crossed bounds go unchecked once cropping is switched off.
             CutAway cut = Cropped({10, 9, 0, 0, 0, 0});
             cut.cropping = false;
             return cut;
         }(),
         ""},
        {"plane through the middle", Clipped({{16, 24, 32}, {0, 0, 1}}), ""},
        {"zero normal", Clipped({{16, 24, 32}, {0, 0, 0}}),
         "clip plane 1: its normal has no direction"},
        {"keeps nothing", Clipped({{0, 0, 63}, {0, 0, 1}}),
         "clip plane 1: it keeps nothing of the volume"},
        // The far corners lie at 63 * 0.5 = 31.5 mm on x; the plane through it keeps it.
        {"keeps one face", Clipped({{31.5, 0, 0}, {1, 0, 0}}), ""},
        {"not a number", Clipped({{std::nan(""), 0, 0}, {1, 0, 0}}),
         "its point is not a finite position"},
        {"seven planes",
         [] {
             CutAway cut;
             // Seven default planes: the refusal concerns their count, whatever the planes hold.
             cut.planes.assign(7, ClipPlane {});
             return cut;
         }(),
         "there are 7 clip planes; at most 6"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string problem = row.cut.problem(Dimensions, Spacing);
        // An empty expectation means the settings are accepted, so no problem text at all may come
        // back.
        if (std::string(row.expected).empty()) {
            EXPECT_EQ(problem, "");
        } else {
            EXPECT_NE(problem.find(row.expected), std::string::npos) << problem;
        }
    }
}
