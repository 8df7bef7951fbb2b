/*
 * Bridges a VTK render window shown in Qt to VTK's interaction machinery. The window forwards its
 * Qt mouse and key events to the handlers here, which copy modifiers, position and key into the
 * interactor's event state and then invoke the matching VTK event. Each handled event first syncs
 * Size from the window, because the y flip into VTK's bottom-up coordinates depends on it. A
 * QTimer stands in for VTK's platform timer, and Start and ExitCallback map onto QApplication's
 * event loop. The window is held through a QPointer, so once it is deleted the size sync is
 * skipped and key positions fall back to the origin.
 */
#include "render/window/vtkQtRenderWindowInteractor.h"

#include "render/window/vtkQtOpenGLRenderWindow.h"
#include "render/window/vtkQtRenderWindow.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>
#include <vtkCommand.h>
#include <vtkObjectFactory.h>

#include <cctype>

vtkStandardNewMacro(vtkQtRenderWindowInteractor);

namespace {

// VTK names for keys that type no text, so that a style reading the key sym
// never sees the sym of an earlier key.
const char* keySymOfTextlessKey(int key)
{
    // Qt key codes are mapped to the key sym names VTK styles compare against; the modifier keys
    // report their left-hand names.
    switch (key) {
    case Qt::Key_Left:
        return "Left";
    case Qt::Key_Up:
        return "Up";
    case Qt::Key_Right:
        return "Right";
    case Qt::Key_Down:
        return "Down";
    case Qt::Key_PageUp:
        return "Prior";
    case Qt::Key_PageDown:
        return "Next";
    case Qt::Key_Home:
        return "Home";
    case Qt::Key_End:
        return "End";
    case Qt::Key_Insert:
        return "Insert";
    case Qt::Key_Shift:
        return "Shift_L";
    case Qt::Key_Control:
        return "Control_L";
    case Qt::Key_Alt:
        return "Alt_L";
    default:
        break;
    }
    // Qt numbers F1 through F12 consecutively, so the offset indexes the table: Key_F5 gives index
    // 4, "F5".
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        static const char* const functionKeys[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                   "F7", "F8", "F9", "F10", "F11", "F12"};
        return functionKeys[key - Qt::Key_F1];
    }
    return "";
}

bool isAscii(const QString& text)
{
    // Any code unit of 128 or above makes the text non-ASCII; empty text passes, so the caller
    // tests emptiness separately.
    for (QChar c : text) {
        if (c.unicode() >= 128) {
            return false;
        }
    }
    return true;
}

} // namespace

vtkQtRenderWindowInteractor::vtkQtRenderWindowInteractor() : Timer(this) { }

vtkQtRenderWindowInteractor::~vtkQtRenderWindowInteractor()
{
    // Stopped here so that no tick reaches timer() while the object is torn down.
    Timer.stop();
}

void vtkQtRenderWindowInteractor::SetRenderWindow(vtkQtRenderWindow* window)
{
    // Stored before the null test, so detaching with null clears the Qt window as well as the base
    // class's render window.
    QtWindow = window;
    if (!window) {
        vtkRenderWindowInteractor::SetRenderWindow(nullptr);
        return;
    }
    // Links the window back to this interactor, skipping the call when it already points here.
    if (window->GetInteractor() != this) {
        window->SetInteractor(this);
    }
    // The base class gets the VTK render window held by the Qt window, not the Qt window itself.
    vtkRenderWindowInteractor::SetRenderWindow(window->GetRenderWindow());
    // Size is taken now so that events arriving before any resize already flip y correctly.
    const int* size = window->GetSize();
    SetSize(size[0], size[1]);
}

vtkQtRenderWindow* vtkQtRenderWindowInteractor::GetQtRenderWindow() const
{
    return QtWindow.data();
}

bool vtkQtRenderWindowInteractor::hasMainWidget() const
{
    // Qt 5 has no main widget. Another visible top-level window (the one that
    // holds an embedded render window, say) or a running event loop means the
    // program is already driven by someone else.
    if (QThread::currentThread()->loopLevel() > 0) {
        // Start then returns instead of nesting a second loop inside the one already running in
        // this thread.
        return true;
    }
    // Only visible windows count; a hidden top-level widget does not drive the program.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != QtWindow && widget->isVisible()) {
            return true;
        }
    }
    return false;
}

void vtkQtRenderWindowInteractor::Start()
{
    if (!QtWindow) {
        vtkErrorMacro(<< "No vtkQtRenderWindow defined!");
        return;
    }
    // A QCoreApplication without widgets casts to null here and is refused, since showing the
    // window needs a QApplication.
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!application) {
        vtkErrorMacro(<< "No QApplication defined!");
        return;
    }
    // Returns without showing anything, leaving the program's own loop or window in charge.
    if (hasMainWidget()) {
        return;
    }
    // The render window is the program's only window: it is shown, and the
    // loop runs until ExitCallback() or until the window is closed.
    QtWindow->window()->show();
    QApplication::exec();
}

int vtkQtRenderWindowInteractor::CreateTimer(int timerType)
{
    // Only the first timer group is backed by the QTimer; any other type returns 1 without
    // starting anything.
    if (timerType == VTKI_TIMER_FIRST) {
        // Unique: creating the timer twice must not deliver every tick twice.
        QObject::connect(&Timer, &QTimer::timeout, this, &vtkQtRenderWindowInteractor::timer,
                         Qt::UniqueConnection);
        // The 10 ms interval repeats until DestroyTimer; calling this again while running restarts
        // the interval.
        Timer.start(10);
    }
    return 1;
}

int vtkQtRenderWindowInteractor::DestroyTimer()
{
    Timer.stop();
    // Drops every timeout connection to this object, so a later CreateTimer connects exactly once
    // again.
    QObject::disconnect(&Timer, &QTimer::timeout, this, nullptr);
    return 1;
}

void vtkQtRenderWindowInteractor::ExitCallback()
{
    // Ends the loop Start entered; when no loop is running this does nothing.
    QApplication::exit(0);
}

void vtkQtRenderWindowInteractor::timer()
{
    // Ticks still arrive while disabled but are dropped, so re-enabling resumes them without
    // recreating the timer.
    if (Enabled) {
        InvokeEvent(vtkCommand::TimerEvent, nullptr);
    }
}

void vtkQtRenderWindowInteractor::takeEventState(Qt::KeyboardModifiers modifiers,
                                                 const QPoint& position)
{
    // Resynced on every event because the window may have been resized since the last one; with
    // the window gone the last known size stays.
    if (QtWindow) {
        const int* size = QtWindow->GetSize();
        SetSize(size[0], size[1]);
    }
    ControlKey = modifiers.testFlag(Qt::ControlModifier) ? 1 : 0;
    ShiftKey = modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0;
    // Qt counts y down from the top, VTK up from the bottom: in a 600-row window Qt y 0 becomes
    // 599 and Qt y 599 becomes 0. SetEventPosition also shifts the previous position into the last
    // event position.
    SetEventPosition(position.x(), Size[1] - position.y() - 1);
}

void vtkQtRenderWindowInteractor::takeKeyState(const QString& text, int key)
{
    // Only the first character decides KeyCode; empty text yields a null QChar, whose code 0
    // passes the ASCII test and gives KeyCode 0.
    const QChar first = text.isEmpty() ? QChar() : text.at(0);
    const int ascii = first.unicode() < 128 ? first.unicode() : 0;
    // Stored lower-case, so Shift+A gives KeyCode 'a' while the sym stays "A"; a non-ASCII first
    // character gives 0.
    KeyCode = static_cast<char>(std::tolower(ascii));
    RepeatCount = 1;
    // ASCII text becomes the sym as typed; empty or non-ASCII text falls back to the named table,
    // so an arrow key gives "Left" rather than the sym of an earlier key.
    if (!text.isEmpty() && isAscii(text)) {
        SetKeySym(text.toLatin1().constData());
    } else {
        SetKeySym(keySymOfTextlessKey(key));
    }
}

void vtkQtRenderWindowInteractor::invokeMouseButtonEvent(Qt::MouseButton button, bool press)
{
    unsigned long event = vtkCommand::NoEvent;
    switch (button) {
    case Qt::LeftButton:
        event = press ? vtkCommand::LeftButtonPressEvent : vtkCommand::LeftButtonReleaseEvent;
        break;
    case Qt::RightButton:
        event = press ? vtkCommand::RightButtonPressEvent : vtkCommand::RightButtonReleaseEvent;
        break;
    case Qt::MiddleButton:
        event = press ? vtkCommand::MiddleButtonPressEvent : vtkCommand::MiddleButtonReleaseEvent;
        break;
    // Other buttons, such as back and forward, end here after takeMouseState has already updated
    // the state, invoking nothing.
    default:
        return;
    }
    InvokeEvent(event, nullptr);
}

bool vtkQtRenderWindowInteractor::takeMouseState(QMouseEvent* event)
{
    // While disabled the state is left as it was and the caller invokes no event.
    if (!Enabled) {
        return false;
    }
    takeEventState(event->modifiers(), event->pos());
    // Key data is cleared so that a style handling a mouse event sees no key left over from an
    // earlier key press.
    KeyCode = 0;
    RepeatCount = 0;
    Modified();
    return true;
}

void vtkQtRenderWindowInteractor::mousePressEvent(QMouseEvent* event)
{
    if (takeMouseState(event)) {
        invokeMouseButtonEvent(event->button(), true);
    }
}

void vtkQtRenderWindowInteractor::mouseReleaseEvent(QMouseEvent* event)
{
    if (takeMouseState(event)) {
        invokeMouseButtonEvent(event->button(), false);
    }
}

void vtkQtRenderWindowInteractor::mouseMoveEvent(QMouseEvent* event)
{
    if (takeMouseState(event)) {
        InvokeEvent(vtkCommand::MouseMoveEvent, nullptr);
    }
}

void vtkQtRenderWindowInteractor::keyPressEvent(QKeyEvent* event)
{
    if (!Enabled) {
        return;
    }
    // Key events carry no position, so the cursor's current screen position is mapped into the
    // window; without a window the origin is used.
    const QPoint position = QtWindow ? QtWindow->mapFromGlobal(QCursor::pos()) : QPoint();
    takeEventState(event->modifiers(), position);
    takeKeyState(event->text(), event->key());
    Modified();
    InvokeEvent(vtkCommand::KeyPressEvent, nullptr);
    InvokeEvent(vtkCommand::CharEvent, nullptr);
}
