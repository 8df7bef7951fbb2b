#include "core/Units.h"
#include "transfer/model/FocusContextSettings.h"
#include "transfer/model/TransferFunctionConversion.h"

#include "core/Units.h"

#include "tests/transfer/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using velmora::test::FunctionPoints;
using velmora::test::trapezoid;

namespace {

struct ColorNode {
    double x, r, g, b;
};

std::vector<ColorNode> colorNodes(vtkColorTransferFunction* f)
{
    std::vector<ColorNode> result;
    double v[6];
    for (int i = 0; i < f->GetSize(); ++i) {
        f->GetNodeValue(i, v);
        result.push_back({v[0], v[1], v[2], v[3]});
    }
    return result;
}

void expectNodes(vtkPiecewiseFunction* f, const FunctionPoints& expected, double tolerance = 1e-6)
{
    const FunctionPoints actual = velmora::test::pointsOf(f);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].first, expected[i].first, tolerance) << "node " << i;
        EXPECT_NEAR(actual[i].second, expected[i].second, tolerance) << "node " << i;
    }
}

// The colour node at position x (within the tolerance); fails when none.
ColorNode colorAt(vtkColorTransferFunction* f, double x)
{
    for (const ColorNode& n : colorNodes(f))
        if (std::fabs(n.x - x) < 1e-4)
            return n;
    ADD_FAILURE() << "no colour node at " << x;
    return {x, -1, -1, -1};
}

void expectColor(const ColorNode& n, double r, double g, double b)
{
    EXPECT_NEAR(n.r, r, 1e-9) << "at " << n.x;
    EXPECT_NEAR(n.g, g, 1e-9) << "at " << n.x;
    EXPECT_NEAR(n.b, b, 1e-9) << "at " << n.x;
}

TransferFunctionList listOf(std::initializer_list<TransferFunction> elements)
{
    TransferFunctionList list;
    for (const TransferFunction& f : elements)
        list.append(f);
    return list;
}

constexpr double c255 = 255.0 / 256.0;
const double sixteenBitScale = 256.0 / 4096.0;

} // namespace

TEST(OpacityFunction, EmptyListIsOneFullOpacitySegment)
{
    expectNodes(buildOpacityFunction({}, 1.0), {{1.0, 1.0}, {256.0, 1.0}});
    expectNodes(buildOpacityFunction({}, sixteenBitScale), {{1.0, 1.0}, {4096.0, 1.0}});
}

TEST(OpacityFunction, VerticalFlanksRiseOverOneSampleValue)
{
    const auto list = listOf({trapezoid(Qt::white, 0.6f, 100, 20, 0, 0)});
    expectNodes(buildOpacityFunction(list, 1.0), {{99, 0}, {100, 0.6f}, {120, 0.6f}, {121, 0}});
}

TEST(OpacityFunction, SixteenBitScaleDividesPositionsButNotTheVerticalFlankOffset)
{
    // begin 64, width 64 on a volume whose largest sample is 4096: samples 1024 to 2048.
    const auto list = listOf({trapezoid(Qt::white, 1.0f, 64, 64, 0, 0)});
    expectNodes(buildOpacityFunction(list, sixteenBitScale),
                {{1023, 0}, {1024, 1}, {2048, 1}, {2049, 0}});
}

TEST(OpacityFunction, FortyFiveDegreeFlanksSpanFortyFiveUnitsPerOpacity)
{
    const auto list = listOf({trapezoid(Qt::white, 1.0f, 100, 20, 45, 45)});
    expectNodes(buildOpacityFunction(list, 1.0), {{55, 0}, {100, 1}, {120, 1}, {165, 0}}, 1e-4);
}

TEST(OpacityFunction, ZeroOpacityElementIsAZeroSpanWithoutFlanks)
{
    const auto list = listOf({trapezoid(Qt::white, 0.0f, 40, 10, 30, 60)});
    expectNodes(buildOpacityFunction(list, 1.0), {{40, 0}, {50, 0}});
}

TEST(OpacityFunction, LaterElementDecidesOverItsWholeSpan)
{
    const auto list = listOf(
        {trapezoid(Qt::white, 0.5f, 50, 100, 0, 0), trapezoid(Qt::white, 1.0f, 100, 20, 0, 0)});
    auto f = buildOpacityFunction(list, 1.0);
    expectNodes(f,
                {{49, 0}, {50, 0.5}, {99, 0}, {100, 1}, {120, 1}, {121, 0}, {150, 0.5}, {151, 0}});
    EXPECT_NEAR(f->GetValue(110), 1.0, 1e-9);
    EXPECT_NEAR(f->GetValue(135), 0.5 * 14.0 / 29.0, 1e-9); // back up from 0 at 121 to 0.5 at 150
}

TEST(OpacityFunction, UnusableScaleFallsBackToTheEightBitAxis)
{
    const auto list = listOf({trapezoid(Qt::white, 1.0f, 10, 10, 0, 0)});
    for (double scale : {0.0, -1.0, std::nan(""), double(INFINITY)})
        expectNodes(buildOpacityFunction(list, scale), {{9, 0}, {10, 1}, {20, 1}, {21, 0}});
}

TEST(ColorFunction, EmptyListIsOneNearWhitePointAtZero)
{
    auto f = buildColorTransferFunction({}, 1.0);
    ASSERT_EQ(f->GetSize(), 1);
    expectColor(colorAt(f, 0.0), c255, c255, c255);
}

TEST(ColorFunction, SlopedElementHasBlackFeetAndItsColourOnTheTop)
{
    const auto list = listOf({trapezoid(QColor(255, 128, 0), 1.0f, 100, 20, 45, 45)});
    auto f = buildColorTransferFunction(list, 1.0);
    ASSERT_EQ(f->GetSize(), 4);
    expectColor(colorAt(f, 55), 0, 0, 0);
    expectColor(colorAt(f, 165), 0, 0, 0);
    expectColor(colorAt(f, 100), c255, 0.5, 0);
    expectColor(colorAt(f, 120), c255, 0.5, 0);
}

TEST(ColorFunction, VerticalFlanksHaveNoBlackFoot)
{
    const auto list = listOf({trapezoid(QColor(0, 255, 0), 0.5f, 30, 10, 0, 0)});
    auto f = buildColorTransferFunction(list, 1.0);
    ASSERT_EQ(f->GetSize(), 2);
    expectColor(colorAt(f, 30), 0, c255, 0);
    expectColor(colorAt(f, 40), 0, c255, 0);
}

TEST(ColorFunction, SixteenBitCornersAreSampleValues)
{
    const auto list = listOf({trapezoid(Qt::white, 1.0f, 64, 64, 0, 0)});
    auto f = buildColorTransferFunction(list, sixteenBitScale);
    expectColor(colorAt(f, 1024), c255, c255, c255);
    expectColor(colorAt(f, 2048), c255, c255, c255);
}

TEST(ColorFunction, TopCornerOnAnotherFlatTopIsTheOpacityWeightedMean)
{
    // Blue (opacity 1) starts its top at 100, on red's flat top (opacity 0.5).
    const auto list = listOf({trapezoid(QColor(255, 0, 0), 0.5f, 50, 100, 0, 0),
                              trapezoid(QColor(0, 0, 255), 1.0f, 100, 20, 0, 0)});
    auto f = buildColorTransferFunction(list, 1.0);
    expectColor(colorAt(f, 100), 0.5 * c255 / 1.5, 0, c255 / 1.5);
    expectColor(colorAt(f, 120), 0.5 * c255 / 1.5, 0, c255 / 1.5);
    // Red's own corners lie outside blue and keep red.
    expectColor(colorAt(f, 50), c255, 0, 0);
    expectColor(colorAt(f, 150), c255, 0, 0);
}

TEST(ColorFunction, TopCornerOnAFlankIsWeightedByTheFlankHeight)
{
    // Green's top (width 0) at 80 lies on red's left flank, 55 to 100.
    const auto list = listOf({trapezoid(QColor(255, 0, 0), 1.0f, 100, 20, 45, 45),
                              trapezoid(QColor(0, 255, 0), 1.0f, 80, 0, 0, 0)});
    auto f = buildColorTransferFunction(list, 1.0);
    const double w = 25.0 / 45.0;
    expectColor(colorAt(f, 80), w * c255 / (1 + w), c255 / (1 + w), 0);
}

TEST(ColorFunction, FootInsideAnotherTrapezoidTakesItsColour)
{
    // Green's right foot (70 + 45 tan 30 = 95.98) lies inside red (55 to 165).
    const auto list = listOf({trapezoid(QColor(255, 0, 0), 1.0f, 100, 20, 45, 45),
                              trapezoid(QColor(0, 255, 0), 1.0f, 60, 10, 30, 30)});
    auto f = buildColorTransferFunction(list, 1.0);
    const double foot = 70 + 45 * std::tan(30 * velmora::kDegreesToRadians);
    expectColor(colorAt(f, foot), c255, 0, 0);
    expectColor(colorAt(f, 60 - 45 * std::tan(30 * velmora::kDegreesToRadians)), 0, 0, 0);
}

TEST(ColorFunction, BothWeightsZeroKeepsTheCornersOwnColour)
{
    // Two invisible trapezoids: the blend 0/0 must not put NaN into the function.
    const auto list = listOf({trapezoid(QColor(255, 0, 0), 0.0f, 50, 100, 0, 0),
                              trapezoid(QColor(0, 0, 255), 0.0f, 100, 20, 0, 0)});
    auto f = buildColorTransferFunction(list, 1.0);
    for (const ColorNode& n : colorNodes(f)) {
        EXPECT_FALSE(std::isnan(n.r) || std::isnan(n.g) || std::isnan(n.b)) << "at " << n.x;
    }
    expectColor(colorAt(f, 100), 0, 0, c255);
}

TEST(ContextColorFunction, TwoPointsAtZeroAndTheMaximum)
{
    for (double maxValue : {256.0, 4096.0}) {
        auto f = buildContextColorFunction(QColor(255, 128, 0), maxValue);
        ASSERT_EQ(f->GetSize(), 2);
        expectColor(colorAt(f, 0), c255, 0.5, 0);
        expectColor(colorAt(f, maxValue), c255, 0.5, 0);
    }
}
