// vtkQtRenderWindowInteractor: a VTK render window interactor fed by the
// Qt mouse and key events of a vtkQtRenderWindow, with VTK's first-group
// timer driven by a QTimer.
//
// The window passes its mouse press/release/move and key press events here
// (only while this interactor is attached to it). Each event updates VTK's
// event state (window size, control and shift keys, position with y counted
// from the bottom row, last position, key code, repeat count, key sym) and
// then invokes the matching VTK event: Left/Middle/RightButtonPress/Release,
// MouseMove, or KeyPress followed by Char. Other mouse buttons update the
// state but invoke nothing. Nothing happens while the interactor is disabled.
//
// Public API
//   New()                        reference counted like every vtkObject
//   SetRenderWindow(window)      attach to a vtkQtRenderWindow (both directions)
//   GetQtRenderWindow()          the window served (null once it is deleted)
//   Start()                      runs the Qt event loop unless another window already drives it
//   CreateTimer(VTKI_TIMER_FIRST)  10 ms repeating TimerEvent; other types do nothing; returns 1
//   DestroyTimer()               stops it; returns 1
//   ExitCallback()               ends the Qt event loop (QApplication::exit(0))
//   mousePressEvent, mouseReleaseEvent, mouseMoveEvent, keyPressEvent: called by the window
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <vtkRenderWindowInteractor.h>

class QKeyEvent;
class QMouseEvent;
class vtkQtRenderWindow;

class vtkQtRenderWindowInteractor : public QObject, public vtkRenderWindowInteractor {
    Q_OBJECT

public:
    static vtkQtRenderWindowInteractor* New();
    vtkTypeMacro(vtkQtRenderWindowInteractor, vtkRenderWindowInteractor);

    void SetRenderWindow(vtkQtRenderWindow* window);
    using vtkRenderWindowInteractor::SetRenderWindow;
    vtkQtRenderWindow* GetQtRenderWindow() const;

    void Start() override;
    int CreateTimer(int timerType) override;
    int DestroyTimer() override;
    using vtkRenderWindowInteractor::DestroyTimer;
    void ExitCallback() override;

    void mousePressEvent(QMouseEvent* event);
    void mouseReleaseEvent(QMouseEvent* event);
    void mouseMoveEvent(QMouseEvent* event);
    void keyPressEvent(QKeyEvent* event);

public Q_SLOTS:
    void timer();

protected:
    vtkQtRenderWindowInteractor();
    ~vtkQtRenderWindowInteractor() override;

private:
    vtkQtRenderWindowInteractor(const vtkQtRenderWindowInteractor&) = delete;
    void operator=(const vtkQtRenderWindowInteractor&) = delete;

    void takeEventState(Qt::KeyboardModifiers modifiers, const QPoint& position);
    bool takeMouseState(QMouseEvent* event);
    void takeKeyState(const QString& text, int key);
    void invokeMouseButtonEvent(Qt::MouseButton button, bool press);
    bool hasMainWidget() const;

    QTimer Timer; // a child too, so that it moves with this object between threads
    QPointer<vtkQtRenderWindow> QtWindow;
};
