/*
 * Tests for transferFunctionViewer that never show it on screen. Each test builds a viewer, gives
 * it a 256-bin histogram with setHistogram, a TransferFunctionList with setTransferFunctions, or
 * both. It then resizes the viewer, grabs its painting as a QImage and checks where given colours
 * land. The histogram checks read heights back through histogram().height. The trapezoid checks
 * work out pixel positions from the widget size: in every case here, opacity 1 falls a tenth of
 * the height below the top and opacity 0 falls one row below the last.
 */
#include "transfer/model/TransferFunctionList.h"
#include "transfer/widgets/transferFunctionViewer.h"

#include "tests/transfer/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <array>

using velmora::test::countOf;
using velmora::test::trapezoid;

namespace {

// The colour the viewer paints wherever it draws nothing; whole-image counts against it show that
// nothing else was drawn.
const QColor background = velmora::test::viewerBackground;

QImage render(transferFunctionViewer& viewer, int width, int height)
{
    // Resizing before the grab fixes the image at exactly width x height pixels, which every
    // expected coordinate relies on; QWidget::grab paints the widget even though it is never
    // shown.
    viewer.resize(width, height);
    return viewer.grab().toImage();
}

// Rows of one column in the given colour.
std::vector<int> rowsOf(const QImage& image, int x, const QColor& color)
{
    // Returns the y values in ascending order with exact colour equality, so its size gives the
    // thickness of a line in that column and a single entry gives the row it crosses.
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
        if (image.pixelColor(x, y) == color)
            rows.push_back(y);
    return rows;
}

// The trapezoids are painted in these pure colours, so exact pixelColor comparisons can tell them
// apart from the background and from the black histogram line.
const QColor red(255, 0, 0);
const QColor blue(0, 0, 255);

} // namespace

TEST(transferFunctionViewer, FreshViewerPaintsOnlyItsBackground)
{
    transferFunctionViewer viewer(nullptr, "viewer");
    EXPECT_EQ(viewer.objectName(), "viewer");
    // Before any setCurrent call no element is current, reported as -1.
    EXPECT_EQ(viewer.current(), -1);
    const QImage image = render(viewer, 200, 100);
    EXPECT_EQ(countOf(image, background), 200 * 100);
}

TEST(transferFunctionViewer, HistogramHeightsAreSquareRootCompressed)
{
    // The heights checked below fit trunc(sqrt(max / b) * b) with integer division, where max is
    // the largest of bins 1 to 255 (here 100) and empty bins give 0.
    std::array<int, 256> bins {};
    bins[0] = 1000; // larger than every other bin: left out and drawn as 0
    bins[1] = 100;
    bins[2] = 25;
    bins[3] = 1;
    bins[4] = 30;
    transferFunctionViewer viewer;
    viewer.setHistogram(bins.data());
    const DisplayHistogram& h = viewer.histogram();
    EXPECT_EQ(h.height(0), 0u);
    EXPECT_EQ(h.height(1), 100u);
    EXPECT_EQ(h.height(2), 50u); // trunc(sqrt(100 / 25) * 25)
    EXPECT_EQ(h.height(3), 10u); // trunc(sqrt(100) * 1)
    EXPECT_EQ(h.height(4), 51u); // quotient 3 truncated before the root: trunc(1.732 * 30)
    EXPECT_EQ(h.height(5), 0u);
}

TEST(transferFunctionViewer, SecondHistogramKeepsNothingOfTheFirst)
{
    std::array<int, 256> first {};
    first.fill(7);
    std::array<int, 256> second {};
    second[10] = 3;
    transferFunctionViewer viewer;
    viewer.setHistogram(first.data());
    // Bin 10 is now the only non-zero bin past 0, so it is its own maximum (sqrt(3 / 3) * 3 = 3);
    // any 7 left from the first call would fail the loop.
    viewer.setHistogram(second.data());
    for (int k = 0; k < 256; ++k)
        EXPECT_EQ(viewer.histogram().height(k), k == 10 ? 3u : 0u) << "bin " << k;
}

TEST(transferFunctionViewer, OnlyBinZeroDrawsNoHistogram)
{
    std::array<int, 256> bins {};
    bins[0] = 500;
    transferFunctionViewer viewer;
    viewer.setHistogram(bins.data());
    // Bin 0 is always drawn as 0 and every other bin is empty, so not a single black pixel may
    // appear.
    EXPECT_EQ(countOf(render(viewer, 256, 100), Qt::black), 0);
}

TEST(transferFunctionViewer, HistogramPolylineReachesOneInOnePointOneOfTheHeight)
{
    std::array<int, 256> bins {};
    bins.fill(100);
    transferFunctionViewer viewer;
    viewer.setHistogram(bins.data());
    // Height 100: every bin but 0 sits at trunc(100 / 1.1) = 90 above the bottom row 99.
    const QImage image = render(viewer, 256, 100);
    // Row 99 - 90 = 9; a flat polyline crosses column 128 in exactly one pixel.
    EXPECT_EQ(rowsOf(image, 128, Qt::black), std::vector<int>({9}));
    // Bin 0 is drawn as 0: the line starts on the bottom row.
    EXPECT_EQ(image.pixelColor(0, 99), QColor(Qt::black));
}

TEST(transferFunctionViewer, TrapezoidCornersFollowTheAxisAndOpacity)
{
    TransferFunctionList list;
    // The test's own figures show the scale: 512 pixels over 256 units is 2 per unit, so begin 128
    // and width 64 span x 256 to 384.
    list.append(trapezoid(red, 1.0f, 128, 64));
    transferFunctionViewer viewer;
    viewer.setTransferFunctions(&list);
    // 512 wide: begin 128 is x 256, end 192 is x 384; opacity 1 on 180 rows is y 18.
    const QImage image = render(viewer, 512, 180);
    EXPECT_EQ(rowsOf(image, 300, red), std::vector<int>({18}));
    EXPECT_EQ(image.pixelColor(255, 18), background);
    EXPECT_EQ(image.pixelColor(385, 18), background);
    // Vertical flanks run from the top down to the bottom row.
    EXPECT_EQ(rowsOf(image, 256, red).size(), size_t(180 - 18));
    // Each flank fills rows 18 to 179 inclusive, that is 180 - 18 = 162 pixels.
    EXPECT_EQ(rowsOf(image, 384, red).size(), size_t(180 - 18));
}

TEST(transferFunctionViewer, SlopedFlanksReachTheirFeet)
{
    TransferFunctionList list;
    list.append(trapezoid(red, 1.0f, 100, 20, 45, 45));
    transferFunctionViewer viewer;
    viewer.setTransferFunctions(&list);
    // 256 wide, 100 high: top at row 10, feet on row 100 (one below the last row).
    const QImage image = render(viewer, 256, 100);
    // At 1 pixel per unit, begin 100 is x 100, and opacity 1 on 100 rows is row 10.
    EXPECT_EQ(image.pixelColor(100, 10), red);
    std::vector<int> bottom;
    for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, 99) == red)
            bottom.push_back(x);
    ASSERT_EQ(bottom.size(), 2u);
    // The flanks end on row 100 at x 55 and 164 (164.99 truncated), so row 99
    // is crossed half a pixel inside them.
    EXPECT_NEAR(bottom[0], 55.5, 0.5);
    EXPECT_NEAR(bottom[1], 163.5, 0.5);
}

TEST(transferFunctionViewer, ZeroOpacityIsDrawnBelowTheVisibleRows)
{
    TransferFunctionList list;
    list.append(trapezoid(red, 0.0f, 50, 100, 30, 30));
    transferFunctionViewer viewer;
    viewer.setTransferFunctions(&list);
    // Opacity 0 puts the top on row 100, one past the last row 99, and the feet are there too, so
    // nothing red reaches the image.
    EXPECT_EQ(countOf(render(viewer, 256, 100), red), 0);
}

TEST(transferFunctionViewer, CurrentElementIsTwoPixelsWide)
{
    TransferFunctionList list;
    list.append(trapezoid(red, 1.0f, 20, 60));
    list.append(trapezoid(blue, 0.5f, 150, 60));
    transferFunctionViewer viewer;
    viewer.setTransferFunctions(&list);
    viewer.resize(256, 180);

    struct Case {
        int current;
        size_t redRows, blueRows;
    };
    // Column 50 lies inside red's top (20 to 80) and column 180 inside blue's (150 to 210). Only a
    // valid index thickens its element: -1 and 2 (past the last of two) leave both one pixel
    // thick.
    const Case cases[] = {{0, 2, 1}, {1, 1, 2}, {-1, 1, 1}, {2, 1, 1}};
    for (const Case& c : cases) {
        viewer.setCurrent(c.current);
        const QImage image = viewer.grab().toImage();
        EXPECT_EQ(rowsOf(image, 50, red).size(), c.redRows) << "current " << c.current;
        EXPECT_EQ(rowsOf(image, 180, blue).size(), c.blueRows) << "current " << c.current;
    }
}

TEST(transferFunctionViewer, LaterElementsAreDrawnOverEarlierOnes)
{
    TransferFunctionList list;
    list.append(trapezoid(red, 1.0f, 50, 100));
    list.append(trapezoid(blue, 1.0f, 80, 20));
    transferFunctionViewer viewer;
    viewer.setTransferFunctions(&list);
    const QImage image = render(viewer, 256, 100);
    // Both tops sit on row 10; at x 90 the blue top (80 to 100) overlaps the red one (50 to 150),
    // and the blue one wins because it was appended later.
    EXPECT_EQ(image.pixelColor(90, 10), blue);
    EXPECT_EQ(image.pixelColor(60, 10), red);
}

TEST(transferFunctionViewer, EmptyOrMissingListDrawsNoTrapezoid)
{
    transferFunctionViewer viewer;
    TransferFunctionList empty;
    viewer.setTransferFunctions(&empty);
    EXPECT_EQ(countOf(render(viewer, 100, 50), background), 100 * 50);
    viewer.setTransferFunctions(nullptr);
    EXPECT_EQ(countOf(render(viewer, 100, 50), background), 100 * 50);
}

TEST(transferFunctionViewer, HugeValuesFromAFileDoNotBreakPainting)
{
    TransferFunctionList list;
    list.append(trapezoid(red, 3e38f, 3e38f, 3e38f, 89, 2000000000));
    list.append(trapezoid(blue, 1.0f, 10, 10));
    transferFunctionViewer viewer;
    viewer.setTransferFunctions(&list);
    const QImage image = render(viewer, 256, 100);
    // The first element carries extreme opacity, begin, width and flank values, and painting must
    // still reach the second element: blue, begin 10, width 10, opacity 1, so its top covers x 15
    // on row 10.
    EXPECT_EQ(image.pixelColor(15, 10), blue);
}
