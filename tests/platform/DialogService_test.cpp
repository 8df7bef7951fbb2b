// The dialog seam: the scripted double records and answers every kind of
// dialog, installs and restores itself, and the real Qt implementation names
// and runs its dialogs as asked.
#include "platform/DialogService.h"
#include "platform/QtDialogService.h"
#include "platform/ScriptedDialogService.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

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
    EXPECT_FALSE(service.getColor(nullptr, Qt::red).isValid());

    struct Case {
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton expected;
    };
    const Case cases[] = {
        {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel},
        {QMessageBox::Yes | QMessageBox::No, QMessageBox::No},
        {QMessageBox::Ok, QMessageBox::NoButton},
    };
    for (const Case& c : cases)
        EXPECT_EQ(service.question(nullptr, "", "", c.buttons), c.expected);
    EXPECT_EQ(dialogs.calls().size(), 7);
}

// Runs `action` on the modal dialog once it is shown (polling a little while
// the dialog's event loop starts).
void whenModalShown(std::function<void(QWidget*)> action, int attempts = 200)
{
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
    whenModalShown([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        seenName = dialog->objectName();
        directoriesOnly = dialog->fileMode() == QFileDialog::Directory
            && dialog->testOption(QFileDialog::ShowDirsOnly)
            && !dialog->testOption(QFileDialog::DontResolveSymlinks);
        dialog->reject();
    });
    EXPECT_TRUE(
        qt.getExistingDirectory(nullptr, "Choose a directory", "/", "get existing directory")
            .isEmpty());
    EXPECT_EQ(seenName, "get existing directory");
    EXPECT_TRUE(directoriesOnly);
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
        dialog->setCurrentColor(QColor(12, 34, 56));
        dialog->accept();
    });
    EXPECT_EQ(qt.getColor(nullptr, Qt::white, "Velmora - Color Chooser"), QColor(12, 34, 56));
    EXPECT_EQ(seenName, "Velmora - Color Chooser");

    whenModalShown([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    EXPECT_FALSE(qt.getColor(nullptr, Qt::white).isValid());
}

} // namespace
