// File > Open Recent: the list kept in the settings (newest first, at most
// ten, no repeats), and the menu that drops vanished files with a note.
#include "app/RecentFiles.h"
#include "app/RecentFilesMenu.h"
#include "platform/ScriptedDialogService.h"
#include "tests/support/TestFixtures.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

using velmora::test::ScratchDir;
namespace recent = velmora::recent;

namespace {

class RecentFilesTest : public ::testing::Test {
protected:
    // Clears the stored list before each test, so entries left by another test or an earlier run
    // cannot change the expected lists.
    void SetUp() override { recent::clear(); }
    // Creates an empty file in the scratch directory and returns its path, so the menu finds the
    // entry on disk. EXPECT is used rather than ASSERT because gtest's ASSERT cannot be used in a
    // function that returns a value.
    QString touch(const QString& name) const
    {
        QFile file(dir.path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return dir.path(name);
    }
    // Turns the menu into one string per action, with "-" for separators, so a whole menu layout
    // is checked in one comparison.
    QStringList entryTexts(const QMenu& menu) const
    {
        QStringList texts;
        for (QAction* action : menu.actions())
            texts << (action->isSeparator() ? QString("-") : action->text());
        return texts;
    }
    ScratchDir dir;
    ScriptedDialogService dialogs;
};

} // namespace

TEST_F(RecentFilesTest, NewestFirstWithoutRepeatsAndAtMostTen)
{
    QStringList added;
    // prepend leaves added as v11, v10, ..., v0. The loop below then adds v0 first and v11 last,
    // so the newest is v11 and the list should be added's first kLimit entries.
    for (int i = 0; i < 12; ++i)
        added.prepend(touch(QString("v%1.raw").arg(i)));
    for (int i = 11; i >= 0; --i)
        recent::add(added.at(i));
    EXPECT_EQ(recent::paths(), added.mid(0, recent::kLimit));

    // Opening an older one again moves it to the front, once.
    recent::add(added.at(5));
    // added.at(5) is v6, already in the list, so the size stays at kLimit and a count of 1 shows
    // the old entry was moved, not duplicated.
    const QStringList list = recent::paths();
    EXPECT_EQ(list.size(), recent::kLimit);
    EXPECT_EQ(list.first(), added.at(5));
    EXPECT_EQ(list.count(added.at(5)), 1);
}

TEST_F(RecentFilesTest, RelativePathsAreKeptAbsolute)
{
    const QString previous = QDir::currentPath();
    // Neither sub nor head.raw exists, so the path is resolved against the current directory and
    // cleaned as text at the moment add runs. The old directory is restored before the check so
    // later tests do not run in the scratch directory.
    ASSERT_TRUE(QDir::setCurrent(dir.path("")));
    recent::add("./sub/../head.raw");
    ASSERT_TRUE(QDir::setCurrent(previous));
    EXPECT_EQ(recent::paths(), QStringList({dir.path("head.raw")}));
}

TEST_F(RecentFilesTest, MenuDropsVanishedFilesWithANote)
{
    const QString kept = touch("kept.vsession");
    const QString gone = touch("gone_16x16x16.raw");
    const QString folder = dir.path("series");
    ASSERT_TRUE(QDir().mkdir(folder));
    recent::add(gone);
    recent::add(folder);
    // Added in this order, so kept is newest and gone oldest; the folder is a directory and must
    // still count as present.
    recent::add(kept);
    ASSERT_TRUE(QFile::remove(gone));

    RecentFilesMenu menu(nullptr);
    // Emitted by hand as Qt does before showing; the menu builds its entries and prunes missing
    // paths here.
    emit menu.aboutToShow();
    EXPECT_EQ(entryTexts(menu),
              QStringList({"&1 kept.vsession", "&2 series",
                           "Removed, no longer found: gone_16x16x16.raw", "-", "Clear Menu"}));
    // Entry texts show only the file name; the full path is in the tooltip.
    EXPECT_EQ(menu.actions().first()->toolTip(), kept);
    // Showing the menu also removed the vanished path from the stored list.
    EXPECT_EQ(recent::paths(), QStringList({kept, folder}));

    // Said once: the next opening lists what is there.
    emit menu.aboutToShow();
    EXPECT_EQ(entryTexts(menu), QStringList({"&1 kept.vsession", "&2 series", "-", "Clear Menu"}));
}

TEST_F(RecentFilesTest, ChoosingOpensOrExplainsAVanishedFile)
{
    const QString kept = touch("kept_16x16x16.raw");
    const QString gone = touch("gone.vsession");
    recent::add(kept);
    recent::add(gone);
    RecentFilesMenu menu(nullptr);
    QSignalSpy requests(&menu, &RecentFilesMenu::openRequested);
    emit menu.aboutToShow();
    // The entries already exist, so entry 0 (gone, added last) is chosen after its file vanished;
    // entry 1 is kept.
    ASSERT_TRUE(QFile::remove(gone)); // after the menu opened
    menu.actions().at(0)->trigger();
    menu.actions().at(1)->trigger();

    // Only kept produced an open request; gone raised an information dialog naming its path and
    // was dropped from the list.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().first().toString(), kept);
    ASSERT_EQ(dialogs.callsOf(DialogCall::Information).size(), 1);
    EXPECT_TRUE(dialogs.callsOf(DialogCall::Information).first().text.startsWith(gone));
    EXPECT_EQ(recent::paths(), QStringList({kept}));
}

TEST_F(RecentFilesTest, EmptyListAndClearMenu)
{
    RecentFilesMenu menu(nullptr);
    emit menu.aboutToShow();
    EXPECT_EQ(entryTexts(menu), QStringList({"No recent files", "-", "Clear Menu"}));
    // Clear Menu is disabled while there is nothing to clear.
    EXPECT_FALSE(menu.actions().last()->isEnabled());

    for (int i = 0; i < 10; ++i)
        recent::add(touch(QString("v%1.raw").arg(i)));
    emit menu.aboutToShow();
    // v0 was added first, so it is the tenth entry; its label "1&0" puts the mnemonic on the 0.
    EXPECT_EQ(menu.actions().at(9)->text(), "1&0 v0.raw");
    // The last action is Clear Menu. Its list change shows in the menu only when aboutToShow
    // rebuilds it.
    menu.actions().last()->trigger();
    EXPECT_TRUE(recent::paths().isEmpty());
    emit menu.aboutToShow();
    EXPECT_EQ(entryTexts(menu), QStringList({"No recent files", "-", "Clear Menu"}));
}
