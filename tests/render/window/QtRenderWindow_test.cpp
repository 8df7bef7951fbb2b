/*
 * Checks vtkQtRenderWindow, a Qt widget paired with a VTK OpenGL window: GetRenderWindow returns a
 * vtkQtOpenGLRenderWindow whose GetWidget is the widget. ConeScene gives a known picture: a blue
 * background with a flat red cone in the centre. capture reads back the last drawn frame without
 * drawing again, and pixel and pixels pull RGB bytes out of it. Most drawing tests show the window
 * and wait until it is exposed, render, and then compare read-back or screen-grabbed colours and
 * EndEvent counts. Other tests cover construction state, type queries, sizing in both directions,
 * GL state, interactor links, New, printing, debug output, dragging and destruction.
 */
#include "render/window/vtkQtOpenGLRenderWindow.h"
#include "render/window/vtkQtRenderWindow.h"
#include "render/window/vtkQtRenderWindowInteractor.h"

#include "tests/support/TestFixtures.h"
#include "tests/support/VtkRecorders.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkConeSource.h>
#include <vtkImageData.h>
#include <vtkInteractorStyleTrackballCamera.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkRendererCollection.h>
#include <vtkWindowToImageFilter.h>

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <sstream>
#include <vector>

namespace {

using velmora::test::CapturedVtkOutput;
using velmora::test::VtkEventLog;

// A blue background with a red cone in the middle, filling most of the view.
struct ConeScene {
    // Ambient 1 with diffuse 0 makes the cone's colour independent of lighting, so its centre
    // reads as strongly red. ResetCamera runs after the actor is added so that the camera frames
    // the cone.
    explicit ConeScene(vtkQtRenderWindow& window)
    {
        mapper->SetInputConnection(cone->GetOutputPort());
        actor->SetMapper(mapper);
        actor->GetProperty()->SetColor(1.0, 0.0, 0.0);
        actor->GetProperty()->SetAmbient(1.0);
        actor->GetProperty()->SetDiffuse(0.0);
        renderer->AddActor(actor);
        renderer->SetBackground(0.0, 0.0, 1.0);
        window.AddRenderer(renderer);
        renderer->ResetCamera();
    }
    vtkNew<vtkConeSource> cone;
    vtkNew<vtkPolyDataMapper> mapper;
    vtkNew<vtkActor> actor;
    vtkNew<vtkRenderer> renderer;
};

struct Rgb {
    int r, g, b;
};

// The pixels VTK last rendered, read back through the ordinary VTK window
// interface, without rendering again.
vtkSmartPointer<vtkImageData> capture(vtkQtRenderWindow& window)
{
    // ShouldRerenderOff returns the frame already drawn, so a capture never adds an EndEvent.
    // ReadFrontBufferOff reads the back buffer.
    vtkNew<vtkWindowToImageFilter> grab;
    grab->SetInput(window.GetRenderWindow());
    grab->ShouldRerenderOff();
    grab->ReadFrontBufferOff();
    grab->Update();
    return grab->GetOutput();
}

Rgb pixel(vtkImageData* image, int x, int y)
{
    // The image is read as unsigned char with the RGB bytes first at (x, y). Rows follow VTK image
    // order.
    auto* p = static_cast<unsigned char*>(image->GetScalarPointer(x, y, 0));
    return {p[0], p[1], p[2]};
}

std::vector<unsigned char> pixels(vtkImageData* image)
{
    auto* begin = static_cast<unsigned char*>(image->GetScalarPointer());
    // The byte count is points times components. For example, 200 x 160 points with 3 components
    // gives 96000 bytes.
    const vtkIdType count = image->GetNumberOfPoints() * image->GetNumberOfScalarComponents();
    return {begin, begin + count};
}

void showAndExpose(vtkQtRenderWindow& window, int width, int height)
{
    // Resize before show so that the first exposed frame already has the requested size.
    window.resize(width, height);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    velmora::test::processEvents(); // let the first frame reach the screen
}

// Exposes the protected Qt callbacks of the window to the tests.
class OpenWindow : public vtkQtRenderWindow {
public:
    using vtkQtRenderWindow::resizeGL;
    using vtkQtRenderWindow::vtkQtRenderWindow;
};

// The widget is a Qt child of parent, so parent deletes it. Construction sets 8 multisamples, the
// window name and SwapBuffers 1, leaves no interactor, links the VTK window back to the widget,
// and gives VTK the widget's size.
TEST(QtRenderWindow, ConstructionSetsVtkState)
{
    QWidget parent;
    auto* window = new vtkQtRenderWindow(&parent, "view");
    vtkQtOpenGLRenderWindow* vtk = window->GetRenderWindow();
    ASSERT_NE(vtk, nullptr);
    EXPECT_EQ(window->parentWidget(), &parent);
    EXPECT_EQ(window->objectName(), QString("view"));
    EXPECT_EQ(vtk->GetMultiSamples(), 8);
    EXPECT_STREQ(vtk->GetWindowName(), "Visualization Toolkit - Qt+OpenGL");
    // VTK 9's "swap" publishes the frame to the buffer Qt shows; the
    // hardware swap is Qt's (checked once the context exists, below).
    EXPECT_EQ(vtk->GetSwapBuffers(), 1);
    EXPECT_EQ(vtk->GetInteractor(), nullptr);
    EXPECT_EQ(window->GetInteractor(), nullptr);
    EXPECT_EQ(vtk->GetWidget(), window);
    EXPECT_EQ(window->GetSize()[0], window->width());
    EXPECT_EQ(window->GetSize()[1], window->height());
}

// Default widget settings: wheel focus, a 50 x 50 hint and minimum hint, minimum-expanding in both
// directions, and no object name.
TEST(QtRenderWindow, WidgetSettings)
{
    vtkQtRenderWindow window;
    EXPECT_EQ(window.focusPolicy(), Qt::WheelFocus);
    EXPECT_EQ(window.sizeHint(), QSize(50, 50));
    EXPECT_EQ(window.minimumSizeHint(), QSize(50, 50));
    EXPECT_EQ(window.sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);
    EXPECT_EQ(window.sizePolicy().verticalPolicy(), QSizePolicy::MinimumExpanding);
    EXPECT_TRUE(window.objectName().isEmpty());
}

TEST(QtRenderWindow, ClassNameAndTypeQueries)
{
    vtkQtRenderWindow window;
    ConeScene scene(window);
    EXPECT_STREQ(window.GetClassName(), "vtkQtRenderWindow");
    // Renderers see the same VTK object, with the same answers.
    vtkRenderWindow* seenByRenderer = scene.renderer->GetRenderWindow();
    // A renderer sees the same VTK object as GetRenderWindow, and it reports the class name
    // vtkQtRenderWindow.
    EXPECT_EQ(seenByRenderer, window.GetRenderWindow());
    EXPECT_STREQ(seenByRenderer->GetClassName(), "vtkQtRenderWindow");

    struct Case {
        const char* type;
        bool expected;
    };
    const Case cases[] = {
        {"vtkQtRenderWindow", true},
        {"vtkGenericOpenGLRenderWindow", true},
        {"vtkOpenGLRenderWindow", true},
        {"vtkRenderWindow", true},
        {"vtkWindow", true},
        {"vtkObject", true},
        {"vtkObjectBase", true},
        {"vtkWin32OpenGLRenderWindow", false},
        {"vtkXOpenGLRenderWindow", false},
        {"vtkRenderWindowInteractor", false},
        {"vtkQtRenderWindowInteractor", false},
        {"", false},
    };
    // The widget and the VTK object give the same IsA answer for every row. Platform window
    // classes, interactor classes and the empty string are rejected.
    for (const Case& c : cases) {
        EXPECT_EQ(window.IsA(c.type) != 0, c.expected) << c.type;
        EXPECT_EQ(seenByRenderer->IsA(c.type) != 0, c.expected) << c.type;
    }
    // Down-casting the renderer's window to either OpenGL type returns the same pointer, and a
    // renderer down-casts to nullptr.
    EXPECT_EQ(vtkOpenGLRenderWindow::SafeDownCast(seenByRenderer), window.GetRenderWindow());
    EXPECT_EQ(vtkQtOpenGLRenderWindow::SafeDownCast(seenByRenderer), window.GetRenderWindow());
    vtkNew<vtkRenderer> notAWindow;
    EXPECT_EQ(vtkQtOpenGLRenderWindow::SafeDownCast(notAWindow), nullptr);
}

TEST(QtRenderWindow, RenderPaintsTheRenderersThroughQt)
{
    vtkQtRenderWindow window;
    ConeScene scene(window);
    showAndExpose(window, 160, 120);
    VtkEventLog log(window.GetRenderWindow(), vtkCommand::EndEvent);

    // One Render is one EndEvent, drawn before the call returns. The frame has the widget's 160 x
    // 120 size, a pure blue corner at (2, 2), and a centre at (80, 60) with red above 200 and blue
    // below 50.
    window.Render();

    EXPECT_EQ(log.count(vtkCommand::EndEvent), 1u)
        << "one Render() is one VTK frame, drawn before it returns";
    vtkSmartPointer<vtkImageData> image = capture(window);
    int* dims = image->GetDimensions();
    EXPECT_EQ(dims[0], 160);
    EXPECT_EQ(dims[1], 120);
    const Rgb corner = pixel(image, 2, 2);
    EXPECT_EQ(corner.r, 0);
    EXPECT_EQ(corner.g, 0);
    EXPECT_EQ(corner.b, 255);
    const Rgb centre = pixel(image, 80, 60);
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.b, 50);

    // The VTK half asks for the frame the same way.
    window.GetRenderWindow()->Render();
    EXPECT_EQ(log.count(vtkCommand::EndEvent), 2u);
    // So does a renderer's window. A Qt repaint shows the last frame again.
    scene.renderer->GetRenderWindow()->Render();
    EXPECT_EQ(log.count(vtkCommand::EndEvent), 3u);
    window.repaint();
    EXPECT_EQ(log.count(vtkCommand::EndEvent), 3u);
}

TEST(QtRenderWindow, QtShowsTheFrameVtkRendered)
{
    vtkQtRenderWindow window;
    ConeScene scene(window);
    showAndExpose(window, 120, 100);
    scene.renderer->SetBackground(0.0, 1.0, 0.0);
    // Green replaces blue before this render. The screen grab then shows whether the new frame
    // reached what is displayed, and not only the GL buffer.
    window.Render();
    velmora::test::processEvents();
    // What the X server shows, after Qt composed the window.
    const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
    ASSERT_EQ(shown.size(), QSize(120, 100));
    EXPECT_EQ(QColor(shown.pixel(2, 2)), QColor(0, 255, 0));
    const QColor centre(shown.pixel(60, 50));
    EXPECT_GT(centre.red(), 200);
    EXPECT_LT(centre.green(), 50);
}

// For frames drawn while the mouse moves: drawn at once, shown by the
// window's next paint (with whatever else changed) instead of a paint of
// their own.
TEST(QtRenderWindow, RenderShownLaterDrawsNowAndTheNextPaintShowsIt)
{
    vtkQtRenderWindow window;
    ConeScene scene(window);
    showAndExpose(window, 120, 100);
    VtkEventLog log(window.GetRenderWindow(), vtkCommand::EndEvent);
    // Grabs the pixel at (2, 2) in Qt's top-down screen coordinates.
    auto shownCorner = [&window] {
        return QColor(window.screen()->grabWindow(window.winId()).toImage().pixel(2, 2));
    };
    // The baseline is the blue frame drawn when the window was first shown.
    ASSERT_EQ(shownCorner(), QColor(0, 0, 255));

    scene.renderer->SetBackground(0.0, 1.0, 0.0);
    window.RenderShownLater();
    EXPECT_EQ(log.count(vtkCommand::EndEvent), 1u) << "the frame is drawn before it returns";
    const Rgb drawn = pixel(capture(window), 2, 2);
    EXPECT_EQ(drawn.g, 255);
    EXPECT_EQ(drawn.b, 0);
    // Right after RenderShownLater, the buffer is green but the screen is still blue. After
    // processing events, the screen shows green with still only one EndEvent.
    EXPECT_EQ(shownCorner(), QColor(0, 0, 255)) << "not painted on its own";

    velmora::test::processEvents();
    EXPECT_EQ(shownCorner(), QColor(0, 255, 0));
    EXPECT_EQ(log.count(vtkCommand::EndEvent), 1u) << "the paint draws no second frame";
}

TEST(QtRenderWindow, FrontBufferCaptureHoldsTheFrame)
{
    // The front buffer is the frame published for Qt to show.
    vtkQtRenderWindow window;
    ConeScene scene(window);
    showAndExpose(window, 90, 70);
    scene.renderer->SetBackground(1.0, 1.0, 0.0);
    window.Render();
    vtkNew<vtkWindowToImageFilter> front;
    front->SetInput(window.GetRenderWindow());
    front->ShouldRerenderOff();
    // ReadFrontBufferOn reads the published frame. It must hold the yellow background at (1, 1)
    // and red at the centre (45, 35).
    front->ReadFrontBufferOn();
    front->Update();
    const Rgb corner = pixel(front->GetOutput(), 1, 1);
    EXPECT_EQ(corner.r, 255);
    EXPECT_EQ(corner.g, 255);
    EXPECT_EQ(corner.b, 0);
    const Rgb centre = pixel(front->GetOutput(), 45, 35);
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.g, 50);
}

TEST(QtRenderWindow, RenderDrawsAWindowThatIsNotOnScreen)
{
    // The window is never shown. SetSize then Render must still draw a 64 x 48 frame with a green
    // corner and a red centre at (32, 24).
    vtkQtRenderWindow window;
    ConeScene scene(window);
    scene.renderer->SetBackground(0.0, 1.0, 0.0);
    window.SetSize(64, 48);
    window.Render();
    vtkSmartPointer<vtkImageData> image = capture(window);
    EXPECT_EQ(image->GetDimensions()[0], 64);
    EXPECT_EQ(image->GetDimensions()[1], 48);
    const Rgb corner = pixel(image, 1, 1);
    EXPECT_EQ(corner.g, 255);
    EXPECT_EQ(corner.r, 0);
    EXPECT_GT(pixel(image, 32, 24).r, 200);
}

TEST(QtRenderWindow, AWindowRenderedBeforeItIsShownShowsLaterFrames)
{
    QWidget top;
    auto* window = new vtkQtRenderWindow(&top);
    window->setGeometry(0, 0, 80, 60);
    ConeScene scene(*window);
    // The first Render happens while top is hidden. A later Render after showing must still reach
    // the screen, which the grab of top at (1, 1) and (40, 30) checks, since the view sits at
    // top's origin.
    window->Render(); // off screen: the context exists before any window is shown
    top.resize(80, 60);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    velmora::test::processEvents();
    scene.renderer->SetBackground(0.0, 1.0, 0.0);
    window->Render();
    EXPECT_EQ(pixel(capture(*window), 1, 1).g, 255);
    velmora::test::processEvents();
    // What the X server shows, after Qt composed the window.
    const QImage screen = top.screen()->grabWindow(top.winId()).toImage();
    ASSERT_FALSE(screen.isNull());
    EXPECT_EQ(QColor(screen.pixel(1, 1)), QColor(0, 255, 0));
    EXPECT_GT(QColor(screen.pixel(40, 30)).red(), 200);
}

TEST(QtRenderWindow, SetSizeResizesWidgetAndVtkWindow)
{
    vtkQtRenderWindow window;
    // SetSize, in both its forms, resizes the Qt widget and the VTK size together.
    window.SetSize(120, 80);
    EXPECT_EQ(window.size(), QSize(120, 80));
    EXPECT_EQ(window.GetSize()[0], 120);
    EXPECT_EQ(window.GetSize()[1], 80);

    int size[2] = {90, 70};
    window.SetSize(size);
    EXPECT_EQ(window.size(), QSize(90, 70));
    EXPECT_EQ(window.GetSize()[1], 70);

    // The VTK half resizes the widget as well: Qt's size is VTK's size.
    window.GetRenderWindow()->SetSize(100, 60);
    EXPECT_EQ(window.size(), QSize(100, 60));
    EXPECT_EQ(window.GetSize()[0], 100);
}

TEST(QtRenderWindow, SetSizeTakesWhatQtAccepts)
{
    vtkQtRenderWindow window;
    // With a minimum of 20 x 10 and a maximum of 500 x 400, Qt clamps each request and VTK reports
    // the clamped size: -5 becomes 20, 5 x 5 becomes 20 x 10, 900 becomes 500 and 4000 becomes
    // 400.
    window.setMaximumSize(500, 400);
    window.setMinimumSize(20, 10);
    struct Case {
        int width, height;
        QSize accepted;
    };
    const Case cases[] = {
        {-5, 30, {20, 30}},
        {5, 5, {20, 10}},
        {900, 50, {500, 50}},
        {60, 4000, {60, 400}},
    };
    for (const Case& c : cases) {
        window.SetSize(c.width, c.height);
        EXPECT_EQ(window.size(), c.accepted) << c.width << " x " << c.height;
        EXPECT_EQ(window.GetSize()[0], c.accepted.width()) << c.width << " x " << c.height;
        EXPECT_EQ(window.GetSize()[1], c.accepted.height()) << c.width << " x " << c.height;
    }
}

TEST(QtRenderWindow, RenderOfAnEmptyWindowDrawsNothingAndKeepsGoing)
{
    vtkQtRenderWindow window;
    ConeScene scene(window);
    showAndExpose(window, 50, 50);
    VtkEventLog log(window.GetRenderWindow(), vtkCommand::EndEvent);
    // At 0 x 0, Render draws no frame, so there is no EndEvent even after events are processed.
    // After resizing to 40 x 30, rendering works again at width 40.
    window.SetSize(0, 0);
    window.Render();
    velmora::test::processEvents();
    EXPECT_EQ(log.count(vtkCommand::EndEvent), 0u);
    window.SetSize(40, 30);
    log.clear();
    window.Render();
    EXPECT_EQ(log.count(vtkCommand::EndEvent), 1u);
    EXPECT_EQ(capture(window)->GetDimensions()[0], 40);
}

TEST(QtRenderWindow, WidgetResizeOnScreenBecomesVtkSize)
{
    vtkQtRenderWindow window;
    showAndExpose(window, 140, 100);
    EXPECT_EQ(window.GetSize()[0], 140);
    EXPECT_EQ(window.GetSize()[1], 100);
    // A widget resize on screen reaches the VTK size once events have been processed.
    window.resize(170, 90);
    velmora::test::processEvents();
    EXPECT_EQ(window.GetSize()[0], 170);
    EXPECT_EQ(window.GetSize()[1], 90);
}

TEST(QtRenderWindow, ResizeGLToTheCurrentSizeDoesNotMarkModified)
{
    // OpenWindow makes resizeGL callable. Calling it with the current 80 x 60 leaves the MTime
    // unchanged, while 81 x 60 raises it and updates the VTK size.
    OpenWindow window;
    window.SetSize(80, 60);
    vtkQtOpenGLRenderWindow* vtk = window.GetRenderWindow();
    const vtkMTimeType before = vtk->GetMTime();
    window.resizeGL(80, 60);
    EXPECT_EQ(vtk->GetMTime(), before);

    window.resizeGL(81, 60);
    EXPECT_GT(vtk->GetMTime(), before);
    EXPECT_EQ(vtk->GetSize()[0], 81);
    EXPECT_EQ(vtk->GetSize()[1], 60);
}

TEST(QtRenderWindow, InitializeGLSetsStateAndMapsTheWindow)
{
    vtkQtRenderWindow window;
    // The VTK window is unmapped until the widget has been shown and rendered. After that it is
    // mapped and uses NoBlit.
    EXPECT_FALSE(window.GetRenderWindow()->GetMapped());
    ConeScene scene(window);
    showAndExpose(window, 80, 80);
    window.Render();
    EXPECT_TRUE(window.GetRenderWindow()->GetMapped());
    EXPECT_EQ(window.GetRenderWindow()->GetFrameBlitMode(), vtkOpenGLRenderWindow::NoBlit)
        << "VTK must leave the swap to Qt";

    window.MakeCurrent();
    // The GL queries below must read this widget's context, so the test stops if another context
    // is current.
    ASSERT_EQ(QOpenGLContext::currentContext(), window.context());
    QOpenGLFunctions* gl = window.context()->functions();
    GLint depthFunction = 0;
    GLint blendSource = 0;
    GLint blendDestination = 0;
    gl->glGetIntegerv(GL_DEPTH_FUNC, &depthFunction);
    gl->glGetIntegerv(GL_BLEND_SRC_RGB, &blendSource);
    gl->glGetIntegerv(GL_BLEND_DST_RGB, &blendDestination);
    // The GL state after initialization: depth test enabled with GL_LEQUAL, and blending enabled
    // with GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA.
    EXPECT_EQ(depthFunction, GL_LEQUAL);
    EXPECT_TRUE(gl->glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(gl->glIsEnabled(GL_BLEND));
    EXPECT_EQ(blendSource, GL_SRC_ALPHA);
    EXPECT_EQ(blendDestination, GL_ONE_MINUS_SRC_ALPHA);
    // Releases the context made current above.
    window.doneCurrent();
}

TEST(QtRenderWindow, FocusChangesDoNotRepaint)
{
    vtkQtRenderWindow window;
    ConeScene scene(window);
    showAndExpose(window, 80, 80);
    window.Render();
    velmora::test::processEvents();
    // The log starts after the initial frame has been shown, so any EndEvent it sees comes from
    // the focus events.
    VtkEventLog log(window.GetRenderWindow(), vtkCommand::EndEvent);
    QFocusEvent in(QEvent::FocusIn);
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(&window, &in);
    QCoreApplication::sendEvent(&window, &out);
    velmora::test::processEvents();
    EXPECT_EQ(log.count(vtkCommand::EndEvent), 0u);
}

TEST(QtRenderWindow, MakeRenderWindowInteractorAttachesBothWays)
{
    vtkQtRenderWindow window;
    window.SetSize(70, 40);
    // The made interactor is a vtkQtRenderWindowInteractor, linked both ways to the widget and the
    // VTK window, and it takes the window's 70 x 40 size.
    vtkRenderWindowInteractor* made = window.MakeRenderWindowInteractor();
    auto* interactor = vtkQtRenderWindowInteractor::SafeDownCast(made);
    ASSERT_NE(interactor, nullptr);
    EXPECT_EQ(window.GetInteractor(), interactor);
    EXPECT_EQ(window.GetRenderWindow()->GetInteractor(), made);
    EXPECT_EQ(made->GetRenderWindow(), window.GetRenderWindow());
    EXPECT_EQ(interactor->GetQtRenderWindow(), &window);
    EXPECT_EQ(made->GetSize()[0], 70);
    EXPECT_EQ(made->GetSize()[1], 40);

    // Passing nullptr clears the interactor on both the widget and the VTK side.
    window.SetInteractor(nullptr);
    EXPECT_EQ(window.GetInteractor(), nullptr);
    EXPECT_EQ(window.GetRenderWindow()->GetInteractor(), nullptr);
}

TEST(QtRenderWindow, SetInteractorLinksAnInteractorMadeElsewhere)
{
    vtkQtRenderWindow window;
    vtkNew<vtkQtRenderWindowInteractor> interactor;
    // An interactor made elsewhere is linked to both the widget and the VTK window.
    window.SetInteractor(interactor);
    EXPECT_EQ(window.GetInteractor(), interactor.Get());
    EXPECT_EQ(interactor->GetQtRenderWindow(), &window);
    EXPECT_EQ(interactor->GetRenderWindow(), window.GetRenderWindow());

    // An interactor of another kind set through VTK gets no Qt events.
    vtkNew<vtkRenderWindowInteractor> plain;
    window.GetRenderWindow()->SetInteractor(plain);
    // The widget's GetInteractor reports only a Qt interactor, so after a plain one is set through
    // VTK it returns nullptr.
    EXPECT_EQ(window.GetInteractor(), nullptr);
}

TEST(QtRenderWindow, NewMakesAShownTopLevelWindow)
{
    // New returns a visible top-level widget with no parent.
    std::unique_ptr<vtkQtRenderWindow> window(vtkQtRenderWindow::New());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->parentWidget(), nullptr);
}

// Runs only in the child process started by the test below, which has no
// QApplication.
TEST(QtRenderWindowWithoutApplication, DISABLED_ChildOfNewCreatesTheApplication)
{
    // Precondition: no Qt application exists yet. New must create a QApplication, show the window,
    // and draw a frame whose corner is fully blue.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    std::unique_ptr<vtkQtRenderWindow> window(vtkQtRenderWindow::New());
    ASSERT_NE(window, nullptr);
    EXPECT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
    EXPECT_TRUE(window->isVisible());
    ConeScene scene(*window);
    window->Render();
    EXPECT_EQ(pixel(capture(*window), 1, 1).b, 255);
}

TEST(QtRenderWindowWithoutApplication, NewCreatesTheApplication)
{
    QString output;
    // Reruns the test binary with the variable set, and with flags that select only the disabled
    // child test. The run passes only if the child succeeds and its output reports one passed
    // test.
    EXPECT_TRUE(
        velmora::test::runAgainWith("VELMORA_TEST_NO_APPLICATION", "1",
                                    {"--gtest_also_run_disabled_tests",
                                     "--gtest_filter=QtRenderWindowWithoutApplication.DISABLED_"
                                     "ChildOfNewCreatesTheApplication"},
                                    &output))
        << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

TEST(QtRenderWindow, PrintSelfEndsWithMultiSamples)
{
    vtkQtRenderWindow window;
    std::ostringstream printed;
    // The printed state must end with the MultiSamples line and include the window name.
    window.PrintSelf(printed, vtkIndent());
    const std::string text = printed.str();
    const std::string last = "MultiSamples: 8\n";
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
    EXPECT_NE(text.find("Window Name: Visualization Toolkit - Qt+OpenGL"), std::string::npos);
}

TEST(QtRenderWindow, DebugLinesOnlyWithTheDebugFlag)
{
    vtkQtRenderWindow window;
    ConeScene scene(window);
    showAndExpose(window, 60, 60);
    {
        // Rendering without the debug flag prints no paintGL line.
        CapturedVtkOutput output;
        window.Render();
        EXPECT_EQ(output.text().find("paintGL()"), std::string::npos);
    }
    CapturedVtkOutput output;
    window.SetDebug(true);
    window.Render();
    velmora::test::processEvents(); // the paint may wait for the next screen refresh
    // Debug is switched off before the text is matched, so later calls add no lines.
    window.SetDebug(false);
    // VTK's shape: where, then class, address and message, then a blank line.
    const std::regex shape("Debug: In [^\\n]*vtkQtRenderWindow\\.cpp, line [0-9]+\\n"
                           "vtkQtRenderWindow \\(0x[0-9a-f]+\\): paintGL\\(\\)\\n\\n");
    EXPECT_TRUE(std::regex_search(output.text(), shape)) << output.text();
}

TEST(QtRenderWindow, DebugLinesOfInitializationAndResize)
{
    CapturedVtkOutput output;
    vtkQtRenderWindow window;
    // Debug is set before the first show, so the initialization lines are printed. The resize to
    // 61 x 60 produces the SetSize line.
    window.SetDebug(true);
    showAndExpose(window, 60, 60);
    window.SetSize(61, 60);
    for (const char* line :
         {"): InitializeGL\n", "): glMatrixMode ModelView\n", "): zbuffer enabled\n",
          "): texture stuff\n", "): blend func stuff\n", "): SetSize\n"}) {
        EXPECT_NE(output.text().find(line), std::string::npos) << line;
    }
}

// Grabs the view, drags across it with each button, presses keys and grabs again.
class DragOnCone : public ::testing::Test {
protected:
    // Each test starts from a shown 200 x 160 cone frame, with its pixels and the camera's MTime
    // recorded.
    void SetUp() override
    {
        scene = std::make_unique<ConeScene>(window);
        showAndExpose(window, 200, 160);
        window.Render();
        before = pixels(capture(window));
        cameraBefore = scene->renderer->GetActiveCamera()->GetMTime();
    }

    void dragAndType()
    {
        // For each button: a press at the centre (100, 80), a move to (160, 40) with the button
        // held, and a release there. Then keys r and w are pressed, events are processed, and a
        // fresh frame is rendered so the capture reflects the result.
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
            QTest::mousePress(&window, button, Qt::NoModifier, QPoint(100, 80));
            QMouseEvent move(QEvent::MouseMove, QPointF(160, 40), button, button, Qt::NoModifier);
            QCoreApplication::sendEvent(&window, &move);
            QTest::mouseRelease(&window, button, Qt::NoModifier, QPoint(160, 40));
        }
        QTest::keyClick(&window, Qt::Key_R);
        QTest::keyClick(&window, Qt::Key_W);
        velmora::test::processEvents();
        window.Render();
    }

    vtkQtRenderWindow window;
    std::unique_ptr<ConeScene> scene;
    std::vector<unsigned char> before;
    vtkMTimeType cameraBefore = 0;
};

TEST_F(DragOnCone, WithoutAnInteractorNothingChanges)
{
    dragAndType();
    // Without an interactor, neither the camera's MTime nor any pixel changes.
    EXPECT_EQ(scene->renderer->GetActiveCamera()->GetMTime(), cameraBefore);
    EXPECT_TRUE(pixels(capture(window)) == before) << "a drag or a key changed the view";
}

TEST_F(DragOnCone, WithAnInteractorAndCameraStyleTheViewTurns)
{
    // The same drag does change the view once an interactor is attached:
    // the test above can see a change.
    vtkRenderWindowInteractor* interactor = window.MakeRenderWindowInteractor();
    vtkNew<vtkInteractorStyleTrackballCamera> style;
    interactor->SetInteractorStyle(style);
    // The interactor is initialized before the drag so that the trackball style acts on it.
    interactor->Initialize();
    dragAndType();
    EXPECT_FALSE(pixels(capture(window)) == before);
}

TEST(QtRenderWindow, DestructionDetachesRenderersAndTheVtkWindow)
{
    auto window = std::make_unique<vtkQtRenderWindow>();
    ConeScene scene(*window);
    showAndExpose(*window, 60, 60);
    window->Render();
    vtkSmartPointer<vtkQtOpenGLRenderWindow> vtk = window->GetRenderWindow();
    // Destroying the widget detaches its renderers and clears the VTK window's widget pointer. The
    // smart pointer keeps the VTK object alive afterwards.
    window.reset();
    EXPECT_EQ(scene.renderer->GetRenderWindow(), nullptr);
    EXPECT_EQ(vtk->GetWidget(), nullptr);
    // With its widget gone the VTK half has nothing to draw into; asking must be harmless.
    vtk->Render();
    // Even without a widget, SetSize still records the size, which reads back as 30.
    vtk->SetSize(30, 30);
    EXPECT_EQ(vtk->GetSize()[0], 30);
}

} // namespace
