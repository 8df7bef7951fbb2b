// The orientation marker points each axis where the turned volume has it:
// single turns, and a double turn that only VTK's order of turns (about y,
// then x, then z, as the volume is turned) gets right.
#include "slices/view/OrientationMarker.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(OrientationMarker, AxesPointWhereTheTurnedVolumeHasThem)
{
    struct Case {
        double rotation[3];
        double x[2], y[2], z[2]; // each axis on the screen, x right and y up
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, 0}, {0, 1}, {0, 0}},   {{90, 0, 0}, {1, 0}, {0, 0}, {0, -1}},
        {{0, 90, 0}, {0, 0}, {0, 1}, {1, 0}},  {{0, 0, 90}, {0, 1}, {-1, 0}, {0, 0}},
        {{90, 0, 90}, {0, 1}, {0, 0}, {1, 0}},
    };
    QWidget view;
    OrientationMarker marker(&view);
    for (const Case& c : cases) {
        marker.setRotation(c.rotation);
        const double* expected[3] = {c.x, c.y, c.z};
        for (int axis = 0; axis < 3; ++axis) {
            const QPointF got = marker.screenDirection(axis);
            EXPECT_NEAR(got.x(), expected[axis][0], 1e-9)
                << c.rotation[0] << " " << c.rotation[1] << " " << c.rotation[2] << " axis "
                << axis;
            EXPECT_NEAR(got.y(), expected[axis][1], 1e-9)
                << c.rotation[0] << " " << c.rotation[1] << " " << c.rotation[2] << " axis "
                << axis;
        }
    }
}

TEST(OrientationMarker, KeepsToTheViewsBottomLeftCornerAndLetsTheMouseThrough)
{
    QWidget view;
    view.resize(400, 300);
    OrientationMarker marker(&view);
    view.resize(640, 480);
    QResizeEvent resize(QSize(640, 480), QSize(400, 300));
    QCoreApplication::sendEvent(&view, &resize);
    EXPECT_EQ(marker.geometry().bottom(), 480 - 1 - 6);
    EXPECT_EQ(marker.geometry().left(), 6);
    EXPECT_TRUE(marker.testAttribute(Qt::WA_TransparentForMouseEvents));
}

} // namespace
