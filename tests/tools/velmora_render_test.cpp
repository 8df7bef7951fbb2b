// velmora-render: the command line itself, then the built program run on a
// small generated phantom; the program itself needs no display.
#include "render/capture/WindowToImageFilter.h"
#include "render/view/VTKBox.h"
#include "render/window/vtkQtOpenGLRenderWindow.h"
#include "tests/support/TestFixtures.h"
#include "tests/tools/ToolRun.h"
#include "tools/RenderOptions.h"
#include "transfer/model/CurveRules.h"
#include "transfer/model/TransferFunctionConversion.h"
#include "volume/PhantomVolume.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <vtkImageData.h>
#include <vtkImageReader2.h>
#include <vtkJPEGReader.h>
#include <vtkNew.h>
#include <vtkPNGReader.h>
#include <vtkPiecewiseFunction.h>
#include <vtkSmartPointer.h>
#include <vtkTIFFReader.h>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using velmora::cli::parseRenderOptions;
using velmora::cli::RenderOptions;
using velmora::test::split;
using velmora::test::ToolRun;

namespace {

// One command line sets every render option to a value that is not its default, and the test
// checks each field. The volume path comes last.
TEST(RenderOptions, EveryOptionReachesTheSettings)
{
    RenderOptions o;
    QString error;
    ASSERT_TRUE(parseRenderOptions(
        split("--dims 10 20 30 --output x.png --size 300 200 --rotate -90 45 180 --zoom 2.5 "
              "--parallel --sample-distance 0.5 --jitter --background 1 0.5 0 --focus-context "
              "--focus-center 1 2 3 --focus-radius 7.5 --context-color 255 128 0 "
              "--fc-parameters 3 0.1 0.9 0.2 1.5 2 --dithering --dither-distance 1.5 "
              "--dither-size 0.25 --dither-flags 0 1 0 1 --magic-lamp --lamp-direction 0 3 4 "
              "--lamp-angle 30 --lamp-transfer 0.5 --lamp-backside vol.raw"),
        &o, &error))
        << error.toStdString();
    EXPECT_EQ(o.volumePath, QStringLiteral("vol.raw"));
    // Giving --dims sets hasDimensions; otherwise it stays false and the file name must supply the
    // dimensions.
    EXPECT_TRUE(o.hasDimensions);
    EXPECT_EQ(o.dimensions[2], 30);
    EXPECT_EQ(o.output, QStringLiteral("x.png"));
    EXPECT_EQ(o.size[0], 300);
    EXPECT_EQ(o.size[1], 200);
    EXPECT_EQ(o.pose.rotation[0], -90);
    EXPECT_EQ(o.pose.rotation[2], 180);
    EXPECT_DOUBLE_EQ(o.pose.zoom, 2.5);
    EXPECT_TRUE(o.pose.parallel);
    EXPECT_FLOAT_EQ(o.pose.sampleStep, 0.5f);
    EXPECT_TRUE(o.pose.rayStartJitter);
    EXPECT_FLOAT_EQ(o.pose.background[1], 0.5f);
    EXPECT_TRUE(o.methods.focusContext.on);
    // The Focus+Context values are optional: when unset they stay empty, so here each must hold a
    // value.
    ASSERT_TRUE(o.focusCenter.has_value());
    EXPECT_FLOAT_EQ((*o.focusCenter)[2], 3.0f);
    EXPECT_FLOAT_EQ(o.focusRadius.value_or(0), 7.5f);
    ASSERT_TRUE(o.contextColor.has_value());
    EXPECT_EQ((*o.contextColor)[1], 128);
    ASSERT_TRUE(o.focusContextCoefficients.has_value());
    // --fc-parameters takes six numbers, of which the first is transferCoefficient and the last
    // reductionFactor.
    EXPECT_FLOAT_EQ(o.focusContextCoefficients->transferCoefficient, 3.0f);
    EXPECT_FLOAT_EQ(o.focusContextCoefficients->reductionFactor, 2.0f);
    EXPECT_TRUE(o.methods.dithering.on);
    EXPECT_FLOAT_EQ(o.methods.dithering.distance, 1.5f);
    EXPECT_FLOAT_EQ(o.methods.dithering.size, 0.25f);
    // --dither-flags 0 1 0 1 sets context, structure, secondRow and secondRowStructure, in that
    // order.
    EXPECT_FALSE(o.methods.dithering.context);
    EXPECT_TRUE(o.methods.dithering.structure);
    EXPECT_FALSE(o.methods.dithering.secondRow);
    EXPECT_TRUE(o.methods.dithering.secondRowStructure);
    EXPECT_TRUE(o.methods.magicLamp.on);
    // The direction is normalised, as the panel builds it.
    EXPECT_FLOAT_EQ(o.methods.magicLamp.direction[1], 0.6f);
    // (0, 3, 4) has length 5, so it becomes (0, 0.6, 0.8).
    EXPECT_FLOAT_EQ(o.methods.magicLamp.direction[2], 0.8f);
    EXPECT_FLOAT_EQ(o.methods.magicLamp.angleDifference, 30.0f);
    EXPECT_FLOAT_EQ(o.methods.magicLamp.transferFactor, 0.5f);
    EXPECT_TRUE(o.methods.magicLamp.backside);
}

// Only a volume path is given, so every value checked must be the start-up default.
TEST(RenderOptions, DefaultsAreThoseOfANewlyOpenedVolume)
{
    RenderOptions o;
    QString error;
    ASSERT_TRUE(parseRenderOptions({"head.raw"}, &o, &error));
    EXPECT_FALSE(o.hasDimensions);
    EXPECT_TRUE(o.output.isEmpty());
    EXPECT_EQ(o.pose.rotation[0], 0);
    EXPECT_DOUBLE_EQ(o.pose.zoom, 1.0);
    EXPECT_FALSE(o.pose.parallel);
    EXPECT_FLOAT_EQ(o.pose.sampleStep, 1.0f);
    EXPECT_FALSE(o.pose.rayStartJitter);
    EXPECT_FALSE(o.methods.focusContext.on || o.methods.dithering.on || o.methods.magicLamp.on);
    // The optional fields test false while unset.
    EXPECT_FALSE(o.focusCenter || o.focusRadius || o.contextColor || o.focusContextCoefficients);
    EXPECT_TRUE(o.methods.dithering.context && o.methods.dithering.structure
                && o.methods.dithering.secondRow);
    EXPECT_FALSE(o.methods.dithering.secondRowStructure);
    // By default the lamp points along axis 2 with an angle difference of 15.
    EXPECT_FLOAT_EQ(o.methods.magicLamp.direction[2], 1.0f);
    EXPECT_FLOAT_EQ(o.methods.magicLamp.angleDifference, 15.0f);
}

// Each bad command line must fail with a single error line that mentions the option or value at
// fault.
TEST(RenderOptions, BadCommandLinesGiveOneLineNamingTheProblem)
{
    struct Case {
        const char* arguments;
        const char* mentioned;
    };
    // The rows cover a missing or second volume, unknown options, missing or non-numeric values,
    // and values out of range. Sizes must be positive and no larger than the parser allows,
    // rotations whole numbers with 181 refused, and zoom above 0 up to 4. Numbers that underflow a
    // float, and NaN or infinity, are refused as well.
    const Case cases[] = {
        {"", "no volume file"},
        {"--zoom 2", "no volume file"},
        {"a.raw b.raw", "b.raw"},
        {"--frobnicate a.raw", "--frobnicate"},
        {"a.raw --size 100", "--size"},
        {"a.raw --size 100 x", "x"},
        {"a.raw --size 0 100", "--size"},
        {"a.raw --size 9000 100", "--size"},
        {"a.raw --dims 0 10 10", "--dims"},
        {"a.raw --rotate 181 0 0", "--rotate"},
        {"a.raw --rotate 1.5 0 0", "1.5"},
        {"a.raw --zoom 0", "--zoom"},
        {"a.raw --zoom 4.5", "--zoom"},
        // a positive number that is 0 (or a denormal) as a float
        {"a.raw --zoom 1e-50", "--zoom expects numbers above 0 to 4, not \"1e-50\""},
        {"a.raw --zoom 1e-40", "--zoom expects numbers above 0"},
        {"a.raw --sample-distance 1e-46", "--sample-distance"},
        {"a.raw --zoom nan", "nan"},
        {"a.raw --sample-distance -1", "--sample-distance"},
        {"a.raw --sample-distance 0", "--sample-distance"},
        {"a.raw --background 0 0 1.5", "--background"},
        {"a.raw --focus-radius 0", "--focus-radius"},
        {"a.raw --context-color 0 256 0", "--context-color"},
        {"a.raw --fc-parameters 1 2 3", "--fc-parameters"},
        {"a.raw --dither-distance 2.5", "--dither-distance"},
        {"a.raw --dither-flags 1 1 2 0", "--dither-flags"},
        {"a.raw --lamp-direction 0 0 0", "--lamp-direction"},
        {"a.raw --lamp-angle 91", "--lamp-angle"},
        {"a.raw --lamp-transfer -0.1", "--lamp-transfer"},
        {"a.raw --crop 0 1 2", "--crop expects X0 X1 Y0 Y1 Z0 Z1"},
        {"a.raw --crop 0 9 -1 9 0 9", "--crop expects whole numbers from 0"},
        {"a.raw --clip 1 2 3 0 0 0", "--clip expects a normal with a direction"},
        {"a.raw --clip 1 2 3 0 0 inf", "--clip"},
        {"a.raw --mode max", "--mode expects composite, mip, minip or average, not \"max\""},
    };
    for (const Case& c : cases) {
        RenderOptions o;
        QString error;
        EXPECT_FALSE(parseRenderOptions(split(c.arguments), &o, &error)) << c.arguments;
        EXPECT_TRUE(error.contains(QLatin1String(c.mentioned)))
            << c.arguments << " -> " << error.toStdString();
        // A newline anywhere in the message fails the case.
        EXPECT_FALSE(error.contains(QLatin1Char('\n'))) << c.arguments;
    }
}

// -180 and -1 begin with a dash but must be read as values of --rotate and --lamp-direction, not
// as unknown options.
TEST(RenderOptions, NegativeValuesAreValuesNotOptions)
{
    RenderOptions o;
    QString error;
    ASSERT_TRUE(
        parseRenderOptions(split("--rotate -180 -1 0 --lamp-direction -1 0 0 v.raw"), &o, &error))
        << error.toStdString();
    EXPECT_EQ(o.pose.rotation[0], -180);
    EXPECT_FLOAT_EQ(o.methods.magicLamp.direction[0], -1.0f);
}

// ---- the built program ---------------------------------------------------

class VelmoraRender : public velmora::test::PhantomToolTest {
protected:
    // Runs the built tool with the scratch folder as its working directory, so relative names
    // resolve there.
    ToolRun run(const QStringList& arguments) const
    {
        return velmora::test::runTool("velmora-render", arguments, scratch.path(QString()));
    }

    // The one line of a failed run, without Qt's own start-up chatter.
    static QStringList ownLines(const QString& text)
    {
        QStringList lines;
        for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (line.startsWith(QLatin1String("velmora-render:")))
                lines << line;
        return lines;
    }

    // Returns null when the given reader does not recognise the file, which is how a test finds
    // the wrong format, and the decoded image otherwise.
    template <typename Reader>
    static vtkSmartPointer<vtkImageData> readImage(const QString& fileName)
    {
        auto reader = vtkSmartPointer<Reader>::New();
        if (!reader->CanReadFile(QFile::encodeName(fileName).constData()))
            return nullptr;
        reader->SetFileName(QFile::encodeName(fileName).constData());
        reader->Update();
        return reader->GetOutput();
    }

    // Address of pixel (x, y) in slice 0; callers index its three channels.
    static const unsigned char* pixel(vtkImageData* image, int x, int y)
    {
        return static_cast<const unsigned char*>(image->GetScalarPointer(x, y, 0));
    }
};

TEST_F(VelmoraRender, WritesTheImageInTheFormatOfItsExtension)
{
    struct Case {
        const char* name;
        std::function<vtkSmartPointer<vtkImageData>(const QString&)> read;
    };
    // The format follows the extension regardless of case, so .JPEG counts as .jpg; an unknown
    // extension gives TIFF.
    const std::vector<Case> cases = {
        {"shot.tif", readImage<vtkTIFFReader>},   {"shot.png", readImage<vtkPNGReader>},
        {"shot.jpg", readImage<vtkJPEGReader>},   {"shot.JPEG", readImage<vtkJPEGReader>},
        {"shot.image", readImage<vtkTIFFReader>}, // anything else is TIFF
    };
    for (const Case& c : cases) {
        const QString output = scratch.path(QLatin1String(c.name));
        const ToolRun r = run({"--size", "96", "64", "--output", output, volume});
        ASSERT_EQ(r.exitCode, 0) << c.name << ": " << r.err.toStdString();
        vtkSmartPointer<vtkImageData> image = c.read(output);
        ASSERT_TRUE(image) << c.name << " is not in the expected format";
        EXPECT_EQ(image->GetDimensions()[0], 96) << c.name;
        EXPECT_EQ(image->GetDimensions()[1], 64) << c.name;
        EXPECT_EQ(image->GetNumberOfScalarComponents(), 3) << c.name;
        // A successful run must leave no .partial file beside the output.
        EXPECT_FALSE(QFileInfo::exists(output + QStringLiteral(".partial"))) << c.name;
    }
}

// A pure red background shows the picture is composed over it, and that the phantom covers it in
// the middle.
TEST_F(VelmoraRender, ShowsTheVolumeOnTheBackground)
{
    const QString output = scratch.path("red.png");
    const ToolRun r =
        run({"--size", "80", "80", "--background", "1", "0", "0", "--output", output, volume});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    vtkSmartPointer<vtkImageData> image = readImage<vtkPNGReader>(output);
    ASSERT_TRUE(image);
    // Corner: background only. Centre: the phantom's opaque skin in front of it.
    const unsigned char* corner = pixel(image, 1, 1);
    EXPECT_EQ(corner[0], 255);
    EXPECT_EQ(corner[1], 0);
    EXPECT_EQ(corner[2], 0);
    const unsigned char* centre = pixel(image, 40, 40);
    // The test asks only that the centre is not pure red; its colour depends on the default
    // transfer functions.
    EXPECT_FALSE(centre[0] == 255 && centre[1] == 0 && centre[2] == 0);
}

TEST_F(VelmoraRender, DefaultOutputIsTheVolumeNameAsTiffInTheWorkingDirectory)
{
    // Only the bare file name is passed, resolved in the working directory, with no --output.
    const ToolRun r = run({"--size", "40", "40", QFileInfo(volume).fileName()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // completeBaseName drops only the last suffix, so phantom_32x24x20.raw gives
    // phantom_32x24x20.tif.
    const QString expected = scratch.path(QFileInfo(volume).completeBaseName() + ".tif");
    vtkSmartPointer<vtkImageData> image = readImage<vtkTIFFReader>(expected);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetDimensions()[0], 40);
    EXPECT_TRUE(r.out.contains(QFileInfo(expected).fileName()));
}

// scan.raw has no dimensions in its name, so the first run must fail with one line naming --dims,
// and the second run, given them, must succeed.
TEST_F(VelmoraRender, DimensionsFromTheOptionWhenTheNameHasNone)
{
    const QString renamed = scratch.path("scan.raw");
    ASSERT_TRUE(QFile::copy(volume, renamed));
    const QString output = scratch.path("scan.png");

    ToolRun r = run({"--size", "40", "40", "--output", output, renamed});
    EXPECT_NE(r.exitCode, 0);
    ASSERT_EQ(ownLines(r.err).size(), 1) << r.err.toStdString();
    EXPECT_TRUE(ownLines(r.err).first().contains("--dims"));

    r = run({"--size", "40", "40", "--dims", "32", "24", "20", "--output", output, renamed});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(readImage<vtkPNGReader>(output));
}

TEST_F(VelmoraRender, MethodsChangeTheImage)
{
    const QString plainFile = scratch.path("plain.png");
    ASSERT_EQ(run({"--size", "64", "64", "--output", plainFile, volume}).exitCode, 0);
    vtkSmartPointer<vtkImageData> plain = readImage<vtkPNGReader>(plainFile);
    ASSERT_TRUE(plain);

    // Each method alone must change the red channel of more than 20 of the 4096 pixels compared
    // with the plain render.
    const std::vector<QStringList> methods = {
        {"--rotate", "0", "90", "0"},
        {"--zoom", "2"},
        {"--focus-context", "--focus-radius", "2"},
        {"--dithering"},
        {"--magic-lamp", "--lamp-angle", "0"},
    };
    for (const QStringList& method : methods) {
        const QString file = scratch.path("method.png");
        const ToolRun r = run(QStringList {"--size", "64", "64", "--output", file} + method
                              + QStringList {volume});
        ASSERT_EQ(r.exitCode, 0) << method.join(' ').toStdString() << ": " << r.err.toStdString();
        vtkSmartPointer<vtkImageData> image = readImage<vtkPNGReader>(file);
        ASSERT_TRUE(image);
        int differing = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                differing += pixel(image, x, y)[0] != pixel(plain, x, y)[0] ? 1 : 0;
        EXPECT_GT(differing, 20) << method.join(' ').toStdString();
    }
}

TEST_F(VelmoraRender, FailuresPrintOneLineExitNonZeroAndWriteNothing)
{
    // Only 100 bytes where the name promises 32*24*20 samples, so reading must fail on the size.
    QFile wrongSize(scratch.path("short_32x24x20.raw"));
    ASSERT_TRUE(wrongSize.open(QIODevice::WriteOnly));
    wrongSize.write(QByteArray(100, '\0'));
    wrongSize.close();

    struct Case {
        QStringList arguments;
        const char* mentioned;
    };
    // Every case writes to the same path, so its absence afterwards shows that no failure wrote
    // anything.
    const QString output = scratch.path("never.tif");
    const std::vector<Case> cases = {
        {{scratch.path("missing_8x8x8.raw")}, "Could not open file."},
        {{wrongSize.fileName()}, "Wrong File Dimensions."},
        {{"--zoom", "five", volume}, "five"},
        {{"--no-such-option", volume}, "--no-such-option"},
        {{volume, "--size", "10"}, "--size"},
        {{"--output", scratch.path("no/such/folder/x.tif"), volume}, "folder"},
    };
    for (const Case& c : cases) {
        // Output and size come first, and each case appends arguments that may repeat or break
        // them.
        const ToolRun r = run(QStringList {"--output", output, "--size", "32", "32"} + c.arguments);
        const QString what = c.arguments.join(' ');
        EXPECT_GT(r.exitCode, 0) << what.toStdString();
        const QStringList lines = ownLines(r.err);
        ASSERT_EQ(lines.size(), 1) << what.toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(lines.first().contains(QLatin1String(c.mentioned)))
            << what.toStdString() << " -> " << lines.first().toStdString();
        EXPECT_FALSE(QFileInfo::exists(output)) << what.toStdString();
    }
}

// The program needs no display: it casts in memory. Its picture is the one
// the render view shows in its window for the same volume and settings (a
// wide image, so a wrong aspect ratio would show).
TEST_F(VelmoraRender, RendersWithoutADisplayWhatTheViewShows)
{
    // Removes each variable that could point Qt or X at a display, so the run must cast the image
    // in memory.
    QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"})
        noDisplay.remove(QLatin1String(name));
    const QString output = scratch.path("headless.png");
    const ToolRun r =
        velmora::test::runTool("velmora-render",
                               {"--size", "96", "64", "--rotate", "20", "30", "0", "--background",
                                "0.2", "0.4", "0.6", "--output", output, volume},
                               scratch.path(QString()), noDisplay);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    vtkSmartPointer<vtkImageData> written = readImage<vtkPNGReader>(output);
    ASSERT_TRUE(written);

    // The view as the program sets it up for a volume without companion
    // files: no transfer functions, the default gradient curve.
    VTKBox view;
    view.SetSize(96, 64);
    view.setBackground(0.2f, 0.4f, 0.6f);
    view.setVolume(PhantomVolume(32, 24, 20, 8).image(),
                   buildColorTransferFunction(TransferFunctionList(), 1.0),
                   buildOpacityFunction(TransferFunctionList(), 1.0));
    vtkNew<vtkPiecewiseFunction> gradient;
    velmora::curverules::fillGradientFunction(velmora::curverules::defaultGradientCurve(), gradient,
                                              256.0f);
    view.setGradientOpacity(gradient);
    // Rotation 20 30 0 as on the command line, with zoom 1.
    view.setView(20, 30, 0, 1.0, 1.0f, false);
    view.show();
    view.render();
    // Captures what the window shows, so the comparison is against the on-screen view.
    vtkNew<WindowToImageFilter> capture;
    capture->SetInput(view.GetRenderWindow());
    capture->Update();
    vtkImageData* shown = capture->GetOutput();
    ASSERT_EQ(shown->GetDimensions()[0], 96);
    ASSERT_EQ(shown->GetDimensions()[1], 64);

    int largest = 0;
    int covered = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x) {
            const unsigned char* a = pixel(written, x, y);
            const unsigned char* b = pixel(shown, x, y);
            for (int c = 0; c < 3; ++c)
                largest = std::max(largest, std::abs(int(a[c]) - int(b[c])));
            // The background's blue 0.6 is 0.6*255 = 153 in 8 bits, so any other blue value counts
            // as covered by the phantom.
            covered += a[2] != 153 ? 1 : 0; // not the background's blue
        }
    // At most one level of difference per channel is allowed, for rounding.
    EXPECT_LE(largest, 1);
    // More than a tenth of the 6144 pixels, over 614, must show the phantom.
    EXPECT_GT(covered, 96 * 64 / 10); // the phantom is in the picture
}

// Voxels 100 units wide are the same volume as voxels 1 unit wide: sampled
// at the same fraction of a voxel, the pictures agree instead of the large
// one rendering black.
TEST_F(VelmoraRender, AVolumeInSmallUnitsShowsAsInLargeOnes)
{
    // The same phantom is written with voxels 100 wide, and its sample distance is scaled by the
    // same factor, 0.5 to 50. Both renders then step half a voxel.
    PhantomVolume large(32, 24, 20, 8);
    large.setSpacing(100, 100, 100);
    QString error;
    const QString largeVolume = large.writeTo(scratch.path(QString()), &error);
    ASSERT_FALSE(largeVolume.isEmpty()) << error.toStdString();
    const ToolRun unit = run({"--size", "64", "64", "--sample-distance", "0.5", "--output",
                              scratch.path("unit.png"), volume});
    const ToolRun hundred = run({"--size", "64", "64", "--sample-distance", "50", "--output",
                                 scratch.path("hundred.png"), largeVolume});
    ASSERT_EQ(unit.exitCode, 0) << unit.err.toStdString();
    ASSERT_EQ(hundred.exitCode, 0) << hundred.err.toStdString();
    const auto a = readImage<vtkPNGReader>(scratch.path("unit.png"));
    const auto b = readImage<vtkPNGReader>(scratch.path("hundred.png"));
    ASSERT_TRUE(a && b);
    int lit = 0;
    int differing = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const unsigned char* p = pixel(a, x, y);
            const unsigned char* q = pixel(b, x, y);
            // A pixel counts as lit when its channels sum above 30. Over 300 lit pixels keeps two
            // black pictures from agreeing.
            lit += p[0] + p[1] + p[2] > 30;
            // Only red and green are compared, with a tolerance of 8 levels; fewer than 20 pixels
            // may differ.
            differing += std::abs(p[0] - q[0]) > 8 || std::abs(p[1] - q[1]) > 8;
        }
    }
    EXPECT_GT(lit, 300);
    EXPECT_LT(differing, 20);
}

TEST_F(VelmoraRender, HelpDocumentsEveryOption)
{
    const ToolRun r = run({"--help"});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith(QLatin1String("Usage: velmora-render")));
    const QStringList names = {
        "--dims",
        "--output",
        "--size",
        "--rotate",
        "--zoom",
        "--parallel",
        "--sample-distance",
        "--jitter",
        "--background",
        "--focus-context",
        "--focus-center",
        "--focus-radius",
        "--context-color",
        "--fc-parameters",
        "--dithering",
        "--dither-distance",
        "--dither-size",
        "--dither-flags",
        "--magic-lamp",
        "--lamp-direction",
        "--lamp-angle",
        "--lamp-transfer",
        "--lamp-backside",
    };
    // Each name must appear followed by a space, as it stands at the head of a help entry.
    for (const QString& name : names)
        EXPECT_TRUE(r.out.contains(name + QLatin1Char(' '))) << name.toStdString();
    // Every option the parser knows is in the help text.
    for (const auto& spec : velmora::cli::detail::optionTable())
        EXPECT_TRUE(r.out.contains(QLatin1String(spec.name))) << spec.name;
}

} // namespace

namespace {

// What a careless or hostile command line may do, one case per row: how the
// scratch folder is set up, the arguments (VOLUME stands for the phantom's
// path), the environment changes, and what must hold afterwards.
struct HarmCase {
    const char* what;
    // Runs on the case's fresh scratch folder after the phantom is written into it.
    std::function<void(const velmora::test::ScratchDir&)> setUp;
    QStringList arguments;
    std::vector<std::pair<const char*, const char*>> environment; // value nullptr: removed
    // Whether exit 0 is expected. When false, exactly one counted error line must contain
    // `mentioned`.
    bool succeeds;
    const char* mentioned; // in the one line of a failure
    // Runs last, after the volume's bytes have been compared.
    std::function<void(const velmora::test::ScratchDir&)> check;
};

// Parameterised over HarmCase rows, each one a separate test named by caseName.
class VelmoraRenderHarm : public ::testing::TestWithParam<HarmCase> { };

// "<missing>" makes a comparison with a missing file fail readably instead of matching empty
// content.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// An ASSERT in a void helper returns only from the helper, not from the calling test.
void putFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The phantom's first 32*24*20 = 15360 scalar bytes. The files each case starts with and the
// comparison after it both use these bytes.
QByteArray phantomBytes()
{
    const vtkSmartPointer<vtkImageData> image = PhantomVolume(32, 24, 20, 8).image();
    return QByteArray(static_cast<const char*>(image->GetScalarPointer()), 32 * 24 * 20);
}

// Test parameter names may hold only letters, digits and '_', so every other character becomes
// '_'; "output is the volume" becomes "output_is_the_volume".
std::string caseName(const char* what)
{
    std::string name = what;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

const auto noSetUp = [](const velmora::test::ScratchDir&) {};
const auto noCheck = [](const velmora::test::ScratchDir&) {};

TEST_P(VelmoraRenderHarm, RefusesOrRendersWithoutHarm)
{
    const HarmCase& c = GetParam();
    velmora::test::ScratchDir dir;
    // Every case starts in a new folder holding head_32x24x20.raw.
    putFile(dir.path("head_32x24x20.raw"), phantomBytes());
    c.setUp(dir);
    QStringList arguments = {"--size", "32", "32"};
    for (const QString& argument : c.arguments)
        arguments << (argument == "VOLUME" ? dir.path("head_32x24x20.raw") : argument);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A nullptr value removes the variable and any other value sets it.
    for (const auto& [name, value] : c.environment) {
        if (value)
            environment.insert(name, value);
        else
            environment.remove(name);
    }
    const ToolRun r =
        velmora::test::runTool("velmora-render", arguments, dir.path(QString()), environment);
    if (c.succeeds) {
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    } else {
        EXPECT_GT(r.exitCode, 0) << "exit " << r.exitCode << ": " << r.err.toStdString();
        QStringList lines;
        // Lines mentioning a Transfer Function File are left out of the count, so only the
        // failure's own line is counted.
        for (const QString& line : r.err.split('\n', Qt::SkipEmptyParts))
            if (line.startsWith("velmora-render:") && !line.contains("Transfer Function File"))
                lines << line;
        ASSERT_EQ(lines.size(), 1) << r.err.toStdString();
        EXPECT_TRUE(lines.first().contains(QString::fromUtf8(c.mentioned)))
            << lines.first().toStdString();
    }
    // Whatever the outcome, the volume file must keep its bytes.
    EXPECT_EQ(contentsOf(dir.path("head_32x24x20.raw")), phantomBytes()) << "the volume changed";
    c.check(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Table, VelmoraRenderHarm,
    ::testing::Values(
        HarmCase {"output is the volume",
                  noSetUp,
                  {"--output", "VOLUME", "VOLUME"},
                  {},
                  false,
                  "input file",
                  noCheck},
        HarmCase {"output is the volume through a linked folder",
                  [](const velmora::test::ScratchDir& d) {
                      // "same" links back to the folder itself, so same/head_32x24x20.raw is the
                      // volume under another path, and the tool must see they are one file.
                      ASSERT_EQ(::symlink(".", QFile::encodeName(d.path("same")).constData()), 0);
                  },
                  {"--output", "same/head_32x24x20.raw", "VOLUME"},
                  {},
                  false,
                  "input file",
                  noCheck},
        HarmCase {"output is a companion",
                  [](const velmora::test::ScratchDir& d) { putFile(d.path("head.GOF"), "0\n"); },
                  {"--output", "head.GOF", "VOLUME"},
                  {},
                  false,
                  "input file",
                  [](const velmora::test::ScratchDir& d) {
                      // The companion keeps its content.
                      EXPECT_EQ(contentsOf(d.path("head.GOF")), "0\n");
                  }},
        // The default name (the volume's base name with .tif) is a link to
        // the volume: written through, it would replace the samples.
        HarmCase {"the default output would be the volume itself",
                  [](const velmora::test::ScratchDir& d) {
                      // head_32x24x20.tif is made a link to the volume. Only the volume's relative
                      // name is passed, so the default output is this link.
                      ASSERT_TRUE(
                          QFile::link(d.path("head_32x24x20.raw"), d.path("head_32x24x20.tif")));
                  },
                  {"head_32x24x20.raw"},
                  {},
                  false,
                  "input file",
                  noCheck},
        HarmCase {"an empty output name",
                  noSetUp,
                  {"--output", "", "VOLUME"},
                  {},
                  false,
                  "--output expects a file name",
                  noCheck},
        HarmCase {"a stale display does not matter: the image is cast in memory",
                  noSetUp,
                  {"--output", "stale.png", "VOLUME"},
                  {{"DISPLAY", ":97"}, {"QT_QPA_PLATFORM", nullptr}, {"WAYLAND_DISPLAY", nullptr}},
                  true,
                  "",
                  [](const velmora::test::ScratchDir& d) {
                      // The run still gives a picture with a DISPLAY it cannot reach and no
                      // platform or Wayland override.
                      EXPECT_TRUE(QFileInfo(d.path("stale.png")).isFile());
                  }},
        HarmCase {"placeholders in a file name stay as they are",
                  [](const velmora::test::ScratchDir& d) {
                      // Five bytes are too few for 32x24x20 samples, and the % must reach the
                      // error message unchanged.
                      putFile(d.path("odd%5_32x24x20.dat"), "short");
                  },
                  {"odd%5_32x24x20.dat"},
                  {},
                  false,
                  "odd%5_32x24x20.dat does not hold 32x24x20 16-bit",
                  noCheck},
        HarmCase {"a FIFO companion does not block",
                  [](const velmora::test::ScratchDir& d) {
                      // A FIFO takes the companion's name. Opening it for reading would wait for a
                      // writer, yet the render must finish and write fifo.png.
                      ASSERT_EQ(::mkfifo(QFile::encodeName(d.path("head.GOF")).constData(), 0600),
                                0);
                  },
                  {"--output", "fifo.png", "VOLUME"},
                  {},
                  true,
                  "",
                  [](const velmora::test::ScratchDir& d) {
                      EXPECT_TRUE(QFileInfo(d.path("fifo.png")).isFile());
                  }},
        HarmCase {"a volume one sample thick",
                  [](const velmora::test::ScratchDir& d) {
                      // Only the first 32*24 = 768 bytes, one sample thick, which must be refused
                      // for having fewer than 2 samples along an axis.
                      putFile(d.path("slice_32x24x1.raw"), phantomBytes().left(32 * 24));
                  },
                  {"--output", "slice.png", "slice_32x24x1.raw"},
                  {},
                  false,
                  "at least 2",
                  [](const velmora::test::ScratchDir& d) {
                      EXPECT_FALSE(QFileInfo::exists(d.path("slice.png")));
                  }},
        HarmCase {"a sample distance far below the voxels",
                  noSetUp,
                  {"--sample-distance", "1e-6", "--output", "fine.png", "VOLUME"},
                  {},
                  false,
                  "far below the voxel size",
                  [](const velmora::test::ScratchDir& d) {
                      // A distance of 1e-6 against voxels 1 wide is refused before any picture is
                      // written.
                      EXPECT_FALSE(QFileInfo::exists(d.path("fine.png")));
                  }},
        HarmCase {"a dimension pattern in a folder name is not the volume's",
                  [](const velmora::test::ScratchDir& d) {
                      // The folder's name holds 8x8x8, but the file's own 32x24x20 must decide the
                      // dimensions.
                      QDir().mkpath(d.path("scans_8x8x8"));
                      putFile(d.path("scans_8x8x8/head_32x24x20.raw"), phantomBytes());
                  },
                  {"--output", "folder.png", "scans_8x8x8/head_32x24x20.raw"},
                  {},
                  true,
                  "",
                  [](const velmora::test::ScratchDir& d) {
                      EXPECT_TRUE(QFileInfo(d.path("folder.png")).isFile());
                  }}),
    [](const auto& info) { return caseName(info.param.what); });

// Names that are no valid text in the locale's encoding still open, and the
// output derived from them carries the same bytes.
TEST(VelmoraRenderNames, FileNamesAreBytes)
{
    velmora::test::ScratchDir dir;
    // The name is handled as bytes throughout; the file is created with POSIX open, so no text
    // conversion touches it.
    const QByteArray name = "lat\xe9_32x24x20.raw";
    const QByteArray folder = QFile::encodeName(dir.path(QString()));
    {
        const QByteArray path = folder + "/" + name;
        // POSIX open takes the path bytes unchanged.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        const QByteArray bytes = phantomBytes();
        ASSERT_EQ(::write(fd, bytes.constData(), bytes.size()), bytes.size());
        ::close(fd);
    }
    QProcess shell;
    shell.setWorkingDirectory(dir.path(QString()));
    // The shell hands the raw bytes on; Qt's argument list could not.
    shell.start("/bin/sh",
                {"-c", "exec \"$0\" --size 24 24 \"$(printf 'lat\\351_32x24x20.raw')\"",
                 QStringLiteral(VELMORA_TOOLS_DIR "/velmora-render")});
    // Allows the render up to two minutes.
    ASSERT_TRUE(shell.waitForFinished(120000));
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    // The output must carry the volume name's bytes with .tif in place of .raw.
    struct stat status;
    EXPECT_EQ(::stat((folder + "/lat\xe9_32x24x20.tif").constData(), &status), 0)
        << "no output with the volume's own bytes";
}

// Standard output takes the image whether it is a pipe (read by whoever
// started the program) or redirected to a file; other pipes are refused
// (the outputs table).
TEST(VelmoraRenderNames, StandardOutputGetsTheImageAlone)
{
    velmora::test::ScratchDir dir;
    putFile(dir.path("head_32x24x20.raw"), phantomBytes());
    // runTool reads standard output through a pipe, and outBytes holds the raw bytes written
    // there.
    const ToolRun r = velmora::test::runTool(
        "velmora-render", {"--size", "24", "24", "--output", "/dev/stdout", "head_32x24x20.raw"},
        dir.path(QString()));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // /dev/stdout has no image extension, so the default TIFF is written; the stream must begin
    // with the little-endian TIFF header.
    EXPECT_TRUE(r.outBytes.startsWith(QByteArray("II*\0", 4)));
    // The report line goes to standard error so that standard output carries only the image.
    EXPECT_TRUE(r.err.contains("wrote /dev/stdout"));

    QProcess shell;
    shell.setWorkingDirectory(dir.path(QString()));
    // The second run has the shell redirect standard output to a file.
    shell.start(
        "sh",
        {"-c",
         QStringLiteral(VELMORA_TOOLS_DIR "/velmora-render --size 24 24 "
                                          "--output /dev/stdout head_32x24x20.raw > out.tif")});
    ASSERT_TRUE(shell.waitForFinished(120000));
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    QFile image(dir.path("out.tif"));
    ASSERT_TRUE(image.open(QIODevice::ReadOnly));
    EXPECT_TRUE(image.read(4) == QByteArray("II*\0", 4));
}

} // namespace
