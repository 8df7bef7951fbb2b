// velmora-render --slice: the written picture is the slice's samples through
// window and level, upright and unmirrored, stretched to the volume's spacing;
// wrong slices and options are named and write nothing.
#include "tests/slices/SliceTestVolume.h"
#include "tests/support/TestFixtures.h"
#include "tests/tools/ToolRun.h"
#include "volume/VolumeFileName.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkTIFFReader.h>

#include <gtest/gtest.h>

#include <cmath>

using velmora::test::expectedGrey;
using velmora::test::runTool;
using velmora::test::sampleAt;
using velmora::test::split;
using velmora::test::ToolRun;

namespace {

// The documented layout of each orientation: across, to the right, up.
struct Layout {
    const char* name;
    // Indices 0 to 2 into the volume's dimensions, spacing and voxel coordinates.
    int normal;
    int horizontal;
    int vertical;
};

// Axial keeps axis 0 to the right and axis 1 up, coronal axes 0 and 2, and sagittal axes 1 and 2.
const Layout layouts[] = {{"axial", 2, 0, 1}, {"coronal", 1, 0, 2}, {"sagittal", 0, 1, 2}};

// Owns a scratch folder, writes test volumes into it as raw files and runs the tool on them.
class SliceTool : public ::testing::Test {
protected:
    // Writes the volume as a raw file named by its dimensions and spacing.
    QString writeRaw(vtkImageData* volume, bool eightBit)
    {
        int dimensions[3];
        volume->GetDimensions(dimensions);
        // The composed name carries the dimensions, spacing and bit depth, so the tool needs no
        // --dims.
        const QString path =
            VolumeFileName::compose(scratch.path(QStringLiteral("slab")), dimensions,
                                    volume->GetSpacing(), eightBit ? 8 : 16);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The scalar buffer is written as it lies in memory, one or two bytes per sample.
        const qint64 bytes = qint64(volume->GetNumberOfPoints()) * (eightBit ? 1 : 2);
        EXPECT_EQ(file.write(static_cast<const char*>(volume->GetScalarPointer()), bytes), bytes);
        return path;
    }

    ToolRun slice(const QString& volume, const QString& arguments)
    {
        // The volume path goes in whole as the first argument, and the rest is split on single
        // spaces, so the paths inside it must hold none.
        return runTool("velmora-render", QStringList {volume} + arguments.split(QLatin1Char(' ')));
    }

    velmora::test::ScratchDir scratch;
};

TEST_F(SliceTool, EqualSpacingWritesEverySampleThroughWindowAndLevelUpright)
{
    const int dimensions[3] = {6, 5, 4};
    const double spacing[3] = {1, 1, 1};
    // A 16-bit volume, written as such by writeRaw(volume, false).
    const auto volume = velmora::test::distinctVolume(dimensions, spacing, false, 23);
    const QString raw = writeRaw(volume, false);
    const double window = 1500, level = 1200;
    for (const Layout& layout : layouts) {
        // Middle slice along the normal: axial 4/2 = 2, coronal 5/2 = 2, sagittal 6/2 = 3.
        const int index = dimensions[layout.normal] / 2;
        const QString png = scratch.path(QLatin1String(layout.name) + QStringLiteral(".png"));
        const ToolRun run = slice(raw,
                                  QStringLiteral("--slice %1 %2 --window 1500 --level 1200 "
                                                 "--output %3")
                                      .arg(QLatin1String(layout.name))
                                      .arg(index)
                                      .arg(png));
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QImage picture(png);
        ASSERT_EQ(picture.format(), QImage::Format_Grayscale8) << layout.name;
        // With equal spacing the picture is exactly the slice's extent; coronal is 6 wide and 4
        // high.
        ASSERT_EQ(picture.width(), dimensions[layout.horizontal]) << layout.name;
        ASSERT_EQ(picture.height(), dimensions[layout.vertical]) << layout.name;
        // The file's top row is the highest index up the picture.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                int voxel[3];
                voxel[layout.normal] = index;
                voxel[layout.horizontal] = x;
                // File rows count down and volume indices up: file row 0 shows index height-1.
                voxel[layout.vertical] = picture.height() - 1 - y;
                // expectedGrey maps the sample through window 1500 and level 1200. For a grey
                // pixel qGray gives back its level.
                ASSERT_EQ(qGray(picture.pixel(x, y)),
                          expectedGrey(sampleAt(volume, voxel), window, level))
                    << layout.name << " at " << x << ", " << y;
            }
    }
}

TEST_F(SliceTool, AnisotropicSpacingIsStretchedToSquarePixels)
{
    const int dimensions[3] = {5, 4, 3};
    const double spacing[3] = {0.5, 1.5, 2};
    // An 8-bit volume with spacing 0.5, 1.5 and 2, so every orientation needs stretching.
    const auto volume = velmora::test::distinctVolume(dimensions, spacing, true);
    const QString raw = writeRaw(volume, true);
    for (const Layout& layout : layouts) {
        const QString png = scratch.path(QLatin1String(layout.name) + QStringLiteral(".png"));
        const ToolRun run = slice(
            raw, QStringLiteral("--slice %1 1 --output %2").arg(QLatin1String(layout.name), png));
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QImage picture(png);
        const double across = spacing[layout.horizontal];
        const double up = spacing[layout.vertical];
        // The smaller spacing becomes the pixel size and the other axis is stretched. Axial has
        // 0.5 across and 1.5 up, so it is 5 wide and 4*1.5/0.5 = 12 high.
        const double pixel = std::min(across, up);
        ASSERT_EQ(picture.width(), std::lround(dimensions[layout.horizontal] * across / pixel));
        ASSERT_EQ(picture.height(), std::lround(dimensions[layout.vertical] * up / pixel));
        // Each pixel shows the sample whose cell holds its centre; the
        // default window is the whole 8-bit range.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const int row = picture.height() - 1 - y;
                int voxel[3];
                voxel[layout.normal] = 1;
                // Maps each pixel's centre back to a sample index. In axial, row 7 has its centre
                // 7.5*0.5 = 3.75 units up, and floor(3.75/1.5) = sample 2.
                voxel[layout.horizontal] = int(std::floor((x + 0.5) * pixel / across));
                voxel[layout.vertical] = int(std::floor((row + 0.5) * pixel / up));
                // Window 256 at level 128 spans the whole 8-bit range.
                ASSERT_EQ(qGray(picture.pixel(x, y)),
                          expectedGrey(sampleAt(volume, voxel), 256, 128))
                    << layout.name << " at " << x << ", " << y;
            }
    }
    // Any other name gives a TIFF of the same picture.
    const QString tiff = scratch.path(QStringLiteral("sagittal.tif"));
    // The TIFF is read back only to confirm its format and that its size equals the sagittal PNG
    // written in the loop above.
    ASSERT_EQ(slice(raw, QStringLiteral("--slice sagittal 1 --output ") + tiff).exitCode, 0);
    vtkNew<vtkTIFFReader> reader;
    ASSERT_TRUE(reader->CanReadFile(QFile::encodeName(tiff).constData()));
    reader->SetFileName(QFile::encodeName(tiff).constData());
    reader->Update();
    const QImage png(scratch.path(QStringLiteral("sagittal.png")));
    EXPECT_EQ(reader->GetOutput()->GetDimensions()[0], png.width());
    EXPECT_EQ(reader->GetOutput()->GetDimensions()[1], png.height());
}

TEST_F(SliceTool, WrongSlicesAndOptionsAreNamedAndWriteNothing)
{
    const int dimensions[3] = {4, 3, 2};
    const double spacing[3] = {1, 1, 1};
    const QString raw = writeRaw(velmora::test::distinctVolume(dimensions, spacing, true), true);
    const QString out = scratch.path(QStringLiteral("out.png"));
    // Each case gives the arguments, the exit code and a piece of the one error line. Exit 1 is
    // for an index this volume rules out; exit 2 is for a malformed command line.
    struct Case {
        const char* arguments;
        int exitCode;
        const char* message;
    };
    // Axial indexes axis 2, which has 2 samples, so 0 to 1 is allowed; sagittal indexes axis 0
    // with 4 samples, so 0 to 3.
    const Case cases[] = {
        {"--slice axial 2", 1, "--slice axial expects an index from 0 to 1 for this volume (2"},
        {"--slice sagittal 4", 1, "from 0 to 3"},
        {"--slice coronal -1", 2, "--slice expects whole numbers from 0"},
        {"--slice front 0", 2, "--slice expects axial, coronal or sagittal, not \"front\""},
        {"--slice axial 0 --window 0", 2, "--window expects numbers above 0"},
        {"--slice axial 0 --level x", 2, "--level expects numbers"},
        {"--slice axial 0 --size 9 9", 2, "--slice takes only"},
        {"--slice axial 0 --film f.txt", 2, "--slice takes only"},
        {"--window 10", 2, "--window and --level are for --slice"},
    };
    for (const Case& c : cases) {
        const ToolRun run =
            slice(raw, QLatin1String(c.arguments) + QStringLiteral(" --output ") + out);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message)))
            << c.arguments << ": " << run.err.toStdString();
        // No case may leave the output file behind, whatever stage rejected it.
        EXPECT_FALSE(QFileInfo::exists(out)) << c.arguments;
    }
    // Without --output the slice has nowhere to go, and this counts as a command-line error with
    // exit 2.
    const ToolRun noOutput = slice(raw, QStringLiteral("--slice axial 0"));
    EXPECT_EQ(noOutput.exitCode, 2);
    EXPECT_TRUE(noOutput.err.contains(QStringLiteral("--slice expects --output FILE")));
}

} // namespace
