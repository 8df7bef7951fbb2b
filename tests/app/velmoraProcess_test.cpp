// The built program as a user starts it: `velmora VOLUME` under the test
// display. The window is found through the X server by its caption, its
// 3D view is read from the screen once the volume is drawn, and closing it
// as a window manager would must end the program with exit code 0.
#include "scene/files/SessionWriter.h"
#include "scene/loader/VolumeLoader.h"
#include "tests/support/TestFixtures.h"
#include "tests/tools/ToolRun.h"
#include "tests/volume/VolumeFixtures.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>

#include <vtkShortArray.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

// Last: Xlib's macros (None, Bool, Status) clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace velmora::test;

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayHandle = std::unique_ptr<Display, DisplayCloser>;

QString windowName(Display* display, Window window)
{
    char* name = nullptr;
    if (!XFetchName(display, window, &name) || !name)
        return QString();
    const QString result = QString::fromUtf8(name);
    XFree(name);
    return result;
}

// The window with this caption below `below`, or 0. Searched through the
// whole tree: a window manager puts the program's window inside a frame of
// its own.
Window findWindowBelow(Display* display, Window below, const QString& caption)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, below, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i) {
            if (windowName(display, children[i]) == caption)
                found = children[i];
            else
                found = findWindowBelow(display, children[i], caption);
        }
        XFree(children);
    }
    return found;
}

Window findWindow(Display* display, const QString& caption)
{
    return findWindowBelow(display, DefaultRootWindow(display), caption);
}

// Asks the window to close, as a window manager's close button does.
void requestClose(Display* display, Window window)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// Pixels of the window that are neither the black view background nor the
// panel's greys: the rendered volume.
int colouredPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            const int spread =
                std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)});
            count += qRed(c) > 40 && spread > 12;
        }
    }
    return count;
}

// Starts `velmora volume`, waits for the window named after the volume to
// show a rendered volume, closes it and expects a clean exit.
void showAndClose(const QString& volume, const QString& caption)
{
    DisplayHandle display(XOpenDisplay(nullptr));
    ASSERT_TRUE(display) << "no X display";

    QProcess velmora;
    velmora.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    velmora.start(QStringLiteral(VELMORA_APP_DIR "/velmora"), {volume});
    ASSERT_TRUE(velmora.waitForStarted(10000));

    // The caption names the volume once it is open and drawn.
    Window window = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            window = findWindow(display.get(), caption);
            return window != 0;
        },
        60000))
        << "no window named after the volume";

    QImage shown;
    EXPECT_TRUE(waitUntil(
        [&] {
            shown = QGuiApplication::primaryScreen()->grabWindow(window).toImage();
            return colouredPixels(shown) > 500;
        },
        30000))
        << "the window shows no rendered volume";

    requestClose(display.get(), window);
    ASSERT_TRUE(velmora.waitForFinished(30000)) << "the program did not end when closed";
    EXPECT_EQ(velmora.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(velmora.exitCode(), 0);
}

// A generated phantom with its companions; returns the volume's path.
QString generatedPhantom(const ScratchDir& dir)
{
    const ToolRun generated =
        runTool("velmora-generate", split("--size 64 --companions --output-dir") << dir.path(""));
    EXPECT_EQ(generated.exitCode, 0) << generated.err.toStdString();
    return generated.out.trimmed();
}

} // namespace

TEST(VelmoraProcess, ShowsTheVolumeGivenOnTheCommandLineAndExitsCleanly)
{
    ScratchDir dir;
    const QString volume = generatedPhantom(dir);
    ASSERT_FALSE(volume.isEmpty());
    showAndClose(volume, "Velmora - phantom_64x64x64.raw");
}

TEST(VelmoraProcess, ShowsADicomSeriesFolderGivenOnTheCommandLine)
{
    ScratchDir dir;
    ASSERT_FALSE(generatedPhantom(dir).isEmpty());
    // The transfer functions beside the series folder, under the folder's name.
    ASSERT_TRUE(QFile::copy(dir.path("phantom.TFF"), dir.path("chest.TFF")));
    const QString error = writeDicomSeries(
        convertedImage<short, vtkShortArray>(PhantomVolume(64, 64, 64, 16).image(),
                                             [](double v) { return short(v - 1024); }),
        dir.path("chest"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    showAndClose(dir.path("chest"), "Velmora - chest");
}

// A session whose view is far smaller than the maximized window: the
// window shows the volume at once, never a black view.
TEST(VelmoraProcess, ShowsASessionWithASmallView)
{
    ScratchDir dir;
    const QString volume = generatedPhantom(dir);
    ASSERT_FALSE(volume.isEmpty());
    LoadedVolume loaded;
    QString error;
    ASSERT_EQ(velmora::VolumeLoader::load(volume, &loaded, &error), VolumeOpener::NoError)
        << error.toStdString();
    Scene scene = loaded.scene;
    scene.viewSize[0] = 160;
    scene.viewSize[1] = 160;
    const QString session = dir.path("small.vsession");
    ASSERT_TRUE(SessionWriter(session).write(scene, &error)) << error.toStdString();
    showAndClose(session, "Velmora - phantom_64x64x64.raw");
}

TEST(VelmoraProcess, SaysSoInOneLineWithoutADisplay)
{
    QProcess velmora;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    velmora.setProcessEnvironment(environment);
    velmora.start(QStringLiteral(VELMORA_APP_DIR "/velmora"), QStringList());
    ASSERT_TRUE(velmora.waitForFinished(30000));
    EXPECT_EQ(velmora.exitCode(), 1);
    const QString error = QString::fromLocal8Bit(velmora.readAllStandardError());
    EXPECT_EQ(error.count('\n'), 1) << error.toStdString();
    EXPECT_TRUE(error.startsWith("velmora: no display")) << error.toStdString();
}
