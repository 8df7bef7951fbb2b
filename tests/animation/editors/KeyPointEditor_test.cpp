// The key-point animation editors driven through their buttons and point
// dialogs: the list, the total, editing against the previous point, deleting,
// the 30-point limit, starting, and saving and loading the key points.
#include "animation/editors/DithAnimationEditorImpl.h"
#include "animation/editors/FCAnimationEditorImpl.h"
#include "animation/editors/MLAnimationEditorImpl.h"
#include "animation/keys/KeyPointFileReader.h"
#include "animation/keys/KeyPointFileWriter.h"
#include "platform/ScriptedDialogService.h"

#include "tests/animation/editors/AnimationEditorTestSupport.h"
#include "tests/support/TestFixtures.h"

#include <QCheckBox>

using namespace velmora::test;

namespace {

FCAnimPoint startPoint()
{
    FCAnimPoint start;
    start.xRot = 90;
    start.volumeSize[0] = start.volumeSize[1] = start.volumeSize[2] = 64;
    return start;
}

// Presses "Add Point ...", lets `edit` change the new-point dialog and
// presses OK there.
template <class Editor>
void addPoint(Editor& editor, std::function<void(QDialog&)> edit = {})
{
    // The handler is registered before the button is pressed because the point dialog is modal;
    // with no handler waiting, the click would not return. OK is pressed only after `edit` has
    // run, so the new point takes the edited values.
    onDialog("Edit Point", [edit](QDialog& dialog) {
        if (edit)
            edit(dialog);
        clickButton(dialog, "okayButton");
    });
    clickButton(editor, "addPointButton");
}

// The samples slider sets the frame count that the editor's list shows as "[N frames]". The x
// slider sets the point's xRot.
void framesAndX(QDialog& dialog, int frames, int x)
{
    moveSlider(dialog, "samplesSlider", frames);
    moveSlider(dialog, "xSlider", x);
}

} // namespace

TEST(KeyPointEditor, FreshEditorHasNoLineAndStartsNothing)
{
    // The start point is built with xRot 90. The turn differences in the later tests are measured
    // from that value.
    FCAnimationEditorImpl editor(nullptr, "Renderer - FC Animation Editor", startPoint());
    showAndWait(editor);
    EXPECT_EQ(editor.objectName(), QStringLiteral("Renderer - FC Animation Editor"));
    // The start point is never listed, so a fresh editor has no lines even though pointCount()
    // already reports 1.
    EXPECT_TRUE(listLines(editor).isEmpty());
    // The counter sums the frames of the listed points only, so the start point adds nothing to
    // it.
    EXPECT_EQ(textIn(editor, "frameCounter"), QStringLiteral("0"));
    EXPECT_EQ(editor.pointCount(), 1);
    // With the start point alone there is nothing to animate. The editor closes but is not
    // accepted.
    clickButton(editor, "startAnimationButton");
    EXPECT_FALSE(editor.wasAccepted());
    EXPECT_FALSE(editor.isVisible());
}

TEST(KeyPointEditor, APointAcceptedUnchangedCopiesTheLastWithNoTurn)
{
    FCAnimationEditorImpl editor(nullptr, "editor", startPoint());
    QStringList differences;
    // A new point opens as a copy of the last point, so the dialog's differences against that
    // point are all 0.
    addPoint(editor, [&differences](QDialog& dialog) {
        for (const char* name : {"xRotLabel_diff", "yRotLabel_diff", "zRotLabel_diff"})
            differences << textIn(dialog, name);
    });
    EXPECT_EQ(differences, QStringList({"0", "0", "0"}));
    // The untouched dialog yields 2 frames. The total is also 2 because the start point adds no
    // frames.
    EXPECT_EQ(listLines(editor), QStringList({"[2 frames]"}));
    EXPECT_EQ(textIn(editor, "frameCounter"), QStringLiteral("2"));
    ASSERT_EQ(editor.pointCount(), 2);
    // points()[1] is the first listed line and keeps the copied xRot of 90.
    EXPECT_EQ(editor.points()[1].xRot, 90);
}

TEST(KeyPointEditor, ListAndTotalFollowAddEditAndDelete)
{
    FCAnimationEditorImpl editor(nullptr, "editor", startPoint());
    addPoint(editor, [](QDialog& d) { framesAndX(d, 25, 0); });
    addPoint(editor, [](QDialog& d) { framesAndX(d, 10, 45); });
    addPoint(editor, [](QDialog& d) { framesAndX(d, 7, 45); });
    EXPECT_EQ(listLines(editor), QStringList({"[25 frames]", "[10 frames]", "[7 frames]"}));
    // 25 + 10 + 7 = 42.
    EXPECT_EQ(textIn(editor, "frameCounter"), QStringLiteral("42"));

    // Editing point 3 (line 2) turns from point 2, not from the start point.
    selectLine(editor, 2);
    QString xDifference;
    onDialog("Edit Point", [&xDifference](QDialog& dialog) {
        xDifference = textIn(dialog, "xRotLabel_diff");
        moveSlider(dialog, "xSlider", 0);
        // Before the move, point 3 and point 2 both sit at 45, which gives 0. Moving to 0 in the
        // clockwise sense gives (0 − 45) mod 360 = 315.
        xDifference += " " + textIn(dialog, "xRotLabel_diff");
        moveSlider(dialog, "samplesSlider", 100);
        clickButton(dialog, "okayButton");
    });
    clickButton(editor, "editPointButton");
    EXPECT_EQ(xDifference, QStringLiteral("0 315"));
    EXPECT_EQ(listLines(editor), QStringList({"[25 frames]", "[10 frames]", "[100 frames]"}));
    // 25 + 10 + 100 = 135, and points()[3] now holds xRot 0.
    EXPECT_EQ(textIn(editor, "frameCounter"), QStringLiteral("135"));
    EXPECT_EQ(editor.points()[3].xRot, 0);

    // A cancelled edit changes nothing.
    selectLine(editor, 0);
    // The dialog changes the frames to 3 and is then cancelled. Point 1 keeps its 25.
    onDialog("Edit Point", [](QDialog& dialog) {
        moveSlider(dialog, "samplesSlider", 3);
        clickButton(dialog, "cancelButton");
    });
    clickButton(editor, "editPointButton");
    EXPECT_EQ(editor.points()[1].frames, 25);

    // Deleting a line that is not the last keeps its index current.
    selectLine(editor, 1);
    clickButton(editor, "deletePointButton");
    EXPECT_EQ(listLines(editor), QStringList({"[25 frames]", "[100 frames]"}));
    EXPECT_EQ(currentLine(editor), 1);
    EXPECT_EQ(editor.points()[2].frames, 100);
    EXPECT_EQ(textIn(editor, "frameCounter"), QStringLiteral("125"));

    // Deleting the last line makes the line above current.
    clickButton(editor, "deletePointButton");
    EXPECT_EQ(listLines(editor), QStringList({"[25 frames]"}));
    EXPECT_EQ(currentLine(editor), 0);
    EXPECT_EQ(editor.pointCount(), 2);
    EXPECT_EQ(textIn(editor, "frameCounter"), QStringLiteral("25"));
}

TEST(KeyPointEditor, EditAndDeleteWithoutACurrentLineDoNothing)
{
    FCAnimationEditorImpl editor(nullptr, "editor", startPoint());
    addPoint(editor);
    // An index of -1 leaves the list with no current line. Edit and delete must then return at
    // once, without a dialog and without removing anything.
    selectLine(editor, -1);
    clickButton(editor, "editPointButton"); // would block if a dialog opened
    clickButton(editor, "deletePointButton");
    EXPECT_EQ(editor.pointCount(), 2);
}

TEST(KeyPointEditor, StartPointDialogReplacesPointZeroOnlyWhenAccepted)
{
    FCAnimationEditorImpl editor(nullptr, "editor", startPoint());
    // The start-point button edits points()[0] in place. A cancel leaves its yRot at 0.
    onDialog("Edit Point", [](QDialog& dialog) {
        moveSlider(dialog, "ySlider", -30);
        clickButton(dialog, "cancelButton");
    });
    clickButton(editor, "startPointButton");
    EXPECT_EQ(editor.points()[0].yRot, 0);
    onDialog("Edit Point", [](QDialog& dialog) {
        moveSlider(dialog, "ySlider", -30);
        clickButton(dialog, "okayButton");
    });
    clickButton(editor, "startPointButton");
    EXPECT_EQ(editor.points()[0].yRot, -30);
    // The start point never becomes a list line, even after an accepted edit.
    EXPECT_TRUE(listLines(editor).isEmpty());
}

TEST(KeyPointEditor, StartAnimationWithTwoPointsStarts)
{
    FCAnimationEditorImpl editor(nullptr, "editor", startPoint());
    addPoint(editor);
    showAndWait(editor);
    // The start point plus one added point is enough to start. The editor closes and reports
    // acceptance.
    clickButton(editor, "startAnimationButton");
    EXPECT_TRUE(editor.wasAccepted());
    EXPECT_FALSE(editor.isVisible());
}

TEST(KeyPointEditor, CancelClosesWithoutStarting)
{
    FCAnimationEditorImpl editor(nullptr, "editor", startPoint());
    addPoint(editor);
    showAndWait(editor);
    // Cancel closes the editor the same way Start does, but wasAccepted() stays false.
    clickButton(editor, "cancelButton");
    EXPECT_FALSE(editor.wasAccepted());
    EXPECT_FALSE(editor.isVisible());
}

TEST(KeyPointEditor, ThirtiethPointIsTheLast)
{
    ScratchDir dir;
    ScriptedDialogService dialogs;
    // 29 points loaded (the start point and 28 more), then one added.
    std::vector<DithAnimPoint> points(29);
    // The limit of 30 counts the start point. Loading 29 default points gives 28 lines, and one
    // more point gives 30 points and 29 lines.
    const QString file = dir.path("many.vkp");
    ASSERT_TRUE(KeyPointFileWriter(file).write(points));
    DithAnimationEditorImpl editor(nullptr, "editor", DithAnimPoint());
    // The scripted service answers the next open-file prompt with this path and records each
    // prompt and warning it is asked for.
    dialogs.queueOpenFileName(file);
    clickButton(editor, "loadPointsButton");
    ASSERT_EQ(editor.pointCount(), 29);
    addPoint(editor);
    EXPECT_EQ(editor.pointCount(), 30);
    EXPECT_EQ(listLines(editor).size(), 29);
    EXPECT_TRUE(dialogs.callsOf(DialogCall::Warning).isEmpty());

    // At 30 points, the add button shows a warning instead of the point dialog. Both the points
    // and the lines stay as they were.
    clickButton(editor, "addPointButton"); // no dialog may open now
    const auto warnings = dialogs.callsOf(DialogCall::Warning);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0].caption, QStringLiteral("Velmora - Renderer"));
    EXPECT_EQ(warnings[0].text, QStringLiteral("Maximum Point Count is reached"));
    EXPECT_EQ(editor.pointCount(), 30);
    EXPECT_EQ(listLines(editor).size(), 29);
}

TEST(KeyPointEditor, SavedPointsLoadBackIntoAFreshEditor)
{
    ScratchDir dir;
    ScriptedDialogService dialogs;
    MLAnimationEditorImpl editor(nullptr, "editor", MLAnimPoint());
    // The transfer slider is in hundredths, so 35 stores 0.35.
    addPoint(editor, [](QDialog& d) {
        framesAndX(d, 12, -60);
        moveSlider(d, "transferFSlider", 35);
    });
    // The second point starts as a copy of the first. It inherits xRot −60 and transfer 0.35 and
    // changes only its frames.
    addPoint(editor, [](QDialog& d) { moveSlider(d, "samplesSlider", 40); });
    // The name is given without an extension. Loading "lamp.vkp" afterwards shows that saving
    // appends ".vkp".
    dialogs.queueSaveFileName(dir.path("lamp"));
    clickButton(editor, "savePointsButton");
    const auto saves = dialogs.callsOf(DialogCall::SaveFile);
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(saves[0].filter, QStringLiteral("Key Points (*.vkp)"));

    MLAnimationEditorImpl loaded(nullptr, "editor", MLAnimPoint());
    dialogs.queueOpenFileName(dir.path("lamp.vkp"));
    clickButton(loaded, "loadPointsButton");
    EXPECT_TRUE(dialogs.callsOf(DialogCall::Warning).isEmpty());
    ASSERT_EQ(loaded.pointCount(), 3);
    EXPECT_EQ(listLines(loaded), QStringList({"[12 frames]", "[40 frames]"}));
    // 12 + 40 = 52 frames. points()[2] still carries the 0.35 it copied from point 1.
    EXPECT_EQ(textIn(loaded, "frameCounter"), QStringLiteral("52"));
    EXPECT_EQ(loaded.points()[1].xRot, -60);
    EXPECT_EQ(loaded.points()[2].lamp.transferFactor, 0.35f);

    // A name that already ends with the extension, in any case, keeps it.
    dialogs.queueSaveFileName(dir.path("LAMP.VKP"));
    // A name ending in ".VKP" is written as is; no second extension is added.
    clickButton(editor, "savePointsButton");
    EXPECT_TRUE(QFile::exists(dir.path("LAMP.VKP")));
    EXPECT_FALSE(QFile::exists(dir.path("LAMP.VKP.vkp")));
}

TEST(KeyPointEditor, BadOrForeignFilesAreReportedAndChangeNothing)
{
    ScratchDir dir;
    ScriptedDialogService dialogs;
    FCAnimationEditorImpl editor(nullptr, "editor", startPoint());
    addPoint(editor, [](QDialog& d) { framesAndX(d, 9, 0); });

    QFile bad(dir.path("bad.vkp"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // This header announces 31 points, one more than the 30 allowed.
    bad.write("FocusContext 31\n");
    bad.close();
    // The file is valid but holds Magic Lamp points, which the F+C editor must refuse by their
    // kind.
    ASSERT_TRUE(KeyPointFileWriter(dir.path("lamp.vkp")).write(std::vector<MLAnimPoint>(2)));

    struct Case {
        QString file;
        QString message;
    };
    const Case cases[] = {
        {dir.path("bad.vkp"), "The file announces 31 points; F+C animations have 1 to 30."},
        {dir.path("lamp.vkp"), "It holds Magic Lamp key points, not F+C key points."},
        {dir.path("missing.vkp"), "The file cannot be opened."},
    };
    for (const Case& c : cases) {
        // The recorded calls are cleared so that each case counts only its own warning.
        dialogs.clearCalls();
        dialogs.queueOpenFileName(c.file);
        clickButton(editor, "loadPointsButton");
        const auto warnings = dialogs.callsOf(DialogCall::Warning);
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_EQ(warnings[0].caption, QStringLiteral("Velmora - Renderer"));
        // The path in the message uses the platform's native separators.
        EXPECT_EQ(warnings[0].text,
                  QStringLiteral("The key points could not be loaded from %1.\n%2")
                      .arg(QDir::toNativeSeparators(c.file), c.message));
        // A failed load leaves the start point, the 9-frame point and the list untouched.
        EXPECT_EQ(editor.pointCount(), 2);
        EXPECT_EQ(listLines(editor), QStringList({"[9 frames]"}));
    }

    // Cancelled dialogs do nothing and say nothing.
    dialogs.clearCalls();
    // Nothing is queued, so both prompts come back without a name. The editor treats that as a
    // cancel and shows no warning.
    clickButton(editor, "loadPointsButton");
    clickButton(editor, "savePointsButton");
    EXPECT_TRUE(dialogs.callsOf(DialogCall::Warning).isEmpty());
    EXPECT_EQ(editor.pointCount(), 2);

    // The parent folders do not exist, so the write fails and only the write warning appears.
    dialogs.queueSaveFileName(dir.path("no/such/folder/film.vkp"));
    clickButton(editor, "savePointsButton");
    const auto warnings = dialogs.callsOf(DialogCall::Warning);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0].text,
              QStringLiteral("The key points could not be written to %1.")
                  .arg(QDir::toNativeSeparators(dir.path("no/such/folder/film.vkp"))));
}
