// The main window as a user finds it outside the maximized first start: one
// row per situation that went wrong in use. Un-maximized at its smallest the
// layout stays whole (no part lies over another); a session given at start
// keeps the window maximized and the view at the session's size; a film's
// time estimate before any Render comes from a timed cast of the view as it
// is now.
#include "app/velmoraMainWindow.h"
#include "panel/viewWidgetImpl.h"
#include "render/raycast/VolumeRayCastMapper.h"
#include "render/view/VTKBox.h"
#include "render/window/vtkQtOpenGLRenderWindow.h"

#include "tests/panel/PanelTestSupport.h"

#include <QElapsedTimer>
#include <QGroupBox>
#include <QScrollArea>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <string>

using namespace velmora::test;

namespace {

QRect rectIn(const QWidget* widget, const QWidget* top)
{
    return QRect(widget->mapTo(top, QPoint(0, 0)), widget->size());
}

class WindowMends;

struct Mend {
    const char* name;
    void (*check)(WindowMends& test, velmoraMainWindow& window);
};

class WindowMends : public ::testing::TestWithParam<Mend> {
public:
    void SetUp() override
    {
        window = std::make_unique<velmoraMainWindow>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        processEvents();
    }

    // Resizes the window and waits until the view has taken its part.
    void resizeTo(const QSize& size)
    {
        window->resize(size);
        processEvents(100);
    }

    // File > Open of the volume, as the user does it.
    void open(const QString& path)
    {
        dialogs.queueOpenFileName(path);
        window->panel()->openFile();
        ASSERT_TRUE(window->panel()->isVolumeLoaded());
    }

    ScratchDir dir;
    ScriptedDialogService dialogs;
    std::unique_ptr<velmoraMainWindow> window;
};

// At its smallest the settings column, the 3D view and the status line lie
// side by side and one above the other, all inside the window.
void smallestWindowKeepsTheLayoutWhole(WindowMends& test, velmoraMainWindow& window)
{
    test.resizeTo(QSize(1, 1));
    EXPECT_EQ(window.size(), window.minimumSize()) << "the window is at its smallest";
    const QWidget* parts[] = {window.findChild<QScrollArea*>("settingsScroll"),
                              window.findChild<QGroupBox*>("volumeView"),
                              window.findChild<QGroupBox*>("groupBox5")};
    for (const QWidget* part : parts)
        ASSERT_NE(part, nullptr);
    for (int i = 0; i < 3; ++i) {
        const QRect a = rectIn(parts[i], &window);
        EXPECT_TRUE(window.rect().contains(a)) << parts[i]->objectName().toStdString();
        EXPECT_GT(a.width(), 0);
        for (int j = i + 1; j < 3; ++j)
            EXPECT_FALSE(a.intersects(rectIn(parts[j], &window)))
                << parts[i]->objectName().toStdString() << " overlaps "
                << parts[j]->objectName().toStdString();
    }
    const QWidget* view = window.panel()->view();
    EXPECT_TRUE(rectIn(parts[1], &window).contains(rectIn(view, &window)));
    EXPECT_GE(view->width(), 50);
    EXPECT_GE(view->height(), 50);
}

// The first picture is cast in a small window; the window then grows (as
// when it is maximized) and a film editor asks how long a frame takes
// before any Render: the estimate is within a factor 1.5 of a render then.
void estimateBeforeRenderIsNearAFrame(WindowMends& test, velmoraMainWindow& window)
{
    test.resizeTo(QSize(1024, 700));
    test.open(writePhantom(test.dir, 96, 96, 96));
    test.resizeTo(QSize(1500, 1100));
    VTKBox* view = window.panel()->view();
    const double estimate = view->frameSecondsEstimate();
    double measured = 1e9;
    for (int i = 0; i < 3; ++i) { // the quickest of three: the machine is shared
        QElapsedTimer timer;
        timer.start();
        view->render();
        measured = std::min(measured, timer.nsecsElapsed() * 1e-9);
    }
    std::printf("estimate %.3f s, measured frame %.3f s\n", estimate, measured);
    EXPECT_LT(estimate, 1.5 * measured);
    EXPECT_GT(estimate, measured / 1.5);
}

// A session saved in a large window is given at start (velmora SESSION):
// the window is shown maximized, and the window manager hands it its
// maximized size only a little later. The session opens once the window has
// settled, finds the view at the size it was saved with, and leaves the
// window maximized (opened at once, it would fit the view to a window that
// had not grown yet and un-maximize it).
void sessionAtStartRestoresStateAndViewSize(WindowMends& test, velmoraMainWindow& window)
{
    const QSize maximized(1400, 1000);
    test.resizeTo(maximized);
    test.open(writePhantom(test.dir, 48, 40, 32));
    const QString session = test.dir.path("view.vsession");
    test.dialogs.queueSaveFileName(session);
    window.panel()->saveSession();
    const QSize viewSize = window.panel()->view()->size();

    velmoraMainWindow started;
    started.showMaximized();
    started.openWhenSettled(session);
    // The window manager's answer to the maximize, a moment after the show.
    // (Through the window system, as a window manager does it: a widget's own
    // resize would end its maximized state.)
    QTimer::singleShot(60, &started, [&started, maximized] {
        started.windowHandle()->setGeometry(QRect(started.windowHandle()->position(), maximized));
    });
    QElapsedTimer waited;
    waited.start();
    while (!started.panel()->isVolumeLoaded() && waited.elapsed() < 20000)
        processEvents(20);
    ASSERT_TRUE(started.panel()->isVolumeLoaded());
    processEvents(100);
    EXPECT_TRUE(started.isMaximized());
    EXPECT_EQ(started.size(), maximized);
    EXPECT_EQ(started.panel()->view()->size(), viewSize);
}

// At QT_SCALE_FACTOR=2 the picture is cast at the screen's device pixels:
// twice the view's logical width and height, not cast at half and scaled
// up. The scale is fixed when the application starts, so the row runs this
// program again with the scale set.
void castAtDevicePixelsUnderScaleTwo(WindowMends& test, velmoraMainWindow& window)
{
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        QString output;
        EXPECT_TRUE(runAgainWith("QT_SCALE_FACTOR", "2",
                                 {"--gtest_filter=*cast_at_device_pixels_under_scale_two"},
                                 &output))
            << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }
    test.resizeTo(QSize(700, 500)); // logical: the 1600 x 1200 screen is 800 x 600
    test.open(writePhantom(test.dir, 48, 40, 32));
    VTKBox* view = window.panel()->view();
    view->render();
    const QSize pixels = view->size() * 2;
    const int* size = view->GetRenderWindow()->GetSize();
    EXPECT_EQ(QSize(size[0], size[1]), pixels);
    int cast[2] = {0, 0};
    view->pipeline().getMapper()->GetLastImageSize(cast);
    EXPECT_EQ(QSize(cast[0], cast[1]), pixels);
}

const Mend Mends[] = {
    {"cast at device pixels under scale two", castAtDevicePixelsUnderScaleTwo},
    {"session at start restores state and view size", sessionAtStartRestoresStateAndViewSize},
    {"smallest window keeps the layout whole", smallestWindowKeepsTheLayoutWhole},
    {"estimate before Render is near a frame", estimateBeforeRenderIsNearAFrame},
};

TEST_P(WindowMends, Holds)
{
    GetParam().check(*this, *window);
}

INSTANTIATE_TEST_SUITE_P(Rows, WindowMends, ::testing::ValuesIn(Mends), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

} // namespace
