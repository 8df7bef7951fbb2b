// The main window as a desktop program: what was opened comes back under
// File > Open Recent, files and folders dropped onto it open, its place and
// size are kept for the next run, and Help > About names the versions.
#include "app/RecentFiles.h"
#include "app/velmoraMainWindow.h"
#include "core/Version.h"
#include "panel/viewWidgetImpl.h"
#include "render/view/VTKBox.h"

#include "tests/panel/PanelTestSupport.h"
#include "tests/volume/VolumeFixtures.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QUrl>

#include <vtkShortArray.h>
#include <vtkVersion.h>

using namespace velmora::test;

namespace {

class DesktopWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSettings().clear();
        window = std::make_unique<velmoraMainWindow>();
        window->resize(1200, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    QMenu* menu(const QString& title) const
    {
        for (QAction* action : window->findChild<QMenuBar*>()->actions()) {
            if (action->text() == title)
                return action->menu();
        }
        ADD_FAILURE() << "no menu " << title.toStdString();
        return nullptr;
    }
    QMenu* recentMenu() const { return window->findChild<QMenu*>("openRecent"); }
    // Drags `urls` over the window and, when it accepts them, drops them;
    // true when the window accepted the drag.
    bool drop(const QList<QUrl>& urls)
    {
        QMimeData data;
        data.setUrls(urls);
        const QPoint middle = window->rect().center();
        QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &dropped);
        QCoreApplication::processEvents(); // the open waits for the drop to return
        return true;
    }
    bool drop(const QString& path) { return drop(QList<QUrl> {QUrl::fromLocalFile(path)}); }

    ScratchDir dir;
    ScriptedDialogService dialogs;
    std::unique_ptr<velmoraMainWindow> window;
};

} // namespace

TEST_F(DesktopWindowTest, OpenedVolumesAndSessionsComeBackUnderOpenRecent)
{
    const QString first = writePhantom(dir, 16, 16, 16);
    ASSERT_TRUE(QDir().mkdir(dir.path("other")));
    const QString second = PhantomVolume(20, 20, 20, 8).writeTo(dir.path("other"));
    dialogs.queueOpenFileName(first);
    menu("&File")->actions().first()->trigger();
    dialogs.queueSaveFileName(dir.path("look"));
    window->findChild<QAction*>("saveSession")->trigger();
    dialogs.queueOpenFileName(dir.path("look.vsession"));
    window->findChild<QAction*>("openSession")->trigger();
    ASSERT_TRUE(window->openPath(second));
    EXPECT_EQ(velmora::recent::paths(), QStringList({second, dir.path("look.vsession"), first}));

    // Recent entries open as the menu's own opens do: the session as a session.
    emit recentMenu()->aboutToShow();
    recentMenu()->actions().at(1)->trigger();
    EXPECT_EQ(window->windowTitle(), "Velmora - phantom_16x16x16.raw");
    EXPECT_EQ(velmora::recent::paths().first(), dir.path("look.vsession"));
    // A file that fails to open is not remembered.
    writeText(dir.path("notes_4x4x4.raw"), "too short");
    EXPECT_FALSE(window->openPath(dir.path("notes_4x4x4.raw")));
    EXPECT_EQ(velmora::recent::paths().size(), 3);
}

TEST_F(DesktopWindowTest, DroppedVolumeFolderAndSessionOpen)
{
    const QString volume = writePhantom(dir, 16, 16, 16);
    ASSERT_TRUE(drop(volume));
    EXPECT_EQ(window->windowTitle(), "Velmora - phantom_16x16x16.raw");

    const QString error = writeDicomSeries(
        convertedImage<short, vtkShortArray>(PhantomVolume(16, 16, 12, 16).image(),
                                             [](double v) { return short(v - 1024); }),
        dir.path("chest"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_TRUE(drop(dir.path("chest")));
    EXPECT_EQ(window->windowTitle(), "Velmora - chest");

    dialogs.queueSaveFileName(dir.path("chest-look"));
    window->findChild<QAction*>("saveSession")->trigger();
    ASSERT_TRUE(drop(volume));
    ASSERT_TRUE(drop(dir.path("chest-look.vsession")));
    EXPECT_EQ(window->windowTitle(), "Velmora - chest");
    EXPECT_EQ(velmora::recent::paths().first(), dir.path("chest-look.vsession"));
    EXPECT_TRUE(dialogs.callsOf(DialogCall::Warning).isEmpty());
}

TEST_F(DesktopWindowTest, DropsOfWhatCannotOpenAreRefusedOrExplained)
{
    const QString volume = writePhantom(dir, 16, 16, 16);
    // Named as a volume (no dimension dialog), but too short for one.
    const QString notes = dir.path("notes_16x16x16.raw");
    writeText(notes, "not a volume");
    // Refused before the drop: several files, a web address, a missing file.
    EXPECT_FALSE(drop({QUrl::fromLocalFile(volume), QUrl::fromLocalFile(notes)}));
    EXPECT_FALSE(drop({QUrl("https://example.org/head.raw")}));
    EXPECT_FALSE(drop(dir.path("missing.raw")));
    // While a film runs nothing may be dropped.
    emit window->panel()->view()->workingChanged(true);
    EXPECT_FALSE(drop(volume));
    emit window->panel()->view()->workingChanged(false);

    // A file that is no volume: the open's own message, and nothing changes.
    ASSERT_TRUE(drop(notes));
    EXPECT_EQ(dialogs.callsOf(DialogCall::Warning).size(), 1);
    EXPECT_EQ(window->windowTitle(), "Velmora");
    EXPECT_FALSE(window->panel()->isVolumeLoaded());
    EXPECT_TRUE(velmora::recent::paths().isEmpty());
}

TEST_F(DesktopWindowTest, PlaceAndSizeAreKeptForTheNextRun)
{
    window->resize(1100, 720);
    window->move(40, 30);
    QTest::qWait(50);
    const QSize size = window->size();
    window->close();
    window.reset();

    velmoraMainWindow next;
    ASSERT_TRUE(next.restoreWindow());
    next.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&next));
    EXPECT_EQ(next.size(), size);

    QSettings().clear();
    velmoraMainWindow first;
    EXPECT_FALSE(first.restoreWindow()) << "nothing kept: the program maximizes the window";
}

TEST_F(DesktopWindowTest, AboutNamesTheVersionsAndTheLicence)
{
    QMenu* help = menu("&Help");
    ASSERT_NE(help, nullptr);
    help->actions().first()->trigger();
    const QVector<DialogCall> shown = dialogs.callsOf(DialogCall::Information);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().caption, "About Velmora");
    const QString text = shown.first().text;
    for (const QString& part :
         {QString("Velmora ") + velmora::version::kNumber, QString("Qt ") + qVersion(),
          QString("VTK ") + vtkVersion::GetVTKVersion(), QString(velmora::version::kLicence)})
        EXPECT_TRUE(text.contains(part))
            << part.toStdString() << " missing in " << text.toStdString();
    EXPECT_EQ(QString(velmora::version::kNumber), "0.1");
}
