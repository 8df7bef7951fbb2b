// Turning points with the volume orientation.
#include "editors/VolumeTurn.h"

#include <gtest/gtest.h>

#include <cmath>

using velmora::turnBackByOrientation;
using velmora::turnByOrientation;
using velmora::Vector3;

namespace {

void expectNear(const Vector3& actual, const Vector3& expected, double tolerance)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

} // namespace

TEST(VolumeTurn, QuarterTurnsAboutEachAxis)
{
    struct Case { float orientation[3]; Vector3 in, out; };
    const Case cases[] = {
        { { 90, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } },   // y to z about x
        { { 90, 0, 0 }, { 0, 0, 1 }, { 0, -1, 0 } },
        { { 0, 90, 0 }, { 0, 0, 1 }, { 1, 0, 0 } },   // z to x about y
        { { 0, 90, 0 }, { 1, 0, 0 }, { 0, 0, -1 } },
        { { 0, 0, 90 }, { 1, 0, 0 }, { 0, 1, 0 } },   // x to y about z
        { { 0, 0, 90 }, { 0, 1, 0 }, { -1, 0, 0 } },
        { { 0, 0, 0 }, { 3, -4, 5 }, { 3, -4, 5 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.orientation[0] << ", " << c.orientation[1] << ", "
                                        << c.orientation[2]);
        expectNear(turnByOrientation(c.in, c.orientation), c.out, 1e-7);
    }
}

TEST(VolumeTurn, TurnsAboutXThenYThenZ)
{
    // x about x stays x, about y by 90 goes to -z, about z it stays -z. The
    // other orders would give different results: about z first sends x to y.
    const float orientation[3] = { 90, 90, 90 };
    expectNear(turnByOrientation({ 1, 0, 0 }, orientation), { 0, 0, -1 }, 1e-7);
    // y: about x to z, about y to x, about z to y.
    expectNear(turnByOrientation({ 0, 1, 0 }, orientation), { 0, 1, 0 }, 1e-7);
}

TEST(VolumeTurn, TurnBackUndoesTheTurn)
{
    const float orientations[][3] = {
        { 0, 0, 0 }, { 30, 45, 60 }, { -120, 200, 15 }, { 90, 90, 90 }, { 359, 1, 181 },
    };
    const Vector3 points[] = { { 1, 2, 3 }, { -50, 0.5, 1000 }, { 0, 0, 0 } };
    for (const auto& o : orientations)
        for (const Vector3& p : points) {
            const Vector3 turned = turnByOrientation(p, o);
            expectNear(turnBackByOrientation(turned, o), p, 1e-9 * (1 + std::abs(p[2])));
        }
}
