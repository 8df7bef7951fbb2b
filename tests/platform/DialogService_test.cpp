// The dialog seam: the scripted double records and answers every kind of
// dialog, installs and restores itself, and the real Qt implementation names
// and runs its dialogs as asked.
#include "platform/DialogService.h"
#include "platform/QtDialogService.h"
#include "platform/ScriptedDialogService.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QSpinBox>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Tests the seam through which dialogs are requested. By default instance() is a QtDialogService,
// and each ScriptedDialogService installs itself while it lives and gives back the previous
// service when destroyed, so nested doubles unwind like a stack. The scripted double records each
// call as a DialogCall with its kind and arguments and answers from a separate queue per kind; an
// empty queue answers as a user who cancels. The QtDialogService tests open real modal dialogs:
// whenModalShown schedules a timer that finds the active modal widget and acts on it, because each
// service call blocks until its dialog closes.
TEST(DialogService, DefaultsToQtDialogsAndRestoresAfterScriptedDoubles)
{
    DialogService* real = &DialogService::instance();
    EXPECT_NE(dynamic_cast<QtDialogService*>(real), nullptr);
    {
        ScriptedDialogService outer;
        EXPECT_EQ(&DialogService::instance(), &outer);
        {
            ScriptedDialogService inner;
            EXPECT_EQ(&DialogService::instance(), &inner);
        }
        EXPECT_EQ(&DialogService::instance(), &outer);
    }
    EXPECT_EQ(&DialogService::instance(), real);
}

TEST(ScriptedDialogService, RecordsEveryCallInOrderWithItsArguments)
{
    // Constructing the double makes it the service that instance() returns, so the calls below are
    // recorded rather than shown.
    ScriptedDialogService dialogs;
    QWidget parent;
    DialogService& service = DialogService::instance();
    service.information(&parent, "Velmora", "Please fill in all values!");
    service.warning(nullptr, "Velmora - Renderer", "Wrong File Dimensions.");
    service.critical(nullptr, "Cap", "Broken");
    service.question(nullptr, "Cap", "Sure?", QMessageBox::Yes | QMessageBox::No,
                     QMessageBox::NoButton);
    service.getOpenFileName(&parent, "File Open", "/start", "Volume (*.dat *.raw)", "file open");
    service.getSaveFileName(nullptr, "Choose a filename to save under", "/s/a.GOF", "*.gof",
                            "save file dialog");
    service.getExistingDirectory(nullptr, "Choose a directory", "/home", "get existing directory");
    service.getColor(&parent, QColor(1, 2, 3), "Velmora - Color Chooser");

    const QVector<DialogCall>& calls = dialogs.calls();
    // Eight calls were made, one of each kind, and they are recorded in the order they were made.
    ASSERT_EQ(calls.size(), 8);
    const DialogCall::Kind kinds[] = {
        DialogCall::Information, DialogCall::Warning,  DialogCall::Critical,  DialogCall::Question,
        DialogCall::OpenFile,    DialogCall::SaveFile, DialogCall::Directory, DialogCall::Color};
    for (int n = 0; n < calls.size(); ++n)
        EXPECT_EQ(calls[n].kind, kinds[n]) << "call " << n;

    EXPECT_EQ(calls[0].parent, &parent);
    EXPECT_EQ(calls[0].caption, "Velmora");
    EXPECT_EQ(calls[0].text, "Please fill in all values!");
    EXPECT_EQ(calls[1].text, "Wrong File Dimensions.");
    EXPECT_EQ(calls[4].caption, "File Open");
    EXPECT_EQ(calls[4].startPath, "/start");
    EXPECT_EQ(calls[4].filter, "Volume (*.dat *.raw)");
    EXPECT_EQ(calls[4].objectName, "file open");
    EXPECT_EQ(calls[6].startPath, "/home");
    EXPECT_EQ(calls[6].objectName, "get existing directory");
    EXPECT_EQ(calls[7].initialColor, QColor(1, 2, 3));
    EXPECT_EQ(calls[7].objectName, "Velmora - Color Chooser");

    // callsOf filters the record by kind while keeping order, so the single warning is found
    // without knowing its position.
    ASSERT_EQ(dialogs.callsOf(DialogCall::Warning).size(), 1);
    EXPECT_EQ(dialogs.callsOf(DialogCall::Warning)[0].caption, "Velmora - Renderer");
    dialogs.clearCalls();
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

TEST(ScriptedDialogService, ReturnsQueuedAnswersInOrderPerKind)
{
    ScriptedDialogService dialogs;
    dialogs.queueOpenFileName("/a.raw");
    dialogs.queueOpenFileName("/b.dat");
    dialogs.queueSaveFileName("/out.tff");
    dialogs.queueDirectory("/films");
    dialogs.queueColor(QColor(10, 20, 30));
    dialogs.queueAnswer(QMessageBox::Yes);

    DialogService& service = DialogService::instance();
    // The save answer is taken first although it was queued after both opens, because each kind
    // has its own queue; order is kept within a kind only.
    EXPECT_EQ(service.getSaveFileName(nullptr, "", "", ""), "/out.tff");
    EXPECT_EQ(service.getOpenFileName(nullptr, "", "", ""), "/a.raw");
    EXPECT_EQ(service.getOpenFileName(nullptr, "", "", ""), "/b.dat");
    EXPECT_EQ(service.getExistingDirectory(nullptr, "", ""), "/films");
    EXPECT_EQ(service.getColor(nullptr, Qt::white), QColor(10, 20, 30));
    EXPECT_EQ(service.question(nullptr, "", ""), QMessageBox::Yes);
}

TEST(ScriptedDialogService, EmptyQueuesAnswerLikeAUserWhoCancels)
{
    ScriptedDialogService dialogs;
    DialogService& service = DialogService::instance();
    EXPECT_TRUE(service.getOpenFileName(nullptr, "", "", "").isEmpty());
    EXPECT_TRUE(service.getSaveFileName(nullptr, "", "", "").isEmpty());
    EXPECT_TRUE(service.getExistingDirectory(nullptr, "", "").isEmpty());
    // A cancelled colour request comes back as an invalid QColor, not as the initial colour passed
    // in.
    EXPECT_FALSE(service.getColor(nullptr, Qt::red).isValid());

    struct Case {
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton expected;
    };
    // With nothing queued, question() picks Cancel if it was offered, else No, else NoButton, as
    // these three cases show.
    const Case cases[] = {
        {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel},
        {QMessageBox::Yes | QMessageBox::No, QMessageBox::No},
        {QMessageBox::Ok, QMessageBox::NoButton},
    };
    for (const Case& c : cases)
        EXPECT_EQ(service.question(nullptr, "", "", c.buttons), c.expected);
    // Unanswered calls are still recorded: 4 file, directory and colour requests plus 3 questions
    // make 7.
    EXPECT_EQ(dialogs.calls().size(), 7);
}

TEST(ScriptedDialogService, ItemListsAndDirectoryChoicesAreRecordedAndAnswered)
{
    ScriptedDialogService dialogs;
    DialogService& service = DialogService::instance();
    const QStringList sizes = {"1x", "2x", "4x"};
    dialogs.queueItem(2);
    // Index 3 lies outside the three items, so that answer comes back as -1, the same as a cancel.
    dialogs.queueItem(3); // not in the list: as if cancelled
    EXPECT_EQ(service.getItem(nullptr, "Save Image", "Size:", sizes, 1, "size"), 2);
    EXPECT_EQ(service.getItem(nullptr, "Save Image", "Size:", sizes), -1);
    EXPECT_EQ(service.getItem(nullptr, "Save Image", "Size:", sizes), -1); // nothing queued
    // value(0) yields a default DialogCall if nothing was recorded, so the field checks fail
    // cleanly instead of indexing out of range.
    const DialogCall first = dialogs.callsOf(DialogCall::Item).value(0);
    EXPECT_EQ(first.text, "Size:");
    EXPECT_EQ(first.items, sizes);
    EXPECT_EQ(first.current, 1);
    EXPECT_EQ(first.objectName, "size");

    // The offered choice is copied into choice, which the service fills in through the pointer;
    // offered is kept to reset it between cases.
    DirectoryChoice offered;
    offered.checkText = "Write video";
    offered.number = 25;
    DirectoryChoice choice = offered;
    dialogs.queueDirectory("/films");
    // The queued choice answers the check box and number of the next directory dialog that has a
    // choice.
    dialogs.queueDirectoryChoice(true, 12);
    EXPECT_EQ(service.getExistingDirectoryWithChoice(nullptr, "Choose", "/", "dir", &choice),
              "/films");
    EXPECT_TRUE(choice.checked);
    EXPECT_EQ(choice.number, 12);
    // The record keeps the choice as offered, while the caller's copy now holds the answer.
    EXPECT_EQ(dialogs.callsOf(DialogCall::Directory).value(0).choice.checkText, "Write video");

    // Accepted untouched, the choice stays as offered; cancelled, it is not answered.
    choice = offered;
    dialogs.queueDirectory("/films");
    EXPECT_EQ(service.getExistingDirectoryWithChoice(nullptr, "Choose", "/", "dir", &choice),
              "/films");
    EXPECT_FALSE(choice.checked);
    // A choice is queued but no directory is, so the dialog answers as cancelled and choice keeps
    // checked false and number 25.
    dialogs.queueDirectoryChoice(true, 5);
    EXPECT_TRUE(
        service.getExistingDirectoryWithChoice(nullptr, "Choose", "/", "dir", &choice).isEmpty());
    EXPECT_FALSE(choice.checked);
    EXPECT_EQ(choice.number, 25);
}

// Runs `action` on the modal dialog once it is shown (polling a little while
// the dialog's event loop starts).
void whenModalShown(std::function<void(QWidget*)> action, int attempts = 200)
{
    // Polls every 10 ms, up to 200 times, for a modal widget; the timer fires inside the blocking
    // dialog's own event loop, so this must be called before the service call it is meant to
    // drive.
    QTimer::singleShot(10, [action, attempts] {
        if (QWidget* modal = QApplication::activeModalWidget())
            action(modal);
        else if (attempts > 0)
            whenModalShown(action, attempts - 1);
    });
}

TEST(QtDialogService, DirectoryDialogIsNamedShowsDirectoriesOnlyAndCancelsToEmpty)
{
    QtDialogService qtDialogs;
    DialogService& qt = qtDialogs;
    QString seenName;
    bool directoriesOnly = false;
    // The captured locals outlive the lambda's use because the call below does not return until
    // the lambda has closed the dialog.
    whenModalShown([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        seenName = dialog->objectName();
        // Directory mode needs ShowDirsOnly set while symlink resolution stays on.
        directoriesOnly = dialog->fileMode() == QFileDialog::Directory
            && dialog->testOption(QFileDialog::ShowDirsOnly)
            && !dialog->testOption(QFileDialog::DontResolveSymlinks);
        // Rejecting the file dialog makes getExistingDirectory return an empty string.
        dialog->reject();
    });
    EXPECT_TRUE(
        qt.getExistingDirectory(nullptr, "Choose a directory", "/", "get existing directory")
            .isEmpty());
    EXPECT_EQ(seenName, "get existing directory");
    EXPECT_TRUE(directoriesOnly);
}

TEST(QtDialogService, ItemListReturnsTheChosenIndexOrMinusOneWhenCancelled)
{
    QtDialogService qtDialogs;
    DialogService& qt = qtDialogs;
    const QStringList items = {"one", "two", "four"};
    QStringList shown;
    QString current;
    whenModalShown([&](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), "size");
        // The item list is shown in a non-editable combo box that starts on the given current
        // index 1 ("two"); choosing index 2 and accepting returns 2.
        auto* combo = dialog->findChild<QComboBox*>();
        ASSERT_NE(combo, nullptr);
        EXPECT_FALSE(combo->isEditable());
        for (int i = 0; i < combo->count(); ++i)
            shown << combo->itemText(i);
        current = combo->currentText();
        combo->setCurrentIndex(2);
        dialog->accept();
    });
    EXPECT_EQ(qt.getItem(nullptr, "Save Image", "Size:", items, 1, "size"), 2);
    EXPECT_EQ(shown, items);
    EXPECT_EQ(current, "two");

    // With no current index given, rejecting still returns -1.
    whenModalShown([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(qt.getItem(nullptr, "Save Image", "Size:", items), -1);
}

TEST(QtDialogService, DirectoryChoiceSitsInTheDialogAndComesBackWhenAccepted)
{
    QtDialogService qtDialogs;
    DialogService& qt = qtDialogs;
    DirectoryChoice choice;
    choice.checkText = "Write video";
    choice.numberText = "Frames per second:";
    choice.number = 25;
    choice.minimum = 1;
    choice.maximum = 120;
    bool numberFollowedTheBox = false;
    // The check box and spin box are found inside the file dialog by the object names choiceCheck
    // and choiceNumber; the spin box is disabled until the box is checked.
    whenModalShown([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        auto* box = dialog->findChild<QCheckBox*>("choiceCheck");
        auto* number = dialog->findChild<QSpinBox*>("choiceNumber");
        ASSERT_NE(box, nullptr);
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(box->text(), "Write video");
        EXPECT_EQ(number->maximum(), 120);
        const bool wasDisabled = !number->isEnabled();
        box->setChecked(true);
        numberFollowedTheBox = wasDisabled && number->isEnabled();
        // 500 is above the offered maximum of 120, so the spin box holds 120 and that value is
        // what comes back in choice.number.
        number->setValue(500); // clamped to the range
        // Pointing the dialog at an existing folder before accepting gives the call a non-empty
        // result.
        dialog->setDirectory(QDir::tempPath());
        static_cast<QDialog*>(dialog)->accept();
    });
    const QString folder = qt.getExistingDirectoryWithChoice(
        nullptr, "Choose a directory", QDir::tempPath(), "get existing directory", &choice);
    EXPECT_FALSE(folder.isEmpty());
    EXPECT_TRUE(numberFollowedTheBox);
    EXPECT_TRUE(choice.checked);
    EXPECT_EQ(choice.number, 120);

    DirectoryChoice untouched = choice;
    untouched.checked = false;
    // Here the box is checked but the dialog is rejected, so untouched must keep checked false.
    whenModalShown([](QWidget* modal) {
        modal->findChild<QCheckBox*>("choiceCheck")->setChecked(true);
        static_cast<QDialog*>(modal)->reject();
    });
    EXPECT_TRUE(
        qt.getExistingDirectoryWithChoice(nullptr, "Choose", QDir::tempPath(), "dir", &untouched)
            .isEmpty());
    EXPECT_FALSE(untouched.checked);
}

TEST(QtDialogService, ColorDialogIsNamedAndReturnsTheAcceptedColour)
{
    QtDialogService qtDialogs;
    DialogService& qt = qtDialogs;
    QString seenName;
    whenModalShown([&](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        seenName = dialog->objectName();
        // Accepting returns the dialog's current colour, whatever initial colour was passed; the
        // second argument to getColor names the dialog object.
        dialog->setCurrentColor(QColor(12, 34, 56));
        dialog->accept();
    });
    EXPECT_EQ(qt.getColor(nullptr, Qt::white, "Velmora - Color Chooser"), QColor(12, 34, 56));
    EXPECT_EQ(seenName, "Velmora - Color Chooser");

    // Rejecting the colour dialog returns an invalid QColor.
    whenModalShown([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    EXPECT_FALSE(qt.getColor(nullptr, Qt::white).isValid());
}

} // namespace
