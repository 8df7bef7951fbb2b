// Turning points with the volume orientation, as VTK turns the volume.
#include "editors/VolumeTurn.h"

#include <gtest/gtest.h>

#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkVolume.h>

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
    struct Case {
        float orientation[3];
        Vector3 in, out;
    };
    const Case cases[] = {
        {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}}, // y to z about x
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}}, {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}}, // z to x about y
        {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}}, // x to y about z
        {{0, 0, 90}, {0, 1, 0}, {-1, 0, 0}}, {{0, 0, 0}, {3, -4, 5}, {3, -4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.orientation[0] << ", " << c.orientation[1] << ", " << c.orientation[2]);
        expectNear(turnByOrientation(c.in, c.orientation), c.out, 1e-7);
    }
}

// The outline views must show the box as the 3D view turns the volume: the
// turn is the rotation of VTK's own volume matrix for the same orientation.
// With the turns in another order, (30, 40, 0) moves (0, 50, 50) about 14
// units away from where VTK puts it.
TEST(VolumeTurn, MatchesTheMatrixVtkTurnsTheVolumeWith)
{
    const float orientations[][3] = {
        {30, 40, 0},     {0, 0, 0},      {90, 90, 90}, {30, 45, 60},
        {-120, 200, 15}, {10, -70, 300}, {0, 35, 80},  {45, 0, -30},
    };
    const Vector3 points[] = {
        {0, 50, 50}, {128, 100, 60}, {-128, 100, -60}, {3, -4, 5}, {0, 0, 0},
    };
    for (const auto& o : orientations) {
        SCOPED_TRACE(testing::Message() << "orientation " << o[0] << ", " << o[1] << ", " << o[2]);
        vtkNew<vtkVolume> volume;
        volume->SetOrientation(o[0], o[1], o[2]);
        vtkMatrix4x4* matrix = volume->GetMatrix();
        for (const Vector3& p : points) {
            const double in[4] = {p[0], p[1], p[2], 1.0};
            double out[4];
            matrix->MultiplyPoint(in, out);
            // VTK converts degrees with the exact pi/180, we with the
            // program's factor: the two differ far below a pixel.
            expectNear(turnByOrientation(p, o), {out[0], out[1], out[2]}, 1e-5);
            expectNear(turnBackByOrientation({out[0], out[1], out[2]}, o), p, 1e-5);
        }
    }
}

TEST(VolumeTurn, TurnBackUndoesTheTurn)
{
    const float orientations[][3] = {
        {0, 0, 0}, {30, 45, 60}, {-120, 200, 15}, {90, 90, 90}, {359, 1, 181},
    };
    const Vector3 points[] = {{1, 2, 3}, {-50, 0.5, 1000}, {0, 0, 0}};
    for (const auto& o : orientations)
        for (const Vector3& p : points) {
            const Vector3 turned = turnByOrientation(p, o);
            expectNear(turnBackByOrientation(turned, o), p, 1e-9 * (1 + std::abs(p[2])));
        }
}
