// velmora-render --scale: the same framing at two or four times the size,
// cast whole in memory.
#include "tests/support/TestFixtures.h"
#include "tests/tools/ToolRun.h"
#include "tools/RenderOptions.h"

#include <QFile>

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPNGReader.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#include <cmath>

using velmora::test::split;
using velmora::test::ToolRun;

namespace {

// Parsing alone: --scale multiplies --size before anything renders, so 300x200 at scale 4 becomes
// 1200x800 in options.size. Only 1, 2 and 4 are accepted, and the product must stay within the
// largest picture the parser allows.
TEST(ScaleOption, MultipliesTheSizeWithinTheLargestPicture)
{
    velmora::cli::RenderOptions options;
    QString error;
    ASSERT_TRUE(
        velmora::cli::parseRenderOptions(split("--scale 4 --size 300 200 v.raw"), &options, &error))
        << error.toStdString();
    EXPECT_EQ(options.size[0], 1200);
    EXPECT_EQ(options.size[1], 800);

    // Each row pairs a command line with the start of the error it must give. The last row fails
    // only on the product: 4096 wide is accepted alone, but 4096*4 = 16384 is not.
    const char* bad[][2] = {
        {"--scale 3 v.raw", "--scale expects 1, 2 or 4, not \"3\""},
        {"--scale 8 v.raw", "--scale expects 1, 2 or 4, not \"8\""},
        {"--size 4096 10 --scale 4 v.raw", "--scale 4 makes the picture 16384x40 pixels"},
    };
    for (const auto& c : bad) {
        EXPECT_FALSE(velmora::cli::parseRenderOptions(split(c[0]), &options, &error)) << c[0];
        EXPECT_TRUE(error.startsWith(QLatin1String(c[1]))) << c[0] << " -> " << error.toStdString();
    }
}

// Decodes a PNG through VTK and hands back its image; the smart pointer keeps the output alive
// after the reader goes.
vtkSmartPointer<vtkImageData> readPng(const QString& path)
{
    vtkNew<vtkPNGReader> reader;
    reader->SetFileName(QFile::encodeName(path).constData());
    reader->Update();
    return reader->GetOutput();
}

using VelmoraRenderScale = velmora::test::PhantomToolTest;

TEST_F(VelmoraRenderScale, TwiceTheSizeIsTheSamePictureWithTwiceThePixels)
{
    const QStringList view = split("--rotate 20 30 0 --focus-context");
    // Both runs share the view options and the volume and differ only in --scale 2, so any
    // difference between the pictures comes from the doubled resolution.
    const ToolRun small = velmora::test::runTool(
        "velmora-render", view + QStringList {"--size", "64", "48", "--output", "1.png", volume},
        scratch.path(""));
    const ToolRun large = velmora::test::runTool(
        "velmora-render",
        view + QStringList {"--size", "64", "48", "--scale", "2", "--output", "2.png", volume},
        scratch.path(""));
    ASSERT_EQ(small.exitCode, 0) << small.err.toStdString();
    ASSERT_EQ(large.exitCode, 0) << large.err.toStdString();
    // The tool reports the scaled size on standard output, 64x48 doubled to 128x96.
    EXPECT_TRUE(large.out.contains(QStringLiteral("(128x96)"))) << large.out.toStdString();

    const vtkSmartPointer<vtkImageData> one = readPng(scratch.path("1.png"));
    const vtkSmartPointer<vtkImageData> two = readPng(scratch.path("2.png"));
    int dims[3];
    two->GetDimensions(dims);
    ASSERT_EQ(dims[0], 128);
    ASSERT_EQ(dims[1], 96);

    // Each pixel against the mean of the four it became.
    const auto* a = static_cast<const unsigned char*>(one->GetScalarPointer());
    const auto* b = static_cast<const unsigned char*>(two->GetScalarPointer());
    double difference = 0;
    double brightness = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            for (int c = 0; c < 3; ++c) {
                // Channel c of pixel (xx, yy) in the 128-wide RGB picture, row-major with three
                // bytes per pixel; (3, 1) is byte (128 + 3) * 3 + c.
                auto at = [&](int xx, int yy) { return double(b[(yy * 128 + xx) * 3 + c]); };
                const double mean = (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1)
                                     + at(2 * x + 1, 2 * y + 1))
                    / 4;
                // Pixel (x, y) of the small picture covers the 2x2 block starting at (2x, 2y) of
                // the large one. Its absolute difference from that block's mean is summed over
                // every channel.
                difference += std::fabs(a[(y * 64 + x) * 3 + c] - mean);
                brightness += a[(y * 64 + x) * 3 + c];
            }
    const double samples = 64.0 * 48 * 3;
    // Keeps two empty pictures from passing trivially: an average level above 5 shows the volume
    // is drawn.
    EXPECT_GT(brightness / samples, 5.0) << "the picture shows the volume";
    EXPECT_LT(difference / samples, 2.0) << "mean difference in levels";
}

} // namespace
