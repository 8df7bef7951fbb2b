// The gradient opacity (.gof) and Focus+Context (.fcf) files.
#include "tests/support/TestFixtures.h"
#include "tests/transfer/TransferTestSupport.h"
#include "transfer/files/FocusContextReader.h"
#include "transfer/files/FocusContextWriter.h"
#include "transfer/files/GradientFunctionReader.h"
#include "transfer/files/GradientFunctionWriter.h"
#include "transfer/files/TransferFunctionReader.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <cctype>
#include <utility>
#include <vector>

#include <sys/stat.h>

using namespace velmora::test;
using Points = FunctionPoints;

namespace {

// Points (i, 0.5) for i = 1 .. count.
Points pointsUpTo(int count)
{
    Points points;
    for (int i = 1; i <= count; ++i)
        points.push_back({double(i), 0.5});
    return points;
}

QByteArray pointFile(int count)
{
    QByteArray text = QByteArray::number(count) + '\n';
    for (const auto& point : pointsUpTo(count))
        text += QByteArray::number(point.first) + "%0.5%\n";
    return text;
}

const QByteArray defaultFocusContextFile =
    "3\n0%0%\n25.6%0.125%\n256%0.125%\n255%255%255%\n2\n0.05\n0.95\n0.05\n1\n1\n";

} // namespace

// ---------------------------------------------------------------- .gof

TEST(GradientFunctionWriter, WritesCountAndPointLines)
{
    velmora::test::ScratchDir dir;
    const QString path = dir.path("g.gof");
    EXPECT_TRUE(GradientFunctionWriter(path).write(functionOf({{0, 0}, {64, 1}, {256, 1}})));
    EXPECT_EQ(fileBytes(path), "3\n0%0%\n64%1%\n256%1%\n");
}

TEST(GradientFunctionWriter, EmptyFunctionWritesNothingAndSucceeds)
{
    velmora::test::ScratchDir dir;
    const QString path = dir.path("keep.gof");
    writeBytes(path, "old");
    EXPECT_TRUE(GradientFunctionWriter(path).write(functionOf({})));
    EXPECT_TRUE(GradientFunctionWriter(path).write(nullptr));
    EXPECT_EQ(fileBytes(path), "old");
}

TEST(GradientFunctionWriter, UnwritableFileIsReported)
{
    velmora::test::ScratchDir dir;
    EXPECT_FALSE(GradientFunctionWriter(dir.path("no/such/dir.gof")).write(functionOf({{0, 0}})));
}

TEST(GradientFunctionReader, ReadsAWrittenFileBack)
{
    velmora::test::ScratchDir dir;
    const QString path = dir.path("g.gof");
    const Points points = {{0, 0.25}, {12.5, 0.5}, {1e-05, 0.75}, {4096, 1}};
    ASSERT_TRUE(GradientFunctionWriter(path).write(functionOf(points)));
    GradientFunctionReader reader(path);
    ASSERT_TRUE(reader.read());
    EXPECT_EQ(pointsOf(reader.function()), pointsOf(functionOf(points)));
}

TEST(GradientFunctionReader, MissingFileFails)
{
    velmora::test::ScratchDir dir;
    GradientFunctionReader reader(dir.path("absent.gof"));
    EXPECT_FALSE(reader.read());
}

struct GradientCase {
    const char* what;
    QByteArray bytes;
    bool accepted;
    Points points; // the function after reading (checked when accepted)
};

class GradientFunctionReaderRules : public ::testing::TestWithParam<GradientCase> { };

TEST_P(GradientFunctionReaderRules, AcceptsOrRefusesTheFile)
{
    const GradientCase& c = GetParam();
    GradientFunctionReader reader {QString()};
    EXPECT_EQ(readBytes(reader, c.bytes), c.accepted);
    if (c.accepted) {
        EXPECT_EQ(pointsOf(reader.function()), c.points);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, GradientFunctionReaderRules,
    ::testing::Values(
        GradientCase {
            "three points", "3\n0%0%\n64%1%\n256%1%\n", true, {{0, 0}, {64, 1}, {256, 1}}},
        GradientCase {"count 0", "0\n", true, {}},
        GradientCase {"negative count", "-4\n1%1%\n", false, {}},
        GradientCase {"a curve's 20 points and the appended one", pointFile(21), true,
                      pointsUpTo(21)},
        GradientCase {"more points than a curve holds", pointFile(22), false, {}},
        GradientCase {"huge count refused before reading", "100000\n0%0%\n", false, {}},
        GradientCase {"empty file", "", false, {}},
        GradientCase {"count with a letter", "2x\n0%0%\n1%1%\n", false, {}},
        GradientCase {"missing trailing separator", "2\n0%0%\n1%1\n", false, {}},
        GradientCase {"a third separator", "1\n0%0%0%\n", false, {}},
        GradientCase {"fewer lines than the count", "3\n0%0%\n1%1%\n", false, {}},
        GradientCase {"more lines than the count", "1\n0%0.5%\n9%9%\n", true, {{0, 0.5}}},
        GradientCase {"negative value", "1\n10%-0.5%\n", false, {}},
        GradientCase {"value above 1", "1\n10%1.5%\n", false, {}},
        GradientCase {"values 0 and 1 are the ends", "2\n0%0%\n9%1%\n", true, {{0, 0}, {9, 1}}},
        GradientCase {"inf is not a number", "1\n5%inf%\n", false, {}},
        GradientCase {"a line too long to be one record",
                      "2\n0%0%" + QByteArray(250, ' ') + "1%1%\n",
                      false,
                      {}},
        GradientCase {
            "a line of 254 characters", "1\n" + QByteArray(249, ' ') + "1%1%\n", true, {{1, 1}}},
        GradientCase {"position not completely a number", "1\n1x%0%\n", false, {}},
        GradientCase {"value not a number", "1\n1%abc%\n", false, {}},
        GradientCase {"empty position", "1\n%0.5%\n", false, {}},
        GradientCase {"nan is not a number", "1\nnan%0.5%\n", false, {}},
        GradientCase {"too large for 32 bits", "1\n1e39%0.5%\n", false, {}},
        GradientCase {"white space around numbers", "1\n 16 % 0.5 %\r\n", true, {{16, 0.5}}},
        GradientCase {"exponent notation", "1\n1.5e+07%5e-05%\n", true, {{1.5e7, 5e-05}}},
        GradientCase {"same position replaces", "2\n5%0.1%\n5%0.9%\n", true, {{5, 0.9}}}),
    [](const auto& info) { return caseName(info.param.what); });

// ---------------------------------------------------------------- .fcf

TEST(FocusContextWriter, DefaultsGiveTheDocumentedElevenLines)
{
    velmora::test::ScratchDir dir;
    const QString path = dir.path("d.fcf");
    EXPECT_TRUE(FocusContextWriter(path).write(functionOf({{0, 0}, {25.6, 0.125}, {256, 0.125}}),
                                               FocusContextSettings {}));
    EXPECT_EQ(fileBytes(path), defaultFocusContextFile);
}

TEST(FocusContextWriter, EmptyFunctionWritesNothingAndSucceeds)
{
    velmora::test::ScratchDir dir;
    const QString path = dir.path("keep.fcf");
    writeBytes(path, "old");
    EXPECT_TRUE(FocusContextWriter(path).write(functionOf({}), FocusContextSettings {}));
    EXPECT_EQ(fileBytes(path), "old");
    EXPECT_FALSE(FocusContextWriter(dir.path("no/dir.fcf")).write(functionOf({{0, 0}}), {}));
}

TEST(FocusContextReader, DefaultsFileRestoresPointsColourAndValues)
{
    FocusContextReader reader {QString()};
    ASSERT_TRUE(readBytes(reader, defaultFocusContextFile));
    auto function = vtkSmartPointer<vtkPiecewiseFunction>::New();
    FocusContextSettings settings;
    settings.contextColor = Qt::red;
    settings.coefficients.ksc = 7;
    reader.get(function, settings);
    EXPECT_EQ(pointsOf(function), Points({{0, 0}, {25.6, 0.125}, {256, 0.125}}));
    EXPECT_EQ(settings, FocusContextSettings {});
}

TEST(FocusContextReader, RoundTripKeepsEveryValue)
{
    FocusContextSettings settings;
    settings.contextColor = QColor(10, 20, 30);
    settings.coefficients.transferCoefficient = 3.5f;
    settings.coefficients.ksc = 0.125f;
    settings.coefficients.kss = 5e-05f;
    settings.coefficients.kse = 1.5e7f;
    settings.coefficients.reductionOffset = 0;
    settings.coefficients.reductionFactor = 0.25f;
    const Points points = {{0, 0.25}, {2048, 0.1}, {4096, 0}};
    velmora::test::ScratchDir dir;
    const QString path = dir.path("r.fcf");
    ASSERT_TRUE(FocusContextWriter(path).write(functionOf(points), settings));
    FocusContextReader reader(path);
    ASSERT_TRUE(reader.read());
    auto function = vtkSmartPointer<vtkPiecewiseFunction>::New();
    FocusContextSettings back;
    reader.get(function, back);
    EXPECT_EQ(pointsOf(function), points);
    EXPECT_EQ(back, settings);
}

TEST(FocusContextReader, MissingFileFails)
{
    velmora::test::ScratchDir dir;
    FocusContextReader reader(dir.path("absent.fcf"));
    EXPECT_FALSE(reader.read());
}

struct FocusContextCase {
    const char* what;
    QByteArray bytes;
    bool accepted;
    QColor color; // checked when accepted
    float ksc; // checked when accepted
};

class FocusContextReaderRules : public ::testing::TestWithParam<FocusContextCase> { };

TEST_P(FocusContextReaderRules, AcceptsOrRefusesTheFile)
{
    const FocusContextCase& c = GetParam();
    FocusContextReader reader {QString()};
    EXPECT_EQ(readBytes(reader, c.bytes), c.accepted);
    if (!c.accepted)
        return;
    auto function = vtkSmartPointer<vtkPiecewiseFunction>::New();
    FocusContextSettings settings;
    reader.get(function, settings);
    EXPECT_EQ(settings.contextColor, c.color);
    EXPECT_FLOAT_EQ(settings.coefficients.ksc, c.ksc);
}

const QByteArray points3 = "3\n0%0%\n25.6%0.125%\n256%0.125%\n";
const QByteArray values6 = "2\n0.05\n0.95\n0.05\n1\n1\n";

INSTANTIATE_TEST_SUITE_P(
    Table, FocusContextReaderRules,
    ::testing::Values(
        FocusContextCase {"defaults", defaultFocusContextFile, true, QColor(255, 255, 255), 0.05f},
        FocusContextCase {"ends after the colour line", points3 + "255%255%255%\n", false, {}, 0},
        FocusContextCase {
            "one value line missing", points3 + "1%2%3%\n2\n0.05\n0.95\n0.05\n1\n", false, {}, 0},
        FocusContextCase {"a seventh value line is ignored",
                          points3 + "1%2%3%\n" + values6 + "99\n", true, QColor(1, 2, 3), 0.05f},
        FocusContextCase {
            "point line with one separator", "1\n0%0\n1%2%3%\n" + values6, false, {}, 0},
        FocusContextCase {"point line not a number", "1\n0%x%\n1%2%3%\n" + values6, false, {}, 0},
        FocusContextCase {"value line with text reads as 0",
                          points3 + "1%2%3%\n2\ntext\n0.95\n0.05\n1\n1\n", true, QColor(1, 2, 3),
                          0},
        FocusContextCase {"value line with a leading number",
                          points3 + "1%2%3%\n2\n0.5abc\n0.95\n0.05\n1\n1\n", true, QColor(1, 2, 3),
                          0.5f},
        FocusContextCase {"blue is a letter", points3 + "1%2%b%\n" + values6, false, {}, 0},
        FocusContextCase {"red is a letter", points3 + "r%2%3%\n" + values6, true, QColor(0, 2, 3),
                          0.05f},
        FocusContextCase {
            "colour line with two separators", points3 + "1%2%3\n" + values6, false, {}, 0},
        FocusContextCase {"channels outside 0-255 are clamped", points3 + "300%-5%256%\n" + values6,
                          true, QColor(255, 0, 255), 0.05f},
        FocusContextCase {"no points", "0\n1%2%3%\n" + values6, true, QColor(1, 2, 3), 0.05f},
        FocusContextCase {"negative count", "-3\n1%2%3%\n" + values6 + "1\n1\n1\n", false, {}, 0},
        FocusContextCase {"huge count", "2147483647\n1%2%3%\n" + values6, false, {}, 0},
        FocusContextCase {"the curve's 20 points", pointFile(20) + "1%2%3%\n" + values6, true,
                          QColor(1, 2, 3), 0.05f},
        FocusContextCase {
            "more points than a curve holds", pointFile(21) + "1%2%3%\n" + values6, false, {}, 0},
        FocusContextCase {
            "nan coefficient", points3 + "1%2%3%\n2\nnan\n0.95\n0.05\n1\n1\n", false, {}, 0},
        FocusContextCase {"infinite coefficient",
                          points3 + "1%2%3%\n2\n0.05\n0.95\n-Infinity\n1\n1\n",
                          false,
                          {},
                          0},
        FocusContextCase {"a line too long to be one record",
                          points3 + "1%2%3%\n2\n0.05" + QByteArray(260, ' ')
                              + "\n0.95\n0.05\n1\n1\n",
                          false,
                          {},
                          0},
        FocusContextCase {
            "count with a letter", "3a\n" + points3.mid(2) + "1%2%3%\n" + values6, false, {}, 0},
        FocusContextCase {"empty file", "", false, {}, 0},
        FocusContextCase {"carriage returns",
                          "1\r\n0%0%\r\n1%2%3%\r\n2\r\n0.05\r\n0.95\r\n0.05\r\n1\r\n1\r\n", true,
                          QColor(1, 2, 3), 0.05f}),
    [](const auto& info) { return caseName(info.param.what); });

// ---------------------------------------------------------------- all three

// A companion name may stand for a FIFO or a folder: opening a FIFO for
// reading would wait for a writer forever. Each reader refuses at once.
TEST(CompanionReaders, RefuseEverythingButRegularFiles)
{
    velmora::test::ScratchDir dir;
    const QString fifo = dir.path("head.GOF");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.path("head.FCF");
    ASSERT_TRUE(QDir().mkdir(folder));
    for (const QString& path : {fifo, folder}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(GradientFunctionReader(path).read());
        EXPECT_FALSE(FocusContextReader(path).read());
        EXPECT_FALSE(TransferFunctionReader(path).read());
    }
}
