// The gradient and context opacity curves: point editing with the mouse, the
// mapping to their functions, painting, and their files.
#include "tests/support/TestFixtures.h"
#include "tests/transfer/TransferTestSupport.h"
#include "transfer/files/FocusContextReader.h"
#include "transfer/files/FocusContextWriter.h"
#include "transfer/files/GradientFunctionReader.h"
#include "transfer/files/GradientFunctionWriter.h"
#include "transfer/widgets/contextOpacityViewer.h"
#include "transfer/widgets/gradientOpacityViewer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <array>
#include <utility>
#include <vector>

using velmora::test::countOf;
using velmora::test::functionOf;
using velmora::test::FunctionPoints;
using velmora::test::pointsOf;

namespace {

using Points = std::vector<std::pair<float, float>>;

// The viewer's points as (x, y) pairs in the 0 to 1 range.
Points curve(const curveViewer& viewer)
{
    Points result;
    for (const CurvePoint& p : viewer.points())
        result.emplace_back(p.x, p.y);
    return result;
}

void expectCurve(const curveViewer& viewer, const Points& expected, float tolerance = 1e-6f)
{
    const Points actual = curve(viewer);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].first, expected[i].first, tolerance) << "point " << i;
        EXPECT_NEAR(actual[i].second, expected[i].second, tolerance) << "point " << i;
    }
}

// The widget is 206 x 106: (x, y) is drawn at (3 + trunc(200 x), 103 - trunc(100 y)).
constexpr int W = 206;
constexpr int H = 106;

// Mirrors the viewer's mapping with truncation. Example: (0.5, 0.25) gives (3 + 100, 106 - 25 - 3)
// = (103, 78).
QPoint pixel(float x, float y)
{
    return QPoint(int(x * (W - 6)) + 3, H - int(y * (H - 6)) - 3);
}

// A viewer holding the given curve (from x 0 to 1), loaded through its
// function like a file.
void loadCurve(gradientOpacityViewer& viewer, const Points& points)
{
    // x is stretched to a 256-sample axis, and setFunction with maximum 256 brings it back to 0 to
    // 1. The modified flag is then cleared, so each test starts unmodified.
    FunctionPoints f;
    for (const auto& [x, y] : points)
        f.emplace_back(x * 256.0, y);
    ASSERT_TRUE(viewer.setFunction(functionOf(f), 256));
    viewer.clearModified();
}

void press(QWidget& w, QPoint p)
{
    QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, p);
}

void release(QWidget& w, QPoint p)
{
    QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, p);
}

void moveTo(QWidget& w, QPoint p)
{
    // Reports the left button as held, as during a drag, so the viewer moves the pressed point.
    QMouseEvent event(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

void doubleClick(QWidget& w, QPoint p)
{
    QTest::mouseDClick(&w, Qt::LeftButton, Qt::NoModifier, p);
}

// Presses at the start, moves through each point, and releases at the last point, or at the start
// when the path is empty.
void drag(QWidget& w, QPoint from, const std::vector<QPoint>& path)
{
    press(w, from);
    for (const QPoint& p : path)
        moveTo(w, p);
    release(w, path.empty() ? from : path.back());
}

// The editing rules on the simplest curve, (0, 0) to (1, 1).
struct GradientFixture : ::testing::Test {
    // Resized to W × H so that pixel() and the viewer's own mapping agree.
    GradientFixture()
    {
        viewer.resize(W, H);
        loadCurve(viewer, {{0, 0}, {1, 1}});
    }
    gradientOpacityViewer viewer;
};

} // namespace

// ---------------------------------------------------------------- mapping

TEST_F(GradientFixture, PixelMappingKeepsAThreePixelMargin)
{
    // (0.5, 0.25) gives (103, 78), and fromPixel maps that pixel exactly back.
    EXPECT_EQ(viewer.toPixel({0, 0}), QPoint(3, 103));
    EXPECT_EQ(viewer.toPixel({1, 1}), QPoint(203, 3));
    EXPECT_EQ(viewer.toPixel({0.5f, 0.25f}), QPoint(103, 78));
    const CurvePoint back = viewer.fromPixel(QPoint(103, 78));
    EXPECT_FLOAT_EQ(back.x, 0.5f);
    EXPECT_FLOAT_EQ(back.y, 0.25f);
}

TEST_F(GradientFixture, HitTestIsAFiveByFiveSquare)
{
    // Point 0 at (3, 103), point 1 at (203, 3).
    struct Case {
        QPoint at;
        int skip;
        int expected;
    };
    // A point is hit within two pixels in each direction: (5, 105) and (1, 101) hit point 0, while
    // 3 pixels off misses. A skip index leaves that point out, so (203, 3) with skip 1 finds
    // nothing.
    const Case cases[] = {{{3, 103}, -1, 0},  {{5, 105}, -1, 0},  {{1, 101}, -1, 0},
                          {{6, 103}, -1, -1}, {{3, 100}, -1, -1}, {{203, 3}, -1, 1},
                          {{203, 3}, 1, -1},  {{100, 50}, -1, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(viewer.hitTest(c.at, c.skip), c.expected) << c.at.x() << "," << c.at.y();
}

// ---------------------------------------------------------------- defaults

TEST(gradientOpacityViewer, DefaultCurveAndResetLeaveTheFlagAlone)
{
    gradientOpacityViewer viewer(nullptr, "gradientViewer");
    EXPECT_EQ(viewer.objectName(), "gradientViewer");
    // setFunction marks the curve modified, and reset restores the default curve without clearing
    // that flag.
    expectCurve(viewer, {{0, 0}, {0.25f, 1}, {1, 1}});
    EXPECT_FALSE(viewer.isModified());
    ASSERT_TRUE(viewer.setFunction(functionOf({{16, 0.5}, {256, 1}}), 256));
    EXPECT_TRUE(viewer.isModified());
    viewer.reset();
    expectCurve(viewer, {{0, 0}, {0.25f, 1}, {1, 1}});
    EXPECT_TRUE(viewer.isModified());
}

TEST(contextOpacityViewer, DefaultCurveAndResetClearTheFlag)
{
    contextOpacityViewer viewer(nullptr, "contextOTFViewer");
    // Here a double-click marks the curve, and reset both restores the default and clears the
    // flag.
    expectCurve(viewer, {{0, 0}, {0.1f, 0.5f}, {1, 0.5f}});
    viewer.resize(W, H);
    doubleClick(viewer, pixel(0.5f, 0.8f));
    EXPECT_TRUE(viewer.isModified());
    viewer.reset();
    expectCurve(viewer, {{0, 0}, {0.1f, 0.5f}, {1, 0.5f}});
    EXPECT_FALSE(viewer.isModified());
}

// ---------------------------------------------------------------- double-click

TEST_F(GradientFixture, DoubleClickInsertsAPointInOrder)
{
    // (103, 78) becomes (0.5, 0.25) and (53, 28) becomes (0.25, 0.75), and each is inserted in x
    // order.
    doubleClick(viewer, QPoint(103, 78));
    expectCurve(viewer, {{0, 0}, {0.5f, 0.25f}, {1, 1}});
    EXPECT_TRUE(viewer.isModified());
    doubleClick(viewer, QPoint(53, 28));
    expectCurve(viewer, {{0, 0}, {0.25f, 0.75f}, {0.5f, 0.25f}, {1, 1}});
}

TEST_F(GradientFixture, DoubleClickAddsNothingOnAPointOrNearTheBorder)
{
    // These clicks are on an existing point or on the outermost pixel of the margin on each side,
    // and none adds a point or sets the flag.
    const QPoint refused[] = {{203, 3} /* on a point */,
                              {3, 50},
                              {202, 50} /* left, right */,
                              {100, 4},
                              {100, 103} /* top, bottom */};
    for (const QPoint& p : refused) {
        doubleClick(viewer, p);
        EXPECT_EQ(viewer.points().size(), 2) << p.x() << "," << p.y();
    }
    EXPECT_FALSE(viewer.isModified());
    // One pixel further in, at column 4, the click is taken.
    doubleClick(viewer, QPoint(4, 50));
    EXPECT_EQ(viewer.points().size(), 3);
}

TEST_F(GradientFixture, TheTwentyFirstPointIsRefused)
{
    // 18 inner points plus the two ends make 20, the limit, at columns 13 to 183.
    for (int i = 0; i < 18; ++i)
        doubleClick(viewer, QPoint(13 + 10 * i, 50));
    ASSERT_EQ(viewer.points().size(), curveViewer::maxPoints);
    doubleClick(viewer, QPoint(195, 60));
    EXPECT_EQ(viewer.points().size(), curveViewer::maxPoints);
}

// ---------------------------------------------------------------- dragging

TEST_F(GradientFixture, EndPointsMoveOnlyVertically)
{
    // The end point keeps x 0 and takes only the height of the last move: row 53 is (103 - 53) /
    // 100 = 0.5.
    drag(viewer, QPoint(3, 103), {QPoint(60, 80), QPoint(90, 53)});
    expectCurve(viewer, {{0, 0.5f}, {1, 1}});
    EXPECT_TRUE(viewer.isModified());
    // A row below the widget clamps the height to 0.
    drag(viewer, QPoint(203, 3), {QPoint(150, 200)}); // below the widget: clamped to 0
    expectCurve(viewer, {{0, 0.5f}, {1, 0}});
}

TEST_F(GradientFixture, InnerPointFollowsTheMouseBetweenItsNeighbours)
{
    loadCurve(viewer, {{0, 0}, {0.5f, 0.5f}, {1, 1}});
    // Column 123 is (123 - 3) / 200 = 0.6, and row 33 is (103 - 33) / 100 = 0.7.
    drag(viewer, pixel(0.5f, 0.5f), {QPoint(123, 33)});
    expectCurve(viewer, {{0, 0}, {0.6f, 0.7f}, {1, 1}});
    EXPECT_TRUE(viewer.isModified());
}

TEST_F(GradientFixture, InnerPointStopsAtItsNeighbourAndThenMovesOnlyVertically)
{
    loadCurve(viewer, {{0, 0}, {0.5f, 0.5f}, {1, 1}});
    press(viewer, pixel(0.5f, 0.5f));
    moveTo(viewer, QPoint(150, 53)); // still between: follows
    // Once past the neighbour at x 1, the point keeps its last x inside, 0.735 from column 150,
    // and only its height follows.
    moveTo(viewer, QPoint(250, 53)); // past the right neighbour: held back
    expectCurve(viewer, {{0, 0}, {0.735f, 0.5f}, {1, 1}});
    moveTo(viewer, QPoint(250, 23)); // still outside: height only
    expectCurve(viewer, {{0, 0}, {0.735f, 0.8f}, {1, 1}});
    moveTo(viewer, QPoint(103, 53)); // back between the neighbours: follows again
    expectCurve(viewer, {{0, 0}, {0.5f, 0.5f}, {1, 1}});
    release(viewer, QPoint(103, 53));
}

TEST_F(GradientFixture, DraggingAnInnerPointOntoItsNeighbourMergesThem)
{
    loadCurve(viewer, {{0, 0}, {0.5f, 0.5f}, {0.6f, 0.5f}, {1, 1}});
    // Dropping the point one pixel past its neighbour at 0.6 merges the two, and the remaining
    // inner point sits at 0.6.
    drag(viewer, pixel(0.5f, 0.5f), {pixel(0.55f, 0.5f), pixel(0.6f, 0.5f) + QPoint(1, 0)});
    ASSERT_EQ(viewer.points().size(), 3);
    EXPECT_FLOAT_EQ(viewer.points()[1].x, 0.6f);
    // The drag has ended: further moves change nothing.
    press(viewer, QPoint(100, 100));
    moveTo(viewer, QPoint(20, 20));
    EXPECT_EQ(viewer.points().size(), 3);
}

// A merge is a change of its own: a drag whose only move drops the point
// onto its neighbour must still hand the curve over at the next render.
TEST_F(GradientFixture, MergeAloneMarksTheCurveModified)
{
    loadCurve(viewer, {{0, 0}, {0.5f, 0.5f}, {0.6f, 0.5f}, {1, 1}});
    ASSERT_FALSE(viewer.isModified());
    drag(viewer, pixel(0.5f, 0.5f), {pixel(0.6f, 0.5f) + QPoint(1, 0)});
    // The 0.01 tolerance covers pixel truncation in the single move.
    expectCurve(viewer, {{0, 0}, {0.6f, 0.5f}, {1, 1}}, 0.01f);
    EXPECT_TRUE(viewer.isModified());
}

TEST_F(GradientFixture, MovesWithoutAPressedPointChangeNothing)
{
    // A move with no press and a press away from every point leave the curve and the flag
    // untouched.
    moveTo(viewer, QPoint(50, 50));
    drag(viewer, QPoint(100, 100), {QPoint(20, 20)});
    expectCurve(viewer, {{0, 0}, {1, 1}});
    EXPECT_FALSE(viewer.isModified());
}

// ---------------------------------------------------------------- functions

// The curve spans the whole axis, 0 to M; (M, 1) follows a curve that stops
// short of it, and a lowered end point is kept.
TEST(gradientOpacityViewer, FillFunctionSpansTheAxisUpToTheMaximum)
{
    gradientOpacityViewer viewer;
    auto eight = vtkSmartPointer<vtkPiecewiseFunction>::New();
    viewer.fillFunction(eight, 256);
    // The default curve stretched to the axis: 0.25 × 256 = 64 and 0.25 × 4096 = 1024.
    EXPECT_EQ(pointsOf(eight), (FunctionPoints {{0, 0}, {64, 1}, {256, 1}}));
    auto sixteen = vtkSmartPointer<vtkPiecewiseFunction>::New();
    viewer.fillFunction(sixteen, 4096);
    EXPECT_EQ(pointsOf(sixteen), (FunctionPoints {{0, 0}, {1024, 1}, {4096, 1}}));

    auto shortCurve = vtkSmartPointer<vtkPiecewiseFunction>::New();
    velmora::curverules::fillGradientFunction({{0, 0}, {0.5f, 0.25f}}, shortCurve, 256);
    // A curve ending at x 0.5 gets (256, 1) added. A curve already ending at x 1 keeps its lowered
    // height, 0.5.
    EXPECT_EQ(pointsOf(shortCurve), (FunctionPoints {{0, 0}, {128, 0.25}, {256, 1}}));
    auto loweredEnd = vtkSmartPointer<vtkPiecewiseFunction>::New();
    velmora::curverules::fillGradientFunction({{0, 0}, {1, 0.5f}}, loweredEnd, 256);
    EXPECT_EQ(pointsOf(loweredEnd), (FunctionPoints {{0, 0}, {256, 0.5}}));
}

// A function read from a file is shown as it is used: flat before its first
// point and, when it stops short of M, rising to (M, 1).
TEST(gradientOpacityViewer, SetFunctionShowsTheWholeFunction)
{
    gradientOpacityViewer viewer;
    ASSERT_TRUE(viewer.setFunction(functionOf({{0, 0.2}, {32, 1.5}, {64, 0.5}, {256, 1}}), 256));
    // Values above 1 stay until the point is dragged.
    expectCurve(viewer, {{0, 0.2f}, {0.125f, 1.5f}, {0.25f, 0.5f}, {1, 1}});
    ASSERT_TRUE(viewer.setFunction(functionOf({{1024, 0.5}}), 4096));
    // A single point at 1024/4096 = 0.25 is held flat back to 0, and (1, 1) follows it.
    expectCurve(viewer, {{0, 0.5f}, {0.25f, 0.5f}, {1, 1}});
    ASSERT_TRUE(viewer.setFunction(functionOf({}), 256));
    expectCurve(viewer, {{0, 1}, {1, 1}}); // (M, 1) alone: 1 everywhere
}

// The README's example file: 16 -> 0.5 rising to 256 -> 1. The curve shows the
// line to the axis end and takes a new point anywhere on it.
TEST(gradientOpacityViewer, ReadmeExampleShowsItsLineAndTakesPointsAlongTheAxis)
{
    gradientOpacityViewer viewer;
    viewer.resize(W, H);
    ASSERT_TRUE(viewer.setFunction(functionOf({{16, 0.5}, {256, 1}}), 256));
    expectCurve(viewer, {{0, 0.5f}, {0.0625f, 0.5f}, {1, 1}});

    const QImage image = viewer.grab().toImage();
    // The line from (0.0625, 0.5) to (1, 1) passes x 0.5 near y 0.733.
    const QPoint onLine = pixel(0.5f, 0.5f + 0.5f * (0.5f - 0.0625f) / (1 - 0.0625f));
    int dark = 0;
    for (int dy = -1; dy <= 1; ++dy)
        dark += image.pixelColor(onLine.x(), onLine.y() + dy) == QColor(Qt::black);
    EXPECT_GT(dark, 0) << "no line at x 0.5";

    doubleClick(viewer, pixel(0.5f, 0.3f));
    doubleClick(viewer, pixel(0.9f, 0.8f));
    // In x order the points are 0, 0.0625, 0.5, 0.9 and 1, so the new ones are at indexes 2 and 3.
    ASSERT_EQ(viewer.points().size(), 5);
    EXPECT_NEAR(viewer.points()[2].x, 0.5f, 0.01f);
    EXPECT_NEAR(viewer.points()[3].x, 0.9f, 0.01f);
    auto function = vtkSmartPointer<vtkPiecewiseFunction>::New();
    viewer.fillFunction(function, 256);
    // Sample 128 is x 0.5, where the point inserted at height 0.3 lies.
    EXPECT_NEAR(function->GetValue(128), 0.3, 0.02);
    EXPECT_EQ(function->GetValue(256), 1.0);
}

TEST(gradientOpacityViewer, SetFunctionRefusesMorePointsThanTheCurveHolds)
{
    gradientOpacityViewer viewer;
    FunctionPoints points;
    // 21 points, one more than the curve holds; the refusal leaves the default curve and the flag
    // as they were.
    for (int i = 0; i < curveViewer::maxPoints + 1; ++i)
        points.emplace_back(i, 0.5);
    EXPECT_FALSE(viewer.setFunction(functionOf(points), 256));
    expectCurve(viewer, {{0, 0}, {0.25f, 1}, {1, 1}});
    EXPECT_FALSE(viewer.isModified());
    // A null function and a maximum of 0 are refused as well.
    EXPECT_FALSE(viewer.setFunction(nullptr, 256));
    EXPECT_FALSE(viewer.setFunction(functionOf({{1, 1}}), 0));
}

TEST(contextOpacityViewer, FunctionMappingSpansTheSampleRange)
{
    contextOpacityViewer viewer;
    auto eight = vtkSmartPointer<vtkPiecewiseFunction>::New();
    viewer.fillFunction(eight, 256);
    EXPECT_EQ(pointsOf(eight).size(), 3u);
    // The default's inner point (0.1, 0.5) maps to (25.6, 0.125). The function value is a quarter
    // of the curve height, as the load below also shows: 0.1 ↔ 0.4 and 0.25 ↔ 1.
    EXPECT_NEAR(pointsOf(eight)[1].first, 25.6, 1e-5);
    EXPECT_NEAR(pointsOf(eight)[1].second, 0.125, 1e-9);

    ASSERT_TRUE(viewer.setFunction(functionOf({{0, 0}, {2048, 0.1}, {4096, 0.25}}), 4096));
    expectCurve(viewer, {{0, 0}, {0.5f, 0.4f}, {1, 1}});
    EXPECT_FALSE(viewer.isModified()); // taking a function does not mark the curve
    auto sixteen = vtkSmartPointer<vtkPiecewiseFunction>::New();
    viewer.fillFunction(sixteen, 4096);
    EXPECT_NEAR(pointsOf(sixteen)[1].first, 2048, 1e-9);
}

// A function that starts after 0 and ends before M is held flat to both ends.
TEST(contextOpacityViewer, SetFunctionShowsTheWholeAxis)
{
    contextOpacityViewer viewer;
    ASSERT_TRUE(viewer.setFunction(functionOf({{25.6, 0.125}, {128, 0.25}}), 256));
    // 25.6/256 = 0.1 at height 0.5, and 128/256 = 0.5 at height 1. The first and last heights are
    // held out to x 0 and x 1.
    expectCurve(viewer, {{0, 0.5f}, {0.1f, 0.5f}, {0.5f, 1}, {1, 1}}, 1e-6f);
    ASSERT_TRUE(viewer.setFunction(functionOf({}), 256));
    // An empty function gives a flat curve at 0 across the axis.
    expectCurve(viewer, {{0, 0}, {1, 0}});
}

TEST(contextOpacityViewer, SetFunctionTakesTwentyPointsAndRefusesMore)
{
    contextOpacityViewer viewer;
    FunctionPoints points;
    // Exactly 20 points ending at 190 are taken as they are: the curve is full, so no end point at
    // 1 is added.
    for (int i = 0; i < curveViewer::maxPoints; ++i)
        points.emplace_back(i * 10.0, 0.1);
    EXPECT_TRUE(viewer.setFunction(functionOf(points), 256));
    EXPECT_EQ(viewer.points().size(), curveViewer::maxPoints);
    EXPECT_NEAR(viewer.points().last().x, 190.0f / 256.0f, 1e-6f); // full: not extended
    points.emplace_back(250.0, 0.1);
    EXPECT_FALSE(viewer.setFunction(functionOf(points), 256));
    EXPECT_EQ(viewer.points().size(), curveViewer::maxPoints);
}

// ---------------------------------------------------------------- painting

namespace {

const QColor background = velmora::test::viewerBackground;
const QColor grey(150, 150, 150);

} // namespace

TEST_F(GradientFixture, PaintsPointSquaresAndConnectingLines)
{
    const QImage image = viewer.grab().toImage();
    // The square around (3, 103): its left side is column 0, its top row 100.
    EXPECT_EQ(image.pixelColor(0, 102), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(4, 100), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(3, 103), QColor(Qt::black)); // the line starts here
    // The diagonal to (203, 3) passes (103, 53); off the line is background.
    EXPECT_EQ(image.pixelColor(103, 53), QColor(Qt::black));
    // Row 80 at column 103 is 27 rows below the diagonal and must be background.
    EXPECT_EQ(image.pixelColor(103, 80), background);
    EXPECT_EQ(image.pixelColor(150, 20), background);
}

TEST(contextOpacityViewer, HistogramIsGreyBehindABlackCurve)
{
    contextOpacityViewer viewer;
    viewer.resize(256, 100);
    // Before any histogram is set, no grey is painted.
    EXPECT_EQ(countOf(viewer.grab().toImage(), grey), 0);
    std::array<int, 256> bins {};
    bins.fill(100);
    viewer.setHistogram(bins.data());
    // Every bin holds 100, so the height at bin 200 is 100.
    EXPECT_EQ(viewer.histogram().height(200), 100u);
    const QImage image = viewer.grab().toImage();
    // The histogram line is on row 9 (99 - trunc(100 / 1.1)); the curve's flat
    // part, y 0.5, is on row 100 - trunc(0.5 * 94) - 3 = 50.
    EXPECT_EQ(image.pixelColor(200, 9), grey);
    EXPECT_EQ(image.pixelColor(200, 50), QColor(Qt::black));
}

// ---------------------------------------------------------------- files

TEST(gradientOpacityViewer, DefaultCurveFileHasTheDocumentedLinesAndLoadsBack)
{
    velmora::test::ScratchDir dir;
    const QString path = dir.path("default.gof");
    gradientOpacityViewer saved;
    auto function = vtkSmartPointer<vtkPiecewiseFunction>::New();
    saved.fillFunction(function, 256);
    ASSERT_TRUE(GradientFunctionWriter(path).write(function));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The count line, then one line per point with x and y each followed by a percent sign.
    EXPECT_EQ(file.readAll(), "3\n0%0%\n64%1%\n256%1%\n");

    GradientFunctionReader reader(path);
    ASSERT_TRUE(reader.read());
    gradientOpacityViewer loaded;
    ASSERT_TRUE(loaded.setFunction(reader.function(), 256));
    expectCurve(loaded, {{0, 0}, {0.25f, 1}, {1, 1}});
}

TEST(CurveFiles, EveryCurveTheWidgetsHoldLoadsBackFromItsOwnFile)
{
    // Two points, nineteen, and the limit of twenty.
    for (int count : {2, 19, 20}) {
        gradientOpacityViewer gradient;
        contextOpacityViewer context;
        gradient.resize(W, H);
        context.resize(W, H);
        // Keep the end points and insert inner points until the curve holds `count`.
        for (int i = 0; gradient.points().size() < count; ++i) {
            doubleClick(gradient, QPoint(13 + 9 * i, 30 + i));
            doubleClick(context, QPoint(13 + 9 * i, 30 + i));
        }
        // Both defaults have three points: for two, merge the second into the first.
        for (curveViewer* curve :
             {static_cast<curveViewer*>(&gradient), static_cast<curveViewer*>(&context)})
            while (curve->points().size() > count)
                drag(*curve, curve->toPixel(curve->points()[1]),
                     {curve->toPixel(curve->points()[0])});
        ASSERT_EQ(gradient.points().size(), count);
        ASSERT_EQ(context.points().size(), count);

        velmora::test::ScratchDir dir;
        auto gradientFunction = vtkSmartPointer<vtkPiecewiseFunction>::New();
        // Written on the 4096 axis, then read back with the same maximum, so x values map back
        // unchanged within 1e-5.
        gradient.fillFunction(gradientFunction, 4096);
        ASSERT_TRUE(GradientFunctionWriter(dir.path("c.gof")).write(gradientFunction));
        GradientFunctionReader gradientReader(dir.path("c.gof"));
        ASSERT_TRUE(gradientReader.read());
        gradientOpacityViewer gradientBack;
        EXPECT_TRUE(gradientBack.setFunction(gradientReader.function(), 4096)) << count;
        EXPECT_EQ(gradientBack.points().size(), count);

        auto contextFunction = vtkSmartPointer<vtkPiecewiseFunction>::New();
        context.fillFunction(contextFunction, 4096);
        ASSERT_TRUE(FocusContextWriter(dir.path("c.fcf")).write(contextFunction, {}));
        FocusContextReader contextReader(dir.path("c.fcf"));
        ASSERT_TRUE(contextReader.read());
        auto read = vtkSmartPointer<vtkPiecewiseFunction>::New();
        FocusContextSettings settings;
        // get fills both the function and the settings read from the file.
        contextReader.get(read, settings);
        contextOpacityViewer contextBack;
        EXPECT_TRUE(contextBack.setFunction(read, 4096)) << count;
        EXPECT_EQ(contextBack.points().size(), count);
        for (int i = 0; i < count; ++i) {
            EXPECT_NEAR(gradientBack.points()[i].x, gradient.points()[i].x, 1e-5);
            EXPECT_NEAR(gradientBack.points()[i].y, gradient.points()[i].y, 1e-5);
            EXPECT_NEAR(contextBack.points()[i].x, context.points()[i].x, 1e-5);
            EXPECT_NEAR(contextBack.points()[i].y, context.points()[i].y, 1e-5);
        }
    }
}

TEST(contextOpacityViewer, DefaultSettingsFileHasTheDocumentedLinesAndLoadsBack)
{
    velmora::test::ScratchDir dir;
    const QString path = dir.path("default.fcf");
    contextOpacityViewer saved;
    auto function = vtkSmartPointer<vtkPiecewiseFunction>::New();
    saved.fillFunction(function, 256);
    ASSERT_TRUE(FocusContextWriter(path).write(function, FocusContextSettings {}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The three points of the function come first, then the lines of the default settings.
    EXPECT_EQ(file.readAll(),
              "3\n0%0%\n25.6%0.125%\n256%0.125%\n255%255%255%\n2\n0.05\n0.95\n0.05\n1\n1\n");

    FocusContextReader reader(path);
    ASSERT_TRUE(reader.read());
    auto read = vtkSmartPointer<vtkPiecewiseFunction>::New();
    FocusContextSettings settings;
    // Changed before reading, so the equality below shows that the reader wrote every setting back
    // to its default.
    settings.coefficients.kss = 0;
    reader.get(read, settings);
    contextOpacityViewer loaded;
    loaded.setFunction(read, 256);
    expectCurve(loaded, {{0, 0}, {0.1f, 0.5f}, {1, 0.5f}}, 1e-6f);
    EXPECT_EQ(settings, FocusContextSettings {});
}
