#include "render/window/vtkQtRenderWindow.h"

#include "render/window/vtkQtOpenGLRenderWindow.h"
#include "render/window/vtkQtRenderWindowInteractor.h"

#include <QApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLFunctions_1_1>
#include <QResizeEvent>
#include <QSurfaceFormat>
#include <vtkRenderer.h>
#include <vtkRendererCollection.h>
#include <vtkSmartPointer.h>

#include <sstream>

// VTK's own debug macro compiles to nothing in release builds, but these
// lines are wanted whenever the window's debug flag is on. Same text, same
// output path (observers, then VTK's output window).
#define vtkQtWindowDebug(window, x)                                                                \
    do {                                                                                           \
        vtkObject* object_ = (window);                                                             \
        if (object_ && object_->GetDebug() && vtkObject::GetGlobalWarningDisplay()) {              \
            std::ostringstream message_;                                                           \
            message_ << object_->GetClassName() << " (" << object_ << "): " << x;                  \
            vtkOutputWindowDisplayDebugText(__FILE__, __LINE__, message_.str().c_str(), object_);  \
        }                                                                                          \
    } while (false)

namespace {

const char* const WindowName = "Visualization Toolkit - Qt+OpenGL";
constexpr int HintSize = 50;

// The fixed-function entry points exist only in compatibility contexts; VTK's
// default format is a core profile, where those settings have no meaning.
QOpenGLFunctions_1_1* legacyFunctions(QOpenGLContext* context)
{
    if (!context || context->isOpenGLES()
        || context->format().profile() == QSurfaceFormat::CoreProfile) {
        return nullptr;
    }
    auto* functions = context->versionFunctions<QOpenGLFunctions_1_1>();
    return functions && functions->initializeOpenGLFunctions() ? functions : nullptr;
}

// Input reaches an interactor only when one is attached; otherwise it is
// accepted and dropped, so that it changes nothing.
template <typename Event>
void forwardTo(vtkQtRenderWindowInteractor* interactor,
               void (vtkQtRenderWindowInteractor::*handler)(Event*), Event* event)
{
    if (interactor) {
        (interactor->*handler)(event);
    }
}

} // namespace

vtkQtRenderWindow::vtkQtRenderWindow(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QVTKOpenGLNativeWidget(vtkSmartPointer<vtkQtOpenGLRenderWindow>::New().Get(), parent, flags),
      Window(vtkQtOpenGLRenderWindow::SafeDownCast(RenderWindow))
{
    if (name) {
        setObjectName(QString::fromUtf8(name));
    }
    setFocusPolicy(Qt::WheelFocus);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    setMouseTracking(false);

    Window->SetMultiSamples(8);
    Window->SetWindowName(WindowName);
    // Qt swaps: VTK never touches the widget's buffers (the adapter sets
    // VTK's frame blit mode to NoBlit). VTK's own "swap" flag must stay on,
    // though: in VTK 9 it copies each finished frame into the frame buffer
    // that Qt shows and that front-buffer captures read; off, the view stays black.
    Window->SetSwapBuffers(1);
    // QVTKOpenGLNativeWidget installed its own interactor with a camera style;
    // this window has none until one is set explicitly.
    Window->SetInteractor(nullptr);
    const QSize pixels = devicePixels(size());
    Window->SetSizeNow(pixels.width(), pixels.height());
    Window->SetWidget(this);
}

vtkQtRenderWindow::~vtkQtRenderWindow()
{
    // The base classes below still run VTK code; it must not call back here.
    Window->SetWidget(nullptr);
    makeCurrent();
    if (QOpenGLFunctions_1_1* legacy = legacyFunctions(context())) {
        for (int light = 0; light < 8; ++light) {
            legacy->glDisable(GL_LIGHT0 + light);
        }
    }
    detachRenderers();
    if (context()) {
        context()->functions()->glFinish();
    }
}

void vtkQtRenderWindow::detachRenderers()
{
    vtkRendererCollection* renderers = Window->GetRenderers();
    vtkCollectionSimpleIterator it;
    renderers->InitTraversal(it);
    while (vtkRenderer* renderer = renderers->GetNextRenderer(it)) {
        renderer->SetRenderWindow(nullptr);
    }
}

vtkQtRenderWindow* vtkQtRenderWindow::New()
{
    if (!QCoreApplication::instance()) {
        // Qt needs an argument vector that outlives the application and
        // names the program; the application lives until the process ends.
        static int argc = 1;
        static char program[] = "velmora";
        static char* argv[] = {program, nullptr};
        QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
        new QApplication(argc, argv);
    } else if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        vtkGenericWarningMacro(
            << "vtkQtRenderWindow needs a QApplication, not a console application");
        return nullptr;
    }
    auto* window = new vtkQtRenderWindow();
    window->show();
    return window;
}

vtkQtOpenGLRenderWindow* vtkQtRenderWindow::GetRenderWindow() const
{
    return Window;
}

void vtkQtRenderWindow::Render()
{
    updateGL();
}

void vtkQtRenderWindow::updateGL()
{
    if (drawFrame() && isVisible()) {
        // Show it. Qt paints at once unless the window was composed less than
        // a screen refresh ago (or is not exposed yet); then it paints on the
        // next turn of the event loop. The new frame is in VTK's frame buffer
        // already.
        repaint();
    }
}

void vtkQtRenderWindow::RenderShownLater()
{
    if (drawFrame() && isVisible()) {
        update();
    }
}

bool vtkQtRenderWindow::drawFrame()
{
    if (Drawing || width() <= 0 || height() <= 0) {
        return false; // the frame being drawn is the one asked for, or nothing to draw
    }
    const unsigned long framesBefore = Window->GetFrameCount();
    if (!context()) {
        // Never shown: create the context (Qt does so on the first resize,
        // which also draws a first frame off screen).
        QResizeEvent resize(size(), size());
        QCoreApplication::sendEvent(this, &resize);
    }
    if (context() && Window->GetFrameCount() == framesBefore) {
        Drawing = true;
        Window->RenderNow();
        Drawing = false;
    }
    return true;
}

void vtkQtRenderWindow::MakeCurrent()
{
    makeCurrent();
}

void vtkQtRenderWindow::AddRenderer(vtkRenderer* renderer)
{
    Window->AddRenderer(renderer);
}

void vtkQtRenderWindow::RemoveRenderer(vtkRenderer* renderer)
{
    Window->RemoveRenderer(renderer);
}

vtkRendererCollection* vtkQtRenderWindow::GetRenderers() const
{
    return Window->GetRenderers();
}

QSize vtkQtRenderWindow::devicePixels(const QSize& logical) const
{
    const qreal ratio = devicePixelRatioF();
    return QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio));
}

void vtkQtRenderWindow::SetSize(int width, int height)
{
    // VTK gets the size Qt will really take (no negative sizes, the widget's
    // minimum and maximum respected), so that the two never differ. VTK
    // counts device pixels, Qt logical ones.
    const qreal ratio = devicePixelRatioF();
    const QSize accepted = QSize(qRound(width / ratio), qRound(height / ratio))
                               .expandedTo(minimumSize())
                               .boundedTo(maximumSize())
                               .expandedTo({0, 0});
    resizeGL(accepted.width(), accepted.height());
    resize(accepted);
}

void vtkQtRenderWindow::SetSize(int size[2])
{
    SetSize(size[0], size[1]);
}

int* vtkQtRenderWindow::GetSize() const
{
    return Window->GetSize();
}

vtkRenderWindowInteractor* vtkQtRenderWindow::MakeRenderWindowInteractor()
{
    vtkSmartPointer<vtkQtRenderWindowInteractor> interactor =
        vtkSmartPointer<vtkQtRenderWindowInteractor>::New();
    interactor->SetRenderWindow(this);
    return interactor; // the VTK window holds the reference now
}

void vtkQtRenderWindow::SetInteractor(vtkQtRenderWindowInteractor* interactor)
{
    Window->SetInteractor(interactor);
    if (interactor && interactor->GetQtRenderWindow() != this) {
        interactor->SetRenderWindow(this);
    }
}

vtkQtRenderWindowInteractor* vtkQtRenderWindow::GetInteractor() const
{
    // Read from the VTK window, which holds the reference: never dangling,
    // and an interactor of another kind set through VTK gets no Qt events.
    return vtkQtRenderWindowInteractor::SafeDownCast(Window->GetInteractor());
}

const char* vtkQtRenderWindow::GetClassName() const
{
    return Window->GetClassName();
}

vtkTypeBool vtkQtRenderWindow::IsA(const char* type) const
{
    return Window->IsA(type);
}

void vtkQtRenderWindow::PrintSelf(std::ostream& os, vtkIndent indent) const
{
    Window->PrintSelf(os, indent);
}

void vtkQtRenderWindow::SetDebug(bool debug)
{
    Window->SetDebug(debug);
}

bool vtkQtRenderWindow::GetDebug() const
{
    return Window->GetDebug();
}

QSize vtkQtRenderWindow::sizeHint() const
{
    return QSize(HintSize, HintSize);
}

QSize vtkQtRenderWindow::minimumSizeHint() const
{
    return QSize(HintSize, HintSize);
}

bool vtkQtRenderWindow::event(QEvent* event)
{
    // Skip QVTKOpenGLNativeWidget::event, which hands every event to VTK's
    // own Qt adapter: events reach an interactor only through the handlers below.
    return QOpenGLWidget::event(event);
}

void vtkQtRenderWindow::initializeGL()
{
    vtkQtWindowDebug(Window, "InitializeGL");
    QVTKOpenGLNativeWidget::initializeGL(); // VTK now draws with this context
    setInitialGLState();
    const QSize pixels = devicePixels(size());
    Window->SetSizeNow(pixels.width(), pixels.height());
    Window->SetMapped(1);
}

void vtkQtRenderWindow::setInitialGLState()
{
    QOpenGLFunctions* gl = context()->functions();
    QOpenGLFunctions_1_1* legacy = legacyFunctions(context());
    if (legacy) {
        legacy->glMatrixMode(GL_MODELVIEW);
    }
    vtkQtWindowDebug(Window, "glMatrixMode ModelView");
    gl->glDepthFunc(GL_LEQUAL);
    gl->glEnable(GL_DEPTH_TEST);
    vtkQtWindowDebug(Window, "zbuffer enabled");
    if (legacy) {
        legacy->glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    vtkQtWindowDebug(Window, "texture stuff");
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glEnable(GL_BLEND);
    vtkQtWindowDebug(Window, "blend func stuff");
    if (legacy) {
        legacy->glEnable(GL_NORMALIZE);
        legacy->glAlphaFunc(GL_GREATER, 0.0f); // alpha testing itself stays off
    }
}

void vtkQtRenderWindow::resizeGL(int width, int height)
{
    vtkQtWindowDebug(Window, "SetSize");
    const QSize pixels = devicePixels(QSize(width, height));
    const int* current = Window->GetSize();
    if (current[0] == pixels.width() && current[1] == pixels.height()) {
        return;
    }
    Window->SetSizeNow(pixels.width(), pixels.height());
}

void vtkQtRenderWindow::paintGL()
{
    vtkQtWindowDebug(Window, "paintGL()");
    // Hands VTK's last frame to Qt; renders first when the size or the
    // context changed since.
    Drawing = true;
    QVTKOpenGLNativeWidget::paintGL();
    Drawing = false;
}

void vtkQtRenderWindow::mousePressEvent(QMouseEvent* event)
{
    forwardTo(GetInteractor(), &vtkQtRenderWindowInteractor::mousePressEvent, event);
}

void vtkQtRenderWindow::mouseReleaseEvent(QMouseEvent* event)
{
    forwardTo(GetInteractor(), &vtkQtRenderWindowInteractor::mouseReleaseEvent, event);
}

void vtkQtRenderWindow::mouseMoveEvent(QMouseEvent* event)
{
    forwardTo(GetInteractor(), &vtkQtRenderWindowInteractor::mouseMoveEvent, event);
}

void vtkQtRenderWindow::keyPressEvent(QKeyEvent* event)
{
    forwardTo(GetInteractor(), &vtkQtRenderWindowInteractor::keyPressEvent, event);
}

void vtkQtRenderWindow::focusInEvent(QFocusEvent*)
{
    // No repaint on focus changes: a frame may take long to cast.
}

void vtkQtRenderWindow::focusOutEvent(QFocusEvent*) { }
