// The key-point dialogs through their widgets: differences, float
// validation, the focus region and lamp direction editors they open, and the
// method values of the three families.
#include "animation/editors/DithAnim_newPointImpl.h"
#include "animation/editors/DithAnim_startPointImpl.h"
#include "animation/editors/FCAnim_newPointImpl.h"
#include "animation/editors/FCAnim_startPointImpl.h"
#include "animation/editors/MLAnim_newPointImpl.h"
#include "animation/editors/MLAnim_startPointImpl.h"
#include "core/MagicLampDirection.h"
#include "editors/FocusRegionUnits.h"
#include "editors/focusContextEditorImpl.h"
#include "platform/ScriptedDialogService.h"

#include "tests/animation/editors/AnimationEditorTestSupport.h"

#include <QCheckBox>
#include <QDial>

using namespace velmora::test;

namespace {

// All three point families have xRot, yRot and zRot, so one helper can set a pose for any of them.
// Every other field keeps its default.
template <class Point>
Point pose(int x, int y, int z)
{
    Point p;
    p.xRot = x;
    p.yRot = y;
    p.zRot = z;
    return p;
}

void tick(QWidget& dialog, const char* objectName, bool on)
{
    // If no check box has this name, nothing is changed.
    if (auto* box = part<QCheckBox>(dialog, objectName))
        box->setChecked(on);
}

} // namespace

TEST(NewPointDialog, DifferenceShowsTheTurnInTheTickedSense)
{
    FCAnimPoint previous = pose<FCAnimPoint>(90, 170, -180);
    // The edited point and the previous point are the same here, so every difference starts at 0.
    FCAnim_newPointImpl dialog(nullptr, "Edit Point", previous, previous);
    EXPECT_EQ(textIn(dialog, "xRotLabel_diff"), QStringLiteral("0"));

    moveSlider(dialog, "xSlider", 0);
    EXPECT_EQ(textIn(dialog, "xRotLabel"), QStringLiteral("0"));
    // In the clockwise sense the difference is (new − previous) mod 360, here (0 − 90) mod 360 =
    // 270.
    EXPECT_EQ(textIn(dialog, "xRotLabel_diff"), QStringLiteral("270"));
    tick(dialog, "xRotClockwise", false);
    // Unticking the box measures the other way, (previous − new) mod 360 = (90 − 0) = 90.
    EXPECT_EQ(textIn(dialog, "xRotLabel_diff"), QStringLiteral("90"));
    moveSlider(dialog, "xSlider", 90);
    EXPECT_EQ(textIn(dialog, "xRotLabel_diff"), QStringLiteral("0"));
    // When the angles are equal the difference is 0 in either sense.
    tick(dialog, "xRotClockwise", true);
    EXPECT_EQ(textIn(dialog, "xRotLabel_diff"), QStringLiteral("0"));

    moveSlider(dialog, "ySlider", -170);
    // (−170 − 170) = −340, which is 20 mod 360. Measured counter-clockwise the same turn is 340.
    EXPECT_EQ(textIn(dialog, "yRotLabel_diff"), QStringLiteral("20"));
    tick(dialog, "yRotClockwise", false);
    EXPECT_EQ(textIn(dialog, "yRotLabel_diff"), QStringLiteral("340"));
    moveSlider(dialog, "zSlider", 180);
    // 180 and −180 are the same angle, so the difference is 0.
    EXPECT_EQ(textIn(dialog, "zRotLabel_diff"), QStringLiteral("0"));

    moveSlider(dialog, "zoomSlider", 250);
    // The zoom slider counts hundredths, so 250 shows 2.5.
    EXPECT_EQ(textIn(dialog, "zoomLabel"), QStringLiteral("2.5"));
    moveSlider(dialog, "samplesSlider", 77);
    EXPECT_EQ(textIn(dialog, "samplesLabel"), QStringLiteral("77"));
    clickButton(dialog, "okayButton");
    ASSERT_TRUE(dialog.wasAccepted());
    const FCAnimPoint p = dialog.point();
    // The x slider was moved back to 90, so the point keeps xRot 90. The sense stays clockwise
    // because the box was ticked again.
    EXPECT_EQ(p.xRot, 90);
    EXPECT_TRUE(p.xRotClockwise);
    EXPECT_EQ(p.yRot, -170);
    EXPECT_FALSE(p.yRotClockwise);
    EXPECT_EQ(p.zoom, 2.5f);
    EXPECT_EQ(p.frames, 77);
}

TEST(NewPointDialog, WidgetsStartFromTheRecord)
{
    FCAnimPoint point = pose<FCAnimPoint>(-45, 10, 180);
    point.yRotClockwise = false;
    point.zoom = 1.234f;
    point.frames = 33;
    point.coefficients.ksc = 0.125f;
    point.coefficients.reductionOffset = 1.5e7f;
    const FCAnimPoint previous = pose<FCAnimPoint>(0, 0, 0);
    FCAnim_newPointImpl dialog(nullptr, "Edit Point", point, previous);
    EXPECT_EQ(part<QSlider>(dialog, "xSlider")->value(), -45);
    EXPECT_EQ(textIn(dialog, "xRotLabel"), QStringLiteral("-45"));
    // The difference is taken against `previous`, not the point itself: (−45 − 0) mod 360 = 315
    // clockwise. For y, counter-clockwise, (0 − 10) mod 360 = 350.
    EXPECT_EQ(textIn(dialog, "xRotLabel_diff"), QStringLiteral("315"));
    EXPECT_EQ(textIn(dialog, "yRotLabel_diff"), QStringLiteral("350"));
    EXPECT_FALSE(part<QCheckBox>(dialog, "yRotClockwise")->isChecked());
    // A zoom of 1.234 is cut to whole hundredths, giving slider value 123.
    EXPECT_EQ(part<QSlider>(dialog, "zoomSlider")->value(), 123);
    EXPECT_EQ(part<QSlider>(dialog, "samplesSlider")->value(), 33);
    EXPECT_EQ(textIn(dialog, "samplesLabel"), QStringLiteral("33"));
    EXPECT_EQ(textIn(dialog, "FC_ksc"), QStringLiteral("0.125"));
    // Floats are shown in a general format, so 1.5e7 appears as "1.5e+07".
    EXPECT_EQ(textIn(dialog, "FC_redOffset"), QStringLiteral("1.5e+07"));
    // The transfer coefficient was left at its default and is shown as "2".
    EXPECT_EQ(textIn(dialog, "FC_transferCoefficient"), QStringLiteral("2"));
}

TEST(NewPointDialog, ValuesFromSlidersSurviveReopeningUnchanged)
{
    // 1.15, 0.29 and 0.35 lie just below their slider step as floats.
    FCAnimPoint fc;
    // Pressing OK reads each value back from its slider. The test passes only if slider step 115
    // turns back into exactly 1.15f.
    fc.zoom = 1.15f;
    FCAnim_newPointImpl fcDialog(nullptr, "Edit Point", fc, fc);
    clickButton(fcDialog, "okayButton");
    EXPECT_EQ(fcDialog.point().zoom, 1.15f);

    DithAnimPoint dith;
    dith.dithering.distance = 0.29f;
    DithAnim_newPointImpl dithDialog(nullptr, "Edit Point", dith, dith);
    clickButton(dithDialog, "okayButton");
    EXPECT_EQ(dithDialog.point().dithering.distance, 0.29f);

    MLAnimPoint lamp;
    lamp.lamp.transferFactor = 0.35f;
    MLAnim_newPointImpl lampDialog(nullptr, "Edit Point", lamp, lamp);
    clickButton(lampDialog, "okayButton");
    EXPECT_EQ(lampDialog.point().lamp.transferFactor, 0.35f);

    // A value between two steps still goes down to the lower one.
    fc.zoom = 1.239f;
    // The value is cut rather than rounded: 1.239 gives step 123 and comes back as 1.23. Rounding
    // would give 1.24.
    FCAnim_newPointImpl between(nullptr, "Edit Point", fc, fc);
    clickButton(between, "okayButton");
    EXPECT_EQ(between.point().zoom, 1.23f);
}

TEST(NewPointDialog, InvalidFloatsKeepTheDialogOpenWithTheInput)
{
    ScriptedDialogService dialogs;
    FCAnim_newPointImpl dialog(nullptr, "Edit Point", FCAnimPoint(), FCAnimPoint());
    showAndWait(dialog);
    // The refused inputs are plain text, an empty box, nan, inf, a number beyond the float range,
    // and a number with trailing junk.
    for (const char* bad : {"abc", "", "nan", "inf", "1e39", "0.5x"}) {
        SCOPED_TRACE(bad);
        dialogs.clearCalls();
        setText(dialog, "FC_kss", QString::fromLatin1(bad));
        setText(dialog, "FC_ksc", QStringLiteral("0.3"));
        clickButton(dialog, "okayButton");
        EXPECT_FALSE(dialog.wasAccepted());
        EXPECT_TRUE(dialog.isVisible());
        // The refused text stays in the box so the user can correct it.
        EXPECT_EQ(textIn(dialog, "FC_kss"), QString::fromLatin1(bad));
        const auto warnings = dialogs.callsOf(DialogCall::Warning);
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_EQ(warnings[0].caption, QStringLiteral("Velmora - Renderer"));
        EXPECT_EQ(warnings[0].text,
                  QStringLiteral("One or more Values are not valid float numbers."));
        // The valid "0.3" typed into the same form is not taken either. The point changes only
        // when every field parses.
        EXPECT_EQ(dialog.point().coefficients.ksc, 0.05f); // nothing taken from a refused form
    }
    // Spaces around a number are accepted, and both coefficients are then taken.
    setText(dialog, "FC_kss", QStringLiteral(" -7.5 "));
    clickButton(dialog, "okayButton");
    ASSERT_TRUE(dialog.wasAccepted());
    EXPECT_EQ(dialog.point().coefficients.kss, -7.5f);
    EXPECT_EQ(dialog.point().coefficients.ksc, 0.3f);
}

TEST(StartPointDialog, OkReadsTheRegionAndCoefficientsAndKeepsSenseAndFrames)
{
    FCAnimPoint point;
    point.region.center[0] = 32;
    point.region.radius = 16;
    point.xRotClockwise = false;
    point.frames = 40;
    // This dialog has no sense boxes and no frames slider. xRotClockwise and frames come through
    // from the record unchanged.
    FCAnim_startPointImpl dialog(nullptr, "Edit Point", point);
    EXPECT_EQ(textIn(dialog, "centerX"), QStringLiteral("32"));
    EXPECT_EQ(textIn(dialog, "regionRadius"), QStringLiteral("16"));
    setText(dialog, "centerY", QStringLiteral("12.5"));
    setText(dialog, "regionRadius", QStringLiteral("20"));
    setText(dialog, "FC_redFactor", QStringLiteral("3"));
    moveSlider(dialog, "zSlider", 120);
    // Zoom uses the same hundredths scale here: 50 gives 0.5.
    moveSlider(dialog, "zoomSlider", 50);
    EXPECT_EQ(textIn(dialog, "zoomLabel"), QStringLiteral("0.5"));
    clickButton(dialog, "okayButton");
    ASSERT_TRUE(dialog.wasAccepted());
    const FCAnimPoint p = dialog.point();
    EXPECT_EQ(p.region.center[1], 12.5f);
    EXPECT_EQ(p.region.radius, 20.0f);
    EXPECT_EQ(p.coefficients.reductionFactor, 3.0f);
    EXPECT_EQ(p.zRot, 120);
    EXPECT_EQ(p.zoom, 0.5f);
    EXPECT_FALSE(p.xRotClockwise);
    EXPECT_EQ(p.frames, 40);
}

TEST(StartPointDialog, InvalidCentreIsRefused)
{
    ScriptedDialogService dialogs;
    FCAnim_startPointImpl dialog(nullptr, "Edit Point", FCAnimPoint());
    // An unparsable centre box refuses the form with one warning, just as a coefficient box does.
    setText(dialog, "centerZ", QStringLiteral("middle"));
    clickButton(dialog, "okayButton");
    EXPECT_FALSE(dialog.wasAccepted());
    ASSERT_EQ(dialogs.callsOf(DialogCall::Warning).size(), 1);
}

TEST(StartPointDialog, FocusRegionEditorOpensOnTheTypedRegionAndFillsTheBoxes)
{
    FCAnimPoint point;
    point.volumeSize[0] = point.volumeSize[1] = point.volumeSize[2] = 100;
    point.viewFocalPoint[0] = point.viewFocalPoint[1] = point.viewFocalPoint[2] = 50;
    point.region.center[0] = point.region.center[1] = point.region.center[2] = 10;
    point.region.radius = 25; // slider value 500: comes back unchanged
    FCAnim_startPointImpl dialog(nullptr, "Edit Point", point);
    // The editor opens on the centre as typed. A box that does not parse falls back to the
    // record's value, here 10.
    setText(dialog, "centerX", QStringLiteral("70"));
    setText(dialog, "centerY", QStringLiteral("not a number")); // the record's 10 instead
    onDialog("Renderer - Set Focus Region", [](QDialog& editor) {
        // "Set Focal Point To Camera Focal Point" moves the centre to 50, 50, 50.
        clickButton(editor, "resetFocalPoint");
        clickButton(editor, "okayButton");
    });
    clickButton(dialog, "setFocusContextButton");
    // The reset centre comes back through conversion, so the test allows 2 units of slack around
    // 50.
    for (const char* name : {"centerX", "centerY", "centerZ"})
        EXPECT_NEAR(textIn(dialog, name).toDouble(), 50.0, 2.0) << name;
    // A radius of 25 survives the editor unchanged, so the box still shows "25".
    EXPECT_EQ(textIn(dialog, "regionRadius"), QStringLiteral("25"));

    // Cancelled: the boxes keep what they hold.
    setText(dialog, "centerX", QStringLiteral("70"));
    // When the region editor is cancelled, the dialog keeps the typed 70 rather than reverting it.
    onDialog("Renderer - Set Focus Region",
             [](QDialog& editor) { clickButton(editor, "cancelButton"); });
    clickButton(dialog, "setFocusContextButton");
    EXPECT_EQ(textIn(dialog, "centerX"), QStringLiteral("70"));
}

TEST(NewPointDialog, FocusRegionEditorResultGoesIntoTheRecord)
{
    FCAnimPoint point;
    point.volumeSize[0] = point.volumeSize[1] = point.volumeSize[2] = 256;
    point.region.center[0] = point.region.center[1] = point.region.center[2] = 128;
    point.region.radius = 40; // through the slider: comes back as 39
    FCAnim_newPointImpl dialog(nullptr, "Edit Point", point, point);
    onDialog("Renderer - Set Focus Region",
             [](QDialog& editor) { clickButton(editor, "okayButton"); });
    // The editor's answer goes straight into the point that OK returns. Only the radius shows the
    // loss from the slider's whole steps.
    clickButton(dialog, "setFocusContextButton");
    clickButton(dialog, "okayButton");
    ASSERT_TRUE(dialog.wasAccepted());
    EXPECT_EQ(dialog.point().region.radius, 39.0f);
    EXPECT_NEAR(dialog.point().region.center[0], 128.0f, 1.0f);
}

// Volumes of unequal spacing: the points hold the focus region in voxels,
// the focus region editor works in extent units, as in the panel.
struct SpacedVolume {
    // The number of voxels along each axis.
    int dimensions[3];
    // The extent of one voxel along each axis. Extent units are voxels times spacing.
    float spacing[3];
};

class FocusRoundTrip : public testing::TestWithParam<SpacedVolume> {
protected:
    // A point of this volume, its region at `middle` with radius 10 voxels,
    // the camera looking at the volume's centre.
    FCAnimPoint pointOf(float middle) const
    {
        // The region starts at `middle` voxels on each axis with radius 10. Each test decides how
        // far that is from the camera's focal point.
        const SpacedVolume& v = GetParam();
        FCAnimPoint point;
        for (int axis = 0; axis < 3; ++axis) {
            // The size is truncated to a whole number: 64 × 3.2 = 204.8 gives 204, and 93 × 1.5 =
            // 139.5 gives 139.
            point.volumeSize[axis] = int(v.dimensions[axis] * v.spacing[axis]);
            // The centre of the volume in extent units, for example (93 − 1) × 1.5 / 2 = 69. That
            // is voxel (93 − 1) / 2 = 46.
            point.viewFocalPoint[axis] = (v.dimensions[axis] - 1) * v.spacing[axis] / 2;
            point.voxelSpacing[axis] = v.spacing[axis];
            point.region.center[axis] = middle;
        }
        point.region.radius = 10;
        return point;
    }

    // "Set Focal Point To Camera Focal Point", then OK; the editor's answer
    // converted as the panel converts it.
    void answerWithCameraFocalPoint()
    {
        // This must be called before the dialog's focus button is pressed, because it registers
        // the handler that answers the modal editor. The reference dynamic_cast throws
        // std::bad_cast if the dialog is not that editor.
        onDialog("Renderer - Set Focus Region", [this](QDialog& dialog) {
            clickButton(dialog, "resetFocalPoint");
            clickButton(dialog, "okayButton");
            auto& editor = dynamic_cast<focusContextEditorImpl&>(dialog);
            const velmora::FocusRegionUnits units(GetParam().spacing);
            // The editor's centre and radius are turned into voxels with the same per-axis spacing
            // the points use. The results are what the tests compare the dialog against.
            units.centreToVoxels(editor.focalPoint(), panelCentre);
            panelRadius = units.radiusToVoxels(editor.radius());
        });
    }

    // The boxes hold a centre inside the volume (near its middle voxel, where
    // the camera looks) and exactly what the panel would store.
    void expectCentreInsideAndAsThePanel(QDialog& dialog) const
    {
        // Each box must parse and lie within voxel indices 0 to dimensions − 1. It must be within
        // 2 of the middle voxel and within 0.01 of the panel's conversion.
        const SpacedVolume& v = GetParam();
        const char* boxes[3] = {"centerX", "centerY", "centerZ"};
        for (int axis = 0; axis < 3; ++axis) {
            bool ok = false;
            const float shown = textIn(dialog, boxes[axis]).toFloat(&ok);
            ASSERT_TRUE(ok) << boxes[axis];
            EXPECT_GE(shown, 0.0f) << boxes[axis];
            EXPECT_LE(shown, v.dimensions[axis] - 1.0f) << boxes[axis];
            EXPECT_NEAR(shown, (v.dimensions[axis] - 1) / 2.0f, 2.0f) << boxes[axis];
            EXPECT_NEAR(shown, panelCentre[axis], 0.01f) << boxes[axis];
        }
    }

    // Starting at −1 means a handler that never ran cannot match a centre inside the volume.
    float panelCentre[3] = {-1, -1, -1};
    float panelRadius = -1;
};

TEST_P(FocusRoundTrip, StartPointTakesTheCameraFocalPointInVoxels)
{
    // The region starts at voxel 5, far from the middle. A centre near the middle therefore shows
    // that the reset reached the boxes.
    FCAnim_startPointImpl dialog(nullptr, "Edit Point", pointOf(5));
    answerWithCameraFocalPoint();
    clickButton(dialog, "setFocusContextButton");
    expectCentreInsideAndAsThePanel(dialog);
    // The radius goes out and comes back within the editor's whole units.
    EXPECT_NEAR(textIn(dialog, "regionRadius").toFloat(), 10.0f, 1.0f);
    // The radius must also equal the panel's conversion to within 0.01.
    EXPECT_NEAR(textIn(dialog, "regionRadius").toFloat(), panelRadius, 0.01f);
}

TEST_P(FocusRoundTrip, NewPointStoresTheCameraFocalPointInVoxels)
{
    const FCAnimPoint point = pointOf(5);
    FCAnim_newPointImpl dialog(nullptr, "Edit Point", point, point);
    answerWithCameraFocalPoint();
    clickButton(dialog, "setFocusContextButton");
    clickButton(dialog, "okayButton");
    ASSERT_TRUE(dialog.wasAccepted());
    const SpacedVolume& v = GetParam();
    for (int axis = 0; axis < 3; ++axis) {
        const float stored = dialog.point().region.center[axis];
        EXPECT_GE(stored, 0.0f) << axis;
        EXPECT_LE(stored, v.dimensions[axis] - 1.0f) << axis;
        // The stored centre must be in voxels and match the panel's conversion.
        EXPECT_NEAR(stored, panelCentre[axis], 0.01f) << axis;
    }
    EXPECT_NEAR(dialog.point().region.radius, panelRadius, 0.01f);
}

TEST_P(FocusRoundTrip, AnUntouchedRegionComesBackWhereItWas)
{
    // The region is accepted without a reset. Going out to extent units and back must land within
    // 1 voxel of 20 and of radius 10.
    FCAnim_startPointImpl dialog(nullptr, "Edit Point", pointOf(20));
    onDialog("Renderer - Set Focus Region",
             [](QDialog& editor) { clickButton(editor, "okayButton"); });
    clickButton(dialog, "setFocusContextButton");
    for (const char* name : {"centerX", "centerY", "centerZ"})
        EXPECT_NEAR(textIn(dialog, name).toFloat(), 20.0f, 1.0f) << name;
    EXPECT_NEAR(textIn(dialog, "regionRadius").toFloat(), 10.0f, 1.0f);
}

// The CT head and a chest CT of 133 slices.
INSTANTIATE_TEST_SUITE_P(UnequalSpacing, FocusRoundTrip,
                         testing::Values(SpacedVolume {{64, 64, 93}, {3.2f, 3.2f, 1.5f}},
                                         SpacedVolume {{256, 256, 133},
                                                       {1.40625f, 1.40625f, 2.5f}}));

TEST(DitheringStartPoint, SecondRowStructureCountsOnlyWithSecondRow)
{
    DithAnimPoint point;
    point.dithering.distance = 1.25f;
    point.dithering.size = 0.5f;
    DithAnim_startPointImpl dialog(nullptr, "Edit Point", point);
    auto* structure = part<QCheckBox>(dialog, "sec_row_structure");
    // The second-row structure box is disabled until the second row is ticked.
    EXPECT_FALSE(structure->isEnabled());
    // The distance slider counts hundredths: 1.25 becomes 125.
    EXPECT_EQ(part<QSlider>(dialog, "distanceSlider")->value(), 125);
    EXPECT_EQ(textIn(dialog, "sizeLabel"), QStringLiteral("0.5"));

    tick(dialog, "sec_row", true);
    EXPECT_TRUE(structure->isEnabled());
    tick(dialog, "sec_row_structure", true);
    tick(dialog, "sec_row", false);
    // The structure box was ticked while enabled, but unticking the second row disables it again.
    EXPECT_FALSE(structure->isEnabled());
    tick(dialog, "context", true);
    moveSlider(dialog, "distanceSlider", 150);
    EXPECT_EQ(textIn(dialog, "distanceLabel"), QStringLiteral("1.5"));
    clickButton(dialog, "okayButton");
    ASSERT_TRUE(dialog.wasAccepted());
    const DithAnimPoint p = dialog.point();
    EXPECT_FALSE(p.dithering.secondRow);
    // A disabled structure box is not stored as true, even though it was ticked.
    EXPECT_FALSE(p.dithering.secondRowStructure);
    EXPECT_TRUE(p.dithering.context);
    EXPECT_FALSE(p.dithering.structure);
    EXPECT_EQ(p.dithering.distance, 1.5f);

    // When the record has both flags set, the box opens enabled and the flag is kept on OK.
    point.dithering.secondRow = point.dithering.secondRowStructure = true;
    DithAnim_startPointImpl ticked(nullptr, "Edit Point", point);
    EXPECT_TRUE(part<QCheckBox>(ticked, "sec_row_structure")->isEnabled());
    clickButton(ticked, "okayButton");
    EXPECT_TRUE(ticked.point().dithering.secondRowStructure);
}

TEST(DitheringNewPoint, SlidersSetDistanceAndSizeAndKeepTheSwitches)
{
    DithAnimPoint point;
    point.dithering.structure = true;
    DithAnim_newPointImpl dialog(nullptr, "Edit Point", point, point);
    moveSlider(dialog, "sizeSlider", 200);
    // The size slider counts hundredths as well: 200 shows 2.
    EXPECT_EQ(textIn(dialog, "sizeLabel"), QStringLiteral("2"));
    moveSlider(dialog, "distanceSlider", 0);
    moveSlider(dialog, "samplesSlider", 250);
    clickButton(dialog, "okayButton");
    ASSERT_TRUE(dialog.wasAccepted());
    EXPECT_EQ(dialog.point().dithering.size, 2.0f);
    EXPECT_EQ(dialog.point().dithering.distance, 0.0f);
    EXPECT_EQ(dialog.point().frames, 250);
    // The dialog has no widget that turns structure off, so it keeps the record's value.
    EXPECT_TRUE(dialog.point().dithering.structure);
}

TEST(MagicLampPoints, DirectionEditorSetsBothAnglesAndTheDirection)
{
    MLAnimPoint point;
    point.lamp.sideAngle = 10;
    point.lamp.uprightAngle = 20;
    MLAnim_newPointImpl dialog(nullptr, "Edit Point", point, point);
    int sideDialAtOpen = -1;
    onDialog("MLDirEditor", [&sideDialAtOpen](QDialog& editor) {
        // Both shown pairs fit a quarter-turn offset on the side dial: side angle 10 opens at 100,
        // and dial 0 gives 270.
        sideDialAtOpen = part<QDial>(editor, "ML_sideView")->value();
        part<QDial>(editor, "ML_sideView")->setValue(0); // side angle 270
        part<QDial>(editor, "ML_uprightView")->setValue(270); // upright angle 90
        clickButton(editor, "ML_okayButton");
    });
    clickButton(dialog, "setMLButton");
    EXPECT_EQ(sideDialAtOpen, 100);
    // The angle-difference slider is in whole degrees. The transfer slider is in hundredths, so 35
    // gives 0.35.
    moveSlider(dialog, "angleDiffSlider", 45);
    EXPECT_EQ(textIn(dialog, "angleDiffLabel"), QStringLiteral("45"));
    moveSlider(dialog, "transferFSlider", 35);
    EXPECT_EQ(textIn(dialog, "transferFLabel"), QStringLiteral("0.35"));
    clickButton(dialog, "okayButton");
    const MLAnimPoint p = dialog.point();
    EXPECT_EQ(p.lamp.sideAngle, 270);
    EXPECT_EQ(p.lamp.uprightAngle, 90);
    float expected[3];
    // The direction is recomputed from the two accepted angles and must match magicLampDirection
    // exactly.
    velmora::magicLampDirection(270, 90, expected);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(p.lamp.direction[i], expected[i]);
    EXPECT_EQ(p.lamp.angleDifference, 45.0f);
    EXPECT_EQ(p.lamp.transferFactor, 0.35f);
}

TEST(MagicLampPoints, UnchangedDirectionEditorKeepsTheAngles)
{
    MLAnimPoint point;
    point.lamp.sideAngle = 10;
    point.lamp.direction[0] = 0.5f; // left alone unless the editor accepts a change
    MLAnim_startPointImpl dialog(nullptr, "Edit Point", point);
    // Accepting the direction editor without a change leaves the side angle and the stored
    // direction alone.
    onDialog("MLDirEditor", [](QDialog& editor) { clickButton(editor, "ML_okayButton"); });
    clickButton(dialog, "setMLButton");
    // The backside box is read on OK alongside the unchanged angles.
    part<QCheckBox>(dialog, "backside")->setChecked(true);
    clickButton(dialog, "okayButton");
    EXPECT_EQ(dialog.point().lamp.sideAngle, 10);
    EXPECT_EQ(dialog.point().lamp.direction[0], 0.5f);
    EXPECT_TRUE(dialog.point().lamp.backside);
}
