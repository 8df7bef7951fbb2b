/*
 * Implements the VTK half of the Qt render window. Its type queries report "vtkQtRenderWindow" and
 * the VTK window classes above it. Render and SetSize pass to the attached widget, which calls
 * back RenderNow and SetSizeNow to do the VTK work with its own context and size. Widget is a
 * QPointer, so after the widget is deleted it reads null and the calls fall through to the base
 * window.
 */
#include "render/window/vtkQtOpenGLRenderWindow.h"

#include "render/window/vtkQtRenderWindow.h"

#include <cstring>
#include <vtkObjectFactory.h>

vtkStandardNewMacro(vtkQtOpenGLRenderWindow);

vtkTypeBool vtkQtOpenGLRenderWindow::IsTypeOf(const char* type)
{
    // vtkGenericOpenGLRenderWindow is the platform window class here; code
    // that down-casts to it (Qt's own VTK widgets do) must keep working.
    static const char* const names[] = {"vtkQtRenderWindow",
                                        "vtkGenericOpenGLRenderWindow",
                                        "vtkOpenGLRenderWindow",
                                        "vtkRenderWindow",
                                        "vtkWindow",
                                        "vtkObject"};
    for (const char* name : names) {
        // A null type matches no entry here and goes to the base query.
        if (type && std::strcmp(type, name) == 0) {
            return 1;
        }
    }
    return vtkObjectBase::IsTypeOf(type);
}

vtkTypeBool vtkQtOpenGLRenderWindow::IsA(const char* type)
{
    return IsTypeOf(type);
}

vtkQtOpenGLRenderWindow* vtkQtOpenGLRenderWindow::SafeDownCast(vtkObjectBase* object)
{
    // The check goes by the reported name through IsA, not by C++ type.
    return object && object->IsA("vtkQtRenderWindow")
        ? static_cast<vtkQtOpenGLRenderWindow*>(object)
        : nullptr;
}

const char* vtkQtOpenGLRenderWindow::GetClassNameInternal() const
{
    return "vtkQtRenderWindow";
}

vtkObjectBase* vtkQtOpenGLRenderWindow::NewInstanceInternal() const
{
    return vtkQtOpenGLRenderWindow::New();
}

void vtkQtOpenGLRenderWindow::PrintSelf(ostream& os, vtkIndent indent)
{
    Superclass::PrintSelf(os, indent);
    os << indent << "MultiSamples: " << MultiSamples << "\n";
}

void vtkQtOpenGLRenderWindow::Render()
{
    // Outside a widget frame the request becomes a widget frame. Inside one, or with no widget, it
    // renders here at once, so a render started by the widget's own paint does not ask the widget
    // again.
    if (Widget && !Widget->isDrawing()) {
        Widget->updateGL();
        return;
    }
    RenderNow();
}

void vtkQtOpenGLRenderWindow::RenderNow()
{
    // The widget's drawFrame compares this count before and after a resize to learn whether a
    // frame was already drawn.
    ++FrameCount;
    Superclass::Render();
}

void vtkQtOpenGLRenderWindow::SetSize(int width, int height)
{
    if (Widget) {
        // The widget converts the device pixels to logical ones and resizes. Its resizeGL then
        // calls SetSizeNow.
        Widget->SetSize(width, height);
        return;
    }
    SetSizeNow(width, height);
}

void vtkQtOpenGLRenderWindow::SetSizeNow(int width, int height)
{
    Superclass::SetSize(width, height);
}

void vtkQtOpenGLRenderWindow::SetWidget(vtkQtRenderWindow* widget)
{
    Widget = widget;
}

vtkQtRenderWindow* vtkQtOpenGLRenderWindow::GetWidget() const
{
    return Widget.data();
}
