/*
 * Checks how vtkQtRenderWindowInteractor turns Qt input sent to a vtkQtRenderWindow into VTK
 * events and interactor state, and how its timer and Start behave. The fixture builds a window
 * with the interactor attached and enabled. Its helpers build Qt mouse and key events and deliver
 * them with sendEvent, so the interactor has handled each one before the call returns. Tests then
 * read the logged event ids or the interactor's getters, clearing the log between cases. Timer
 * tests drive the interactor's child QTimer directly, and the Start tests cover three cases: no
 * window, another visible top-level, and the window alone.
 */
#include "render/window/vtkQtOpenGLRenderWindow.h"
#include "render/window/vtkQtRenderWindow.h"
#include "render/window/vtkQtRenderWindowInteractor.h"

#include "tests/support/TestFixtures.h"
#include "tests/support/VtkRecorders.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <vtkCommand.h>
#include <vtkNew.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

using velmora::test::CapturedVtkOutput;
using velmora::test::VtkEventLog;
using Events = std::vector<unsigned long>;

// A hidden 100 x 80 window with an enabled interactor, watched by an event
// log. No interactor style: these tests watch the translation, not a style.
class AttachedInteractor : public ::testing::Test {
protected:
    // Sizing comes before attaching, and the style is cleared, so only the interactor's own
    // translation reacts to the events below.
    AttachedInteractor()
    {
        window.SetSize(100, 80);
        window.SetInteractor(interactor);
        interactor->SetInteractorStyle(nullptr);
        // Enable is required: DisabledInteractorIgnoresEverything shows that a disabled interactor
        // neither invokes events nor records positions.
        interactor->Enable();
    }

    void sendMouse(QEvent::Type type, Qt::MouseButton button, QPoint position,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // A release reports no buttons still held, as Qt itself does after a release. Presses and
        // moves report the button as held, which the "move, left held" cases rely on.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        QMouseEvent event(type, QPointF(position), button, held, modifiers);
        QCoreApplication::sendEvent(&window, &event);
    }

    void sendKey(int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The text carries the character that feeds the key code, the key sym and the CharEvent.
        // An empty QString gives a key without a character.
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(&window, &event);
    }

    // Members are built in declaration order: window, then interactor, then the log that watches
    // the interactor. They are destroyed in reverse, so the log goes first.
    vtkQtRenderWindow window;
    vtkNew<vtkQtRenderWindowInteractor> interactor;
    VtkEventLog log {interactor};
};

// A fresh interactor answers IsA for its VTK ancestors only, and rejects window classes, QObject
// and the empty string. It also has no Qt window yet.
TEST(QtRenderWindowInteractor, ClassNameTypeQueriesAndTheOneSlot)
{
    vtkNew<vtkQtRenderWindowInteractor> interactor;
    EXPECT_STREQ(interactor->GetClassName(), "vtkQtRenderWindowInteractor");
    for (const char* type : {"vtkQtRenderWindowInteractor", "vtkRenderWindowInteractor",
                             "vtkObject", "vtkObjectBase"}) {
        EXPECT_TRUE(interactor->IsA(type)) << type;
    }
    for (const char* type : {"vtkRenderWindow", "vtkQtRenderWindow", "QObject", ""}) {
        EXPECT_FALSE(interactor->IsA(type)) << type;
    }
    const QMetaObject* meta = interactor->metaObject();
    // methodCount minus methodOffset counts only the methods this class declares itself. Exactly
    // one is allowed, the timer() slot.
    ASSERT_EQ(meta->methodCount() - meta->methodOffset(), 1);
    const QMetaMethod slot = meta->method(meta->methodOffset());
    EXPECT_EQ(slot.methodType(), QMetaMethod::Slot);
    EXPECT_EQ(slot.methodSignature(), QByteArray("timer()"));
    EXPECT_EQ(interactor->GetQtRenderWindow(), nullptr);
}

TEST_F(AttachedInteractor, EventTranslationTable)
{
    struct Case {
        const char* name;
        QEvent::Type type;
        Qt::MouseButton button;
        Events expected;
    };
    // Only the left, right and middle buttons map to VTK press and release events. The back button
    // yields nothing, a move yields MouseMoveEvent whichever button is held, and a double click
    // counts as another left press.
    const Case cases[] = {
        {"left press",
         QEvent::MouseButtonPress,
         Qt::LeftButton,
         {vtkCommand::LeftButtonPressEvent}},
        {"right press",
         QEvent::MouseButtonPress,
         Qt::RightButton,
         {vtkCommand::RightButtonPressEvent}},
        {"middle press",
         QEvent::MouseButtonPress,
         Qt::MiddleButton,
         {vtkCommand::MiddleButtonPressEvent}},
        {"left release",
         QEvent::MouseButtonRelease,
         Qt::LeftButton,
         {vtkCommand::LeftButtonReleaseEvent}},
        {"right release",
         QEvent::MouseButtonRelease,
         Qt::RightButton,
         {vtkCommand::RightButtonReleaseEvent}},
        {"middle release",
         QEvent::MouseButtonRelease,
         Qt::MiddleButton,
         {vtkCommand::MiddleButtonReleaseEvent}},
        {"back button press", QEvent::MouseButtonPress, Qt::BackButton, {}},
        {"back button release", QEvent::MouseButtonRelease, Qt::BackButton, {}},
        {"move, left held", QEvent::MouseMove, Qt::LeftButton, {vtkCommand::MouseMoveEvent}},
        {"move, right held", QEvent::MouseMove, Qt::RightButton, {vtkCommand::MouseMoveEvent}},
        {"double click",
         QEvent::MouseButtonDblClick,
         Qt::LeftButton,
         {vtkCommand::LeftButtonPressEvent}}, // Qt delivers it as a second press
    };
    for (const Case& c : cases) {
        // Clearing before each case means the expected list holds only the events that case
        // produced.
        log.clear();
        sendMouse(c.type, c.button, QPoint(10, 20));
        EXPECT_EQ(log.events(), c.expected) << c.name;
    }

    log.clear();
    sendKey(Qt::Key_A, "a");
    // One key press raises two VTK events, KeyPressEvent and then CharEvent, in that order.
    EXPECT_EQ(log.events(), (Events {vtkCommand::KeyPressEvent, vtkCommand::CharEvent}));

    log.clear();
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(&window, &release);
    // An angle delta of (0, 120) is one upward wheel notch in Qt's eighths of a degree. Even so,
    // it must invoke nothing.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&window, &wheel);
    EXPECT_TRUE(log.events().empty()) << "key releases and wheel turns are not translated";
}

// VTK counts rows from the bottom, so vtk_y = height - 1 - qt_y. With height 80, Qt row 0 becomes
// 79 and row 79 becomes 0. The previous event's position moves into LastEventPosition.
TEST_F(AttachedInteractor, PositionCountsRowsFromTheBottom)
{
    sendMouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(7, 0));
    EXPECT_EQ(interactor->GetEventPosition()[0], 7);
    EXPECT_EQ(interactor->GetEventPosition()[1], 79) << "top row is height - 1";

    sendMouse(QEvent::MouseMove, Qt::LeftButton, QPoint(99, 79));
    EXPECT_EQ(interactor->GetEventPosition()[0], 99);
    EXPECT_EQ(interactor->GetEventPosition()[1], 0) << "bottom row is 0";
    EXPECT_EQ(interactor->GetLastEventPosition()[0], 7);
    EXPECT_EQ(interactor->GetLastEventPosition()[1], 79);
}

// Mouse and key events both set the control and shift flags from the Qt modifiers. Alt alone sets
// neither.
TEST_F(AttachedInteractor, ControlAndShiftFollowTheModifiers)
{
    struct Case {
        Qt::KeyboardModifiers modifiers;
        int control;
        int shift;
    };
    const Case cases[] = {
        {Qt::NoModifier, 0, 0},    {Qt::ControlModifier, 1, 0},
        {Qt::ShiftModifier, 0, 1}, {Qt::ControlModifier | Qt::ShiftModifier, 1, 1},
        {Qt::AltModifier, 0, 0},
    };
    for (const Case& c : cases) {
        sendMouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(1, 1), c.modifiers);
        EXPECT_EQ(interactor->GetControlKey(), c.control) << int(c.modifiers);
        EXPECT_EQ(interactor->GetShiftKey(), c.shift) << int(c.modifiers);
        sendKey(Qt::Key_B, "b", c.modifiers);
        EXPECT_EQ(interactor->GetControlKey(), c.control) << int(c.modifiers);
        EXPECT_EQ(interactor->GetShiftKey(), c.shift) << int(c.modifiers);
    }
}

// Shift+A with text "A" gives key code 'a' and sym "A". Up with empty text gives code 0 and sym
// "Up". An é gives code 0 and an empty sym. A later mouse press resets the key code and repeat
// count to 0.
TEST_F(AttachedInteractor, KeyCodeRepeatCountAndKeySym)
{
    sendKey(Qt::Key_A, "A", Qt::ShiftModifier);
    EXPECT_EQ(interactor->GetKeyCode(), 'a') << "key code is lowered";
    EXPECT_EQ(interactor->GetRepeatCount(), 1);
    EXPECT_STREQ(interactor->GetKeySym(), "A");

    sendKey(Qt::Key_Up, QString());
    EXPECT_EQ(interactor->GetKeyCode(), 0);
    EXPECT_STREQ(interactor->GetKeySym(), "Up") << "no stale sym from the previous key";

    sendKey(Qt::Key_Eacute, QString::fromUtf8("é"));
    EXPECT_EQ(interactor->GetKeyCode(), 0) << "not an ASCII character";
    EXPECT_STREQ(interactor->GetKeySym(), "");

    sendMouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(3, 3));
    EXPECT_EQ(interactor->GetKeyCode(), 0) << "mouse events clear the key code";
    EXPECT_EQ(interactor->GetRepeatCount(), 0);
}

// A key event carries no position, so the interactor takes the cursor's place in the window. That
// needs a shown window and a moved cursor. The expected y is 80 - 10 - 1 = 69.
TEST_F(AttachedInteractor, KeyPositionIsTheCursorInTheWindow)
{
    window.resize(100, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint inside(30, 10);
    QCursor::setPos(window.mapToGlobal(inside));
    velmora::test::processEvents();
    // Mapping the cursor back and comparing confirms that the move took effect. Where it did not,
    // the test is skipped rather than failed.
    if (window.mapFromGlobal(QCursor::pos()) != inside) {
        GTEST_SKIP() << "the display does not let the test move the cursor";
    }
    sendKey(Qt::Key_C, "c");
    EXPECT_EQ(interactor->GetEventPosition()[0], 30);
    EXPECT_EQ(interactor->GetEventPosition()[1], 80 - 10 - 1);
}

// A forward-button press invokes no VTK event but still records the position (40, 80 - 30 - 1 =
// 49) and the control flag.
TEST_F(AttachedInteractor, OtherButtonsUpdateStateButInvokeNothing)
{
    sendMouse(QEvent::MouseButtonPress, Qt::ForwardButton, QPoint(40, 30), Qt::ControlModifier);
    EXPECT_TRUE(log.events().empty());
    EXPECT_EQ(interactor->GetEventPosition()[0], 40);
    EXPECT_EQ(interactor->GetEventPosition()[1], 49);
    EXPECT_EQ(interactor->GetControlKey(), 1);
}

TEST_F(AttachedInteractor, EachQtEventIsTranslatedOnce)
{
    // QVTKOpenGLNativeWidget would forward events to VTK a second time.
    window.resize(100, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    velmora::test::processEvents();
    // Without this clear, the events raised while showing would be counted along with the click.
    log.clear(); // showing renders, and the first render initializes the interactor
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // A real click through QTest must give exactly one press and one release, with no duplicates.
    EXPECT_EQ(log.events(),
              (Events {vtkCommand::LeftButtonPressEvent, vtkCommand::LeftButtonReleaseEvent}));
}

// The y of the first press is kept so that later events can be shown to leave the position
// unchanged once Disable is called.
TEST_F(AttachedInteractor, DisabledInteractorIgnoresEverything)
{
    sendMouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(5, 5));
    const int y = interactor->GetEventPosition()[1];
    log.clear();
    interactor->Disable();
    // Clearing again after Disable keeps any event raised by Disable itself out of the emptiness
    // check.
    log.clear();
    sendMouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(50, 50));
    sendMouse(QEvent::MouseMove, Qt::LeftButton, QPoint(60, 60));
    sendKey(Qt::Key_A, "a");
    // The timer slot is called directly here, because it must also do nothing while the interactor
    // is disabled.
    interactor->timer();
    EXPECT_TRUE(log.events().empty());
    EXPECT_EQ(interactor->GetEventPosition()[0], 5);
    EXPECT_EQ(interactor->GetEventPosition()[1], y);
}

TEST_F(AttachedInteractor, DetachedInteractorHearsNothing)
{
    // Passing nullptr detaches the interactor, after which the window forwards nothing to it.
    window.SetInteractor(nullptr);
    sendMouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(5, 5));
    sendKey(Qt::Key_A, "a");
    EXPECT_TRUE(log.events().empty());
}

// The interactor's size is replaced by the window's at each event. With the window at 60 x 30 and
// the interactor set to 1 x 1, a press at Qt row 0 maps to 30 - 0 - 1 = 29, which shows the copied
// height is the one used.
TEST_F(AttachedInteractor, SizeIsCopiedFromTheWindowAtEachEvent)
{
    window.SetSize(60, 30);
    interactor->SetSize(1, 1);
    sendMouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(0, 0));
    EXPECT_EQ(interactor->GetSize()[0], 60);
    EXPECT_EQ(interactor->GetSize()[1], 30);
    EXPECT_EQ(interactor->GetEventPosition()[1], 29);
}

QTimer* timerOf(vtkQtRenderWindowInteractor* interactor)
{
    // Returns the first QTimer child of the interactor, or nullptr if it has none.
    return interactor->findChild<QTimer*>();
}

TEST_F(AttachedInteractor, FirstTimerTicksEveryTenMilliseconds)
{
    QTimer* timer = timerOf(interactor);
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive());

    // VTKI_TIMER_FIRST starts a repeating 10 ms timer and returns 1. The test then waits until at
    // least two TimerEvents have been logged.
    EXPECT_EQ(interactor->CreateTimer(VTKI_TIMER_FIRST), 1);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 10);
    EXPECT_FALSE(timer->isSingleShot());
    EXPECT_TRUE(
        velmora::test::waitUntil([this] { return log.count(vtkCommand::TimerEvent) >= 2; }));

    EXPECT_EQ(interactor->DestroyTimer(), 1);
    EXPECT_FALSE(timer->isActive());
    log.clear();
    // Emitting timeout by name bypasses the stopped timer. What is checked is that the slot is no
    // longer connected, not the timer's schedule.
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_EQ(log.count(vtkCommand::TimerEvent), 0u) << "DestroyTimer disconnects the timer";
}

TEST_F(AttachedInteractor, TimerTicksAreNotDoubledAndOtherTypesDoNothing)
{
    QTimer* timer = timerOf(interactor);
    ASSERT_NE(timer, nullptr);
    // VTKI_TIMER_UPDATE returns 1 but leaves the timer stopped.
    EXPECT_EQ(interactor->CreateTimer(VTKI_TIMER_UPDATE), 1);
    EXPECT_FALSE(timer->isActive()) << "only the first-timer type starts the timer";

    EXPECT_EQ(interactor->CreateTimer(VTKI_TIMER_FIRST), 1);
    EXPECT_EQ(interactor->CreateTimer(VTKI_TIMER_FIRST), 1);
    EXPECT_EQ(interactor->CreateTimer(VTKI_TIMER_UPDATE), 1);
    // The timer is stopped so that only the manual timeout below can tick. Exactly one TimerEvent
    // then shows that repeated CreateTimer calls did not connect the slot twice.
    timer->stop();
    log.clear();
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_EQ(log.events(), Events {vtkCommand::TimerEvent});
    interactor->DestroyTimer();
}

TEST_F(AttachedInteractor, TimerSlotInvokesOnlyWhileEnabled)
{
    // Calling the slot while enabled invokes exactly one TimerEvent. Once disabled, it invokes
    // nothing and leaves the event position as it was.
    interactor->timer();
    EXPECT_EQ(log.events(), Events {vtkCommand::TimerEvent});
    const int x = interactor->GetEventPosition()[0];
    log.clear();
    interactor->Disable();
    interactor->timer();
    EXPECT_TRUE(log.events().empty());
    EXPECT_EQ(interactor->GetEventPosition()[0], x);
}

TEST(QtRenderWindowInteractorStart, WithoutAWindowReportsAnError)
{
    vtkNew<vtkQtRenderWindowInteractor> interactor;
    // Errors are observed as ErrorEvents on the interactor.
    VtkEventLog errors(interactor, vtkCommand::ErrorEvent);
    interactor->Start();
    // The pattern matches VTK's error layout: file and line, then class and hex address, the
    // message, and a blank line.
    const std::regex shape("^ERROR: In [^\\n]*vtkQtRenderWindowInteractor\\.cpp, line [0-9]+\\n"
                           "vtkQtRenderWindowInteractor \\(0x[0-9a-f]+\\): "
                           "No vtkQtRenderWindow defined!\\n\\n$");
    EXPECT_TRUE(std::regex_search(errors.text(), shape)) << errors.text();
}

TEST(QtRenderWindowInteractorStart, WithoutAnObserverTheErrorGoesToTheOutputWindow)
{
    // With no ErrorEvent observer, the message is expected in the captured VTK output text.
    CapturedVtkOutput output;
    vtkNew<vtkQtRenderWindowInteractor> interactor;
    interactor->Start();
    EXPECT_NE(output.text().find("): No vtkQtRenderWindow defined!"), std::string::npos)
        << output.text();
}

// While another top-level widget is visible, Start must return at once. The zero-delay callback
// runs only when events are processed afterwards, which shows that Start ran no loop.
TEST(QtRenderWindowInteractorStart, AnotherWindowAlreadyDrivesTheProgram)
{
    QWidget mainWindow;
    mainWindow.show();
    vtkQtRenderWindow window(&mainWindow);
    vtkRenderWindowInteractor* interactor = window.MakeRenderWindowInteractor();
    bool loopRan = false;
    QTimer::singleShot(0, [&loopRan] { loopRan = true; });
    interactor->Start(); // must return at once, without an event loop
    EXPECT_FALSE(loopRan);
    velmora::test::processEvents();
    EXPECT_TRUE(loopRan);
}

// With the window as the only top-level, Start shows it and runs the loop until ExitCallback is
// called from the zero-delay callback.
TEST(QtRenderWindowInteractorStart, AloneItRunsTheLoopUntilExitCallback)
{
    vtkQtRenderWindow window;
    vtkRenderWindowInteractor* interactor = window.MakeRenderWindowInteractor();
    bool exitCalled = false;
    bool shownWhileRunning = false;
    QTimer::singleShot(0, [&] {
        exitCalled = true;
        shownWhileRunning = window.isVisible();
        interactor->ExitCallback();
    });
    // If the loop ignored ExitCallback this ends it, and the flag tells.
    bool safetyNetUsed = false;
    QTimer safetyNet;
    safetyNet.setSingleShot(true);
    QObject::connect(&safetyNet, &QTimer::timeout, [&safetyNetUsed] {
        safetyNetUsed = true;
        QApplication::exit(1);
    });
    // After 10 s, the safety net exits the loop with code 1 and sets its flag, so a loop that
    // ignores ExitCallback fails the test instead of hanging.
    safetyNet.start(10000);
    interactor->Start();
    EXPECT_TRUE(exitCalled);
    EXPECT_TRUE(shownWhileRunning) << "the loop's only window must be on screen";
    EXPECT_FALSE(safetyNetUsed);
}

} // namespace
