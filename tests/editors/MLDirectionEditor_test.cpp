// The Magic Lamp direction editor, driven through its dials and buttons.
#include "editors/MLDirectionEditorImpl.h"

#include "tests/editors/EditorTestSupport.h"

#include <QDial>

using namespace velmora::test;

namespace {

// Both dials are found by object name, and part() records a failure when a dial is missing.
QDial* sideDial(QWidget& dialog)
{
    return part<QDial>(dialog, "ML_sideView");
}
QDial* uprightDial(QWidget& dialog)
{
    return part<QDial>(dialog, "ML_uprightView");
}

} // namespace

TEST(MLDirectionEditor, OpensWithDialsOffsetFromTheAngles)
{
    struct Case {
        int side, upright, sideDialValue, uprightDialValue;
    };
    // The side dial shows (side + 90) mod 360 and the upright dial (upright + 180) mod 360. For
    // example, side 45 gives 135 and upright 300 gives 480, which wraps to 120. Out-of-range
    // angles wrap the same way: -90 gives 0 and 450 gives 270.
    const Case cases[] = {
        {0, 0, 90, 180}, // the form's own initial values
        {270, 180, 0, 0},    {269, 179, 359, 359},
        {45, 300, 135, 120}, {-90, 450, 0, 270}, // angles outside 0..359 still land on the dial
    };
    for (const Case& c : cases) {
        MLDirectionEditorImpl editor(nullptr, "MLDirEditor", c.side, c.upright);
        EXPECT_EQ(sideDial(editor)->value(), c.sideDialValue) << c.side;
        EXPECT_EQ(uprightDial(editor)->value(), c.uprightDialValue) << c.upright;
        EXPECT_EQ(editor.windowTitle(), QString("Magic Lamp Direction Editor"));
        EXPECT_EQ(editor.objectName(), QString("MLDirEditor"));
    }
}

// OK with untouched dials counts as no change: exec returns Rejected, wasAccepted stays false and
// the angles are the ones passed in.
TEST(MLDirectionEditor, OkWithoutTurningIsNotAccepted)
{
    MLDirectionEditorImpl editor(nullptr, "MLDirEditor", 30, 200);
    EXPECT_EQ(execAndClick(editor, "ML_okayButton"), QDialog::Rejected);
    EXPECT_FALSE(editor.wasAccepted());
    EXPECT_EQ(editor.sideAngle(), 30);
    EXPECT_EQ(editor.uprightAngle(), 200);
}

TEST(MLDirectionEditor, DialValuesGiveAnglesOnOk)
{
    struct Case {
        int sideDialValue, uprightDialValue, side, upright;
    };
    // OK inverts the dial offsets. Side is (dial - 90) mod 360, so dial 0 gives 270 and dial 89
    // gives 359. Upright is (dial - 180) mod 360, so dial 359 gives 179 and dial 0 gives 180.
    const Case cases[] = {
        {0, 180, 270, 0},  {359, 180, 269, 0},  {90, 0, 0, 180},
        {90, 359, 0, 179}, {89, 179, 359, 359}, {180, 270, 90, 90},
    };
    for (const Case& c : cases) {
        MLDirectionEditorImpl editor(nullptr, "MLDirEditor", 0, 0);
        sideDial(editor)->setValue(c.sideDialValue);
        uprightDial(editor)->setValue(c.uprightDialValue);
        // The click runs outside exec here, so only wasAccepted and the angles are checked, not a
        // dialog result.
        clickButton(editor, "ML_okayButton");
        EXPECT_TRUE(editor.wasAccepted()) << c.sideDialValue << ", " << c.uprightDialValue;
        EXPECT_EQ(editor.sideAngle(), c.side) << c.sideDialValue;
        EXPECT_EQ(editor.uprightAngle(), c.upright) << c.uprightDialValue;
    }
}

TEST(MLDirectionEditor, TurningADialWithTheKeyboardIsAccepted)
{
    MLDirectionEditorImpl editor(nullptr, "MLDirEditor", 10, 20);
    showAndWait(editor);
    QDial* side = sideDial(editor);
    side->setFocus();
    // Each Up press moves the side dial one step, from 100 to 102, which OK turns back into side
    // angle 12. The untouched upright angle stays 20.
    QTest::keyClick(side, Qt::Key_Up);
    QTest::keyClick(side, Qt::Key_Up);
    EXPECT_EQ(execAndClick(editor, "ML_okayButton"), QDialog::Accepted);
    EXPECT_TRUE(editor.wasAccepted());
    EXPECT_EQ(editor.sideAngle(), 12);
    EXPECT_EQ(editor.uprightAngle(), 20);
}

TEST(MLDirectionEditor, CancelAndCloseKeepTheAngles)
{
    for (const char* how : {"cancel", "close"}) {
        MLDirectionEditorImpl editor(nullptr, "MLDirEditor", 10, 20);
        sideDial(editor)->setValue(300);
        uprightDial(editor)->setValue(5);
        if (QString(how) == "cancel") {
            EXPECT_EQ(execAndClick(editor, "ML_cancelButton"), QDialog::Rejected);
        } else {
            // Closing the window, rather than pressing a button, must also reject the dialog and
            // keep the angles it opened with, even though both dials were moved.
            QTimer::singleShot(0, &editor, [&editor] { editor.close(); });
            EXPECT_EQ(editor.exec(), QDialog::Rejected);
        }
        EXPECT_FALSE(editor.wasAccepted()) << how;
        EXPECT_EQ(editor.sideAngle(), 10) << how;
        EXPECT_EQ(editor.uprightAngle(), 20) << how;
    }
}

// Opening on any angle pair and pressing OK unchanged must give the pair back
// and count as no change. One editor is started over on each pair; building
// a dialog per pair made this test take most of the suite's time.
TEST(MLDirectionEditor, EveryAnglePairRoundTrips)
{
    // setAngles resets the one editor to each of the 360 x 360 = 129600 pairs. ASSERT stops at the
    // first failing pair instead of reporting thousands.
    MLDirectionEditorImpl editor(nullptr, "MLDirEditor", 0, 0);
    for (int side = 0; side < 360; ++side) {
        for (int upright = 0; upright < 360; ++upright) {
            editor.setAngles(side, upright);
            clickButton(editor, "ML_okayButton");
            ASSERT_FALSE(editor.wasAccepted()) << side << ", " << upright;
            ASSERT_EQ(editor.sideAngle(), side);
            ASSERT_EQ(editor.uprightAngle(), upright);
        }
    }
}
