/*
 * Checks the conversion of a transfer function list into VTK opacity and colour functions. It pins
 * down vertical and sloped flanks, the 16-bit scale, overlapping elements, zero opacity and
 * unusable scales with hand-worked node positions and colours. It then compares the real
 * conversion with the pairwise reference on many seeded random lists, node by node and with exact
 * equality. The last test checks that the default list yields the same sampled tables as the empty
 * list. The helpers in the anonymous namespace read nodes back out of the VTK functions and
 * compare them within a tolerance.
 */
#include "core/Units.h"
#include "transfer/model/FocusContextSettings.h"
#include "transfer/model/TransferFunctionConversion.h"

#include "core/Units.h"

#include "tests/transfer/TransferTestSupport.h"
#include "tests/transfer/model/PairwiseConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using velmora::test::FunctionPoints;
using velmora::test::trapezoid;

namespace {

struct ColorNode {
    double x, r, g, b;
};

// GetNodeValue fills six values per colour node (x, r, g, b, midpoint, sharpness); only the first
// four are kept.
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

// The ASSERT on the size returns from this helper only, so a count mismatch skips the per-node
// checks while the calling test goes on.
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
    // Returns the first node within 1e-4 of x.
    for (const ColorNode& n : colorNodes(f))
        if (std::fabs(n.x - x) < 1e-4)
            return n;
    ADD_FAILURE() << "no colour node at " << x;
    // The -1 channels make any following expectColor fail as well.
    return {x, -1, -1, -1};
}

void expectColor(const ColorNode& n, double r, double g, double b)
{
    EXPECT_NEAR(n.r, r, 1e-9) << "at " << n.x;
    EXPECT_NEAR(n.g, g, 1e-9) << "at " << n.x;
    EXPECT_NEAR(n.b, b, 1e-9) << "at " << n.x;
}

// Builds a list from elements in the given order; order matters, because later elements override
// earlier ones.
TransferFunctionList listOf(std::initializer_list<TransferFunction> elements)
{
    TransferFunctionList list;
    for (const TransferFunction& f : elements)
        list.append(f);
    return list;
}

// The expected channel for a 255 input. The tests use the same factor for 128, which gives 0.5.
constexpr double c255 = 255.0 / 256.0;
// The scale for a volume whose largest sample is 4096: positions are divided by it, so begin 64
// lands on sample 1024.
const double sixteenBitScale = 256.0 / 4096.0;

} // namespace

TEST(OpacityFunction, EmptyListIsOneFullOpacitySegment)
{
    // With no elements the whole axis, from 1 to the largest sample, is fully opaque.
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
    // 64 / (256/4096) = 1024 and (64 + 64) / (256/4096) = 2048, while the vertical flanks still
    // rise over one sample: 1023 and 2049.
    expectNodes(buildOpacityFunction(list, sixteenBitScale),
                {{1023, 0}, {1024, 1}, {2048, 1}, {2049, 0}});
}

TEST(OpacityFunction, FortyFiveDegreeFlanksSpanFortyFiveUnitsPerOpacity)
{
    const auto list = listOf({trapezoid(Qt::white, 1.0f, 100, 20, 45, 45)});
    // With opacity 1 and a 45 degree flank, the foot lies 45 units from the top: 100 - 45 = 55 and
    // 120 + 45 = 165.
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
    // The second element's nodes 99 to 121 replace the first element's top there. The first
    // element's nodes outside that span stay.
    expectNodes(f,
                {{49, 0}, {50, 0.5}, {99, 0}, {100, 1}, {120, 1}, {121, 0}, {150, 0.5}, {151, 0}});
    EXPECT_NEAR(f->GetValue(110), 1.0, 1e-9);
    // 135 lies between (121, 0) and (150, 0.5): 0.5 × (135 - 121) / (150 - 121).
    EXPECT_NEAR(f->GetValue(135), 0.5 * 14.0 / 29.0, 1e-9); // back up from 0 at 121 to 0.5 at 150
}

TEST(OpacityFunction, UnusableScaleFallsBackToTheEightBitAxis)
{
    const auto list = listOf({trapezoid(Qt::white, 1.0f, 10, 10, 0, 0)});
    // Zero, negative, NaN and infinite scales all give the same positions as scale 1.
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
    // With vertical flanks there are no feet, so only the two top corners are nodes.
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
    // Weights 0.5 for red and 1 for blue: red channel 0.5·c255/1.5, blue channel 1·c255/1.5.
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
    // 80 lies on red's left flank from 55 to 100, so red weighs 25/45 against green's own opacity
    // 1.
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
    // The left foot, 60 - 45·tan 30 ≈ 34.0, lies outside red's span from 55 to 165 and stays
    // black.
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
    // At 100 blue's own colour is written, and the blend with red's zero-weight top keeps it.
    expectColor(colorAt(f, 100), 0, 0, c255);
}

TEST(ContextColorFunction, TwoPointsAtZeroAndTheMaximum)
{
    for (double maxValue : {256.0, 4096.0}) {
        auto f = buildContextColorFunction(QColor(255, 128, 0), maxValue);
        ASSERT_EQ(f->GetSize(), 2);
        // 128 of 255 is expected as 0.5 on both of the two nodes, for either maximum.
        expectColor(colorAt(f, 0), c255, 0.5, 0);
        expectColor(colorAt(f, maxValue), c255, 0.5, 0);
    }
}

namespace {

// Lists in which corners often coincide: begins on a coarse grid, vertical
// and steep flanks, zero opacity, flanks past 90 degrees (which turn inwards)
// and copies of earlier elements in another colour.
TransferFunctionList crowdedList(unsigned seed, int count)
{
    // Seeded, so each seed gives the same list on every run; pick chooses by modulo.
    std::mt19937 random(seed);
    auto pick = [&](std::initializer_list<double> values) {
        return *(values.begin() + random() % values.size());
    };
    TransferFunctionList list;
    for (int i = 0; i < count; ++i) {
        // After the first element, roughly one in four elements copies an earlier one with a new
        // colour, so its corners coincide exactly with that element's.
        if (i > 0 && random() % 4 == 0) {
            TransferFunction copy = list.at(static_cast<int>(random() % list.count()));
            copy.color = QColor(int(random() % 256), int(random() % 256), int(random() % 256));
            list.append(copy);
            continue;
        }
        list.append(velmora::test::trapezoid(
            QColor(int(random() % 256), int(random() % 256), int(random() % 256)),
            float(pick({0.0, 0.25, 0.5, 1.0})), float(4 * (random() % 16)),
            float(pick({0.0, 4.0, 8.0})), int(pick({0, 0, 30, 45, 100, 135})),
            int(pick({0, 0, 30, 45, 100, 135}))));
    }
    return list;
}

} // namespace

// The conversions sort and sweep instead of comparing every element with
// every other; they must give exactly the points of the direct way.
TEST(Conversion, GivesThePointsOfThePairwiseConversion)
{
    // 60 seeds with lists of 1 to 12 elements (seed % 12 + 1). Every third seed uses the scale
    // 1/16.
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const TransferFunctionList list = crowdedList(seed, 1 + int(seed % 12));
        const double scale = seed % 3 == 0 ? 1.0 / 16.0 : 1.0;

        const auto expectedColors = velmora::test::pairwise::colorPoints(list, scale);
        const std::vector<ColorNode> colors = colorNodes(buildColorTransferFunction(list, scale));
        // Exact equality: the sweep must reach the very same doubles as the pairwise loops, not
        // just close values.
        ASSERT_EQ(colors.size(), expectedColors.size());
        size_t n = 0;
        // The map iterates in increasing position, the order in which the colour function stores
        // its nodes.
        for (const auto& [x, c] : expectedColors) {
            EXPECT_EQ(colors[n].x, x) << "node " << n;
            EXPECT_EQ(colors[n].r, c.r) << "node " << n;
            EXPECT_EQ(colors[n].g, c.g) << "node " << n;
            EXPECT_EQ(colors[n].b, c.b) << "node " << n;
            ++n;
        }

        auto expectedOpacity = velmora::test::pairwise::opacityFunction(list, scale);
        auto opacity = buildOpacityFunction(list, scale);
        ASSERT_EQ(opacity->GetSize(), expectedOpacity->GetSize());
        for (int i = 0; i < opacity->GetSize(); ++i) {
            // GetNodeValue fills x, value, midpoint and sharpness for each node; all four must
            // match.
            double got[4], want[4];
            opacity->GetNodeValue(i, got);
            expectedOpacity->GetNodeValue(i, want);
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(got[k], want[k]) << "node " << i << " value " << k;
        }
    }
}

// The list that stands in for a missing file is an element the editor can
// show, and the picture stays that of the empty list over every sample.
TEST(Conversion, DefaultListRendersLikeTheEmptyList)
{
    const TransferFunctionList defaults = defaultTransferFunctions();
    ASSERT_EQ(defaults.count(), 1);
    EXPECT_FALSE(defaults.at(0).name.isEmpty());
    for (const double largestSample : {255.0, 4095.0}) {
        SCOPED_TRACE("largest sample " + std::to_string(largestSample));
        // 4095 gives the scale 256/4095; 255 gives the 8-bit scale of 1.
        const double scale = largestSample > 255.0 ? 256.0 / largestSample : 1.0;
        const int size = int(largestSample) + 1;
        // Sized for the three channels of the colour table; the opacity table uses only the first
        // size entries.
        std::vector<double> want(size_t(size) * 3), got(size_t(size) * 3);

        // One table entry per integer sample from 0 to the largest.
        buildOpacityFunction({}, scale)->GetTable(0, largestSample, size, want.data());
        buildOpacityFunction(defaults, scale)->GetTable(0, largestSample, size, got.data());
        for (int i = 0; i < size; ++i)
            ASSERT_EQ(got[size_t(i)], want[size_t(i)]) << "opacity at sample " << i;

        // The colour comparison allows the few units of rounding that ASSERT_DOUBLE_EQ permits,
        // while the opacity comparison above is exact.
        buildColorTransferFunction({}, scale)->GetTable(0, largestSample, size, want.data());
        buildColorTransferFunction(defaults, scale)->GetTable(0, largestSample, size, got.data());
        for (size_t i = 0; i < want.size(); ++i)
            ASSERT_DOUBLE_EQ(got[i], want[i]) << "colour value " << i;
    }
}
