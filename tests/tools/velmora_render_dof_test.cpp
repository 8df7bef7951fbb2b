// velmora-render's depth-of-field options: how they are taken from the
// command line, then what the built program writes with them.
#include "tests/support/TestFixtures.h"
#include "tests/tools/ToolRun.h"
#include "tools/DepthOfFieldOptions.h"
#include "volume/PhantomVolume.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPNGReader.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using velmora::cli::DepthOfFieldOptions;
using velmora::cli::takeDepthOfFieldOptions;
using velmora::test::runTool;
using velmora::test::split;
using velmora::test::ToolRun;

namespace {

TEST(DepthOfFieldOptions, AreTakenOutAndTheRestIsLeftInOrder)
{
    // --focal-point takes three values, one of them -2.5, which must be read as a number and not
    // as another option.
    QStringList arguments =
        split("--size 64 48 --dof-lens 2.5 --dof-samples 12 --zoom 2 --dof-random "
              "--focal-point 1 -2.5 3 vol.raw");
    DepthOfFieldOptions dof;
    QString error;
    ASSERT_TRUE(takeDepthOfFieldOptions(&arguments, &dof, &error)) << error.toStdString();
    // Only the depth-of-field options and their values are removed; the other words stay in their
    // first order.
    EXPECT_EQ(arguments, split("--size 64 48 --zoom 2 vol.raw"));
    // With a lens given, enabled() holds; the plain command line below gives false.
    ASSERT_TRUE(dof.enabled());
    EXPECT_DOUBLE_EQ(*dof.lensThickness, 2.5);
    EXPECT_EQ(dof.samplePoints, 12);
    EXPECT_TRUE(dof.random);
    ASSERT_TRUE(dof.focalPoint.has_value());
    EXPECT_DOUBLE_EQ((*dof.focalPoint)[1], -2.5);

    QStringList plain = split("--size 64 48 vol.raw");
    DepthOfFieldOptions none;
    ASSERT_TRUE(takeDepthOfFieldOptions(&plain, &none, &error));
    EXPECT_FALSE(none.enabled());
    // The defaults when no depth-of-field option is given: 8 sample points, not random, no focal
    // point, and the arguments untouched.
    EXPECT_EQ(none.samplePoints, 8);
    EXPECT_FALSE(none.random);
    EXPECT_FALSE(none.focalPoint.has_value());
    EXPECT_EQ(plain, split("--size 64 48 vol.raw"));
}

TEST(DepthOfFieldOptions, BadValuesGiveOneLineNamingTheOption)
{
    // Each row holds a command line and the option name the error must start with. The first row
    // ends right after --dof-lens, so its value is missing. nan must be refused explicitly,
    // because every comparison with nan is false and a range check made only of comparisons would
    // let it through.
    const char* cases[][2] = {
        {"--dof-lens", "--dof-lens"},
        {"--dof-lens thick vol.raw", "--dof-lens"},
        {"--dof-lens -1 vol.raw", "--dof-lens"},
        {"--dof-lens 1001 vol.raw", "--dof-lens"},
        {"--dof-lens nan vol.raw", "--dof-lens"},
        {"--dof-samples 251 vol.raw", "--dof-samples"},
        {"--dof-samples 2.5 vol.raw", "--dof-samples"},
        {"--focal-point 1 2", "--focal-point"},
        {"--focal-point 1 x 3 vol.raw", "--focal-point"},
    };
    for (const auto& c : cases) {
        QStringList arguments = split(c[0]);
        DepthOfFieldOptions dof;
        QString error;
        EXPECT_FALSE(takeDepthOfFieldOptions(&arguments, &dof, &error)) << c[0];
        // The message must start with the option it is about and stay on one line.
        EXPECT_TRUE(error.startsWith(QLatin1String(c[1]))) << c[0] << " -> " << error.toStdString();
        EXPECT_FALSE(error.contains(QLatin1Char('\n'))) << c[0];
    }
}

class VelmoraRenderDepthOfField : public velmora::test::PhantomToolTest {
protected:
    // Renders at 96 × 72 into a PNG and returns its pixels (empty on failure,
    // with the program's output in *log).
    std::vector<int> render(const QString& name, const QStringList& options, QString* log = nullptr)
    {
        // Each render writes to its own name in the scratch folder, so an earlier image cannot be
        // read for a later call.
        const QString output = scratch.path(name);
        const ToolRun run = runTool("velmora-render",
                                    QStringList {"--size", "96", "72", "--output", output} + options
                                        + QStringList {volume},
                                    scratch.path(QString()));
        // The exit code is kept in the fixture, so a test can still check it when render returns
        // an empty vector.
        exitCode = run.exitCode;
        if (log) {
            *log = run.err;
        }
        vtkNew<vtkPNGReader> reader;
        const QByteArray file = QFile::encodeName(output);
        // A failed run, or an output that is not a PNG, gives an empty vector rather than reading
        // a missing file.
        if (exitCode != 0 || !reader->CanReadFile(file.constData())) {
            return {};
        }
        reader->SetFileName(file.constData());
        reader->Update();
        vtkImageData* image = reader->GetOutput();
        const auto* bytes = static_cast<const unsigned char*>(image->GetScalarPointer());
        // Three bytes per pixel because the output is read as RGB: 96 * 72 * 3 = 20736 values, the
        // size the tests assert.
        return std::vector<int>(bytes, bytes + image->GetNumberOfPoints() * 3);
    }

    // Mean absolute difference per channel, taken over the size of a; callers assert equal sizes
    // first. For example, one channel off by 255 in a 96 x 72 image gives 255 / 20736, about
    // 0.012.
    static double meanDifference(const std::vector<int>& a, const std::vector<int>& b)
    {
        double sum = 0.0;
        for (size_t i = 0; i < a.size(); ++i) {
            sum += std::abs(a[i] - b[i]);
        }
        return sum / a.size();
    }

    // -1 until the first render sets it.
    int exitCode = -1;
};

TEST_F(VelmoraRenderDepthOfField, ALensBlursTheImageAndNoLensRendersPlainly)
{
    const std::vector<int> plain = render("plain.png", {});
    ASSERT_EQ(plain.size(), 96u * 72u * 3u);
    // A zero lens with samples must give the plain picture, within the half-level allowed by the
    // comment below.
    const std::vector<int> noLens = render("zero.png", {"--dof-lens", "0", "--dof-samples", "6"});
    ASSERT_EQ(noLens.size(), plain.size());
    // The mapper shows averaged images through another texture path than plain
    // ones, which moves translucent pixels by a few levels.
    EXPECT_LT(meanDifference(noLens, plain), 0.5);

    // The same lens and sample count, first without --dof-random and then with it.
    const std::vector<int> ring = render("ring.png", {"--dof-lens", "20", "--dof-samples", "8"});
    const std::vector<int> random =
        render("random.png", {"--dof-lens", "20", "--dof-samples", "8", "--dof-random"});
    ASSERT_EQ(ring.size(), plain.size());
    ASSERT_EQ(random.size(), plain.size());
    EXPECT_GT(meanDifference(ring, plain), 1.5);
    EXPECT_GT(meanDifference(random, plain), 1.5);
    // The two sets of views must give pictures that differ from each other, not only from the
    // plain one.
    EXPECT_GT(meanDifference(ring, random), 0.1); // two different sets of views
}

TEST_F(VelmoraRenderDepthOfField, SamplesWithoutALensRenderPlainlyWithANote)
{
    const std::vector<int> plain = render("plain.png", {});
    QString log;
    // Samples without a lens must render plainly and explain on standard error that samples take
    // effect only with --dof-lens.
    const std::vector<int> samples = render("samples.png", {"--dof-samples", "4"}, &log);
    ASSERT_EQ(samples.size(), plain.size());
    // A tighter bound than the zero-lens case above, as no averaged image is shown here.
    EXPECT_LT(meanDifference(samples, plain), 0.25);
    EXPECT_TRUE(log.contains(QLatin1String("only with --dof-lens"))) << log.toStdString();
}

TEST_F(VelmoraRenderDepthOfField, FocalPointMovesTheView)
{
    const std::vector<int> plain = render("plain.png", {});
    // The phantom is 32 × 24 × 20 voxels of spacing 1: its centre is (15.5, 11.5, 9.5).
    const std::vector<int> centred =
        render("centred.png", {"--focal-point", "15.5", "11.5", "9.5"});
    // The focal point moves 11.5 units along x from the volume centre, which must change the
    // picture.
    const std::vector<int> aside = render("aside.png", {"--focal-point", "4", "11.5", "9.5"});
    ASSERT_EQ(centred.size(), plain.size());
    ASSERT_EQ(aside.size(), plain.size());
    // Focusing on the centre gives the default view, so the picture must stay within a quarter of
    // a level.
    EXPECT_LT(meanDifference(centred, plain), 0.25);
    EXPECT_GT(meanDifference(aside, plain), 1.0);
}

TEST_F(VelmoraRenderDepthOfField, BadOptionFailsWithOneLineAndWritesNothing)
{
    QString log;
    // Samples of -1 are refused; render gives an empty vector because the exit code is not 0.
    EXPECT_TRUE(render("bad.png", {"--dof-samples", "-1"}, &log).empty());
    // A bad option gives exit code 2.
    EXPECT_EQ(exitCode, 2);
    EXPECT_TRUE(log.contains(QLatin1String("velmora-render: --dof-samples"))) << log.toStdString();
    EXPECT_FALSE(QFileInfo::exists(scratch.path("bad.png")));
}

TEST_F(VelmoraRenderDepthOfField, HelpNamesTheOptions)
{
    QProcess process;
    // Runs the program directly, without runTool, and reads the help from standard output.
    process.start(QStringLiteral(VELMORA_TOOLS_DIR "/velmora-render"), {"--help"});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString help = QString::fromLocal8Bit(process.readAllStandardOutput());
    // Each option is looked up together with its value placeholders, as the help line shows them.
    for (const char* name :
         {"--dof-lens T", "--dof-samples N", "--dof-random", "--focal-point X Y Z"}) {
        EXPECT_TRUE(help.contains(QLatin1String(name))) << name;
    }
}

} // namespace
