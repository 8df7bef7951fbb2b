// The main window: its File menu, the shortcuts, the icon wherever the
// program starts, and the caption naming the open volume.
#include "app/velmoraMainWindow.h"
#include "panel/viewWidgetImpl.h"
#include "render/view/VTKBox.h"

#include "tests/panel/PanelTestSupport.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>

using namespace velmora::test;

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    // The window is activated and given a short wait so that key clicks in the shortcut test reach
    // it.
    void SetUp() override
    {
        window = std::make_unique<velmoraMainWindow>();
        window->resize(1200, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        QTest::qWait(20);
    }
    // Assumes File is the menu bar's first entry. It returns null when there is no bar or no menu.
    QMenu* fileMenu() const
    {
        auto* bar = window->findChild<QMenuBar*>();
        return bar && !bar->actions().isEmpty() ? bar->actions().first()->menu() : nullptr;
    }
    ScratchDir dir;
    ScriptedDialogService dialogs;
    std::unique_ptr<velmoraMainWindow> window;
};

} // namespace

TEST_F(MainWindowTest, FileMenuHoldsOpenSaveSeparatorExit)
{
    QMenu* menu = fileMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), "&File");
    QStringList entries;
    for (QAction* action : menu->actions())
        entries << (action->isSeparator() ? QString("-") : action->text());
    EXPECT_EQ(entries,
              QStringList({"&Open...", "Open &Recent", "&Save Image...", "-", "Open Session...",
                           "Save Session...", "-", "Exit"}));
    // The indices below depend on the order checked above: separators sit at 3 and 6, and Open
    // Recent at 1 is a submenu with no shortcut.
    const QList<QAction*> actions = menu->actions();
    EXPECT_EQ(actions[0]->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_NE(actions[1]->menu(), nullptr);
    EXPECT_EQ(actions[2]->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(actions[4]->shortcut(), QKeySequence("Ctrl+Shift+O"));
    EXPECT_EQ(actions[5]->shortcut(), QKeySequence("Ctrl+Shift+S"));
    EXPECT_EQ(actions[7]->shortcut(), QKeySequence("Ctrl+Q"));
    EXPECT_FALSE(actions[0]->icon().isNull());
    // Open carries an icon and Save Image none, so the two are told apart by more than text.
    EXPECT_TRUE(actions[2]->icon().isNull());
    EXPECT_EQ(window->windowTitle(), "Velmora");
}

TEST_F(MainWindowTest, IconFromTheWorkingDirectoryElseTheBuiltInCopy)
{
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path("")));
    // Taken before icons/ exists, so it must come from the built-in copy; a file at
    // icons/file_open64x64.png in the working directory takes precedence.
    const QIcon builtIn = velmoraMainWindow::openIcon();
    // A picture of the user's own in icons/ wins.
    ASSERT_TRUE(QDir().mkdir("icons"));
    QImage own(16, 16, QImage::Format_RGB32);
    own.fill(Qt::red);
    ASSERT_TRUE(own.save("icons/file_open64x64.png"));
    const QIcon fromFile = velmoraMainWindow::openIcon();
    // Restored before the checks below, so a failing check cannot leave later tests in the scratch
    // directory.
    ASSERT_TRUE(QDir::setCurrent(previous));

    ASSERT_FALSE(builtIn.isNull());
    // The sizes tell the sources apart: the built-in icon is 64 x 64, the user's picture 16 x 16.
    EXPECT_EQ(builtIn.availableSizes().value(0), QSize(64, 64));
    EXPECT_EQ(fromFile.availableSizes().value(0), QSize(16, 16));
}

TEST_F(MainWindowTest, ShortcutsWorkFromAnywhereInTheWindow)
{
    // The focus inside the panel, far from the menu.
    auto* sampleStep = find<QLineEdit>(*window, "sampleStepSize");
    // A disabled widget cannot take focus, so it is enabled first to move the focus away from the
    // menu.
    sampleStep->setEnabled(true);
    sampleStep->setFocus();

    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    // The scripted dialog service records each dialog instead of showing it, so calls are counted.
    EXPECT_EQ(dialogs.callsOf(DialogCall::OpenFile).size(), 1);

    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    // value(0) yields an empty call if no warning was raised, so the check fails instead of
    // indexing past the list.
    EXPECT_EQ(dialogs.callsOf(DialogCall::Warning).value(0).text, "No Image to save.");

    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dialogs.callsOf(DialogCall::OpenFile).size(), 2);
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dialogs.callsOf(DialogCall::Warning).value(1).text,
              "No Session to save: no volume is open.");

    bool quitRequested = false;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] { quitRequested = true; });
    // Posted so that the key click happens once the loop started by exec below is running.
    QTimer::singleShot(0, [&] { QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier); });
    QTimer guard; // never hang when the shortcut does nothing
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, &QCoreApplication::quit);
    guard.start(5000);
    // quit() ends the application's own loop, so run that one.
    qApp->exec();
    // The guard is single-shot, so it is inactive only if it fired; still active means the loop
    // ended through Ctrl+Q.
    EXPECT_TRUE(guard.isActive()) << "Ctrl+Q did not quit";
    guard.stop();
    EXPECT_TRUE(quitRequested);
}

TEST_F(MainWindowTest, CaptionNamesTheOpenVolume)
{
    PhantomVolume phantom(16, 16, 16, 8);
    // writeTo names the file after the phantom's size, phantom_16x16x16.raw, and the caption shows
    // only that name, not the directory.
    const QString path = phantom.writeTo(dir.path(""));
    dialogs.queueOpenFileName(path);
    // Triggering Open with a queued file name loads it as the user's choice would.
    fileMenu()->actions().first()->trigger();
    EXPECT_EQ(window->windowTitle(), "Velmora - phantom_16x16x16.raw");
}

TEST_F(MainWindowTest, OpensAndSavesWaitWhileWorkRuns)
{
    const QList<QAction*> actions = fileMenu()->actions();
    // Emitted by hand to mimic rendering work starting. Every action except Exit, including Open
    // Recent, must be disabled until work ends.
    emit window->panel()->view()->workingChanged(true);
    for (QAction* action : actions) {
        if (action->isSeparator())
            continue;
        EXPECT_EQ(action->isEnabled(), action->text() == "Exit") << action->text().toStdString();
    }
    emit window->panel()->view()->workingChanged(false);
    // Separators are included here; they are enabled too.
    for (QAction* action : actions)
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
}
