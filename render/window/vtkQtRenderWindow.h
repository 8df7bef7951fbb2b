// vtkQtRenderWindow: the Qt OpenGL widget that is also the VTK render window.
//
// Design. Qt and VTK both want to own the object: a QWidget is deleted by its
// parent, a vtkObject by its last reference. Inheriting from both (and from
// QVTKOpenGLNativeWidget, which keeps a counted reference to its window)
// would leave one of the two owners pointing at a dead object. So the pair is
// split: this widget is a QVTKOpenGLNativeWidget and owns, through it, one
// vtkQtOpenGLRenderWindow (a vtkGenericOpenGLRenderWindow). Both halves answer
// to the name "vtkQtRenderWindow", and each forwards to the other what the
// other owns:
//  - Qt owns the context, the frame buffer and the swap (VTK draws into its
//    own frame buffers and never blits to the screen). VTK's Render() on
//    either half becomes updateGL(), which draws the frame before it returns:
//    the VTK renderers render with the widget's context (creating it first
//    if the widget was never shown) into VTK's frame buffer, and a repaint
//    shows it (paintGL hands the frame to Qt; Qt 5 paints at once unless the
//    window was composed less than one screen refresh ago, then on the next
//    turn of the event loop). A capture right after Render() therefore
//    always reads the new frame, on screen or not. Qt's own repaints
//    (expose, resize) reuse the last frame unless the size or the context
//    changed; a resize renders anew.
//  - Qt's size is VTK's size: SetSize on either half resizes the widget, and
//    every widget resize sets the VTK size. VTK counts device pixels (the
//    widget's logical size times the screen's device pixel ratio), so a
//    scaled screen gets a picture cast at its own pixels, not one scaled up.
//  - No VTK interactor is attached: the QVTKInteractor and camera style that
//    QVTKOpenGLNativeWidget installs are removed and its event forwarding is
//    bypassed, so mouse and keys change nothing until a
//    vtkQtRenderWindowInteractor is set.
// Code that wants the VTK object itself (renderers' GetRenderWindow(), window
// capture, observers) uses GetRenderWindow(); vtkRenderer::GetRenderWindow()
// on a renderer of this window returns that same object.
//
// Public API
//   vtkQtRenderWindow(parent, name, flags)  child or top-level widget; name = object name
//   New()                     a shown top-level window (creates a QApplication if none exists);
//                             the caller deletes it with delete
//   GetRenderWindow()         the VTK render window (lives as long as the widget, or longer
//                             while someone holds a reference)
//   Render(), updateGL()      draw a frame now and show it
//   RenderShownLater()        draw a frame now, show it on the next turn of the event loop
//   AddRenderer, RemoveRenderer, GetRenderers
//   SetSize(w, h), SetSize(int[2]), GetSize()   in device pixels
//   MakeCurrent()             make the widget's OpenGL context current (after initialisation)
//   MakeRenderWindowInteractor()  creates and attaches a vtkQtRenderWindowInteractor; the
//                             window holds its reference (do not Delete it)
//   SetInteractor(i), GetInteractor()   attach or detach (null) an interactor
//   GetClassName(), IsA(name), PrintSelf(os, indent)   as the VTK half answers
//   SetDebug/GetDebug         the VTK half's debug flag: debug lines for paint, resize, init
#pragma once

#include <QVTKOpenGLNativeWidget.h>
#include <vtkIndent.h>
#include <vtkType.h>

#include <ostream>

class vtkQtOpenGLRenderWindow;
class vtkQtRenderWindowInteractor;
class vtkRenderer;
class vtkRendererCollection;
class vtkRenderWindowInteractor;

class vtkQtRenderWindow : public QVTKOpenGLNativeWidget {
    Q_OBJECT

public:
    explicit vtkQtRenderWindow(QWidget* parent = nullptr, const char* name = nullptr,
                               Qt::WindowFlags flags = {});
    ~vtkQtRenderWindow() override;

    static vtkQtRenderWindow* New();

    vtkQtOpenGLRenderWindow* GetRenderWindow() const;

    void Render();
    void updateGL();
    // Draws the frame now, like Render(), but leaves showing it to the next
    // turn of the event loop, where Qt composes the window once for the
    // frame and every other widget that changed meanwhile. For frames drawn
    // while the mouse moves: a window composed in software costs about as
    // much as a coarse frame, and a composition per frame and per widget
    // halves the rate at which the view follows the mouse.
    void RenderShownLater();
    void MakeCurrent();

    void AddRenderer(vtkRenderer* renderer);
    void RemoveRenderer(vtkRenderer* renderer);
    vtkRendererCollection* GetRenderers() const;

    void SetSize(int width, int height);
    void SetSize(int size[2]);
    int* GetSize() const;

    vtkRenderWindowInteractor* MakeRenderWindowInteractor();
    void SetInteractor(vtkQtRenderWindowInteractor* interactor);
    vtkQtRenderWindowInteractor* GetInteractor() const;

    const char* GetClassName() const;
    vtkTypeBool IsA(const char* type) const;
    void PrintSelf(std::ostream& os, vtkIndent indent) const;
    void SetDebug(bool debug);
    bool GetDebug() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // True while a frame is drawn: VTK render requests then render directly.
    bool isDrawing() const { return Drawing; }

protected:
    bool event(QEvent* event) override;
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The device pixels of a size in logical ones: what VTK casts and draws.
    QSize devicePixels(const QSize& logical) const;
    void setInitialGLState();
    // Draws a frame into VTK's frame buffer; false when there was nothing to
    // draw or a frame is being drawn.
    bool drawFrame();
    void detachRenderers();

    vtkQtOpenGLRenderWindow* Window = nullptr; // owned through QVTKOpenGLNativeWidget
    bool Drawing = false;
};
