// The main panel's form on its own: the widget tree with its names, ranges,
// initial states and texts, and every connection reaching a slot that only
// warns until the controller overrides it.
#include "panel/viewWidget.h"

#include "render/view/VTKBox.h"
#include "tests/panel/PanelTestSupport.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <cstring>

using namespace velmora::test;

namespace {

// Tests the main panel form on its own. A fixture builds a fresh viewWidget with no parent for
// each test and looks up its children by object name through find<T>. The tests check the tab
// titles and how the settings column and 3D view share width on resize, then slider ranges, texts
// and initial states, and the twenty method boxes named prefix plus tab. The last test installs
// collect as the Qt message handler so that each slot's "Not implemented yet" warning lands in the
// shared warnings list; the list is cleared before every action and the previous handler is
// restored at the end.
QStringList warnings;

// Keeps only warning-level messages, so debug or info output printed during an action cannot break
// the exact list comparisons below.
void collect(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        warnings << text;
}

class FormFixture : public ::testing::Test {
protected:
    // A new form per test means slider moves and toggles in the connection test never change the
    // start values checked by the other tests.
    void SetUp() override { form = std::make_unique<viewWidget>(nullptr, "viewWidget"); }
    template <typename T>
    T* w(const char* name)
    {
        // Every lookup goes through find<T>; the tests treat a null result as a missing or wrongly
        // typed widget and assert on it before use.
        return find<T>(*form, name);
    }
    std::unique_ptr<viewWidget> form;
};

} // namespace

TEST_F(FormFixture, TabsAreNamedAndTheSettingsColumnKeepsItsWidth)
{
    auto* tabs = w<QTabWidget>("tabWidget");
    ASSERT_NE(tabs, nullptr);
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    EXPECT_EQ(titles, QStringList({"General", "DOF", "F + C", "Dithering", "Magic Lamp"}));
    EXPECT_EQ(form->windowTitle(), "Form1");

    // Widths are only meaningful once the layout has run, so the form is resized, shown and waited
    // on until exposed before anything is measured.
    form->resize(1400, 900);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const int columnWidth = tabs->width();
    EXPECT_GE(columnWidth, 270);
    // With a 300 pixel column, for example, the view must be wider than 1400 - 300 - 100 = 1000,
    // so nearly all of the remaining width goes to it.
    EXPECT_GT(w<VTKBox>("VTKview")->width(), 1400 - columnWidth - 100);
    EXPECT_GE(w<QGroupBox>("groupBox5")->height(), 50);
    EXPECT_GE(form->width(), 1002);
    // The column keeps its width; the 3D view takes what the window gains.
    form->resize(1100, 900);
    // Gives the event loop time to process the resize and relayout before the widths are read
    // again; at 1100 the same 300 pixel column leaves the view more than 700.
    QTest::qWait(20);
    EXPECT_EQ(tabs->width(), columnWidth);
    EXPECT_GT(w<VTKBox>("VTKview")->width(), 1100 - columnWidth - 100);
}

TEST_F(FormFixture, SlidersHaveTheirRangesAndStartValues)
{
    // Each row is a slider's object name, its minimum, maximum and start value; all ten must also
    // be horizontal.
    const struct {
        const char* name;
        int minimum, maximum, value;
    } sliders[] = {
        {"xSlider", -180, 180, 0},
        {"ySlider", -180, 180, 0},
        {"zSlider", -180, 180, 0},
        {"zoomSlider", 0, 400, 100},
        {"lenseSlider", 0, 500, 0},
        {"samplePointsSlider", 2, 32, 2},
        {"Dith_distanceSlider", 0, 200, 100},
        {"Dith_sizeSlider", 0, 200, 100},
        {"ML_angleDiffSlider", 0, 90, 30},
        {"ML_transferFSlider", 0, 100, 0},
    };
    for (const auto& s : sliders) {
        // Tags any failure inside the loop with the slider name, since the loop body alone does
        // not say which row failed.
        SCOPED_TRACE(s.name);
        auto* slider = w<QSlider>(s.name);
        // Stops the test on a missing slider instead of dereferencing a null pointer below.
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->minimum(), s.minimum);
        EXPECT_EQ(slider->maximum(), s.maximum);
        EXPECT_EQ(slider->value(), s.value);
        EXPECT_EQ(slider->orientation(), Qt::Horizontal);
    }
    // These properties are checked for one slider each, outside the table.
    EXPECT_EQ(w<QSlider>("samplePointsSlider")->pageStep(), 2);
    EXPECT_EQ(w<QSlider>("xSlider")->tickInterval(), 60);
    EXPECT_EQ(w<QSlider>("zoomSlider")->tickInterval(), 50);
}

TEST_F(FormFixture, TextsAndInitialStates)
{
    const struct {
        const char* name;
        const char* text;
        bool checked;
    } boxes[] = {
        {"perspectiveView", "perspective Proj.", true},
        {"parallelView", "parallel Proj.", false},
        {"randomSamplePoints", "Use Random Sample Points", false},
        {"Dith_context", "Context", true},
        {"Dith_structure", "Structure", true},
        {"Dith_second_row", "Second Row", true},
        {"Dith_second_row_structure", "Second Row Structure", false},
        {"ML_backsideCB", "Backside", false},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.name);
        auto* box = w<QCheckBox>(b.name);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), b.text);
        EXPECT_EQ(box->isChecked(), b.checked);
    }
    // Some of these fields are named as labels but are looked up as QLineEdit, so the name alone
    // does not show their type; samplePointsLabel starts empty.
    const struct {
        const char* name;
        const char* text;
    } fields[] = {
        {"sampleStepSize", "1"},    {"FC_transferCoefficient", "2"},
        {"FC_ksc", "0.05"},         {"FC_kss", "0.95"},
        {"FC_kse", "0.05"},         {"FC_redOffset", "1"},
        {"FC_redFactor", "1"},      {"Dith_distanceLabel", "1"},
        {"Dith_sizeLabel", "1"},    {"ML_angleDiffLabel", "30"},
        {"ML_transferFLabel", "0"}, {"samplePointsLabel", ""},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.name);
        auto* field = w<QLineEdit>(f.name);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), f.text);
    }
    // Only some rotation and zoom fields are read-only: xRotLabel can be edited while yRotLabel
    // and zoomLabel cannot.
    EXPECT_TRUE(w<QLineEdit>("yRotLabel")->isReadOnly());
    EXPECT_TRUE(w<QLineEdit>("zoomLabel")->isReadOnly());
    EXPECT_FALSE(w<QLineEdit>("xRotLabel")->isReadOnly());
    EXPECT_LE(w<QLineEdit>("xRotLabel")->maximumWidth(), 35);
    EXPECT_LE(w<QLineEdit>("FC_ksc")->maximumWidth(), 50);
    EXPECT_EQ(w<QLabel>("fileStatus")->text(), "No File loaded");
    EXPECT_EQ(w<QLabel>("renderStatus")->text(), "");
    // The render status starts empty but is already coloured pure red, so any later status text
    // shows in red.
    EXPECT_EQ(w<QLabel>("renderStatus")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(w<QPushButton>("openEditorButton")->text(), "open Editor");
    EXPECT_EQ(w<QPushButton>("ML_directionButton")->text(), "Set Magic Lamp Direction ...");
    EXPECT_EQ(w<QGroupBox>("groupBox9")->title(), "Velmora Settings");
}

TEST_F(FormFixture, TwentyMethodBoxesFourPerTab)
{
    // Box names join a method prefix and a tab suffix, for example "Dith_" + "FC" gives "Dith_FC";
    // the suffixes "FC" and "ML" differ from the tab titles.
    const char* methods[] = {"DOF_", "FC_", "Dith_", "ML_"};
    const char* tabs[] = {"General", "DOF", "FC", "Dithering", "ML"};
    const char* texts[] = {"DOF", "F + C", "Dithering", "Magic Lamp"};
    int found = 0;
    for (int m = 0; m < 4; ++m) {
        for (const char* tab : tabs) {
            const QByteArray name = QByteArray(methods[m]) + tab;
            auto* box = w<QCheckBox>(name.constData());
            ASSERT_NE(box, nullptr) << name.constData();
            // Every copy of a method's box carries that method's tab title, whichever tab it sits
            // on, and all start unchecked.
            EXPECT_EQ(box->text(), texts[m]);
            EXPECT_FALSE(box->isChecked());
            ++found;
        }
    }
    // Counts only boxes that passed the null check, so 20 means all 4 methods × 5 tabs were found.
    EXPECT_EQ(found, 20);
}

// Without the controller every control only reports its slot.
TEST_F(FormFixture, EveryConnectionReachesItsSlot)
{
    // Each row names a control, an action that makes it emit, and the slot signature that must
    // appear in the warning; setValue(5) differs from every slider's start value above, so each
    // one really emits valueChanged.
    const struct {
        const char* object;
        std::function<void(QWidget*)> act;
        const char* slot;
    } cases[] = {
        {"openEditorButton", [](QWidget* b) { static_cast<QPushButton*>(b)->click(); },
         "openEditor()"},
        {"setFocusButton", [](QWidget* b) { static_cast<QPushButton*>(b)->click(); },
         "setFocusButtonPressed()"},
        {"DOFAnimationButton", [](QWidget* b) { static_cast<QPushButton*>(b)->click(); },
         "DOFAnimation()"},
        {"FCAnimationButton", [](QWidget* b) { static_cast<QPushButton*>(b)->click(); },
         "FCAnimation()"},
        {"DithAnimationButton", [](QWidget* b) { static_cast<QPushButton*>(b)->click(); },
         "DithAnimation()"},
        {"MLAnimationButton", [](QWidget* b) { static_cast<QPushButton*>(b)->click(); },
         "MLAnimation()"},
        {"parallelView", [](QWidget* b) { static_cast<QCheckBox*>(b)->toggle(); },
         "parallelViewClicked(bool)"},
        {"perspectiveView", [](QWidget* b) { static_cast<QCheckBox*>(b)->toggle(); },
         "perspectiveViewClicked(bool)"},
        {"xSlider", [](QWidget* s) { static_cast<QSlider*>(s)->setValue(5); },
         "xRotationChanged(int)"},
        {"ySlider", [](QWidget* s) { static_cast<QSlider*>(s)->setValue(5); },
         "yRotationChanged(int)"},
        {"zSlider", [](QWidget* s) { static_cast<QSlider*>(s)->setValue(5); },
         "zRotationChanged(int)"},
        {"zoomSlider", [](QWidget* s) { static_cast<QSlider*>(s)->setValue(5); },
         "zoomChanged(int)"},
        {"lenseSlider", [](QWidget* s) { static_cast<QSlider*>(s)->setValue(5); },
         "lenseSliderChanged(int)"},
        {"samplePointsSlider", [](QWidget* s) { static_cast<QSlider*>(s)->setValue(5); },
         "samplePointsSliderChanged(int)"},
        {"setFocusContextButton", [](QWidget* b) { static_cast<QPushButton*>(b)->click(); },
         "setFocusContextButtonClicked()"},
        {"saveGFButton", [](QWidget* b) { static_cast<QPushButton*>(b)->click(); },
         "saveGFButtonClicked()"},
        {"loadGFButton", [](QWidget* b) { static_cast<QPushButton*>(b)->click(); },
         "loadGFButtonClicked()"},
        {"saveFCButton", [](QWidget* b) { static_cast<QPushButton*>(b)->click(); },
         "saveFCButtonClicked()"},
        {"loadFCButton", [](QWidget* b) { static_cast<QPushButton*>(b)->click(); },
         "loadFCButtonClicked()"},
        {"contextColorButton", [](QWidget* b) { static_cast<QPushButton*>(b)->click(); },
         "contextColorButtonClicked()"},
        {"backgroundColorButton", [](QWidget* b) { static_cast<QPushButton*>(b)->click(); },
         "backgroundColorButtonClicked()"},
        {"Dith_distanceSlider", [](QWidget* s) { static_cast<QSlider*>(s)->setValue(5); },
         "DithDistanceSliderChanged(int)"},
        {"Dith_sizeSlider", [](QWidget* s) { static_cast<QSlider*>(s)->setValue(5); },
         "DithSizeSliderChanged(int)"},
        {"Dith_second_row", [](QWidget* b) { static_cast<QCheckBox*>(b)->toggle(); },
         "DithSecondRowClicked(bool)"},
        {"ML_directionButton", [](QWidget* b) { static_cast<QPushButton*>(b)->click(); },
         "MLDirectionButtonClicked()"},
        {"ML_angleDiffSlider", [](QWidget* s) { static_cast<QSlider*>(s)->setValue(5); },
         "MLAngleSliderChanged(int)"},
        {"ML_transferFSlider", [](QWidget* s) { static_cast<QSlider*>(s)->setValue(5); },
         "MLTransferSliderChanged(int)"},
    };
    // The previous handler is kept so it can be put back once all the checks are done.
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    for (const auto& c : cases) {
        // Clearing before each action makes the expectation see only that action's output; a slot
        // reached twice would give two warnings and fail the equality.
        warnings.clear();
        c.act(w<QWidget>(c.object));
        // The expected text is "viewWidget::" followed by the slot signature and ": Not
        // implemented yet".
        EXPECT_EQ(warnings,
                  QStringList {QString("viewWidget::%1: Not implemented yet").arg(c.slot)})
            << c.object;
    }
    // Every render button and all five boxes of each method.
    for (const char* button : {"renderButtonGeneral", "renderButtonDOF", "renderButtonFC",
                               "renderButtonDith", "renderButtonML"}) {
        warnings.clear();
        // All five render buttons, one per tab, lead to the single renderButtonClicked() slot.
        w<QPushButton>(button)->click();
        EXPECT_EQ(warnings, QStringList {"viewWidget::renderButtonClicked(): Not implemented yet"})
            << button;
    }
    const struct {
        const char* prefix;
        const char* slot;
    } methods[] = {{"DOF_", "setDOF(bool)"},
                   {"FC_", "setFC(bool)"},
                   {"Dith_", "setDith(bool)"},
                   {"ML_", "setML(bool)"}};
    for (const auto& m : methods) {
        for (const char* tab : {"General", "DOF", "FC", "Dithering", "ML"}) {
            warnings.clear();
            // Toggling flips the state whether the box starts checked or not, so the toggle signal
            // fires for each of the twenty boxes; the five boxes of one method share one slot.
            w<QCheckBox>((QByteArray(m.prefix) + tab).constData())->toggle();
            EXPECT_EQ(warnings,
                      QStringList {QString("viewWidget::%1: Not implemented yet").arg(m.slot)})
                << m.prefix << tab;
        }
    }
    warnings.clear();
    // The render view's own signal is emitted directly, which shows that the view is wired to the
    // form's slot and not just to controls the user can reach.
    emit w<VTKBox>("VTKview")->setRenderStatus("x");
    EXPECT_EQ(warnings, QStringList {"viewWidget::setRenderStatus(QString): Not implemented yet"});
    // Restores whatever handler was active before, so later tests keep their normal message
    // output.
    qInstallMessageHandler(previous);
}
