// The built-in presets: every one builds from its files, the CT presets keep
// their Hounsfield units on any 16-bit axis, and the histogram preset finds
// the tissue and the dense part of a volume.
#include "transfer/model/CurveRules.h"
#include "transfer/model/TransferFunctionConversion.h"
#include "transfer/presets/HistogramPreset.h"
#include "transfer/presets/TransferPresets.h"

#include <gtest/gtest.h>

#include <cmath>

namespace presets = velmora::presets;

namespace {

// A 16-bit volume whose largest sample is `largest`, as the opener sees it.
presets::PresetVolume sixteenBit(int largest)
{
    // The scale is 256 divided by the largest sample, so 4096 gives 1/16 and 2048 gives 1/8.
    return {256.0 / largest, 4096, nullptr};
}

TEST(TransferPresets, EveryPresetBuildsWithFunctionsAndACurve)
{
    const QStringList names = presets::names();
    // Every preset has a short name, one for one.
    ASSERT_EQ(names.size(), presets::shortNames().size());
    for (const char* expected : {"CT: skin and bone", "CT: bone", "CT: vessels with contrast",
                                 "CT: lungs", "MR: soft tissue"})
        EXPECT_TRUE(names.contains(QLatin1String(expected))) << expected;
    for (const QString& name : names) {
        QString error;
        // Built for the full 4096 axis; on failure the error text is shown with the preset's name.
        const auto preset = presets::build(name, sixteenBit(4096), &error);
        ASSERT_TRUE(preset.has_value()) << name.toStdString() << ": " << error.toStdString();
        EXPECT_EQ(preset->name, name);
        EXPECT_FALSE(preset->transferFunctions.isEmpty()) << name.toStdString();
        EXPECT_GE(preset->gradientCurve.size(), 2) << name.toStdString();
        // The gradient curve must have at least two points and no more than the curve rules allow.
        EXPECT_LE(preset->gradientCurve.size(), velmora::curverules::maxCurvePoints);
    }
}

TEST(TransferPresets, NamesAndShortNamesFindTheSamePreset)
{
    EXPECT_EQ(presets::nameFor(QStringLiteral("ct-bone")), QStringLiteral("CT: bone"));
    // A full name matches regardless of case, while "bone" matches neither a name nor a short
    // name.
    EXPECT_EQ(presets::nameFor(QStringLiteral("ct: BONE")), QStringLiteral("CT: bone"));
    EXPECT_TRUE(presets::nameFor(QStringLiteral("bone")).isEmpty());
    QString error;
    EXPECT_FALSE(presets::build(QStringLiteral("bone"), sixteenBit(4096), &error));
    // The error for an unknown name contains the short name ct-skin-and-bone.
    EXPECT_TRUE(error.contains(QStringLiteral("ct-skin-and-bone"))) << error.toStdString();
}

// Where the opacity of the built function first reaches half the element's.
double halfOpacitySample(const TransferFunctionList& list, double scalarScale)
{
    const auto opacity = buildOpacityFunction(list, scalarScale);
    // Half the last element's opacity, searched on integer samples 0 to 4095; -1 when it is never
    // reached.
    const double target = list.at(list.count() - 1).opacity / 2;
    for (double sample = 0; sample < 4096; sample += 1)
        if (opacity->GetValue(sample) >= target)
            return sample;
    return -1;
}

TEST(TransferPresets, CtPresetsKeepTheirSamplesOnAnySixteenBitAxis)
{
    QString error;
    const auto full = presets::build(QStringLiteral("ct-bone"), sixteenBit(4096), &error);
    const auto half = presets::build(QStringLiteral("ct-bone"), sixteenBit(2048), &error);
    ASSERT_TRUE(full && half);
    // At scale 1/8 instead of 1/16, the begin must double for the element to stay on the same
    // samples: 2b × 8 = b × 16.
    EXPECT_FLOAT_EQ(half->transferFunctions.at(0).begin, 2 * full->transferFunctions.at(0).begin);
    // The bone starts at the same sample (the same Hounsfield units) on both.
    const double onFull = halfOpacitySample(full->transferFunctions, 256.0 / 4096);
    const double onHalf = halfOpacitySample(half->transferFunctions, 256.0 / 2048);
    ASSERT_GT(onFull, 0);
    // Allows three samples of rounding between the two axes.
    EXPECT_NEAR(onHalf, onFull, 3.0);
}

TEST(TransferPresets, OtherPresetsAndEightBitVolumesTakeTheAxisAsWritten)
{
    QString error;
    const auto mrFull = presets::build(QStringLiteral("mr-soft-tissue"), sixteenBit(4096), &error);
    const auto mrHalf = presets::build(QStringLiteral("mr-soft-tissue"), sixteenBit(2048), &error);
    ASSERT_TRUE(mrFull && mrHalf);
    // The MR preset is taken as written on both axes.
    EXPECT_TRUE(mrFull->transferFunctions == mrHalf->transferFunctions);

    const auto eightBit = presets::build(QStringLiteral("ct-bone"), {1.0, 256, nullptr}, &error);
    const auto written = presets::build(QStringLiteral("ct-bone"), sixteenBit(4096), &error);
    ASSERT_TRUE(eightBit && written);
    // An 8-bit volume gives the same elements as a volume whose largest sample is 4096.
    EXPECT_TRUE(eightBit->transferFunctions == written->transferFunctions);
}

TEST(TransferPresets, ScalingAlongTheAxisScalesTheFlanksToo)
{
    TransferFunction element;
    element.opacity = 0.5f;
    element.begin = 40;
    element.width = 10;
    element.slopeLeft = 30;
    element.slopeRight = 0;
    // Stretching by 2 doubles the begin and the width, and a vertical flank stays vertical.
    const TransferFunction scaled = presets::scaledAlongAxis(element, 2.0);
    EXPECT_FLOAT_EQ(scaled.begin, 80);
    EXPECT_FLOAT_EQ(scaled.width, 20);
    EXPECT_EQ(scaled.slopeRight, 0);
    const TrapezoidCorners before = trapezoidCorners(element, 1.0);
    const TrapezoidCorners after = trapezoidCorners(scaled, 1.0);
    // The sloped left flank must also cover twice the horizontal distance, within one unit.
    EXPECT_NEAR(after.topStart - after.leftFoot, 2 * (before.topStart - before.leftFoot), 1.0);
}

TEST(HistogramPreset, FindsTheTissueAndTheDensePartPastTheBackground)
{
    // 256 bins, all zero outside the three groups below.
    int histogram[256] = {};
    // Square roots of the counts: background near 3, tissue 60..90, dense 200..210.
    for (int i = 1; i < 10; ++i)
        histogram[i] = 300 - 30 * i;
    for (int i = 60; i < 90; ++i)
        histogram[i] = 100;
    for (int i = 200; i < 210; ++i)
        histogram[i] = 40;
    const TransferFunctionList list = presets::histogramTransferFunctions(histogram);
    ASSERT_EQ(list.count(), 2);
    const TransferFunction& tissue = list.at(0);
    const TransferFunction& dense = list.at(1);
    // The tissue element must start after the background and cover the 60 to 90 group no wider
    // than it.
    EXPECT_GE(tissue.begin, 9);
    EXPECT_LE(tissue.begin, 60);
    EXPECT_GE(tissue.begin + tissue.width, 60);
    EXPECT_LE(tissue.begin + tissue.width, 90);
    EXPECT_GE(dense.begin, 90);
    EXPECT_LE(dense.begin, 210);
    // The dense element must reach the end of the 200 to 210 group and be more opaque than the
    // tissue.
    EXPECT_GE(dense.begin + dense.width, 209);
    EXPECT_GT(dense.opacity, tissue.opacity);
}

TEST(HistogramPreset, AnEmptyHistogramStillGivesSomethingToSee)
{
    int histogram[256] = {};
    // Both an all-zero histogram and a null pointer must give one wide element that is not fully
    // transparent.
    for (const int* bins : {static_cast<const int*>(histogram), static_cast<const int*>(nullptr)}) {
        const TransferFunctionList list = presets::histogramTransferFunctions(bins);
        ASSERT_EQ(list.count(), 1);
        EXPECT_GT(list.at(0).opacity, 0.0f);
        EXPECT_GT(list.at(0).width, 100.0f);
    }
}

} // namespace
