// The transfer function editor, driven as a user would through its widgets,
// with the scripted dialog seam answering every message box, file dialog
// and colour dialog.
#include "platform/ScriptedDialogService.h"
#include "transfer/files/TransferFunctionName.h"
#include "transfer/files/TransferFunctionReader.h"
#include "transfer/files/TransferFunctionWriter.h"
#include "transfer/presets/TransferPresets.h"
#include "transfer/widgets/transferFunctionEditor.h"
#include "transfer/widgets/transferFunctionEditorImpl.h"
#include "transfer/widgets/transferFunctionViewer.h"

#include "tests/editors/EditorTestSupport.h"
#include "tests/support/TestFixtures.h"
#include "tests/transfer/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>

#include <array>
#include <memory>

using velmora::test::part;
using velmora::test::trapezoid;

namespace {

// Tests drive the transfer function editor dialog through its child widgets, looked up by object
// name, while a ScriptedDialogService records every warning, file dialog and colour dialog and
// answers them from queued replies. The EditorTest fixture holds that service, a fixed 256-bin
// histogram, the editor under test and a scratch folder. open() replaces the editor with a fresh
// one built from a list and shows it; the helpers then read back selector rows, warnings and the
// editor's working list. Dialog answers must be queued before the click that opens the dialog.
// Every warning the editor raises must carry this caption, which warnings() checks.
const QString kCaption = QStringLiteral("Velmora - Renderer");

// Appends the elements in the order given, so duplicates and order are kept as written.
TransferFunctionList listOf(std::initializer_list<TransferFunction> elements)
{
    TransferFunctionList list;
    for (const TransferFunction& f : elements)
        list.append(f);
    return list;
}

// bone, skin and air.
TransferFunctionList threeElements()
{
    // Arguments are colour, opacity, begin, width, left and right slope, then name. Later
    // expectations come from these values: bone gives begin step 666 and end step 320, skin gives
    // opacity step 25, and air (begin 0, width 256) fills the whole axis.
    return listOf({trapezoid(QColor(255, 255, 255), 0.8f, 100, 50, 15, 30, "bone"),
                   trapezoid(QColor(200, 120, 90), 0.25f, 40, 24, 0, 0, "skin"),
                   trapezoid(QColor(0, 0, 255), 1.0f, 0, 256, 45, 45, "air")});
}

// Each test gets a new fixture. A test that calls open() twice drops the first editor, but
// recorded dialog calls and scratch files remain.
struct EditorTest : ::testing::Test {
    // Collects every dialog call across all editors opened in one test; an unqueued dialog is
    // answered as cancelled.
    ScriptedDialogService dialogs;
    // Declared before editor, so the array outlives the editor whatever the editor keeps of its
    // pointer.
    std::array<int, 256> histogram {};
    std::unique_ptr<transferFunctionEditorImpl> editor;
    velmora::test::ScratchDir scratch;

    EditorTest()
    {
        // Bin k holds (k * 37) mod 101, so values run from 0 to 100; bin 0 is 0 and bin 5 is 185
        // mod 101 = 84.
        for (int k = 0; k < 256; ++k)
            histogram[size_t(k)] = (k * 37) % 101;
    }

    // The editor takes the histogram pointer and a copy of the list to edit. It is shown and
    // waited on before any click, so widget geometry is valid for mouse events.
    void open(const TransferFunctionList& list)
    {
        editor =
            std::make_unique<transferFunctionEditorImpl>(nullptr, "editor", histogram.data(), list);
        velmora::test::showAndWait(*editor);
    }

    // Each accessor dereferences editor on every call, so it always reaches the editor that open()
    // last created.
    QListWidget* selector() { return part<QListWidget>(*editor, "functionSelector"); }
    QLineEdit* nameEdit() { return part<QLineEdit>(*editor, "nameEdit"); }
    QSlider* slider(const char* name) { return part<QSlider>(*editor, name); }
    QWidget* widget(const char* name) { return part<QWidget>(*editor, name); }
    transferFunctionViewer* viewer() { return part<transferFunctionViewer>(*editor, "viewer"); }
    void click(const char* button) { velmora::test::clickButton(*editor, button); }
    // Returns a reference into the live editor; tests that need a snapshot across later edits take
    // a copy.
    const TransferFunctionList& list() { return editor->transferFunctions(); }

    // Clicks the centre of the row's rectangle on the viewport, so selection goes through the
    // mouse path a user takes rather than through setCurrentRow.
    void clickItem(int row)
    {
        QListWidget* s = selector();
        const QRect rect = s->visualItemRect(s->item(row));
        QTest::mouseClick(s->viewport(), Qt::LeftButton, {}, rect.center());
    }

    QStringList names()
    {
        QStringList result;
        for (int i = 0; i < selector()->count(); ++i)
            result << selector()->item(i)->text();
        return result;
    }

    // Calls accumulate over the whole test, so tests that loop over cases call clearCalls first to
    // see only their own warnings.
    QStringList warnings()
    {
        QStringList texts;
        for (const DialogCall& call : dialogs.callsOf(DialogCall::Warning)) {
            EXPECT_EQ(call.caption, kCaption);
            texts << call.text;
        }
        return texts;
    }

    // Every listed label, slider and button must share nameEdit's enabled state, so the single
    // returned flag stands for the whole editing group.
    bool editControlsEnabled()
    {
        for (const char* name :
             {"nameEdit", "changeColorButton", "opacitySlider", "beginSlider", "endSlider",
              "slope_leftSlider", "slope_rightSlider", "Name", "Color", "Opacity", "Begin", "End",
              "Slope_Left", "Slope_Right", "deleteButton"})
            EXPECT_EQ(widget(name)->isEnabled(), widget("nameEdit")->isEnabled()) << name;
        return widget("nameEdit")->isEnabled();
    }

    // Queues the answer first because the save dialog is answered during the click. It returns the
    // name as chosen, without any extension the editor adds.
    QString save(const QString& chosenName)
    {
        dialogs.queueSaveFileName(chosenName);
        click("saveButton");
        return chosenName;
    }

    // Same order as save: the open dialog takes the queued path during the click.
    void load(const QString& path)
    {
        dialogs.queueOpenFileName(path);
        click("loadButton");
    }
};

} // namespace

// ---------------------------------------------------------------- form

TEST(transferFunctionEditorForm, NamesTextsAndSliderRanges)
{
    transferFunctionEditor unnamed;
    EXPECT_EQ(unnamed.objectName(), "transferFunctionEditor");
    EXPECT_EQ(unnamed.windowTitle(), "Transfer Function Editor");
    // The form keeps its 574 by 589 design size unless its layout needs more.
    EXPECT_EQ(unnamed.size(), QSize(574, 589).expandedTo(unnamed.minimumSizeHint()));

    transferFunctionEditor form(nullptr, "editor");
    EXPECT_EQ(form.objectName(), "editor");
    const std::pair<const char*, const char*> groups[] = {
        {"GroupBox2", "Function Selector"},
        {"GroupBox1", "Edit Transfer Function"},
        {"GroupBox3", "Control Buttons"},
        {"GroupBox4", "Viewer"},
    };
    for (const auto& [name, title] : groups)
        EXPECT_EQ(part<QGroupBox>(form, name)->title(), title) << name;
    const std::pair<const char*, const char*> labels[] = {
        {"Name", "Name:"},
        {"Color", "Color:"},
        {"Opacity", "Opacity:"},
        {"Begin", "Begin:"},
        {"End", "End:"},
        {"Slope_Left", "Slope Left:"},
        {"Slope_Right", "Slope Right:"},
    };
    for (const auto& [name, text] : labels)
        EXPECT_EQ(part<QLabel>(form, name)->text(), text) << name;
    const std::pair<const char*, const char*> buttons[] = {
        {"changeColorButton", "     select Color      "},
        {"newButton", "new Transfer Function"},
        {"deleteButton", "delete Transfer Function"},
        {"saveButton", "save Transfer Functions ..."},
        {"loadButton", "load Transfer Function ..."},
        {"okayButton", "OK"},
        {"cancelButton", "Cancel"},
    };
    for (const auto& [name, text] : buttons)
        EXPECT_EQ(part<QPushButton>(form, name)->text(), text) << name;
    // Opacity steps are hundredths, begin and end are thousandths of their ranges, and the slopes
    // run from 0 to 70.
    const std::pair<const char*, int> sliders[] = {
        {"opacitySlider", 100},   {"beginSlider", 1000},     {"endSlider", 1000},
        {"slope_leftSlider", 70}, {"slope_rightSlider", 70},
    };
    for (const auto& [name, maximum] : sliders) {
        QSlider* slider = part<QSlider>(form, name);
        EXPECT_EQ(slider->minimum(), 0) << name;
        EXPECT_EQ(slider->maximum(), maximum) << name;
        EXPECT_EQ(slider->orientation(), Qt::Horizontal) << name;
    }
    EXPECT_EQ(part<QListWidget>(form, "functionSelector")->selectionMode(),
              QAbstractItemView::SingleSelection);
    EXPECT_EQ(part<transferFunctionViewer>(form, "viewer")->minimumSize(), QSize(530, 180));
}

// The bare form's slots only warn; Cancel rejects it.
TEST(transferFunctionEditorForm, OpenSlotsWarnAndCancelRejects)
{
    // The bare form, not the implementation: every slot only raises a not-implemented warning.
    transferFunctionEditor form;
    velmora::test::showAndWait(form);
    // The collected warnings must appear in the same order as the actions inside the lambda.
    const QStringList collected = velmora::test::warningsDuring([&] {
        for (const char* button : {"newButton", "deleteButton", "saveButton", "loadButton",
                                   "changeColorButton", "okayButton"})
            velmora::test::clickButton(form, button);
        // Each setValue moves the slider away from 0, fires its change slot once, and adds one
        // warning.
        part<QSlider>(form, "opacitySlider")->setValue(3);
        part<QSlider>(form, "slope_rightSlider")->setValue(3);
        part<QLineEdit>(form, "nameEdit")->setText("x");
        auto* presets = part<QComboBox>(form, "presetSelector");
        // The combo box starts empty, so an item is added and activated is emitted directly to
        // stand in for a user's pick.
        presets->addItem("a preset");
        emit presets->activated(0);
    });
    const QString suffix = ": Not implemented yet";
    EXPECT_EQ(collected,
              QStringList({
                  "transferFunctionEditor::newButtonPressed()" + suffix,
                  "transferFunctionEditor::deleteButtonPressed()" + suffix,
                  "transferFunctionEditor::saveButtonPressed()" + suffix,
                  "transferFunctionEditor::loadButtonPressed()" + suffix,
                  "transferFunctionEditor::colorButtonPressed()" + suffix,
                  "transferFunctionEditor::okayButtonPressed()" + suffix,
                  "transferFunctionEditor::opacityChanged(int)" + suffix,
                  "transferFunctionEditor::slope_rightChanged(int)" + suffix,
                  "transferFunctionEditor::nameChanged(const QString&)" + suffix,
                  "transferFunctionEditor::presetChosen(int)" + suffix,
              }));
    // The warnings close nothing; Cancel still rejects the dialog when it is run with exec.
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(velmora::test::execAndClick(form, "cancelButton"), QDialog::Rejected);
}

// ---------------------------------------------------------------- opening

TEST_F(EditorTest, EmptyListShowsNothingToEdit)
{
    // An empty list leaves nothing to edit, so the editing group is disabled. Save stays off
    // because nothing has changed, while new and load still work.
    open(TransferFunctionList());
    EXPECT_EQ(selector()->count(), 0);
    EXPECT_FALSE(editControlsEnabled());
    EXPECT_FALSE(widget("saveButton")->isEnabled());
    EXPECT_TRUE(widget("newButton")->isEnabled());
    EXPECT_TRUE(widget("loadButton")->isEnabled());
    // The viewer draws the volume's histogram alone.
    DisplayHistogram expected;
    // Heights are prepared from the same raw bins, so the viewer must agree with them bin by bin.
    expected.prepare(histogram.data());
    for (int k = 0; k < 256; ++k)
        ASSERT_EQ(viewer()->histogram().height(k), expected.height(k)) << "bin " << k;
    // Guards against both sides being all zero; bin 5 starts from a raw count of 84.
    EXPECT_GT(expected.height(5), 0u);
}

// The first element is selected, shown in the controls and marked current in the viewer, without
// any dialog.
TEST_F(EditorTest, ListIsShownWithTheFirstElementSelected)
{
    open(threeElements());
    EXPECT_EQ(names(), QStringList({"bone", "skin", "air"}));
    EXPECT_EQ(selector()->currentRow(), 0);
    EXPECT_TRUE(selector()->item(0)->isSelected());
    EXPECT_EQ(viewer()->current(), 0);
    EXPECT_TRUE(editControlsEnabled());
    EXPECT_EQ(nameEdit()->text(), "bone");
    EXPECT_EQ(slider("opacitySlider")->value(), 80);
    EXPECT_EQ(slider("beginSlider")->value(), 666); // 1000 * 100 / 150
    EXPECT_EQ(slider("endSlider")->value(), 320); // 1000 * 50 / 156
    EXPECT_EQ(slider("slope_leftSlider")->value(), 15);
    EXPECT_EQ(slider("slope_rightSlider")->value(), 30);
    // Showing snapped begin to the slider step, which counts as a change.
    EXPECT_TRUE(widget("saveButton")->isEnabled());
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

// ---------------------------------------------------------------- new and delete

TEST_F(EditorTest, NewNamesCarryTheCountSoADeleteRepeatsASuffix)
{
    // New names are "unnamed" followed by the list count at creation time, and each new element
    // becomes the selected row.
    open(TransferFunctionList());
    for (int i = 0; i < 3; ++i)
        click("newButton");
    EXPECT_EQ(names(), QStringList({"unnamed0", "unnamed1", "unnamed2"}));
    EXPECT_EQ(selector()->currentRow(), 2);
    EXPECT_EQ(viewer()->current(), 2);
    EXPECT_EQ(nameEdit()->text(), "unnamed2");
    EXPECT_TRUE(editControlsEnabled());
    EXPECT_TRUE(widget("saveButton")->isEnabled());
    // A fresh element is white with zero opacity, begin, width and slopes.
    const TransferFunction& fresh = list()[2];
    EXPECT_EQ(fresh.color, QColor(255, 255, 255));
    EXPECT_EQ(fresh.opacity, 0.f);
    EXPECT_EQ(fresh.begin, 0.f);
    EXPECT_EQ(fresh.width, 0.f);
    EXPECT_EQ(fresh.slopeLeft, 0);
    EXPECT_EQ(fresh.slopeRight, 0);

    // Trace: unnamed0, unnamed1, unnamed2, then deleting row 1 leaves two rows. The next new
    // element is named from count 2, so "unnamed2" appears twice.
    clickItem(1);
    click("deleteButton");
    click("newButton");
    EXPECT_EQ(names(), QStringList({"unnamed0", "unnamed2", "unnamed2"}));
    ASSERT_EQ(list().count(), 3);
    EXPECT_EQ(list()[2].name, "unnamed2");
}

TEST_F(EditorTest, DeletingTheLastItemSelectsTheNewLast)
{
    open(threeElements());
    clickItem(2);
    click("deleteButton");
    EXPECT_EQ(names(), QStringList({"bone", "skin"}));
    ASSERT_EQ(list().count(), 2);
    EXPECT_EQ(list()[1].name, "skin");
    EXPECT_EQ(selector()->currentRow(), 1);
    EXPECT_EQ(nameEdit()->text(), "skin");
    EXPECT_EQ(slider("opacitySlider")->value(), 25);
}

// Deleting row 1 selects the row that moves into its place, which is now air.
TEST_F(EditorTest, DeletingTheMiddleItemSelectsItsFollower)
{
    open(threeElements());
    clickItem(1);
    click("deleteButton");
    EXPECT_EQ(names(), QStringList({"bone", "air"}));
    EXPECT_EQ(selector()->currentRow(), 1);
    EXPECT_EQ(nameEdit()->text(), "air");
}

// Removing the last element empties the selector, zeroes every slider and disables the group. Save
// stays on because the empty list is a change that can be written.
TEST_F(EditorTest, DeletingTheOnlyItemEmptiesTheControls)
{
    open(listOf({trapezoid(QColor(10, 20, 30), 0.5f, 60, 30, 20, 20, "only")}));
    click("deleteButton");
    EXPECT_EQ(list().count(), 0);
    EXPECT_EQ(selector()->count(), 0);
    EXPECT_EQ(nameEdit()->text(), "");
    EXPECT_FALSE(editControlsEnabled());
    for (const char* name :
         {"opacitySlider", "beginSlider", "endSlider", "slope_leftSlider", "slope_rightSlider"})
        EXPECT_EQ(slider(name)->value(), 0) << name;
    EXPECT_TRUE(widget("saveButton")->isEnabled());
}

// ---------------------------------------------------------------- sliders

// Begin moves within a fixed end; the end moves between begin and 256.
TEST_F(EditorTest, BeginAndEndSliderArithmetic)
{
    // Each case starts an element at begin and width, moves one slider, then checks the new begin
    // and width and the other slider's recomputed step.
    struct Case {
        const char* what;
        float begin, width;
        const char* slider;
        int value;
        float expectedBegin, expectedWidth;
        const char* otherSlider;
        int otherValue;
    };
    // The begin step v sets begin to v/1000 of the fixed end (begin plus width). The end step v
    // sets width to v/1000 of the room 256 minus begin. For example, from begin 56, end step 250
    // gives width 0.25 * 200 = 50, and the begin step becomes trunc(1000 * 56 / 106) = 528. With
    // end 0, any begin step gives begin 0.
    const Case cases[] = {
        {"begin to 500 keeps the end at 150", 100, 50, "beginSlider", 500, 75, 75, "endSlider",
         414}, // trunc(1000 * 75 / 181)
        {"end to 1000 reaches the axis end", 0, 40, "endSlider", 1000, 0, 256, "beginSlider", 0},
        {"end to 250 from begin 56", 56, 144, "endSlider", 250, 56, 50, "beginSlider", 528},
        {"begin of a new function stays 0", 0, 0, "beginSlider", 700, 0, 0, "endSlider", 0},
        {"begin to 0 opens the whole end", 64, 96, "beginSlider", 0, 0, 160, "endSlider", 625},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reopening for each case gives every case its own editor, so one case's edits never reach
        // the next.
        open(listOf({trapezoid(QColor(255, 0, 0), 0.5f, c.begin, c.width, 10, 10, "t")}));
        slider(c.slider)->setValue(c.value);
        EXPECT_NEAR(list()[0].begin, c.expectedBegin, 1e-3);
        EXPECT_NEAR(list()[0].width, c.expectedWidth, 1e-3);
        EXPECT_EQ(slider(c.otherSlider)->value(), c.otherValue);
        // Every slider move counts as an unsaved change.
        EXPECT_TRUE(widget("saveButton")->isEnabled());
    }
}

// A file may hold a begin beyond the axis end; the end slider then has no
// room to give, and the list must still save and load back.
TEST_F(EditorTest, BeginBeyondTheAxisEndLeavesNoRoom)
{
    // With begin 300 the room 256 minus begin is negative, and the end move leaves width at 0.
    open(listOf({trapezoid(QColor(9, 9, 9), 0.5f, 300, 10, 0, 0, "beyond")}));
    slider("endSlider")->setValue(500);
    EXPECT_EQ(list()[0].width, 0.f);
    save(scratch.path("beyond.tff"));
    // The saved file must read back without error and without any warning on saving.
    TransferFunctionReader reader(scratch.path("beyond.tff"));
    EXPECT_TRUE(reader.read());
    EXPECT_TRUE(warnings().isEmpty());
}

// A new element has end 0, so the begin step of 300 computes 0.3 of 0 and begin stays 0. The new
// element is row 3.
TEST_F(EditorTest, NewFunctionShowsBothBeginAndEndAtZero)
{
    open(threeElements());
    click("newButton");
    EXPECT_EQ(slider("beginSlider")->value(), 0);
    EXPECT_EQ(slider("endSlider")->value(), 0);
    slider("beginSlider")->setValue(300);
    EXPECT_EQ(list()[3].begin, 0.f);
    EXPECT_EQ(list()[3].width, 0.f);
}

// Skin is edited: opacity step 57 becomes 0.57, slopes are stored as raw steps, and bone's opacity
// and air's left slope stay as built.
TEST_F(EditorTest, OpacityAndFlankSlidersSetTheSelectedElementOnly)
{
    open(threeElements());
    clickItem(1);
    slider("opacitySlider")->setValue(57);
    slider("slope_leftSlider")->setValue(33);
    slider("slope_rightSlider")->setValue(70);
    EXPECT_FLOAT_EQ(list()[1].opacity, 0.57f);
    EXPECT_EQ(list()[1].slopeLeft, 33);
    EXPECT_EQ(list()[1].slopeRight, 70);
    EXPECT_FLOAT_EQ(list()[0].opacity, 0.8f);
    EXPECT_EQ(list()[2].slopeLeft, 45);
}

// Values set with the sliders are slider steps already: showing the element
// again (a click away and back) must find the same steps and change nothing,
// although floats such as 0.57 hold a hair less than their step.
TEST_F(EditorTest, ShowingAnEditedElementAgainChangesNothing)
{
    // The end step is read after the begin move because moving begin changes the room the end step
    // measures against. By the arithmetic above it goes from 271 to about 294.
    open(threeElements());
    clickItem(1);
    slider("opacitySlider")->setValue(57);
    slider("endSlider")->setValue(271);
    slider("beginSlider")->setValue(333);
    const TransferFunction edited = list()[1];
    const int endStep = slider("endSlider")->value();
    // Three round trips let any drift from re-snapping add up so the comparison would show it.
    for (int round = 0; round < 3; ++round) {
        clickItem(0);
        clickItem(1);
    }
    EXPECT_EQ(list()[1], edited);
    EXPECT_EQ(slider("opacitySlider")->value(), 57);
    EXPECT_EQ(slider("beginSlider")->value(), 333);
    EXPECT_EQ(slider("endSlider")->value(), endStep);
}

// ---------------------------------------------------------------- selector

TEST_F(EditorTest, ClickingAnItemShowsItsElement)
{
    // Air has opacity 1.0, giving step 100. Begin 0 and width 256 give begin step 0 and end step
    // 1000.
    open(threeElements());
    clickItem(2);
    EXPECT_EQ(viewer()->current(), 2);
    EXPECT_EQ(nameEdit()->text(), "air");
    EXPECT_EQ(slider("opacitySlider")->value(), 100);
    EXPECT_EQ(slider("slope_leftSlider")->value(), 45);
    EXPECT_EQ(slider("beginSlider")->value(), 0);
    EXPECT_EQ(slider("endSlider")->value(), 1000);
}

// The controls follow a keyboard move, so a slider never edits an element
// other than the one shown.
TEST_F(EditorTest, KeyboardMoveShowsTheNewElement)
{
    // A Down key moves the current row from 0 to 1; the controls follow, so the slope edit lands
    // on skin and bone keeps its 30.
    open(threeElements());
    selector()->setFocus();
    QTest::keyClick(selector(), Qt::Key_Down);
    EXPECT_EQ(selector()->currentRow(), 1);
    EXPECT_EQ(nameEdit()->text(), "skin");
    EXPECT_EQ(viewer()->current(), 1);
    slider("slope_rightSlider")->setValue(5);
    EXPECT_EQ(list()[1].slopeRight, 5);
    EXPECT_EQ(list()[0].slopeRight, 30);
}

TEST_F(EditorTest, EmptyNameBringsItsElementBackWithAWarning)
{
    // Clearing the name is applied to the element and its row at once. Only leaving the row raises
    // the warning, and the selection returns to the row with the empty name.
    open(threeElements());
    clickItem(1);
    nameEdit()->clear();
    EXPECT_EQ(list()[1].name, "");
    EXPECT_EQ(selector()->item(1)->text(), "");
    EXPECT_TRUE(warnings().isEmpty()); // an empty name is accepted while typing

    clickItem(2);
    EXPECT_EQ(warnings(), QStringList("Name could not be empty."));
    EXPECT_EQ(selector()->currentRow(), 1);
    EXPECT_EQ(viewer()->current(), 1);
    EXPECT_EQ(nameEdit()->text(), "");
    EXPECT_EQ(slider("opacitySlider")->value(), 25);

    // Once the name is filled again, leaving works and shows air. The warning count stays at the
    // first one, so no new warning was raised.
    nameEdit()->setText("skin again");
    clickItem(2);
    EXPECT_EQ(warnings().size(), 1);
    EXPECT_EQ(nameEdit()->text(), "air");
}

// The same rule through the keyboard: the move from row 0 is taken back, so the next slider edit
// still reaches row 0 and skin's left slope stays 0.
TEST_F(EditorTest, KeyboardMoveAwayFromAnEmptyNameIsTakenBack)
{
    open(threeElements());
    nameEdit()->clear();
    selector()->setFocus();
    QTest::keyClick(selector(), Qt::Key_Down);
    EXPECT_EQ(warnings(), QStringList("Name could not be empty."));
    EXPECT_EQ(selector()->currentRow(), 0);
    EXPECT_EQ(nameEdit()->text(), "");
    slider("slope_leftSlider")->setValue(1);
    EXPECT_EQ(list()[0].slopeLeft, 1);
    EXPECT_EQ(list()[1].slopeLeft, 0);
}

// The typed text is added at the end of "air", and the selector row follows each keystroke while
// other rows are untouched.
TEST_F(EditorTest, RenamingUpdatesTheSelectorItem)
{
    open(threeElements());
    clickItem(2);
    QTest::keyClicks(nameEdit(), " cavity");
    EXPECT_EQ(list()[2].name, "air cavity");
    EXPECT_EQ(selector()->item(2)->text(), "air cavity");
    EXPECT_EQ(list()[0].name, "bone");
}

// ---------------------------------------------------------------- names

// Names the file cannot give back are refused as they are typed: the field
// and the element keep the old name and a warning says why.
TEST_F(EditorTest, NamesTheFileCannotHoldAreRefused)
{
    // The limit comes from the name rules and is checked at the end to be 183, the number written
    // in the warning.
    const int limit = velmora::tffname::maxNameLength;
    struct Case {
        const char* what;
        QString name;
        const char* warning;
    };
    // "%" separates fields in the file and line breaks end an element, so neither may appear in a
    // name. Characters outside Latin-1 and names of limit + 1 characters are refused too, each
    // with its own text.
    const Case cases[] = {
        {"separator", "bone%2",
         "The name could not be used: a Transfer Function name cannot contain \"%\"."},
        {"line feed", "bone\nmarrow",
         "The name could not be used: a Transfer Function name cannot contain a line break."},
        {"carriage return", "bone\r",
         "The name could not be used: a Transfer Function name cannot contain a line break."},
        {"outside Latin-1", QString::fromUtf8("\u9aa8 bone"),
         "The name could not be used: a Transfer Function File holds only Latin-1 characters."},
        {"too long", QString(limit + 1, QLatin1Char('n')),
         "The name could not be used: a Transfer Function name can hold at most 183 "
         "characters."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Calls are cleared so that each case sees only its own warning.
        dialogs.clearCalls();
        open(threeElements());
        clickItem(1);
        // The refused text is not kept: the field, the element and the row all fall back to
        // "skin".
        nameEdit()->setText(c.name);
        EXPECT_EQ(warnings(), QStringList(QString::fromUtf8(c.warning)));
        EXPECT_EQ(nameEdit()->text(), "skin");
        EXPECT_EQ(list()[1].name, "skin");
        EXPECT_EQ(selector()->item(1)->text(), "skin");
    }
    EXPECT_EQ(limit, 183);
}

// Typed into the middle of a name, a refused character is taken out again
// and the cursor stays where the user was typing.
TEST_F(EditorTest, TypedSeparatorIsTakenBackAtTheCursor)
{
    // The cursor is placed at 2 inside "bone" before typing, so the refused "%" is taken out at
    // that spot.
    open(threeElements());
    nameEdit()->setFocus();
    nameEdit()->setCursorPosition(2);
    QTest::keyClicks(nameEdit(), "%");
    EXPECT_EQ(nameEdit()->text(), "bone");
    EXPECT_EQ(nameEdit()->cursorPosition(), 2);
    EXPECT_EQ(list()[0].name, "bone");
    EXPECT_EQ(warnings().size(), 1);
    // The "-" typed next lands at position 2, which shows the cursor was kept there.
    QTest::keyClicks(nameEdit(), "-");
    EXPECT_EQ(list()[0].name, "bo-ne");
}

TEST_F(EditorTest, NamesTheFileCanHoldAreTaken)
{
    // Exactly the limit, Latin-1 letters with "-", and the empty string are all accepted while
    // typing.
    const QString names[] = {
        QString(velmora::tffname::maxNameLength, QLatin1Char('n')),
        QString::fromUtf8("os temporal - \u00e9paisseur"), // Latin-1 letters and "-"
        QString(),
    };
    for (const QString& name : names) {
        open(threeElements());
        nameEdit()->setText(name);
        EXPECT_EQ(list()[0].name, name);
    }
    EXPECT_TRUE(warnings().isEmpty());
}

// A name read from a file may be longer than the typing limit while its
// line fits; it can still be shortened step by step, but not lengthened.
TEST_F(EditorTest, LongNameFromAFileCanBeShortened)
{
    // A 200-character name is longer than the 183 typing limit. Adding a character is refused with
    // one warning, but a backspace to 199 is taken without another warning.
    const QString longName(200, QLatin1Char('x'));
    open(listOf({trapezoid(QColor(1, 2, 3), 0.5f, 0, 0, 0, 0, longName)}));
    nameEdit()->setText(longName + "y");
    EXPECT_EQ(warnings().size(), 1);
    EXPECT_EQ(list()[0].name, longName);
    QTest::keyClick(nameEdit(), Qt::Key_End);
    QTest::keyClick(nameEdit(), Qt::Key_Backspace);
    EXPECT_EQ(list()[0].name, longName.left(199));
    EXPECT_EQ(warnings().size(), 1);
}

// ---------------------------------------------------------------- colour

TEST_F(EditorTest, ColourComesFromTheColourDialog)
{
    // The dialog gets the editor as parent and the selected element's colour (skin's) as its start
    // colour. Its answer is applied to that element only.
    open(threeElements());
    clickItem(1);
    dialogs.queueColor(QColor(12, 34, 56));
    click("changeColorButton");
    const QVector<DialogCall> calls = dialogs.callsOf(DialogCall::Color);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].objectName, "Velmora - Color Chooser");
    EXPECT_EQ(calls[0].parent, editor.get());
    EXPECT_EQ(calls[0].initialColor, QColor(200, 120, 90));
    EXPECT_EQ(list()[1].color, QColor(12, 34, 56));
    EXPECT_EQ(list()[0].color, QColor(255, 255, 255));
}

TEST_F(EditorTest, CancelledColourDialogChangesNothing)
{
    // No colour is queued, so the scripted dialog cancels and bone keeps its white.
    open(threeElements());
    click("changeColorButton"); // the scripted dialog cancels
    EXPECT_EQ(dialogs.callsOf(DialogCall::Color).size(), 1);
    EXPECT_EQ(list()[0].color, QColor(255, 255, 255));
}

// ---------------------------------------------------------------- files

TEST_F(EditorTest, SaveAndLoadGiveTheListBack)
{
    // Two elements are built through the controls only. The first gets width 0.4 * 256 = 102.4,
    // then begin 0.777 of that, about 79.56. The second has a limit-length name and tiny positions
    // near 0.0008, which test precision on the round trip.
    open(TransferFunctionList());
    click("newButton");
    nameEdit()->setText(QString::fromUtf8("cr\u00e2ne - os"));
    dialogs.queueColor(QColor(250, 240, 200));
    click("changeColorButton");
    slider("opacitySlider")->setValue(73);
    slider("endSlider")->setValue(400);
    slider("beginSlider")->setValue(777);
    slider("slope_leftSlider")->setValue(12);
    click("newButton");
    nameEdit()->setText(QString(velmora::tffname::maxNameLength, QLatin1Char('L')));
    slider("opacitySlider")->setValue(1);
    slider("endSlider")->setValue(3);
    slider("beginSlider")->setValue(1);
    slider("slope_leftSlider")->setValue(70);
    slider("slope_rightSlider")->setValue(70);
    // A copy is taken because the list() reference belongs to this editor, which the next open()
    // replaces.
    const TransferFunctionList saved = list();

    // The chosen name has no extension; the file appears as head.tff.
    save(scratch.path("head"));
    const QVector<DialogCall> saves = dialogs.callsOf(DialogCall::SaveFile);
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(saves[0].caption, "Choose a filename to save under");
    EXPECT_EQ(saves[0].filter, "TransferF-F (*.tff)");
    EXPECT_EQ(saves[0].objectName, "save file dialog");
    EXPECT_TRUE(QFile::exists(scratch.path("head.tff")));
    // Save stays enabled after a successful save, while a load (checked below) turns it off.
    EXPECT_TRUE(widget("saveButton")->isEnabled());

    // A different list is opened first, so the load must replace it completely.
    open(threeElements());
    load(scratch.path("head.tff"));
    const QVector<DialogCall> loads = dialogs.callsOf(DialogCall::OpenFile);
    ASSERT_EQ(loads.size(), 1);
    EXPECT_EQ(loads[0].caption, "Choose a file to Open");
    EXPECT_EQ(loads[0].filter, "TransferF-F (*.tff)");
    EXPECT_EQ(loads[0].objectName, "open file dialog");
    EXPECT_TRUE(warnings().isEmpty());

    // Floats pass through the text file, so positions and opacity are compared within small
    // tolerances while names, colours and slopes must match exactly.
    ASSERT_EQ(list().count(), saved.count());
    for (int i = 0; i < saved.count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list()[i].name, saved[i].name);
        EXPECT_EQ(list()[i].color, saved[i].color);
        EXPECT_NEAR(list()[i].opacity, saved[i].opacity, 1e-5);
        EXPECT_NEAR(list()[i].begin, saved[i].begin, 1e-4);
        EXPECT_NEAR(list()[i].width, saved[i].width, 1e-4);
        EXPECT_EQ(list()[i].slopeLeft, saved[i].slopeLeft);
        EXPECT_EQ(list()[i].slopeRight, saved[i].slopeRight);
    }
    EXPECT_EQ(names(), QStringList({saved[0].name, saved[1].name}));
    EXPECT_EQ(selector()->currentRow(), 0);
    EXPECT_EQ(viewer()->current(), 0);
    EXPECT_FALSE(widget("saveButton")->isEnabled());
}

// ".tff" is added unless the chosen name already ends with it in any letter case. "d.tff.txt" ends
// differently, so it gets one.
TEST_F(EditorTest, ExtensionIsAppendedUnlessPresentInAnyCase)
{
    struct Case {
        const char* chosen;
        const char* written;
    };
    for (const Case& c : {Case {"a", "a.tff"}, Case {"b.TFF", "b.TFF"}, Case {"c.Tff", "c.Tff"},
                          Case {"d.tff.txt", "d.tff.txt.tff"}}) {
        open(threeElements());
        save(scratch.path(c.chosen));
        EXPECT_TRUE(QFile::exists(scratch.path(c.written))) << c.written;
    }
    // A name that ends with ".TFF" is not given a second extension.
    EXPECT_FALSE(QFile::exists(scratch.path("b.TFF.tff")));
}

TEST_F(EditorTest, UnwritableFileIsReported)
{
    // The chosen folder does not exist, so writing fails and one warning reports it.
    open(threeElements());
    save(scratch.path("missing-folder/head"));
    EXPECT_EQ(warnings(), QStringList("Error while writing to Transfer Function File."));
}

TEST_F(EditorTest, CancelledSaveWritesNothing)
{
    // With no name queued the save dialog cancels, nothing is written and the scratch folder stays
    // empty.
    open(threeElements());
    click("saveButton");
    EXPECT_EQ(dialogs.callsOf(DialogCall::SaveFile).size(), 1);
    EXPECT_TRUE(warnings().isEmpty());
    EXPECT_TRUE(QDir(scratch.path("")).isEmpty());
}

// A list handed in may hold a name the file cannot give back; nothing is
// written for it, and the warning names the transfer function.
TEST_F(EditorTest, ListThatWouldNotLoadBackIsNotSaved)
{
    // The second name holds the field separator, so the whole list is refused before any file is
    // created and the warning quotes that name.
    open(listOf({trapezoid(QColor(1, 2, 3), 0.5f, 10, 10, 0, 0, "fine"),
                 trapezoid(QColor(1, 2, 3), 0.5f, 10, 10, 0, 0, "50%")}));
    save(scratch.path("refused"));
    EXPECT_FALSE(QFile::exists(scratch.path("refused.tff")));
    EXPECT_EQ(warnings(),
              QStringList("The Transfer Functions were not saved: \"50%\" cannot be "
                          "stored in a Transfer Function File. Shorten or change its "
                          "name."));
}

TEST_F(EditorTest, BadFileKeepsTheListAndWarns)
{
    // A two-element file that the reader refuses; the missing file loaded next must give the same
    // warning.
    velmora::test::writeBytes(scratch.path("bad.tff"),
                              "2\nbone%255%255%255%0.8%120%40%15%30\n"
                              "skin%256%0%0%0.5%10%10%0%0\n");
    open(threeElements());
    clickItem(1);
    const TransferFunctionList before = list();
    load(scratch.path("bad.tff"));
    load(scratch.path("no-such.tff"));
    EXPECT_EQ(warnings(),
              QStringList({"Error while reading from Transfer Function File.",
                           "Error while reading from Transfer Function File."}));
    // Both failed loads leave the list, its rows and the selection of row 1 as they were.
    EXPECT_EQ(list(), before);
    EXPECT_EQ(names(), QStringList({"bone", "skin", "air"}));
    EXPECT_EQ(selector()->currentRow(), 1);
}

// A file over the bound is refused with the reason, and the list stays.
TEST_F(EditorTest, FileOverTheBoundIsRefusedWithTheBoundNamed)
{
    // The header and the body both hold 1001 elements, one more than the bound of 1000 named in
    // the warning.
    QByteArray text = "1001\n";
    for (int i = 0; i < 1001; ++i)
        text += "t%1%2%3%0.5%10%10%0%0\n";
    velmora::test::writeBytes(scratch.path("long.tff"), text);
    open(threeElements());
    load(scratch.path("long.tff"));
    EXPECT_EQ(warnings(),
              QStringList("Error while reading from Transfer Function File.\nThe file holds 1001 "
                          "transfer functions; at most 1000 are allowed."));
    EXPECT_EQ(names(), QStringList({"bone", "skin", "air"}));
}

// The list that stands for a missing file: shown as an element that can be
// changed and saved like any other.
TEST_F(EditorTest, DefaultListIsAnElementToEditAndSave)
{
    // defaultTransferFunctions gives one white element named "Default" at full opacity; it can be
    // edited and saved like any loaded element.
    open(defaultTransferFunctions());
    EXPECT_EQ(names(), QStringList("Default"));
    EXPECT_TRUE(editControlsEnabled());
    EXPECT_EQ(slider("opacitySlider")->value(), 100);
    slider("opacitySlider")->setValue(40);
    EXPECT_FLOAT_EQ(list()[0].opacity, 0.4f);
    save(scratch.path("head"));
    EXPECT_TRUE(warnings().isEmpty());
    // The file is a count line, then one line per element with its fields joined by "%"; after the
    // edit, opacity is written as 0.4.
    EXPECT_EQ(velmora::test::fileBytes(scratch.path("head.tff")),
              QByteArray("1\nDefault%255%255%255%0.4%0%256%0%0\n"));
}

TEST_F(EditorTest, EmptyFileEmptiesTheEditor)
{
    // A file holding zero elements loads without error, empties the editor and leaves save off as
    // after any load.
    velmora::test::writeBytes(scratch.path("empty.tff"), "0\n");
    open(threeElements());
    load(scratch.path("empty.tff"));
    EXPECT_EQ(list().count(), 0);
    EXPECT_EQ(selector()->count(), 0);
    EXPECT_EQ(nameEdit()->text(), "");
    EXPECT_FALSE(editControlsEnabled());
    EXPECT_FALSE(widget("saveButton")->isEnabled());
}

// ---------------------------------------------------------------- outcome

TEST_F(EditorTest, CancelLeavesTheCallersListUntouched)
{
    // The editor is built from a named list so that the caller's copy can be checked after the
    // edits are cancelled.
    const TransferFunctionList callers = threeElements();
    const TransferFunctionList kept = callers;
    editor =
        std::make_unique<transferFunctionEditorImpl>(nullptr, "editor", histogram.data(), callers);
    velmora::test::showAndWait(*editor);
    click("newButton");
    slider("opacitySlider")->setValue(90);
    clickItem(0);
    click("deleteButton");
    EXPECT_EQ(velmora::test::execAndClick(*editor, "cancelButton"), QDialog::Rejected);
    EXPECT_FALSE(editor->wasAccepted());
    // The editor edits its own working list; new, opacity and delete edits never reach the
    // caller's list.
    EXPECT_EQ(callers, kept);
}

TEST_F(EditorTest, OkAcceptsTheWorkingList)
{
    open(threeElements());
    clickItem(2);
    click("deleteButton");
    // OK accepts the dialog, and transferFunctions then returns the edited working list with air
    // deleted.
    EXPECT_EQ(velmora::test::execAndClick(*editor, "okayButton"), QDialog::Accepted);
    EXPECT_TRUE(editor->wasAccepted());
    EXPECT_EQ(names(), QStringList({"bone", "skin"}));
    ASSERT_EQ(editor->transferFunctions().count(), 2);
    EXPECT_EQ(editor->transferFunctions()[1].name, "skin");
}

// ---------------------------------------------------------------- presets

TEST_F(EditorTest, ChosenPresetFillsTheWorkingListThatStaysEditable)
{
    open(threeElements());
    // The axis is set before a preset is chosen, and the same two values are passed to build below
    // so both sides place the preset alike.
    editor->setVolumeAxis(256.0 / 2048, 4096);
    auto* presets = part<QComboBox>(*editor, "presetSelector");
    // No preset is chosen at the start, the entries match the preset names in order, and there is
    // no gradient curve yet.
    EXPECT_EQ(presets->currentIndex(), -1);
    QStringList offered;
    for (int i = 0; i < presets->count(); ++i)
        offered << presets->itemText(i);
    EXPECT_EQ(offered, velmora::presets::names());
    EXPECT_FALSE(editor->presetGradientCurve().has_value());

    const int bone = offered.indexOf(QStringLiteral("CT: bone"));
    // setCurrentIndex alone does not emit activated, so the test emits it as a user's pick would.
    presets->setCurrentIndex(bone);
    emit presets->activated(bone);
    QString error;
    // The same preset is built separately from the same axis and histogram to get the expected
    // element and gradient curve.
    const auto expected = velmora::presets::build(QStringLiteral("CT: bone"),
                                                  {256.0 / 2048, 4096, histogram.data()}, &error);
    ASSERT_TRUE(expected);
    // The preset on this volume's axis (twice the written positions), as the
    // sliders show it (begin in their steps).
    ASSERT_EQ(list().count(), 1);
    const TransferFunction& shown = list()[0];
    const TransferFunction& made = expected->transferFunctions[0];
    EXPECT_EQ(shown.color, made.color);
    EXPECT_EQ(shown.opacity, made.opacity);
    // Begin and end are compared within half a unit because the editor snaps them to slider steps
    // when it shows the element.
    EXPECT_NEAR(shown.begin, made.begin, 0.5);
    EXPECT_NEAR(shown.begin + shown.width, made.begin + made.width, 0.5);
    EXPECT_EQ(shown.slopeLeft, made.slopeLeft);
    EXPECT_EQ(shown.slopeRight, made.slopeRight);
    EXPECT_EQ(names(), QStringList({"bone"}));
    // Choosing a preset also keeps its gradient curve, with the same number of entries as the one
    // built separately.
    ASSERT_TRUE(editor->presetGradientCurve().has_value());
    EXPECT_EQ(editor->presetGradientCurve()->size(), expected->gradientCurve.size());
    EXPECT_TRUE(widget("saveButton")->isEnabled());

    // The preset element stays editable like any other, and OK returns the edited opacity.
    clickItem(0);
    slider("opacitySlider")->setValue(40);
    EXPECT_FLOAT_EQ(list()[0].opacity, 0.4f);
    EXPECT_EQ(velmora::test::execAndClick(*editor, "okayButton"), QDialog::Accepted);
    EXPECT_FLOAT_EQ(editor->transferFunctions()[0].opacity, 0.4f);
}
