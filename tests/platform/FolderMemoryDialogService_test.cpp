// File dialogs given no start begin in the folder last chosen for their kind,
// across services (runs), and a start chosen by the caller always wins.
#include "platform/FolderMemoryDialogService.h"
#include "platform/ScriptedDialogService.h"
#include "tests/support/TestFixtures.h"

#include <QDir>
#include <QSettings>

#include <gtest/gtest.h>

using velmora::test::ScratchDir;

namespace {

// Tests FolderMemoryDialogService, which wraps another DialogService, here the recording
// ScriptedDialogService. When a file or directory dialog is asked for with an empty start path, it
// fills in the folder last chosen for the same kind of dialog, stored in QSettings under a key
// from folderKey. Because the memory lives in QSettings, a second wrapper sees what the first one
// stored, and SetUp clears the group so each test starts with nothing remembered. A start given by
// the caller, a cancel, or a remembered folder that no longer exists leaves the start path alone,
// and other dialogs pass straight through.
const QString sessions = QStringLiteral("Velmora Session (*.vsession);;All files (*)");

class FolderMemoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Removing the whole "folders" group keeps folders remembered by earlier tests from
        // leaking in; a and b must exist because a remembered folder that is gone is not offered.
        QSettings().remove(QStringLiteral("folders"));
        ASSERT_TRUE(QDir().mkpath(dir.path("a")) && QDir().mkpath(dir.path("b")));
    }
    ScratchDir dir;
    ScriptedDialogService shown;
};

} // namespace

TEST_F(FolderMemoryTest, OpenAndSaveOfOneKindShareTheLastFolder)
{
    FolderMemoryDialogService folders(shown);
    // Choosing a/first.vsession makes a the folder remembered for the vsession kind.
    shown.queueOpenFileName(dir.path("a/first.vsession"));
    EXPECT_EQ(folders.getOpenFileName(nullptr, "Open Session", QString(), sessions, "open"),
              dir.path("a/first.vsession"));
    EXPECT_EQ(shown.calls().last().startPath, QString()) << "nothing remembered yet";

    // A later run: the save dialog of the same kind starts there.
    FolderMemoryDialogService nextRun(shown);
    shown.queueSaveFileName(dir.path("b/second.vsession"));
    nextRun.getSaveFileName(nullptr, "Save Session", QString(), sessions, "save");
    // The save dialog of the same kind starts in a; its answer b/second.vsession then moves the
    // memory to b.
    EXPECT_EQ(shown.calls().last().startPath, dir.path("a"));
    nextRun.getOpenFileName(nullptr, "Open Session", QString(), sessions, "open");
    EXPECT_EQ(shown.calls().last().startPath, dir.path("b"));
}

TEST_F(FolderMemoryTest, KindsKeepTheirOwnFolders)
{
    FolderMemoryDialogService folders(shown);
    shown.queueOpenFileName(dir.path("a/head.tff"));
    folders.getOpenFileName(nullptr, "Load", QString(), "Transfer Functions (*.tff)", "tff");
    shown.queueDirectory(dir.path("b"));
    folders.getExistingDirectory(nullptr, "Film folder", QString(), "film folder");

    // Nothing has been chosen for sessions yet, so this kind gets no start even though other kinds
    // have remembered folders.
    folders.getOpenFileName(nullptr, "Open Session", QString(), sessions, "open");
    EXPECT_EQ(shown.calls().last().startPath, QString());
    folders.getOpenFileName(nullptr, "Load", QString(), "Transfer Functions (*.tff)", "tff");
    EXPECT_EQ(shown.calls().last().startPath, dir.path("a"));
    folders.getExistingDirectory(nullptr, "Film folder", QString(), "film folder");
    EXPECT_EQ(shown.calls().last().startPath, dir.path("b"));
}

TEST_F(FolderMemoryTest, CallersStartCancelAndVanishedFoldersLeaveTheStartAlone)
{
    FolderMemoryDialogService folders(shown);
    shown.queueOpenFileName(dir.path("a/x.vsession"));
    folders.getOpenFileName(nullptr, "Open Session", QString(), sessions, "open");

    // The caller's own start wins.
    folders.getOpenFileName(nullptr, "Open Session", dir.path("b"), sessions, "open");
    EXPECT_EQ(shown.calls().last().startPath, dir.path("b"));
    // Cancelling keeps what was remembered.
    folders.getOpenFileName(nullptr, "Open Session", QString(), sessions, "open");
    EXPECT_EQ(shown.calls().last().startPath, dir.path("a"));
    // A remembered folder that is gone is not offered.
    ASSERT_TRUE(QDir(dir.path("a")).removeRecursively());
    folders.getOpenFileName(nullptr, "Open Session", QString(), sessions, "open");
    EXPECT_EQ(shown.calls().last().startPath, QString());
}

TEST_F(FolderMemoryTest, KeysNameTheKindWithoutSettingsSeparators)
{
    // Keys come from the extension of the filter's first pattern, lowercased, so "*.NII.GZ" gives
    // "nii.gz"; a bare "*" falls back to the object name and an empty filter and name fall back to
    // the caption, with "/" and spaces turned into "-".
    EXPECT_EQ(FolderMemoryDialogService::folderKey("c", sessions, "o"), "folders/vsession");
    EXPECT_EQ(FolderMemoryDialogService::folderKey("c", "Volumes (*.NII.GZ *.raw)", "o"),
              "folders/nii.gz");
    EXPECT_EQ(FolderMemoryDialogService::folderKey("c", "All files (*)", "film/dir name"),
              "folders/film-dir-name");
    EXPECT_EQ(FolderMemoryDialogService::folderKey("Save Image", QString(), QString()),
              "folders/Save-Image");
}

TEST_F(FolderMemoryTest, MessagesAndOtherDialogsPassThrough)
{
    FolderMemoryDialogService folders(shown);
    folders.warning(nullptr, "caption", "text");
    shown.queueItem(1);
    EXPECT_EQ(folders.getItem(nullptr, "c", "l", {"a", "b"}, 0, "items"), 1);
    // The warning and the item list are both forwarded to the wrapped service unchanged, so
    // exactly two calls are recorded.
    ASSERT_EQ(shown.calls().size(), 2);
    EXPECT_EQ(shown.calls().first().kind, DialogCall::Warning);
    EXPECT_EQ(shown.calls().first().text, "text");
}
