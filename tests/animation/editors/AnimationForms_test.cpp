// The animation forms as built: captions, texts, ranges, value boxes, and
// every connection, seen through the warning of the slots the forms leave
// open ("<Class>::<slot>: Not implemented yet").
#include "animation/editors/DOFAnimationEditor.h"
#include "animation/editors/DithAnim_newPoint.h"
#include "animation/editors/DithAnim_startPoint.h"
#include "animation/editors/DithAnimationEditor.h"
#include "animation/editors/FCAnim_newPoint.h"
#include "animation/editors/FCAnim_startPoint.h"
#include "animation/editors/FCAnimationEditor.h"
#include "animation/editors/MLAnim_newPoint.h"
#include "animation/editors/MLAnim_startPoint.h"
#include "animation/editors/MLAnimationEditor.h"

#include "tests/animation/editors/AnimationEditorTestSupport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

// How act() fires a trigger: Click presses the named button, Slide moves the slider to the other
// end of its range, and Toggle flips the check box.
enum class Act { Click, Slide, Toggle };

// One widget of a form and the slot its signal must reach. For a non-empty slot, the test expects
// exactly one warning, the slot name followed by ": Not implemented yet".
struct Trigger {
    const char* objectName;
    Act act;
    // An empty slot also makes the test show the form before acting, then expect no warning and a
    // hidden form.
    std::string slot; // empty for the Cancel buttons that close the form
};

// The expected minimum, maximum and starting value of a named slider. The test also checks that
// the slider is horizontal.
struct Range {
    const char* objectName;
    int minimum, maximum, value;
};

// Everything one form is checked against. make builds a new dialog on each call, and the caller
// owns it, so every trigger runs on an untouched form.
struct FormCase {
    const char* className;
    std::function<QDialog*()> make;
    const char* caption;
    // Pairs of object name and the text textOf should give for it. A name the form lacks is
    // skipped by the test rather than failed.
    std::vector<std::pair<const char*, const char*>> texts;
    std::vector<Range> sliders;
    // Line edits expected to be read-only, at most 35 pixels wide, and greyed by their style
    // sheet.
    std::vector<const char*> valueBoxes;
    std::vector<Trigger> triggers;
};

// Texts shared by the Focus+Context, Dithering and Magic Lamp editors. The depth-of-field editor
// lists its own texts instead.
const std::vector<std::pair<const char*, const char*>> kEditorTexts = {
    {"groupBox1", "Animation Points"},
    {"startPointButton", "Startpoint"},
    {"addPointButton", "Add Point ..."},
    {"editPointButton", "Edit Point ..."},
    {"deletePointButton", "Delete Point"},
    {"savePointsButton", "Save Points ..."},
    {"loadPointsButton", "Load Points ..."},
    {"groupBox8", "Frames"},
    {"textLabel1", "Frames to Render"},
    {"startAnimationButton", "Start Animation"},
    {"cancelButton", "Cancel"}};

// Builds the slot names by prefixing the class name. For example, c = "FCAnimationEditor" gives
// "FCAnimationEditor::startPointButtonClicked()". The add button is expected to reach
// newPointButtonClicked, not a slot named after the button.
std::vector<Trigger> editorTriggers(const std::string& c)
{
    // The Cancel entry has no slot: its click must close the form without a warning.
    return {{"startPointButton", Act::Click, c + "::startPointButtonClicked()"},
            {"addPointButton", Act::Click, c + "::newPointButtonClicked()"},
            {"editPointButton", Act::Click, c + "::editPointButtonClicked()"},
            {"deletePointButton", Act::Click, c + "::deletePointButtonClicked()"},
            {"startAnimationButton", Act::Click, c + "::startAnimationButtonClicked()"},
            {"savePointsButton", Act::Click, c + "::savePointsButtonClicked()"},
            {"loadPointsButton", Act::Click, c + "::loadPointsButtonClicked()"},
            {"cancelButton", Act::Click, {}}};
}

// Rotation, zoom and OK/Cancel of every point dialog; clockwise and frames
// of the new-point dialogs.
std::vector<Trigger> poseTriggers(const std::string& c, bool newPoint)
{
    // These triggers are shared by start-point and new-point dialogs; c is the class name used as
    // the slot prefix.
    std::vector<Trigger> t = {{"xSlider", Act::Slide, c + "::xRotSliderChanged(int)"},
                              {"ySlider", Act::Slide, c + "::yRotSliderChanged(int)"},
                              {"zSlider", Act::Slide, c + "::zRotSliderChanged(int)"},
                              {"zoomSlider", Act::Slide, c + "::zoomSliderChanged(int)"},
                              {"okayButton", Act::Click, c + "::okayButtonClicked()"},
                              {"cancelButton", Act::Click, {}}};
    // Only new-point dialogs have the samples slider and the three clockwise check boxes, so only
    // they get these triggers.
    if (newPoint) {
        t.push_back({"samplesSlider", Act::Slide, c + "::samplePointsSliderChanged(int)"});
        t.push_back({"xRotClockwise", Act::Toggle, c + "::xRotClockwiseClicked(bool)"});
        t.push_back({"yRotClockwise", Act::Toggle, c + "::yRotClockwiseClicked(bool)"});
        t.push_back({"zRotClockwise", Act::Toggle, c + "::zRotClockwiseClicked(bool)"});
    }
    return t;
}

// Rotation sliders span -180 to 180 and start at 0; zoom spans 1 to 400 and starts at 100.
// New-point dialogs add samples, from 2 to 250, starting at 2.
std::vector<Range> poseRanges(bool newPoint)
{
    std::vector<Range> r = {{"xSlider", -180, 180, 0},
                            {"ySlider", -180, 180, 0},
                            {"zSlider", -180, 180, 0},
                            {"zoomSlider", 1, 400, 100}};
    if (newPoint)
        r.push_back({"samplesSlider", 2, 250, 2});
    return r;
}

// The two dialog kinds differ in the name of the settings group ("zzz14" against "controls"). They
// also differ in the zoom label's trailing spaces, and the comparison is exact, so the spaces
// matter.
std::vector<std::pair<const char*, const char*>> poseTexts(bool newPoint)
{
    std::vector<std::pair<const char*, const char*>> t = {{"textLabel_xRot", "X Rotation"},
                                                          {"textLabel_yRot", "Y Rotation"},
                                                          {"textLabel_zRot", "Z Rotation"},
                                                          {"okayButton", "OK"},
                                                          {"cancelButton", "Cancel"}};
    if (newPoint) {
        t.insert(t.end(),
                 {{"zzz14", "Orientation Settings"},
                  {"textLabel_diff", "Difference:"},
                  {"textLabel_zoom", "Zoom        "},
                  {"xRotClockwise", "clockwise"},
                  {"zzz22", "Sample Points"}});
    } else {
        t.insert(t.end(),
                 {{"controls", "Orientation Settings"}, {"textLabel_zoom", "Zoom       "}});
    }
    return t;
}

// New-point dialogs add one difference box per axis, plus the samples box, to the four shared
// value boxes.
std::vector<const char*> poseBoxes(bool newPoint)
{
    std::vector<const char*> b = {"xRotLabel", "yRotLabel", "zRotLabel", "zoomLabel"};
    if (newPoint)
        b.insert(b.end(), {"xRotLabel_diff", "yRotLabel_diff", "zRotLabel_diff", "samplesLabel"});
    return b;
}

// The left list is taken by value, copied, extended and returned. This lets a case join a shared
// list with per-form extras in one expression without touching the shared constants.
template <class T>
std::vector<T> operator+(std::vector<T> a, const std::vector<T>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Texts shared by the Focus+Context start-point and new-point dialogs.
const std::vector<std::pair<const char*, const char*>> kCoefficientTexts = {
    {"textLabel_FC_transferCoefficient", "transfer Coefficient"},
    {"textLabel_FC_ksc", "k_sc"},
    {"textLabel_FC_kss", "k_ss"},
    {"textLabel_FC_kse", "k_se"},
    {"textLabel_FC_redOffset", "Reduction Offset"},
    {"textLabel_FC_redFactor", "Reduction Factor"},
    {"setFocusContextButton", "Set Focus Region"}};

// One case per form: the three key-point editors, a start-point and a new-point dialog for each of
// the three film kinds, and the depth-of-field editor, ten in all.
std::vector<FormCase> forms()
{
    // The dithering and magic lamp ranges and texts are shared by the start-point and new-point
    // dialog of each kind.
    const std::vector<Range> dithRanges = {{"distanceSlider", 0, 200, 100},
                                           {"sizeSlider", 0, 200, 100}};
    const std::vector<std::pair<const char*, const char*>> dithTexts = {
        {"textLabel_distance", "Distance"}, {"textLabel_size", "Size       "}};
    const std::vector<Range> mlRanges = {{"angleDiffSlider", 0, 90, 30},
                                         {"transferFSlider", 0, 100, 0}};
    const std::vector<std::pair<const char*, const char*>> mlTexts = {
        {"setMLButton", "Set Magic Lamp Direction ..."},
        {"textLabel_angleDiff", "Angle Difference"},
        {"textLabel_transferF", "Transfer Factor  "}};
    // Unlike the other forms, the depth-of-field editor's Cancel has a slot (cancelPressed). So
    // its Cancel case expects the warning, not a closed form.
    return {
        {"FCAnimationEditor",
         [] { return new FCAnimationEditor; },
         "Focus+Context Animation Editor",
         kEditorTexts,
         {},
         {},
         editorTriggers("FCAnimationEditor")},
        {"DithAnimationEditor",
         [] { return new DithAnimationEditor; },
         "Dithering Animation Editor",
         kEditorTexts,
         {},
         {},
         editorTriggers("DithAnimationEditor")},
        {"MLAnimationEditor",
         [] { return new MLAnimationEditor; },
         "Magic Lamp Animation Editor",
         kEditorTexts,
         {},
         {},
         editorTriggers("MLAnimationEditor")},
        {"FCAnim_newPoint", [] { return new FCAnim_newPoint; },
         "Focus+Context Animation: Key Point",
         poseTexts(true) + kCoefficientTexts
             + decltype(kCoefficientTexts) {{"zzz1", "Focus Context Settings"}},
         poseRanges(true), poseBoxes(true),
         poseTriggers("FCAnim_newPoint", true)
             + std::vector<Trigger> {{"setFocusContextButton", Act::Click,
                                      "FCAnim_newPoint::setFCRegionButtonClicked()"}}},
        {"FCAnim_startPoint", [] { return new FCAnim_startPoint; },
         "Focus+Context Animation: Start Point",
         poseTexts(false) + kCoefficientTexts
             + decltype(kCoefficientTexts) {{"groupBox13", "Focus Context Settings"},
                                            {"textLabel_center", "Focuscenter (x y z)"},
                                            {"textLabel_radius", "Focusregion Radius"}},
         poseRanges(false), poseBoxes(false),
         poseTriggers("FCAnim_startPoint", false)
             + std::vector<Trigger> {{"setFocusContextButton", Act::Click,
                                      "FCAnim_startPoint::setFCRegionButtonClicked()"}}},
        {"DithAnim_newPoint", [] { return new DithAnim_newPoint; },
         "Dithering Animation: Key Point",
         poseTexts(true) + dithTexts + decltype(dithTexts) {{"zzz1", "Focus Context Settings"}},
         poseRanges(true) + dithRanges,
         poseBoxes(true) + std::vector<const char*> {"distanceLabel", "sizeLabel"},
         poseTriggers("DithAnim_newPoint", true)
             + std::vector<Trigger> {{"distanceSlider", Act::Slide,
                                      "DithAnim_newPoint::distanceSliderChanged(int)"},
                                     {"sizeSlider", Act::Slide,
                                      "DithAnim_newPoint::sizeSliderChanged(int)"}}},
        {"DithAnim_startPoint", [] { return new DithAnim_startPoint; },
         "Dithering Animation: Start Point",
         poseTexts(false) + dithTexts
             + decltype(dithTexts) {{"groupBox13", "3D Dithering Settings"},
                                    {"context", "Context"},
                                    {"structure", "Structure"},
                                    {"sec_row", "Second Row"},
                                    {"sec_row_structure", "Second Row Structure"}},
         poseRanges(false) + dithRanges,
         poseBoxes(false) + std::vector<const char*> {"distanceLabel", "sizeLabel"},
         poseTriggers("DithAnim_startPoint", false)
             + std::vector<Trigger> {{"distanceSlider", Act::Slide,
                                      "DithAnim_startPoint::distanceSliderChanged(int)"},
                                     {"sizeSlider", Act::Slide,
                                      "DithAnim_startPoint::sizeSliderChanged(int)"},
                                     {"sec_row", Act::Toggle,
                                      "DithAnim_startPoint::secRowClicked(bool)"}}},
        {"MLAnim_newPoint", [] { return new MLAnim_newPoint; }, "Magic Lamp Animation: Key Point",
         poseTexts(true) + mlTexts + decltype(mlTexts) {{"zzz1", "Focus Context Settings"}},
         poseRanges(true) + mlRanges,
         poseBoxes(true) + std::vector<const char*> {"angleDiffLabel", "transferFLabel"},
         poseTriggers("MLAnim_newPoint", true)
             + std::vector<Trigger> {{"setMLButton", Act::Click,
                                      "MLAnim_newPoint::setMLButtonClicked()"},
                                     {"angleDiffSlider", Act::Slide,
                                      "MLAnim_newPoint::angleDiffSliderChanged(int)"},
                                     {"transferFSlider", Act::Slide,
                                      "MLAnim_newPoint::transferFSliderChanged(int)"}}},
        {"MLAnim_startPoint", [] { return new MLAnim_startPoint; },
         "Magic Lamp Animation: Start Point",
         poseTexts(false) + mlTexts
             + decltype(mlTexts) {{"groupBox13", "Focus Context Settings"},
                                  {"backside", "Backside"}},
         poseRanges(false) + mlRanges,
         poseBoxes(false) + std::vector<const char*> {"angleDiffLabel", "transferFLabel"},
         poseTriggers("MLAnim_startPoint", false)
             + std::vector<Trigger> {{"setMLButton", Act::Click,
                                      "MLAnim_startPoint::setMLButtonClicked()"},
                                     {"angleDiffSlider", Act::Slide,
                                      "MLAnim_startPoint::angleDiffSliderChanged(int)"},
                                     {"transferFSlider", Act::Slide,
                                      "MLAnim_startPoint::transferFSliderChanged(int)"}}},
        {"DOFAnimationEditor",
         [] { return new DOFAnimationEditor; },
         "Depth of Field Animation Editor",
         {{"groupBox1", "Focal Points"},
          {"addPointButton", "Add Focal Point ..."},
          {"deletePointButton", "Delete Focal Point"},
          {"fixedPoint", "Only z variable"},
          {"savePointsButton", "Save Points ..."},
          {"loadPointsButton", "Load Points ..."},
          {"groupBox2", "Lense Thickness"},
          {"textLabel1", "Start Thickness"},
          {"textLabel2", "End Thickness "},
          {"groupBox3_2", "Sample Points"},
          {"groupBox3", "Frames"},
          {"startButton", "Start Rendering"},
          {"cancelButton", "Cancel"}},
         {{"startSlider", 0, 500, 0},
          {"endSlider", 0, 500, 0},
          {"samplePointsSlider", 2, 32, 2},
          {"framesSlider", 2, 1002, 2}},
         {"startLabel", "endLabel", "samplePointsLabel", "frameLabel"},
         {{"addPointButton", Act::Click, "DOFAnimationEditor::addPointPressed()"},
          {"deletePointButton", Act::Click, "DOFAnimationEditor::deletePointPressed()"},
          {"startSlider", Act::Slide, "DOFAnimationEditor::startChanged(int)"},
          {"endSlider", Act::Slide, "DOFAnimationEditor::endChanged(int)"},
          {"framesSlider", Act::Slide, "DOFAnimationEditor::framesChanged(int)"},
          {"samplePointsSlider", Act::Slide, "DOFAnimationEditor::samplePointsChanged(int)"},
          {"startButton", Act::Click, "DOFAnimationEditor::startPressed()"},
          {"cancelButton", Act::Click, "DOFAnimationEditor::cancelPressed()"},
          {"savePointsButton", Act::Click, "DOFAnimationEditor::savePointsPressed()"},
          {"loadPointsButton", Act::Click, "DOFAnimationEditor::loadPointsPressed()"}}},
    };
}

// Performs one trigger on the form. A widget that is not found does nothing here, so the expected
// warning then fails to appear.
void act(QDialog& form, const Trigger& trigger)
{
    switch (trigger.act) {
    case Act::Click:
        clickButton(form, trigger.objectName);
        break;
    case Act::Slide:
        // Moves to the maximum unless already there, else to the minimum, so the value always
        // changes and the slider's change signal fires. For example, zoomSlider at 100 goes to
        // 400, and a slider already at its maximum goes to its minimum.
        if (auto* slider = part<QSlider>(form, trigger.objectName))
            slider->setValue(slider->value() == slider->maximum() ? slider->minimum()
                                                                  : slider->maximum());
        break;
    case Act::Toggle:
        if (auto* box = part<QCheckBox>(form, trigger.objectName))
            box->toggle();
        break;
    }
}

} // namespace

// Checks each form's object name, window title, texts, slider ranges and value boxes against its
// case.
TEST(AnimationForms, TextsRangesAndValueBoxes)
{
    for (const FormCase& c : forms()) {
        // Failures are reported with the class name of the form being checked.
        SCOPED_TRACE(c.className);
        std::unique_ptr<QDialog> form(c.make());
        EXPECT_EQ(form->objectName(), QString::fromLatin1(c.className));
        EXPECT_EQ(form->windowTitle(), QString::fromLatin1(c.caption));
        for (const auto& [name, text] : c.texts)
            if (QWidget* w = part<QWidget>(*form, name)) {
                // Compared exactly, so trailing spaces in a label's text count.
                EXPECT_EQ(textOf(w), QString::fromLatin1(text)) << name;
            }
        for (const Range& r : c.sliders)
            if (auto* slider = part<QSlider>(*form, r.objectName)) {
                EXPECT_EQ(slider->minimum(), r.minimum) << r.objectName;
                EXPECT_EQ(slider->maximum(), r.maximum) << r.objectName;
                EXPECT_EQ(slider->value(), r.value) << r.objectName;
                EXPECT_EQ(slider->orientation(), Qt::Horizontal) << r.objectName;
            }
        for (const char* name : c.valueBoxes)
            if (auto* box = part<QLineEdit>(*form, name)) {
                EXPECT_TRUE(box->isReadOnly()) << name;
                // The value boxes must stay narrow, at most 35 pixels.
                EXPECT_LE(box->maximumWidth(), 35) << name;
                // The grey background is checked as a substring of the style sheet text, not as a
                // rendered colour.
                EXPECT_TRUE(box->styleSheet().contains("rgb(232, 232, 232)")) << name;
            }
    }
}

// A name given to the constructor becomes the object name, and a form built this way is not modal.
// "Edit Point" is the name the film length tests wait for when the editor opens its new-point
// dialog.
TEST(AnimationForms, NamedFormsTakeTheCallersName)
{
    FCAnim_newPoint named(nullptr, "Edit Point");
    EXPECT_EQ(named.objectName(), QStringLiteral("Edit Point"));
    EXPECT_FALSE(named.isModal());
}

TEST(AnimationForms, EveryConnectionReachesItsSlot)
{
    // Every trigger of every form is tried in turn.
    for (const FormCase& c : forms()) {
        for (const Trigger& trigger : c.triggers) {
            SCOPED_TRACE(std::string(c.className) + " " + trigger.objectName);
            // A fresh form per trigger, so a closed form or a moved slider from one trigger cannot
            // affect the next.
            std::unique_ptr<QDialog> form(c.make());
            // A Cancel case shows the form first, so that it being hidden afterwards proves the
            // click closed it.
            if (trigger.slot.empty())
                showAndWait(*form);
            // Collects the warnings raised while the trigger fires.
            const QStringList warnings = warningsDuring([&] { act(*form, trigger); });
            if (trigger.slot.empty()) {
                EXPECT_TRUE(warnings.isEmpty());
                EXPECT_FALSE(form->isVisible()); // Cancel closes the form
            } else {
                // The warnings are joined with newlines, so a second warning, or none, shows as a
                // mismatch against the single expected line.
                EXPECT_EQ(warnings.join("\n").toStdString(),
                          trigger.slot + ": Not implemented yet");
            }
        }
    }
}
