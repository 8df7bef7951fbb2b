// The animation editors tell a film's length before it starts: its frames
// and, once the view has timed a frame, an estimated duration; a film longer
// than ten minutes asks, and "No" leaves the editor open.
#include "animation/editors/DOFAnimationEditorImpl.h"
#include "animation/editors/FCAnimationEditorImpl.h"
#include "animation/editors/FilmLength.h"
#include "platform/ScriptedDialogService.h"

#include "tests/animation/editors/AnimationEditorTestSupport.h"
#include "tests/support/TestFixtures.h"

#include <QLabel>

using namespace velmora::test;

namespace {

// Durations are rounded to whole seconds: 0.4 s shows as 0 s. From an hour on, minutes take two
// digits and seconds are dropped: 29000 s is 8 h 3 min 20 s, shown as "8 h 03 min". 250 s shows as
// 4 min 10 s.
TEST(FilmLength, DurationsReadAsAPersonSaysThem)
{
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0.4, "about 0 s"},         {12.4, "about 12 s"},        {250, "about 4 min 10 s"},
        {3600, "about 1 h 00 min"}, {29000, "about 8 h 03 min"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(velmora::film::durationText(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
    // A time per frame of 0 means the frame is untimed, so only the frame count is shown. 120
    // frames at 2.5 s give 300 s, "5 min 0 s". Zero frames show no estimate.
    EXPECT_EQ(velmora::film::lengthText(120, 0.0), "120 frames");
    EXPECT_EQ(velmora::film::lengthText(120, 2.5), "120 frames, about 5 min 0 s");
    EXPECT_EQ(velmora::film::lengthText(0, 2.5), "0 frames");
}

// The label named "filmLength", or a text that cannot match any expectation, so a missing label
// fails readably.
QString lengthShown(QWidget& editor)
{
    auto* label = editor.findChild<QLabel*>(QStringLiteral("filmLength"));
    return label ? label->text() : QStringLiteral("(no length label)");
}

// A Focus+Context editor over a start point with a 64-voxel cube.
class KeyPointFilmLength : public testing::Test {
protected:
    void SetUp() override
    {
        FCAnimPoint start;
        start.volumeSize[0] = start.volumeSize[1] = start.volumeSize[2] = 64;
        editor = std::make_unique<FCAnimationEditorImpl>(nullptr, "editor", start);
    }
    // Adds a point of that many frames through the new-point dialog.
    void addPoint(int frames)
    {
        // The new-point dialog opens under the name "Edit Point". Its samples slider sets that
        // point's number of frames.
        onDialog("Edit Point", [frames](QDialog& dialog) {
            moveSlider(dialog, "samplesSlider", frames);
            clickButton(dialog, "okayButton");
        });
        clickButton(*editor, "addPointButton");
    }
    void start()
    {
        showAndWait(*editor);
        clickButton(*editor, "startAnimationButton");
    }

    ScriptedDialogService dialogs;
    std::unique_ptr<FCAnimationEditorImpl> editor;
};

TEST_F(KeyPointFilmLength, FramesFirstThenTheEstimateOnceAFrameIsTimed)
{
    addPoint(250);
    addPoint(50);
    // 250 + 50 = 300 frames.
    EXPECT_EQ(lengthShown(*editor), "300 frames");
    editor->setSecondsPerFrame(1.5);
    // 300 frames at 1.5 s each is 450 s, or 7 min 30 s. That is under ten minutes, so starting
    // asks nothing.
    EXPECT_EQ(lengthShown(*editor), "300 frames, about 7 min 30 s");
    start();
    EXPECT_TRUE(dialogs.callsOf(DialogCall::Question).isEmpty()) << "short films just start";
    EXPECT_TRUE(editor->wasAccepted());
}

TEST_F(KeyPointFilmLength, ALongFilmAsksAndNoKeepsTheEditorOpen)
{
    addPoint(250);
    addPoint(250);
    // 500 frames at 2 s each is 1000 s, over the ten-minute (600 s) limit, so starting asks.
    editor->setSecondsPerFrame(2.0); // 1000 s
    dialogs.queueAnswer(QMessageBox::No);
    start();
    const auto questions = dialogs.callsOf(DialogCall::Question);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].text.contains("500 frames")) << questions[0].text.toStdString();
    EXPECT_TRUE(questions[0].text.contains("about 16 min 40 s")) << questions[0].text.toStdString();
    EXPECT_FALSE(editor->wasAccepted());
    EXPECT_TRUE(editor->isVisible());

    // Asking again with a Yes queued accepts and closes the editor.
    dialogs.queueAnswer(QMessageBox::Yes);
    clickButton(*editor, "startAnimationButton");
    EXPECT_TRUE(editor->wasAccepted());
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(KeyPointFilmLength, AnUntimedFilmStartsWithoutAsking)
{
    addPoint(250);
    addPoint(250);
    // 500 frames with no timed frame gives no estimate, so no question is asked.
    start();
    EXPECT_TRUE(dialogs.callsOf(DialogCall::Question).isEmpty());
    EXPECT_TRUE(editor->wasAccepted());
}

// A depth-of-field frame is a ring of renders: the unmoved view and one per
// sample point.
TEST(DOFFilmLength, EachFrameCostsItsRingOfRenders)
{
    const int extent[3] = {100, 100, 100};
    const float orientation[3] = {0, 0, 0};
    const double camera[3] = {50, 50, 50};
    ScriptedDialogService dialogs;
    DOFAnimationEditorImpl editor(nullptr, "dof", extent, orientation, camera);
    for (int i = 0; i < 2; ++i) {
        onDialog("Renderer - Set Focal Point",
                 [](QDialog& focal) { clickButton(focal, "okayButton"); });
        clickButton(editor, "addPointButton");
    }
    dragSlider(editor, "framesSlider", 300);
    // 4 sample points plus the unmoved view make 5 renders a frame.
    dragSlider(editor, "samplePointsSlider", 4);
    EXPECT_EQ(lengthShown(editor), "300 frames");
    editor.setSecondsPerRender(0.5); // 5 renders a frame: 750 s
    // 300 frames × 5 renders × 0.5 s = 750 s, over ten minutes.
    EXPECT_EQ(lengthShown(editor), "300 frames, about 12 min 30 s");
    dialogs.queueAnswer(QMessageBox::No);
    showAndWait(editor);
    clickButton(editor, "startButton");
    EXPECT_EQ(dialogs.callsOf(DialogCall::Question).size(), 1);
    EXPECT_FALSE(editor.wasAccepted());
    // 2 sample points make 3 renders a frame: 300 × 3 × 0.5 = 450 s, under the limit. So the
    // question count stays at 1 and the film starts.
    dragSlider(editor, "samplePointsSlider", 2); // 450 s
    clickButton(editor, "startButton");
    EXPECT_EQ(dialogs.callsOf(DialogCall::Question).size(), 1);
    EXPECT_TRUE(editor.wasAccepted());
}

} // namespace
