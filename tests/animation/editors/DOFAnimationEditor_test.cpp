// The depth-of-field animation editor through its widgets: focal points
// picked in the focal point editor, the limits and warnings, the sliders that
// follow every change (drag, keyboard, page step, click), and saving and
// loading the film's key data.
#include "animation/editors/DOFAnimationEditorImpl.h"
#include "platform/ScriptedDialogService.h"

#include "tests/animation/editors/AnimationEditorTestSupport.h"
#include "tests/support/TestFixtures.h"

#include <QCheckBox>
#include <QTest>

using namespace velmora::test;

namespace {

// A 100-voxel cube seen unrotated, with the camera focal point at its centre. So each point
// accepted unchanged in the focal point editor reads 50, 50, 50.
const int kExtent[3] = {100, 100, 100};
const float kOrientation[3] = {0, 0, 0};
const double kCamera[3] = {50, 50, 50};

class DOFEditorTest : public testing::Test {
protected:
    // A new editor for each test. Its extent, orientation and camera come from the constants
    // above.
    DOFAnimationEditorImpl editor {nullptr, "Renderer - Animation Editor", kExtent, kOrientation,
                                   kCamera};
    // Records the warnings and file dialogs the editor asks for, and answers file dialogs from its
    // queue.
    ScriptedDialogService dialogs;

    // Adds a point through the focal point editor, accepted as it opens
    // (on the camera focal point).
    void addPoint()
    {
        // Scheduled before the click because the focal point editor runs modally: the click
        // returns only after OK has closed it.
        onDialog("Renderer - Set Focal Point",
                 [](QDialog& focal) { clickButton(focal, "okayButton"); });
        clickButton(editor, "addPointButton");
    }

    // All warnings recorded so far in this test, not only the latest. Each must carry the caption
    // "Velmora".
    QStringList warnings() const
    {
        QStringList texts;
        for (const DialogCall& call : dialogs.callsOf(DialogCall::Warning)) {
            EXPECT_EQ(call.caption, QStringLiteral("Velmora"));
            texts << call.text;
        }
        return texts;
    }
};

} // namespace

TEST_F(DOFEditorTest, StartingWithoutTwoPointsWarnsAndStaysOpen)
{
    showAndWait(editor);
    clickButton(editor, "startButton");
    // Starting with no points warns, and the editor neither closes nor accepts.
    EXPECT_EQ(warnings(), QStringList({"Please choose at least two Focal Points!"}));
    EXPECT_TRUE(editor.isVisible());
    EXPECT_FALSE(editor.wasAccepted());
    addPoint();
    clickButton(editor, "startButton");
    // The count is cumulative, so 2 means that starting with a single point warned again.
    EXPECT_EQ(warnings().size(), 2);
    EXPECT_TRUE(editor.isVisible());
}

TEST_F(DOFEditorTest, TwoPointsWithNoSliderTouchedMakeTheDefaultFilm)
{
    addPoint();
    addPoint();
    EXPECT_EQ(listLines(editor), QStringList({"x: 50  y: 50  z: 50", "x: 50  y: 50  z: 50"}));
    // The newest point becomes the current line: row 1 after two additions.
    EXPECT_EQ(currentLine(editor), 1);
    showAndWait(editor);
    clickButton(editor, "startButton");
    EXPECT_TRUE(editor.wasAccepted());
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(editor.pointCount(), 2);
    // With no slider touched, frames and sample points sit at their slider minimums, 2 each, and
    // both thicknesses at 0.
    EXPECT_EQ(editor.frames(), 2);
    EXPECT_EQ(editor.samplePoints(), 2);
    EXPECT_EQ(editor.startThickness(), 0.0f);
    EXPECT_EQ(editor.endThickness(), 0.0f);
    // Index [1][2] is the z coordinate of the second point.
    EXPECT_EQ(editor.focalPoints()[1][2], 50.0);
    EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(DOFEditorTest, ACancelledFocalPointEditorAddsNothing)
{
    onDialog("Renderer - Set Focal Point",
             [](QDialog& focal) { clickButton(focal, "cancelButton"); });
    clickButton(editor, "addPointButton");
    EXPECT_EQ(editor.pointCount(), 0);
    EXPECT_TRUE(listLines(editor).isEmpty());
}

TEST_F(DOFEditorTest, TwentiethPointIsTheLast)
{
    for (int i = 0; i < 20; ++i)
        addPoint();
    EXPECT_EQ(editor.pointCount(), 20);
    EXPECT_TRUE(warnings().isEmpty());
    // At 20 points the editor warns instead of opening the focal point editor, which is why no
    // onDialog is scheduled for this click.
    clickButton(editor, "addPointButton"); // no editor may open now
    EXPECT_EQ(warnings(), QStringList({"Maximum of Points is reached!"}));
    EXPECT_EQ(editor.pointCount(), 20);
    EXPECT_EQ(listLines(editor).size(), 20);
}

TEST_F(DOFEditorTest, DeletingFollowsTheCurrentLine)
{
    addPoint();
    clickButton(editor, "deletePointButton");
    EXPECT_EQ(editor.pointCount(), 0);
    EXPECT_TRUE(listLines(editor).isEmpty());
    // Deleting the only point leaves no current line, so this second delete removes nothing.
    clickButton(editor, "deletePointButton"); // nothing current: nothing happens
    EXPECT_EQ(editor.pointCount(), 0);
}

TEST_F(DOFEditorTest, SlidersCountWhileDragged)
{
    // dragSlider sends sliderMoved as a mouse drag would.
    dragSlider(editor, "startSlider", 500);
    dragSlider(editor, "endSlider", 123);
    dragSlider(editor, "framesSlider", 1002);
    dragSlider(editor, "samplePointsSlider", 32);
    // Thickness sliders count tenths: 500 becomes 50 and 123 becomes 12.3. Frames and sample
    // points are taken as they are.
    EXPECT_EQ(editor.startThickness(), 50.0f);
    EXPECT_EQ(textIn(editor, "startLabel"), QStringLiteral("50"));
    EXPECT_FLOAT_EQ(editor.endThickness(), 12.3f);
    EXPECT_EQ(textIn(editor, "endLabel"), QStringLiteral("12.3"));
    EXPECT_EQ(editor.frames(), 1002);
    EXPECT_EQ(textIn(editor, "frameLabel"), QStringLiteral("1002"));
    EXPECT_EQ(editor.samplePoints(), 32);
    EXPECT_EQ(textIn(editor, "samplePointsLabel"), QStringLiteral("32"));
}

// A slider changed without a drag (arrow keys, Page Up, a click into the
// groove that steps a page) changes the film as well: the value, its box and
// the keys handed to the film all follow.
TEST_F(DOFEditorTest, SlidersFollowTheKeyboardPageStepsAndClicks)
{
    showAndWait(editor);
    auto* frames = part<QSlider>(editor, "framesSlider");
    auto* samples = part<QSlider>(editor, "samplePointsSlider");
    auto* start = part<QSlider>(editor, "startSlider");
    auto* end = part<QSlider>(editor, "endSlider");
    ASSERT_TRUE(frames && samples && start && end);

    // Two arrow steps from the minimum of 2 give 4.
    QTest::keyClick(frames, Qt::Key_Right);
    QTest::keyClick(frames, Qt::Key_Right);
    EXPECT_EQ(frames->value(), 4);
    EXPECT_EQ(editor.frames(), 4);
    EXPECT_EQ(textIn(editor, "frameLabel"), QStringLiteral("4"));

    QTest::keyClick(samples, Qt::Key_PageUp);
    // The expected value is read from the slider's page step, so it holds whatever step the form
    // sets.
    EXPECT_EQ(editor.samplePoints(), 2 + samples->pageStep());
    EXPECT_EQ(textIn(editor, "samplePointsLabel"), QString::number(2 + samples->pageStep()));

    // End moves to the maximum of 500, which is 50 in tenths.
    QTest::keyClick(start, Qt::Key_End);
    EXPECT_EQ(editor.startThickness(), 50.0f);
    EXPECT_EQ(textIn(editor, "startLabel"), QStringLiteral("50"));

    // What a click into the groove does.
    end->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_FLOAT_EQ(editor.endThickness(), end->pageStep() * 0.1f);
    EXPECT_EQ(textIn(editor, "endLabel"), QString::number(end->pageStep() * 0.1));

    // The key data handed to the film carries all four values, however they were set.
    const DOFKeys keys = editor.keys();
    EXPECT_EQ(keys.frames, 4);
    EXPECT_EQ(keys.samplePoints, 2 + samples->pageStep());
    EXPECT_EQ(keys.startThickness, 50.0f);
    EXPECT_FLOAT_EQ(keys.endThickness, end->pageStep() * 0.1f);
}

TEST_F(DOFEditorTest, OnlyZVariableIsReadFromTheBoxAndPointsKeepAllCoordinates)
{
    part<QCheckBox>(editor, "fixedPoint")->setChecked(true);
    addPoint();
    EXPECT_TRUE(editor.fixedPoint());
    // With "Only z variable" checked, the added point still keeps its x coordinate of 50.
    EXPECT_EQ(editor.focalPoints()[0][0], 50.0);
    part<QCheckBox>(editor, "fixedPoint")->setChecked(false);
    EXPECT_FALSE(editor.keys().fixedPoint);
}

TEST_F(DOFEditorTest, SavedKeysLoadBackIntoAFreshEditor)
{
    ScratchDir dir;
    addPoint();
    addPoint();
    dragSlider(editor, "startSlider", 500);
    dragSlider(editor, "framesSlider", 120);
    dragSlider(editor, "samplePointsSlider", 8);
    part<QCheckBox>(editor, "fixedPoint")->setChecked(true);
    // The save dialog is answered with "dof", and the file loaded back is "dof.vkp", so saving
    // adds that extension.
    dialogs.queueSaveFileName(dir.path("dof"));
    clickButton(editor, "savePointsButton");

    DOFAnimationEditorImpl loaded(nullptr, "editor", kExtent, kOrientation, kCamera);
    dialogs.queueOpenFileName(dir.path("dof.vkp"));
    clickButton(loaded, "loadPointsButton");
    EXPECT_TRUE(warnings().isEmpty());
    EXPECT_EQ(loaded.pointCount(), 2);
    EXPECT_EQ(listLines(loaded), listLines(editor));
    EXPECT_EQ(loaded.startThickness(), 50.0f);
    EXPECT_EQ(textIn(loaded, "startLabel"), QStringLiteral("50"));
    // Loading moves the slider as well: 500 tenths for a thickness of 50.
    EXPECT_EQ(part<QSlider>(loaded, "startSlider")->value(), 500);
    EXPECT_EQ(loaded.frames(), 120);
    EXPECT_EQ(textIn(loaded, "frameLabel"), QStringLiteral("120"));
    EXPECT_EQ(loaded.samplePoints(), 8);
    EXPECT_TRUE(loaded.fixedPoint());

    // Key points of another kind of film are refused.
    ASSERT_TRUE(QFile::copy(dir.path("dof.vkp"), dir.path("copy.vkp")));
    QFile other(dir.path("other.vkp"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // A file whose header names another kind of film.
    other.write("Dithering 1\n1%1%0%0%0%0%0%1%0%1%0%1%1%2%\n");
    other.close();
    dialogs.queueOpenFileName(dir.path("other.vkp"));
    clickButton(loaded, "loadPointsButton");
    // One warning in the test so far: the good load raised none, so this one is the refusal. The
    // points already loaded stay.
    EXPECT_EQ(warnings().size(), 1);
    EXPECT_EQ(loaded.pointCount(), 2);
}
