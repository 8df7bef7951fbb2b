// The VTK half of vtkQtRenderWindow: the vtkGenericOpenGLRenderWindow that
// the widget shows. It answers VTK's type queries as "vtkQtRenderWindow" and
// hands the two requests that Qt must own back to its widget:
//  - Render() asks the widget for a frame (updateGL); the widget makes its
//    context current and renders the renderers here (RenderNow).
//  - SetSize() resizes the widget, so Qt's size and VTK's size stay one.
// Without a widget (never attached, or the widget is gone) it behaves like a
// plain vtkGenericOpenGLRenderWindow that has no context: nothing is drawn.
#pragma once

#include <QPointer>
#include <vtkGenericOpenGLRenderWindow.h>

class vtkQtRenderWindow;

class vtkQtOpenGLRenderWindow : public vtkGenericOpenGLRenderWindow {
public:
    static vtkQtOpenGLRenderWindow* New();
    using Superclass = vtkGenericOpenGLRenderWindow;

    // Type queries answer for "vtkQtRenderWindow" and the real chain of VTK
    // render window classes above it.
    static vtkTypeBool IsTypeOf(const char* type);
    vtkTypeBool IsA(const char* type) override;
    static vtkQtOpenGLRenderWindow* SafeDownCast(vtkObjectBase* object);

    // Base output, then "MultiSamples: " and the value.
    void PrintSelf(ostream& os, vtkIndent indent) override;

    // Asks the widget for a frame; while the widget draws one, renders here.
    void Render() override;
    // Resizes the widget (whose resize then sets the VTK size).
    void SetSize(int width, int height) override;
    using Superclass::SetSize;

    // Renders all renderers with the widget's context now; for the widget.
    void RenderNow();
    // How many frames RenderNow has drawn.
    unsigned long GetFrameCount() const { return FrameCount; }
    // Sets VTK's size without touching the widget; for the widget's resize.
    void SetSizeNow(int width, int height);

    void SetWidget(vtkQtRenderWindow* widget);
    vtkQtRenderWindow* GetWidget() const;

protected:
    vtkQtOpenGLRenderWindow() = default;
    ~vtkQtOpenGLRenderWindow() override = default;

    const char* GetClassNameInternal() const override;
    vtkObjectBase* NewInstanceInternal() const override;

private:
    vtkQtOpenGLRenderWindow(const vtkQtOpenGLRenderWindow&) = delete;
    void operator=(const vtkQtOpenGLRenderWindow&) = delete;

    QPointer<vtkQtRenderWindow> Widget;
    unsigned long FrameCount = 0;
};
