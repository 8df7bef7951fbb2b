// The dimension dialog driven through its widgets, with its messages caught
// by the scripted dialog seam.
#include "volume/dialog/DimDialog.h"

#include "platform/ScriptedDialogService.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

QLineEdit* field(QDialog& dialog, const char* name)
{
    auto* edit = dialog.findChild<QLineEdit*>(name);
    EXPECT_NE(edit, nullptr) << name;
    return edit;
}

QPushButton* button(QDialog& dialog, const QString& text)
{
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// Types each value with key clicks, in x, y, z order. Key clicks add to any text already in the
// field, so the fields are expected to start empty.
void typeDimensions(DimDialog& dialog, const char* x, const char* y, const char* z)
{
    QTest::keyClicks(field(dialog, "xdim"), x);
    QTest::keyClicks(field(dialog, "ydim"), y);
    QTest::keyClicks(field(dialog, "zdim"), z);
}

// Checks the layout: row 0 of the group's grid holds xdim, a "*" label, ydim, another "*" label
// and zdim, in columns 0 to 4. The dialog is also modal and starts out not accepted.
TEST(DimDialog, HasTheNamedFieldsInOneGroupAndTheTwoButtons)
{
    DimDialog dialog(nullptr, "set File-Dimension", true);
    EXPECT_EQ(dialog.objectName(), "set File-Dimension");
    EXPECT_TRUE(dialog.isModal());
    auto* group = dialog.findChild<QGroupBox*>("filedim");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), "File Dimension (x*y*z int)");
    auto* grid = qobject_cast<QGridLayout*>(group->layout());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->columnCount(), 5);
    // A null entry marks a column that holds a "*" label instead of a named field.
    const char* columns[] = {"xdim", nullptr, "ydim", nullptr, "zdim"};
    for (int column = 0; column < 5; ++column) {
        QWidget* widget = grid->itemAtPosition(0, column)->widget();
        if (columns[column])
            EXPECT_EQ(widget->objectName(), columns[column]);
        else
            EXPECT_EQ(qobject_cast<QLabel*>(widget)->text(), "*");
    }
    EXPECT_NE(button(dialog, "OK"), nullptr);
    EXPECT_NE(button(dialog, "Cancel"), nullptr);
    EXPECT_FALSE(dialog.isAccepted());
}

// Any integer is accepted, including negative numbers and zero, so the dialog itself does no range
// check. An empty call list shows that no information box was shown.
TEST(DimDialog, OkWithIntegersAcceptsAndCloses)
{
    ScriptedDialogService dialogs;
    DimDialog dialog;
    dialog.show();
    typeDimensions(dialog, "256", "-3", "0");
    QTest::mouseClick(button(dialog, "OK"), Qt::LeftButton);

    EXPECT_TRUE(dialog.isAccepted());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    int dims[3];
    dialog.getDimensions(dims);
    EXPECT_EQ(dims[0], 256);
    EXPECT_EQ(dims[1], -3); // the reader refuses values below 1
    EXPECT_EQ(dims[2], 0);
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

// Set from the values of a try that did not fit, the fields show them and OK
// without a change gives them back.
TEST(DimDialog, SetDimensionsFillsTheFieldsForAnotherTry)
{
    // The service is made before the dialog so that any message the dialog shows is recorded.
    ScriptedDialogService dialogs;
    DimDialog dialog;
    const int tried[3] = {32, 32, 31};
    // Writes each value into its field as decimal text, so pressing OK without typing reads the
    // same three numbers back.
    dialog.setDimensions(tried);
    EXPECT_EQ(field(dialog, "xdim")->text(), "32");
    EXPECT_EQ(field(dialog, "zdim")->text(), "31");
    dialog.show();
    QTest::mouseClick(button(dialog, "OK"), Qt::LeftButton);
    ASSERT_TRUE(dialog.isAccepted());
    int dims[3];
    dialog.getDimensions(dims);
    EXPECT_EQ(std::vector<int>(dims, dims + 3), std::vector<int>({32, 32, 31}));
}

TEST(DimDialog, BadEntriesExplainAndKeepTheDialogOpen)
{
    struct Case {
        const char* x;
        const char* y;
        const char* z;
        const char* message;
    };
    // An empty field gives the fill-in message. A decimal, letters or a number too large for an
    // int (99999999999 is above 2147483647) give the integer message.
    const Case cases[] = {
        {"256", "256", "", "Please fill in all values!"},
        {"", "", "", "Please fill in all values!"},
        {"256", "25.6", "109", "Just use Integer values!"},
        {"abc", "1", "1", "Just use Integer values!"},
        {"1", "1", "99999999999", "Just use Integer values!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 * %2 * %3").arg(c.x, c.y, c.z).toStdString());
        // A fresh service and dialog for each case keep the call count at exactly one.
        ScriptedDialogService dialogs;
        DimDialog dialog;
        dialog.show();
        typeDimensions(dialog, c.x, c.y, c.z);
        QTest::mouseClick(button(dialog, "OK"), Qt::LeftButton);

        // A refused entry shows one information box, captioned "Velmora" and parented to the
        // dialog, and leaves the dialog open and not accepted.
        ASSERT_EQ(dialogs.calls().size(), 1);
        const DialogCall& call = dialogs.calls().first();
        EXPECT_EQ(call.kind, DialogCall::Information);
        EXPECT_EQ(call.caption, "Velmora");
        EXPECT_EQ(call.text, c.message);
        EXPECT_EQ(call.parent, &dialog);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(dialog.isAccepted());
    }
}

TEST(DimDialog, CancelClosesWithoutAccepting)
{
    // No scripted service is set up here, so Cancel is expected to show no message at all.
    DimDialog dialog;
    dialog.show();
    typeDimensions(dialog, "1", "2", "3");
    QTest::mouseClick(button(dialog, "Cancel"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.isAccepted());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(DimDialog, ExecReturnsOnceACorrectedEntryIsConfirmed)
{
    ScriptedDialogService dialogs;
    DimDialog dialog(nullptr, "set File-Dimension", true);
    // A zero-delay timer runs the lambda only once exec has entered its own event loop. Without
    // it, exec would block before any input reached the dialog.
    QTimer::singleShot(0, &dialog, [&dialog] {
        typeDimensions(dialog, "64", "64", "6.4");
        QTest::mouseClick(button(dialog, "OK"), Qt::LeftButton); // refused, stays open
        // setText replaces the refused "6.4" rather than adding to it, which key clicks would do.
        // The second OK then accepts the entry and ends exec.
        field(dialog, "zdim")->setText("64");
        QTest::mouseClick(button(dialog, "OK"), Qt::LeftButton);
    });
    dialog.exec();
    EXPECT_TRUE(dialog.isAccepted());
    EXPECT_EQ(dialog.xDim(), 64);
    EXPECT_EQ(dialog.zDim(), 64);
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls().first().text, "Just use Integer values!");
}

TEST(DimDialogForm, UnimplementedSlotWarnsWithItsSignature)
{
    // The variable is static because the handler lambda must not capture anything to convert to
    // QtMessageHandler. The handler keeps the last message it receives.
    static QString warning;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { warning = text; });
    DimDialogForm form;
    form.okayAction();
    // The previous handler is put back before the check, so later messages are handled as before.
    qInstallMessageHandler(previous);
    EXPECT_EQ(warning, "DimDialogForm::okayAction(): Not implemented yet");
}

} // namespace
