// velmora-render --session: a saved scene rendered headless gives the
// picture the same settings give as options, at the view's size unless told
// otherwise; a session that is refused renders nothing.
#include "render/pipeline/RenderPipeline.h"
#include "scene/files/SessionWriter.h"
#include "tests/support/TestFixtures.h"
#include "tests/tools/ToolRun.h"
#include "tools/SessionOptions.h"
#include "transfer/model/CurveRules.h"
#include "transfer/model/TransferFunctionConversion.h"
#include "volume/RawVolumeReader.h"

#include <QFile>

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPNGReader.h>

#include <gtest/gtest.h>

using velmora::test::split;
using velmora::test::ToolRun;

namespace {

// takeSessionOption pulls --session FILE out of the argument list and leaves the rest for the
// usual option parser. It succeeds only when the remaining arguments are --size, --scale or
// --output.
TEST(SessionOption, TakesOnlyTheSizeScaleAndOutputBesides)
{
    QStringList arguments = split("--size 10 20 --session s.vsession --output x.png");
    QString file;
    QString error;
    ASSERT_TRUE(velmora::cli::takeSessionOption(&arguments, &file, &error)) << error.toStdString();
    EXPECT_EQ(file, QStringLiteral("s.vsession"));
    // The session pair is removed and the other arguments keep their order.
    EXPECT_EQ(arguments, split("--size 10 20 --output x.png"));

    // A view option or a volume path beside --session is refused, as is --session with no file
    // after it.
    const char* bad[][2] = {
        {"--session s.vsession --rotate 1 2 3",
         "--session takes only --size, --scale and --output"},
        {"--session s.vsession v.raw", "--session takes only --size, --scale and --output"},
        {"--session", "--session expects FILE"},
    };
    for (const auto& c : bad) {
        QStringList args = split(c[0]);
        EXPECT_FALSE(velmora::cli::takeSessionOption(&args, &file, &error)) << c[0];
        EXPECT_TRUE(error.startsWith(QLatin1String(c[1]))) << c[0] << " -> " << error.toStdString();
    }
}

// Fixture that writes sessions into the scratch folder, runs the tool there and reads the pictures
// back as bytes, so a session render can be compared with the render the same settings give as
// options.
class VelmoraRenderSession : public velmora::test::PhantomToolTest {
protected:
    // The settings `options` gives, as a scene: the phantom without
    // companions (the default curves and functions), turned and zoomed,
    // Focus+Context on.
    Scene optionsScene() const
    {
        // Each field mirrors one option in `options` below: viewSize is --size 64 48, rotation is
        // --rotate 20 30 0, zoom is --zoom 1.25, and the region is --focus-center 10 12 10 with
        // --focus-radius 6. The dimensions are the phantom's 32x24x20.
        Scene scene;
        scene.volumePath = volume;
        scene.dimensions[0] = 32;
        scene.dimensions[1] = 24;
        scene.dimensions[2] = 20;
        scene.viewSize[0] = 64;
        scene.viewSize[1] = 48;
        scene.pose.rotation[0] = 20;
        scene.pose.rotation[1] = 30;
        scene.pose.zoom = 1.25;
        scene.gradientCurve = velmora::curverules::defaultGradientCurve();
        scene.contextCurve = velmora::curverules::defaultContextCurve();
        // Only Focus+Context is set here. Dithering and the magic lamp keep the scene's defaults,
        // and these must agree with the options' defaults for the pictures to match.
        FocusContextParameters& fc = scene.methods.focusContext;
        fc.on = true;
        fc.region.center[0] = 10;
        fc.region.center[1] = 12;
        fc.region.center[2] = 10;
        fc.region.radius = 6;
        return scene;
    }

    // The command-line twin of optionsScene(). A change to one must be made to the other, or the
    // equality tests below fail.
    const QStringList options = split("--size 64 48 --rotate 20 30 0 --zoom 1.25 --focus-context "
                                      "--focus-center 10 12 10 --focus-radius 6");

    // Saves the scene in the scratch folder, under view.vsession unless another name is given, and
    // returns its path. A write error fails the test through EXPECT but does not stop it.
    QString writeSession(const Scene& scene, const char* name = "view.vsession") const
    {
        QString error;
        EXPECT_TRUE(SessionWriter(scratch.path(name)).write(scene, &error)) << error.toStdString();
        return scratch.path(name);
    }

    ToolRun render(const QStringList& arguments) const
    {
        return velmora::test::runTool("velmora-render", arguments, scratch.path(""));
    }

    // Returns the RGB bytes of a PNG in the scratch folder, three per point, and records its width
    // and height in lastSize. An image without scalars gives an empty array, and the tests assert
    // against that.
    QByteArray pixels(const char* name) const
    {
        vtkNew<vtkPNGReader> reader;
        reader->SetFileName(QFile::encodeName(scratch.path(name)).constData());
        reader->Update();
        vtkImageData* image = reader->GetOutput();
        int dims[3];
        image->GetDimensions(dims);
        lastSize[0] = dims[0];
        lastSize[1] = dims[1];
        const auto* rgb = static_cast<const char*>(image->GetScalarPointer());
        return rgb ? QByteArray(rgb, int(image->GetNumberOfPoints() * 3)) : QByteArray();
    }

    // Mutable so the const pixels() can set it. It holds only the size of the image read last, so
    // tests read it straight after the pixels() call they mean.
    mutable int lastSize[2] = {0, 0};
};

// No --size is given with the session, so the picture must come out at the scene's viewSize of
// 64x48 and equal the options render byte for byte. An empty stderr shows the session loaded
// without warnings.
TEST_F(VelmoraRenderSession, SessionGivesThePictureOfItsSettingsAtTheViewSize)
{
    const QString session = writeSession(optionsScene());
    const ToolRun fromSession = render({"--session", session, "--output", "session.png"});
    ASSERT_EQ(fromSession.exitCode, 0) << fromSession.err.toStdString();
    EXPECT_TRUE(fromSession.err.isEmpty()) << fromSession.err.toStdString();
    const ToolRun fromOptions = render(options + QStringList {"--output", "options.png", volume});
    ASSERT_EQ(fromOptions.exitCode, 0) << fromOptions.err.toStdString();

    const QByteArray expected = pixels("options.png");
    const QByteArray got = pixels("session.png");
    // lastSize here is session.png's, the image read last.
    EXPECT_EQ(lastSize[0], 64);
    EXPECT_EQ(lastSize[1], 48);
    ASSERT_FALSE(got.isEmpty());
    EXPECT_EQ(got, expected);
}

// The crop box, clip planes and projection come with the session and give
// the picture the same options give.
TEST_F(VelmoraRenderSession, TheSessionsCutIsTheCutUsed)
{
    // Focus+Context is turned off so that only the cut sets the two pictures apart. The crop is X0
    // X1 Y0 Y1 Z0 Z1 within 32x24x20, and the plane passes through (16, 12, 10).
    Scene scene = optionsScene();
    scene.methods.focusContext.on = false;
    scene.cutAway.cropping = true;
    scene.cutAway.crop = {0, 20, 0, 23, 2, 19};
    scene.cutAway.planes.push_back(ClipPlane {{16, 12, 10}, {-1, 0.5, 0.25}});
    scene.cutAway.projection = Projection::Maximum;
    ASSERT_EQ(render({"--session", writeSession(scene), "--output", "cut.png"}).exitCode, 0);
    const QStringList cut = split("--size 64 48 --rotate 20 30 0 --zoom 1.25 --crop 0 20 0 23 2 19 "
                                  "--clip 16 12 10 -1 0.5 0.25 --mode mip --output options.png");
    const ToolRun fromOptions = render(cut + QStringList {volume});
    ASSERT_EQ(fromOptions.exitCode, 0) << fromOptions.err.toStdString();
    const QStringList uncut = split("--size 64 48 --rotate 20 30 0 --zoom 1.25 --output uncut.png");
    ASSERT_EQ(render(uncut + QStringList {volume}).exitCode, 0);

    const QByteArray fromSession = pixels("cut.png");
    ASSERT_FALSE(fromSession.isEmpty());
    EXPECT_EQ(fromSession, pixels("options.png"));
    // The uncut render has the same camera and size, so this inequality shows the session's cut
    // settings took effect.
    EXPECT_NE(fromSession, pixels("uncut.png"));
}

TEST_F(VelmoraRenderSession, TheSessionsCameraIsTheCameraUsed)
{
    // The camera as the window leaves it after the focal point was moved.
    const int dims[3] = {32, 24, 20};
    const float spacing[3] = {1, 1, 1};
    const RawVolumeReader reader(volume, dims, spacing);
    RenderPipeline view;
    view.setImageSize(64, 48);
    // Empty lists give the default transfer functions, as for a volume without companion files.
    const TransferFunctionList none;
    ASSERT_TRUE(view.setVolume(reader.getImage(), buildColorTransferFunction(none, 1.0),
                               buildOpacityFunction(none, 1.0)));
    view.moveFocalPoint(12, 9, 4);
    Scene scene = optionsScene();
    scene.camera = view.camera();

    ASSERT_EQ(render({"--session", writeSession(scene), "--output", "moved.png"}).exitCode, 0);
    ASSERT_EQ(
        render(options + split("--focal-point 12 9 4 --output focal.png") + QStringList {volume})
            .exitCode,
        0);
    ASSERT_EQ(render(options + QStringList {"--output", "framed.png", volume}).exitCode, 0);
    EXPECT_EQ(pixels("moved.png"), pixels("focal.png"));
    // A session render framed by default would equal framed.png; the inequality rules that out.
    EXPECT_NE(pixels("moved.png"), pixels("framed.png"));
}

TEST_F(VelmoraRenderSession, SizeAndScaleMayBeGiven)
{
    const QString session = writeSession(optionsScene());
    ASSERT_EQ(render({"--session", session, "--size", "40", "30", "--output", "a.png"}).exitCode,
              0);
    // Called only to refresh lastSize.
    pixels("a.png");
    EXPECT_EQ(lastSize[0], 40);
    EXPECT_EQ(lastSize[1], 30);
    ASSERT_EQ(render({"--session", session, "--scale", "2", "--output", "b.png"}).exitCode, 0);
    pixels("b.png");
    // --scale 2 doubles the session's view size, 64x48, to 128x96.
    EXPECT_EQ(lastSize[0], 128);
    EXPECT_EQ(lastSize[1], 96);
}

TEST_F(VelmoraRenderSession, RefusedSessionRendersNothing)
{
    Scene scene = optionsScene();
    const QString session = writeSession(scene);
    QFile file(session);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Replaces the saved zoom line to set a zoom of 7, which the session reader refuses. This
    // relies on SessionWriter writing the zoom as "zoom 1.25" on a line of its own.
    QByteArray text = file.readAll().replace("\nzoom 1.25\n", "\nzoom 7\n");
    // Truncates before writing back: after readAll the file position is at the end of the old
    // text.
    file.resize(0);
    file.write(text);
    file.close();

    const ToolRun result = render({"--session", session, "--output", "x.png"});
    EXPECT_EQ(result.exitCode, 1);
    // The error names the session file and the line, and no picture may be written.
    EXPECT_TRUE(result.err.contains(QStringLiteral("view.vsession, line ")))
        << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("zoom expects"))) << result.err.toStdString();
    EXPECT_FALSE(QFile::exists(scratch.path("x.png")));
}

// The session's "dimensions" and "spacing" lines describe its volume: an
// edited line is named with the volume's own values, a raw file whose name
// carries no spacing takes the session's, and a volume that fails is named
// with the session's line.
TEST_F(VelmoraRenderSession, TheVolumeLinesAreCheckedAgainstTheVolume)
{
    // Two copies of the phantom. bare.raw carries no dimensions or spacing in its name, and
    // cut_32x24x20.raw is cut to 100 bytes so that reading it fails.
    QFile::copy(volume, scratch.path("bare.raw"));
    QFile::copy(volume, scratch.path("cut_32x24x20.raw"));
    QFile(scratch.path("cut_32x24x20.raw")).resize(100);
    // Each case rewrites one stretch of the saved session from `from` to `to` and gives the error
    // that must follow, or an empty message when the edited session must render.
    const struct {
        const char* what;
        QByteArray from;
        QByteArray to;
        const char* message; // empty: renders
    } cases[] = {
        {"dimensions edited", "\ndimensions 32 24 20\n", "\ndimensions 32 24 21\n",
         "view.vsession, line 3: the volume phantom_32x24x20.raw has the dimensions 32 24 20, not "
         "the session's 32 24 21"},
        {"a volume whose name gives another spacing", "\nvolume phantom_32x24x20.raw\n",
         "\nvolume spaced_32x24x20_1-1-2.raw\n",
         "view.vsession, line 4: the volume spaced_32x24x20_1-1-2.raw has the spacing 1 1 2, not "
         "the session's 1 1 1"},
        {"a volume that fails", "\nvolume phantom_32x24x20.raw\n", "\nvolume cut_32x24x20.raw\n",
         "view.vsession, line 2: Wrong File Dimensions. (cut_32x24x20.raw)"},
        {"a raw name without spacing takes the session's",
         "\nvolume phantom_32x24x20.raw\ndimensions 32 24 20\nspacing 1 1 1\n",
         "\nvolume bare.raw\ndimensions 32 24 20\nspacing 1 1 2\n", ""},
    };
    // The same samples named with spacing 1-1-2, as options render them.
    QFile::copy(volume, scratch.path("spaced_32x24x20_1-1-2.raw"));
    // Reference picture: the phantom's samples read with spacing 1 1 2 taken from the file name.
    // The bare.raw case must reproduce it from the session's spacing line.
    ASSERT_EQ(
        render(options
               + QStringList {"--output", "spaced.png", scratch.path("spaced_32x24x20_1-1-2.raw")})
            .exitCode,
        0);
    // The good session text is read once, and each case rewrites the file from it, so edits never
    // pile up.
    const QString good = writeSession(optionsScene());
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    file.close();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Guards the table against changes in SessionWriter's format: a `from` missing from the
        // text would make the replace do nothing.
        ASSERT_TRUE(text.contains(c.from)) << text.toStdString();
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(text).replace(c.from, c.to));
        file.close();
        // Clearing a leftover picture lets the checks below see whether this run wrote one.
        QFile::remove(scratch.path("x.png"));
        const ToolRun result = render({"--session", good, "--output", "x.png"});
        // An empty message marks a case that must render.
        if (*c.message) {
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_TRUE(result.err.contains(QLatin1String(c.message))) << result.err.toStdString();
            EXPECT_FALSE(QFile::exists(scratch.path("x.png")));
        } else {
            ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
            EXPECT_EQ(pixels("x.png"), pixels("spaced.png"));
        }
    }
}

} // namespace
