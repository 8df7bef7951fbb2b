// The three editor forms as built: object names, texts, layouts, initial
// sizes, connections and the warning of the slots the forms leave open.
#include "editors/MLDirectionEditor.h"
#include "editors/focalEditor.h"
#include "editors/focalWidget.h"
#include "editors/focusContextEditor.h"
#include "editors/focusContextWidget.h"

#include "tests/editors/EditorTestSupport.h"

#include <QDial>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QSlider>

#include <functional>
#include <memory>

using namespace velmora::test;

namespace {

// One row per editor dialog. make builds the dialog with the given object name, or the class
// default for nullptr. initialSize is the designed size, which the layout may still grow. texts
// maps child object names to the text a user reads, and okSlot is the slot name that OK reports in
// its warning.
struct FormCase {
    const char* className;
    const char* title;
    std::function<QDialog*(const char* name)> make;
    QSize initialSize;
    const char* outerLayout;
    // object name -> text (group box title, button or label text)
    std::vector<std::pair<const char*, const char*>> texts;
    const char* okButton;
    const char* cancelButton;
    const char* okSlot;
    // two widgets that sit side by side, left first
    std::pair<const char*, const char*> sideBySide;
};

std::vector<FormCase> forms()
{
    // Each factory passes a null parent, so each test owns its dialog through unique_ptr.
    return {
        {"focalEditor",
         "Focal Point Editor",
         [](const char* n) { return new focalEditor(nullptr, n); },
         {606, 301},
         "focalEditorLayout",
         {{"groupBox1", "Front View"},
          {"groupBox2", "Upright View"},
          {"okayButton", "OK"},
          {"cancelButton", "Cancel"}},
         "okayButton",
         "cancelButton",
         "focalEditor::okayButtonPressed()",
         {"groupBox1", "groupBox2"}},
        {"focusContextEditor",
         "Focus Region Editor",
         [](const char* n) { return new focusContextEditor(nullptr, n); },
         {606, 411},
         "focusContextEditorLayout",
         {{"groupBox1", "Front View"},
          {"groupBox2", "Upright View"},
          {"groupBox13", "Focus Region Radius"},
          {"groupBox21", "Focal Point Position"},
          {"resetFocalPoint", "Set Focal Point To Camera Focal Point"},
          {"okayButton", "OK"},
          {"cancelButton", "Cancel"}},
         "okayButton",
         "cancelButton",
         "focusContextEditor::okayButtonPressed()",
         {"groupBox1", "groupBox2"}},
        {"MLDirectionEditor",
         "Magic Lamp Direction Editor",
         [](const char* n) { return new MLDirectionEditor(nullptr, n); },
         {274, 213},
         "MLDirectionEditorLayout",
         {{"groupBox3", "Side View"},
          {"groupBox4", "Upright View"},
          {"textLabel2", "< Viewing Direction <"},
          {"textLabel1", "^ Viewing Direction ^"},
          {"ML_okayButton", "OK"},
          {"ML_cancelButton", "Cancel"}},
         "ML_okayButton",
         "ML_cancelButton",
         "MLDirectionEditor::MLOkayButtonClicked()",
         {"groupBox3", "groupBox4"}},
    };
}

} // namespace

TEST(EditorForms, NamesTextsAndCaption)
{
    for (const FormCase& form : forms()) {
        SCOPED_TRACE(form.className);
        // Built without a name, the dialog takes its class name as its object name, and it is not
        // modal.
        std::unique_ptr<QDialog> unnamed(form.make(nullptr));
        EXPECT_EQ(unnamed->objectName(), QString(form.className));
        EXPECT_EQ(unnamed->windowTitle(), QString(form.title));
        EXPECT_FALSE(unnamed->isModal());

        // A given name replaces the object name but must leave the child texts alone. part()
        // already records a missing child as a failure, so the null case is only skipped here.
        std::unique_ptr<QDialog> named(form.make("Renderer - Set Focal Point"));
        EXPECT_EQ(named->objectName(), QString("Renderer - Set Focal Point"));
        for (const auto& [name, text] : form.texts)
            if (QWidget* w = part<QWidget>(*named, name)) {
                EXPECT_EQ(textOf(w), QString::fromUtf8(text)) << name;
            }
    }
}

TEST(EditorForms, LayoutAndInitialSize)
{
    for (const FormCase& form : forms()) {
        SCOPED_TRACE(form.className);
        std::unique_ptr<QDialog> dialog(form.make(nullptr));
        QLayout* outer = dialog->layout();
        ASSERT_NE(outer, nullptr);
        EXPECT_EQ(outer->objectName(), QString(form.outerLayout));
        EXPECT_EQ(outer->spacing(), 6);
        EXPECT_EQ(outer->contentsMargins(), QMargins(11, 11, 11, 11));
        // The dialog keeps its designed size unless the layout needs more. For example, with
        // focalEditor's 606x301 and a minimum size hint of 620x280, the expected size is 620x301.
        EXPECT_EQ(dialog->size(), form.initialSize.expandedTo(dialog->minimumSizeHint()));
        EXPECT_GE(dialog->width(), form.initialSize.width());

        // Child positions are only laid out once the dialog is shown, so the comparisons below
        // must come after this.
        showAndWait(*dialog);
        QWidget* left = part<QWidget>(*dialog, form.sideBySide.first);
        QWidget* right = part<QWidget>(*dialog, form.sideBySide.second);
        QWidget* ok = part<QWidget>(*dialog, form.okButton);
        ASSERT_TRUE(left && right && ok);
        // Both views start at the same height, the left one first, and the OK button sits lower
        // than their tops.
        EXPECT_LT(left->mapTo(dialog.get(), QPoint()).x(),
                  right->mapTo(dialog.get(), QPoint()).x());
        EXPECT_EQ(left->mapTo(dialog.get(), QPoint()).y(),
                  right->mapTo(dialog.get(), QPoint()).y());
        EXPECT_GT(ok->mapTo(dialog.get(), QPoint()).y(), left->mapTo(dialog.get(), QPoint()).y());
    }
}

TEST(EditorForms, FocalFormsHoldTheirViewsAndControls)
{
    // The two focal forms use the same child names for their views. The front view is a
    // focalWidget in one form and a focusContextWidget in the other, and every view has a 200x200
    // minimum and a white background.
    focalEditor focal;
    focusContextEditor region;
    EXPECT_NE(focal.findChild<focalWidget*>("frontView"), nullptr);
    EXPECT_NE(focal.findChild<focalWidget*>("uprightView"), nullptr);
    // An initializer_list of QDialog* lets the loop hold the two dialogs of different types.
    for (QDialog* d : std::initializer_list<QDialog*> {&focal, &region})
        for (const char* view : {"frontView", "uprightView"}) {
            QWidget* w = d->findChild<QWidget*>(view);
            ASSERT_NE(w, nullptr) << view;
            EXPECT_EQ(w->minimumSize(), QSize(200, 200)) << view;
            EXPECT_EQ(w->palette().color(QPalette::Window), QColor(Qt::white)) << view;
        }
    EXPECT_NE(region.findChild<focusContextWidget*>("frontView"), nullptr);
    // The radius slider runs from 0 to 1000, starts at 500 and pages by 30.
    QSlider* slider = part<QSlider>(region, "radiusSlider");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->orientation(), Qt::Horizontal);
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 1000);
    EXPECT_EQ(slider->pageStep(), 30);
    EXPECT_EQ(slider->value(), 500);
}

TEST(EditorForms, DirectionFormHoldsTwoWrappingDials)
{
    MLDirectionEditor form;
    struct Case {
        const char* name;
        int value;
    };
    // Both dials run from 0 to 359 and wrap, so turning past 359 gives 0. The side dial starts at
    // 90 and the upright dial at 180.
    for (const Case& c : {Case {"ML_sideView", 90}, Case {"ML_uprightView", 180}}) {
        QDial* dial = part<QDial>(form, c.name);
        ASSERT_NE(dial, nullptr);
        EXPECT_EQ(dial->minimum(), 0) << c.name;
        EXPECT_EQ(dial->maximum(), 359) << c.name;
        EXPECT_TRUE(dial->wrapping()) << c.name;
        EXPECT_EQ(dial->value(), c.value) << c.name;
    }
}

// OK on a bare form only warns; Cancel closes it.
TEST(EditorForms, OpenSlotsWarnAndCancelCloses)
{
    for (const FormCase& form : forms()) {
        SCOPED_TRACE(form.className);
        std::unique_ptr<QDialog> dialog(form.make(nullptr));
        showAndWait(*dialog);
        // Only warnings written during the click are collected. The bare form's OK slot must write
        // exactly one, naming itself, and leave the dialog open; Cancel then hides it.
        const QStringList warnings = warningsDuring([&] { clickButton(*dialog, form.okButton); });
        EXPECT_EQ(warnings, QStringList(QString(form.okSlot) + ": Not implemented yet"));
        EXPECT_TRUE(dialog->isVisible());

        clickButton(*dialog, form.cancelButton);
        EXPECT_FALSE(dialog->isVisible());
    }
}
