// The lamp direction made from the direction editor's two angles.
#include "core/MagicLampDirection.h"

#include <gtest/gtest.h>

#include <cmath>

using velmora::magicLampDirection;

TEST(MagicLampDirection, KnownAnglesGiveKnownDirections)
{
    struct Case {
        int side, upright;
        float x, y, z;
    };
    // Each row's expected vector fits y = -sin(side), x = -cos(side)·sin(upright), z =
    // cos(side)·cos(upright); for (30, 45): y = -0.5 and x = -0.866·0.7071 = -0.6124.
    const Case cases[] = {
        {0, 0, 0.f, 0.f, 1.f}, // the renderer's initial direction
        {90, 0, 0.f, -1.f, 0.f},
        {0, 90, -1.f, 0.f, 0.f},
        {0, 180, 0.f, 0.f, -1.f},
        {270, 0, 0.f, 1.f, 0.f},
        {0, 270, 1.f, 0.f, 0.f},
        {30, 45, -0.6123724f, -0.5f, 0.6123724f},
        {330, 120, -0.75f, 0.5f, -0.4330127f},
    };
    for (const Case& c : cases) {
        float d[3];
        magicLampDirection(c.side, c.upright, d);
        // The angle pair is streamed so a failure names the row that broke.
        EXPECT_NEAR(d[0], c.x, 1e-6) << c.side << ", " << c.upright;
        EXPECT_NEAR(d[1], c.y, 1e-6) << c.side << ", " << c.upright;
        EXPECT_NEAR(d[2], c.z, 1e-6) << c.side << ", " << c.upright;
    }
}

TEST(MagicLampDirection, IsAUnitVectorForEveryAnglePair)
{
    // All 360 × 360 = 129,600 whole-degree pairs are checked; ASSERT stops at the first bad pair
    // rather than flooding the log.
    for (int side = 0; side < 360; ++side)
        for (int upright = 0; upright < 360; ++upright) {
            float d[3];
            magicLampDirection(side, upright, d);
            // The length is summed in double so the check's own rounding stays well under the 1e-6
            // tolerance.
            const double length =
                std::sqrt(double(d[0]) * d[0] + double(d[1]) * d[1] + double(d[2]) * d[2]);
            ASSERT_NEAR(length, 1.0, 1e-6) << side << ", " << upright;
        }
}
