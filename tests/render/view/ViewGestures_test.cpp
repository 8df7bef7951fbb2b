// The arithmetic of the mouse and keys: turns about the view's axes read back
// as the pipeline's angles, zoom steps and drag lengths.
#include "render/view/ViewGestures.h"

#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkTransform.h>
#include <vtkVolume.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using velmora::gestures::turnedAngles;

// The volume's turn for these angles as VTK itself builds it.
void volumeMatrix(const std::array<double, 3>& angles, vtkMatrix4x4* matrix)
{
    vtkNew<vtkVolume> volume;
    volume->SetOrientation(angles[0], angles[1], angles[2]);
    matrix->DeepCopy(volume->GetMatrix());
}

double wrappedDifference(double a, double b)
{
    double d = std::fmod(a - b, 360.0);
    if (d > 180.0)
        d -= 360.0;
    if (d < -180.0)
        d += 360.0;
    return d;
}

struct TurnCase {
    std::array<double, 3> start;
    double aboutX;
    double aboutY;
};

const TurnCase turnCases[] = {
    {{0, 0, 0}, 10, 0},         {{0, 0, 0}, 0, -25},  {{30, 45, 10}, 7, 13},
    {{120, -60, 170}, -12, 4}, // x beyond 90: VTK reads this back mirrored
    {{-150, 100, -30}, 20, 20}, {{85, 20, 5}, 10, 0}, // through x = 90
    {{-90, 30, 40}, 0, 15}, // at x = -90, where only y + z is fixed
    {{180, 180, 180}, 3, -3},
};

// The angles read back give the volume exactly the turn made in the view
// (up to the rounding to whole degrees).
TEST(ViewGestures, TurnedAnglesGiveTheTurnAboutTheViewAxes)
{
    for (const TurnCase& c : turnCases) {
        SCOPED_TRACE(testing::Message() << c.start[0] << " " << c.start[1] << " " << c.start[2]
                                        << " turned " << c.aboutX << ", " << c.aboutY);
        vtkNew<vtkMatrix4x4> start;
        volumeMatrix(c.start, start);
        vtkNew<vtkTransform> expected;
        expected->PostMultiply();
        expected->SetMatrix(start);
        expected->RotateX(c.aboutX);
        expected->RotateY(c.aboutY);

        const std::array<int, 3> angles = turnedAngles(c.start, c.aboutX, c.aboutY);
        vtkNew<vtkMatrix4x4> got;
        volumeMatrix({double(angles[0]), double(angles[1]), double(angles[2])}, got);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                EXPECT_NEAR(got->GetElement(row, column),
                            expected->GetMatrix()->GetElement(row, column), 0.03)
                    << "element " << row << ", " << column;
        for (int angle : angles) {
            EXPECT_GT(angle, -180);
            EXPECT_LE(angle, 180);
        }
    }
}

// A small turn changes the angles a little: never the jump to the other,
// mirrored triple of the same orientation.
TEST(ViewGestures, SmallTurnsKeepTheAnglesNearby)
{
    const std::array<double, 3> starts[] = {{120, 30, 40}, {-135, -100, 60}, {170, 0, -170}};
    for (const auto& start : starts) {
        for (const auto& turn : {std::array<double, 2> {2, 0}, std::array<double, 2> {0, 2}}) {
            const std::array<int, 3> angles = turnedAngles(start, turn[0], turn[1]);
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_LE(std::abs(wrappedDifference(angles[axis], start[axis])), 4.0)
                    << "axis " << axis << " from " << start[0] << " " << start[1] << " "
                    << start[2];
        }
    }
}

TEST(ViewGestures, ZoomStepsByATenthWithinTheSlidersRange)
{
    struct Case {
        double zoom, notches, expected;
    };
    const Case cases[] = {
        {1.0, 1, 1.1},    {1.0, -1, 0.91}, {1.0, 2, 1.21}, {0.02, 1, 0.03}, // at least a hundredth
        {0.01, -1, 0.01}, {4.0, 1, 4.0},   {3.9, 1, 4.0},  {1.0, 0, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(velmora::gestures::zoomedBy(c.zoom, c.notches), c.expected)
            << c.zoom << " by " << c.notches;
}

TEST(ViewGestures, DragOverTheSmallerSideTurnsHalfAround)
{
    const auto across = velmora::gestures::dragTurn(300, 0, 400, 300);
    EXPECT_DOUBLE_EQ(across[0], 0.0);
    EXPECT_DOUBLE_EQ(across[1], 180.0);
    const auto down = velmora::gestures::dragTurn(0, -150, 400, 300);
    EXPECT_DOUBLE_EQ(down[0], -90.0);
    EXPECT_DOUBLE_EQ(down[1], 0.0);
}

} // namespace
