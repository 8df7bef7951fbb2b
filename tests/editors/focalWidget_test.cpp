// What the outline views draw: the turned box without the edges of its hidden
// corner, and the marker at the point, at the pixels the scale gives.
#include "editors/focalWidget.h"
#include "editors/focusContextWidget.h"

#include "tests/editors/EditorTestSupport.h"

#include <cmath>

using namespace velmora::test;

namespace {

// E = (100, 60, 40) in a 300 x 200 view: scale 200 / (2 * 100) = 1, centre
// (150, 100). Unturned, the front view shows x 100..200 by y 70..130 and
// the upright view x 100..200 by z 80..120.
const int kExtent[3] = {100, 60, 40};
const float kUnturned[3] = {0, 0, 0};

QImage drawFocal(const char* view, const float orientation[3], const double point[3],
                 QSize size = QSize(300, 200))
{
    focalWidget widget;
    widget.resize(size);
    widget.setup(kExtent, orientation, point, view);
    return snapshot(&widget);
}

// Midpoint of the segment between two pixels.
QPoint mid(QPoint a, QPoint b)
{
    return (a + b) / 2;
}

} // namespace

TEST(OutlineView, UnturnedBoxIsAPlainRectangleInBothViews)
{
    const double centre[3] = {0, 0, 0};
    struct Case {
        const char* view;
        int top, bottom;
    };
    for (const Case& c : {Case {"front", 70, 130}, Case {"upright", 80, 120}}) {
        SCOPED_TRACE(c.view);
        const QImage image = drawFocal(c.view, kUnturned, centre);
        const int middle = (c.top + c.bottom) / 2;
        // The four sides, sampled away from the corners.
        for (QPoint p : {QPoint(125, c.top), QPoint(175, c.bottom), QPoint(100, middle - 5),
                         QPoint(200, middle + 5)})
            EXPECT_TRUE(isBlack(image.pixel(p))) << p.x() << ", " << p.y();
        // Just outside and just inside the box stays white.
        for (QPoint p : {QPoint(125, c.top - 2), QPoint(125, c.bottom + 2), QPoint(98, middle),
                         QPoint(202, middle), QPoint(120, c.top + 3)})
            EXPECT_TRUE(isWhite(image.pixel(p))) << p.x() << ", " << p.y();
    }
}

TEST(OutlineView, BoxFollowsTheOrientation)
{
    // Turned 90 degrees about z, the front view shows the box Ey wide and Ex
    // tall; at scale 1.5 (300 x 300 view): x 105..195, y 75..225.
    const float turned[3] = {0, 0, 90};
    const double centre[3] = {0, 0, 0};
    const QImage image = drawFocal("front", turned, centre, QSize(300, 300));
    EXPECT_TRUE(near(image, QPoint(105, 120), isBlack));
    EXPECT_TRUE(near(image, QPoint(195, 180), isBlack));
    EXPECT_TRUE(near(image, QPoint(130, 75), isBlack));
    EXPECT_TRUE(near(image, QPoint(170, 225), isBlack));
    // Where the unturned box's sides would be (x 75 and 225) is white.
    EXPECT_TRUE(isWhite(image.pixel(75, 150)));
    EXPECT_TRUE(isWhite(image.pixel(225, 150)));
}

// Turned about two axes, the hidden corner projects inside the outline: its
// three edges must be missing while the edges of the nearest corner show.
TEST(OutlineView, EdgesOfTheHiddenCornerAreNotDrawn)
{
    const float turned[3] = {30, 40, 25};
    const double centre[3] = {500, 500, 500}; // cross far outside the view
    struct Case {
        const char* view;
        int depthAxis, verticalAxis, verticalSign;
    };
    for (const Case& c : {Case {"front", 2, 1, -1}, Case {"upright", 1, 2, 1}}) {
        SCOPED_TRACE(c.view);
        const QImage image = drawFocal(c.view, turned, centre);
        QPoint pixel[8];
        double depth[8];
        for (int i = 0; i < 8; ++i) {
            const velmora::Vector3 corner = velmora::turnByOrientation(
                {(i == 1 || i == 2 || i == 5 || i == 6 ? 50.0 : -50.0),
                 (i == 2 || i == 3 || i == 6 || i == 7 ? -30.0 : 30.0), (i < 4 ? 20.0 : -20.0)},
                turned);
            pixel[i] =
                QPoint(150 + int(corner[0]), 100 + c.verticalSign * int(corner[c.verticalAxis]));
            depth[i] = corner[c.depthAxis];
        }
        const int hidden = int(std::min_element(depth, depth + 8) - depth);
        const int nearest = int(std::max_element(depth, depth + 8) - depth);
        // Corner neighbours differ in exactly one of the three signs.
        const int neighbours[8][3] = {{1, 3, 4}, {0, 2, 5}, {1, 3, 6}, {0, 2, 7},
                                      {5, 7, 0}, {4, 6, 1}, {5, 7, 2}, {4, 6, 3}};
        for (int n : neighbours[hidden])
            EXPECT_TRUE(isWhite(image.pixel(mid(pixel[hidden], pixel[n]))))
                << "hidden edge " << hidden << "-" << n;
        for (int n : neighbours[nearest])
            EXPECT_TRUE(near(image, mid(pixel[nearest], pixel[n]), isBlack))
                << "front edge " << nearest << "-" << n;
    }
}

TEST(OutlineView, CrossSitsAtThePointsPixels)
{
    // Point (20, 10, -15) from the centre at scale 1: front cross at
    // (170, 90), upright cross at (170, 85); arms of 10 pixels.
    const double point[3] = {20, 10, -15};
    struct Case {
        const char* view;
        QPoint cross;
    };
    for (const Case& c : {Case {"front", QPoint(170, 90)}, Case {"upright", QPoint(170, 85)}}) {
        SCOPED_TRACE(c.view);
        const QImage image = drawFocal(c.view, kUnturned, point);
        for (QPoint arm : {QPoint(-9, 0), QPoint(9, 0), QPoint(0, -9), QPoint(0, 9)})
            EXPECT_TRUE(near(image, c.cross + arm, isRed)) << arm.x() << ", " << arm.y();
        for (QPoint off :
             {QPoint(-14, 0), QPoint(14, 0), QPoint(0, -14), QPoint(0, 14), QPoint(6, 6)})
            EXPECT_FALSE(near(image, c.cross + off, isRed)) << off.x() << ", " << off.y();
    }
}

TEST(OutlineView, FocusRegionShowsASmallCrossAndTheCircle)
{
    // Centre (20, 10, -15) from the box centre, radius 25 at scale 1: the
    // circle spans 25 pixels around the cross in both views.
    const float camera[3] = {0, 0, 0};
    const float centre[3] = {20, 10, -15};
    struct Case {
        const char* view;
        QPoint cross;
    };
    for (const Case& c : {Case {"front", QPoint(170, 90)}, Case {"upright", QPoint(170, 85)}}) {
        SCOPED_TRACE(c.view);
        focusContextWidget widget;
        widget.resize(300, 200);
        widget.setup(kExtent, kUnturned, camera, centre, 25.9f, c.view);
        EXPECT_EQ(widget.radius(), 25);
        const QImage image = snapshot(&widget);
        EXPECT_TRUE(near(image, c.cross + QPoint(2, 0), isRed));
        EXPECT_TRUE(near(image, c.cross + QPoint(0, -2), isRed));
        EXPECT_FALSE(near(image, c.cross + QPoint(5, 5), isRed, 0)); // a small cross
        for (QPoint rim : {QPoint(25, 0), QPoint(-25, 0), QPoint(0, 25), QPoint(0, -25)})
            EXPECT_TRUE(near(image, c.cross + rim, isRed)) << rim.x() << ", " << rim.y();
        EXPECT_FALSE(near(image, c.cross + QPoint(12, 0), isRed, 0));
        EXPECT_FALSE(near(image, c.cross + QPoint(32, 0), isRed));
    }
}

TEST(OutlineView, SignalAndSlotAreInTheMetaObject)
{
    for (const QMetaObject* meta :
         {&focalWidget::staticMetaObject, &focusContextWidget::staticMetaObject}) {
        EXPECT_GE(meta->indexOfSignal("changeFocalPoint(int*)"), 0) << meta->className();
        EXPECT_GE(meta->indexOfSlot("updateFocalPoint(int*)"), 0) << meta->className();
    }
    EXPECT_GE(focusContextWidget::staticMetaObject.indexOfSlot("setRadius(int)"), 0);
    EXPECT_GE(focusContextWidget::staticMetaObject.indexOfSlot("setCameraFocalPoint()"), 0);
}
