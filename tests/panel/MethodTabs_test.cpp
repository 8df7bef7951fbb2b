// The method tabs of the main panel: the twenty method boxes, the sliders'
// scalings, the three editors and the render action's method steps, on small
// generated volumes.
#include "tests/panel/PanelTestSupport.h"

#include "core/Units.h"
#include "editors/focusContextWidget.h"
#include "render/raycast/DitheringMask.h"

#include <QDial>

#include <vtkColorTransferFunction.h>

#include <cmath>
#include <vector>

using namespace velmora::test;

namespace {

// Fixture for the method tabs; each test opens its own phantom so it can pick the slice count and
// z spacing.
class MethodTest : public PanelFixture {
protected:
    // Writes a 32 by 32 phantom with nz slices and z spacing sz and opens it; the 8 is passed on
    // to writePhantom unchanged.
    void openPhantom(int nz = 32, double sz = 1.0)
    {
        ASSERT_TRUE(open(writePhantom(dir, 32, 32, nz, 8, sz)));
        // Rendering once and reading renders() clears the open's pending render and its count, and
        // the dialog log is cleared too.
        render(); // clears what the open left pending
        renders();
        dialogs.clearCalls();
    }
    // Clicks the named push button; for the renderButton ones that is the method's Render action.
    void renderFrom(const char* button) { w<QPushButton>(button)->click(); }
    // Runs the Magic Lamp editor and turns its dials to the angles.
    void chooseLamp(int upright, int side)
    {
        // The handler is registered before the click that opens the editor. The dials take offset
        // values: upright 90 sets the upright dial to 270, side 0 sets the side dial to 90.
        whenModal([upright, side](QWidget* editor) {
            find<QDial>(*editor, "ML_uprightView")->setValue(upright + 180);
            find<QDial>(*editor, "ML_sideView")->setValue(side + 90);
            clickIn(editor, "ML_okayButton");
        });
        w<QPushButton>("ML_directionButton")->click();
    }
};

// Each method has one box per tab, named by its prefix followed by the tab, as in "FC_" with
// "Dithering" giving FC_Dithering.
const char* const tabs[] = {"General", "DOF", "FC", "Dithering", "ML"};

} // namespace

TEST_F(MethodTest, TheFiveBoxesOfAMethodStayInStep)
{
    openPhantom();
    // DOF has no kernel flag to read, so only its boxes are checked.
    const struct {
        const char* prefix;
        std::function<bool(VolumeRayCastCompositeFunction*)> kernelFlag;
    } methods[] = {
        {"DOF_", nullptr},
        {"FC_", [](VolumeRayCastCompositeFunction* k) { return k->GetFocusContext(); }},
        {"Dith_", [](VolumeRayCastCompositeFunction* k) { return k->GetDithering(); }},
        {"ML_", [](VolumeRayCastCompositeFunction* k) { return k->GetMagicLamp(); }},
    };
    for (const auto& m : methods) {
        SCOPED_TRACE(m.prefix);
        auto boxName = [&](const char* tab) { return QByteArray(m.prefix) + tab; };
        // Checking the General-tab box must check all five, and unchecking the ML-tab one must
        // uncheck all five, so a box on any tab drives the rest.
        box(boxName("General").constData())->setChecked(true);
        for (const char* tab : tabs)
            EXPECT_TRUE(box(boxName(tab).constData())->isChecked()) << tab;
        if (m.kernelFlag) {
            // The kernel's flag follows the boxes at once, before any render.
            EXPECT_TRUE(m.kernelFlag(kernel()));
        }
        box(boxName("ML").constData())->setChecked(false);
        for (const char* tab : tabs)
            EXPECT_FALSE(box(boxName(tab).constData())->isChecked()) << tab;
        if (m.kernelFlag) {
            EXPECT_FALSE(m.kernelFlag(kernel()));
        }
    }
    // A method switched makes the next click render, once.
    render();
    // The switches leave one render pending, and a second click with nothing changed renders
    // nothing.
    EXPECT_EQ(renders(), 1);
    render();
    EXPECT_EQ(renders(), 0);
}

TEST_F(MethodTest, DepthOfFieldRendersEveryClickAndOnceWithoutAfterwards)
{
    openPhantom();
    box("DOF_DOF")->setChecked(true);
    renderFrom("renderButtonDOF");
    renderFrom("renderButtonDOF");
    // With depth of field on, each click renders again under the "Rendering Velmora" label.
    EXPECT_EQ(renders("Rendering Velmora"), 2);

    box("DOF_General")->setChecked(false);
    renderFrom("renderButtonDOF");
    // Once General is unchecked, a click no longer counts under that label, and the click after it
    // renders nothing.
    EXPECT_EQ(renders("Rendering Velmora"), 0);
    renderFrom("renderButtonDOF");
    EXPECT_EQ(renders(), 0);
}

TEST_F(MethodTest, DepthOfFieldOffRendersOncePlain)
{
    openPhantom();
    box("DOF_DOF")->setChecked(true);
    renderFrom("renderButtonDOF");
    // The count is read only to reset it after the first render.
    renders("Rendering Velmora");
    // Unchecking the ML-tab box switches depth of field off, and two clicks then give a single
    // render.
    box("DOF_ML")->setChecked(false);
    renderFrom("renderButtonDOF");
    renderFrom("renderButtonDOF");
    EXPECT_EQ(renders(), 1);
}

TEST_F(MethodTest, LensAndSamplePointsReachTheViewAtOnceAndStartDefinedOnLoad)
{
    // Moved before any volume: the first pipeline starts from them.
    slider("lenseSlider")->setValue(30);
    // Both values are set before any volume is open, so the pipeline built on load must start from
    // them.
    slider("samplePointsSlider")->setValue(6);
    openPhantom();
    // Slider 30 scaled by 0.1f gives 3.0; the expected value is computed with the same float
    // product.
    EXPECT_DOUBLE_EQ(panel->view()->getLenseThickness(), 30 * 0.1f);
    EXPECT_EQ(panel->view()->getSamplePoints(), 6);

    slider("lenseSlider")->setValue(125);
    // The label shows the slider value over ten: 125 gives "12.5".
    EXPECT_EQ(field("lenseLabel")->text(), "12.5");
    EXPECT_DOUBLE_EQ(panel->view()->getLenseThickness(), 125 * 0.1f);
    slider("samplePointsSlider")->setValue(12);
    EXPECT_EQ(field("samplePointsLabel")->text(), "12");
    EXPECT_EQ(panel->view()->getSamplePoints(), 12);
    // Moving these sliders hands the values to the view without rendering.
    EXPECT_EQ(renders(), 0);

    // A new volume keeps the tab's positions and the view's values.
    openPhantom();
    // Opening a second volume keeps slider position 125 and the view's thickness.
    EXPECT_EQ(slider("lenseSlider")->value(), 125);
    EXPECT_DOUBLE_EQ(panel->view()->getLenseThickness(), 125 * 0.1f);
}

TEST_F(MethodTest, FocalPointEditorMovesTheCameraOnlyWhenAccepted)
{
    openPhantom();
    whenModal([](QWidget* editor) { clickIn(editor, "cancelButton"); });
    w<QPushButton>("setFocusButton")->click();
    // Cancel: no "Setting Focal Point" render. Okay: exactly one.
    EXPECT_EQ(renders("Setting Focal Point"), 0);

    whenModal([](QWidget* editor) {
        EXPECT_EQ(editor->objectName(), "Renderer - Set Focal Point");
        clickIn(editor, "okayButton");
    });
    w<QPushButton>("setFocusButton")->click();
    EXPECT_EQ(renders("Setting Focal Point"), 1);
}

TEST_F(MethodTest, DitheringSlidersReachTheKernelAtTheNextRenderWithDitheringOn)
{
    openPhantom();
    slider("Dith_distanceSlider")->setValue(150);
    // The distance slider shows its value over 100: 150 gives "1.5", and 50 on the size slider
    // gives "0.5".
    EXPECT_EQ(field("Dith_distanceLabel")->text(), "1.5");
    slider("Dith_sizeSlider")->setValue(50);
    EXPECT_EQ(field("Dith_sizeLabel")->text(), "0.5");
    render();
    // Dithering is off, so rendering here hands nothing over and renders nothing.
    EXPECT_EQ(renders(), 0); // dithering off: nothing to hand over

    box("Dith_General")->setChecked(true);
    renderFrom("renderButtonDith");
    EXPECT_EQ(renders(), 1);
    const DitheringMask* mask = kernel()->GetDitheringMask();
    ASSERT_NE(mask, nullptr);
    // The expected mask is built from the phantom's 32 cubed dims and unit spacing with the same
    // pattern arguments, then compared voxel by voxel over the kernel mask's voxel count.
    const int dims[3] = {32, 32, 32};
    const float spacing[3] = {1, 1, 1};
    const DitheringMask expected =
        DitheringMask::build(dims, spacing, DitheringMask::pattern(1.5f, 0.5f, true, true, false));
    EXPECT_TRUE(std::equal(mask->data(), mask->data() + mask->voxelCount(), expected.data()));
}

TEST_F(MethodTest, SecondRowOffDisablesItsStructureAndPassesItAsOff)
{
    openPhantom();
    box("Dith_Dithering")->setChecked(true);
    box("Dith_second_row_structure")->setChecked(true);
    renderFrom("renderButtonDith");
    EXPECT_TRUE(kernel()->GetDitheringParameters().secondRowStructure);

    // Unchecking the second row disables its structure box but leaves it checked; the kernel must
    // still receive both as false.
    box("Dith_second_row")->setChecked(false);
    EXPECT_FALSE(box("Dith_second_row_structure")->isEnabled());
    EXPECT_TRUE(box("Dith_second_row_structure")->isChecked());
    renderFrom("renderButtonDith");
    EXPECT_FALSE(kernel()->GetDitheringParameters().secondRow);
    EXPECT_FALSE(kernel()->GetDitheringParameters().secondRowStructure);
    // Each of the two clicks renders once.
    EXPECT_EQ(renders(), 2);
}

TEST_F(MethodTest, MagicLampDirectionsFromTheEditor)
{
    openPhantom();
    box("ML_General")->setChecked(true);
    const struct {
        int upright, side;
        float x, y, z;
    } cases[] = {{90, 0, -1, 0, 0}, {0, 90, 0, -1, 0}, {0, 0, 0, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.upright << " " << c.side);
        chooseLamp(c.upright, c.side);
        renderFrom("renderButtonML");
        EXPECT_EQ(renders(), 1);
        const float* direction = panel->view()->pipeline().getLampDirection();
        EXPECT_NEAR(direction[0], c.x, 1e-6);
        EXPECT_NEAR(direction[1], c.y, 1e-6);
        EXPECT_NEAR(direction[2], c.z, 1e-6);
    }
    // The switch's own render is still pending (it is cleared only when it
    // alone causes a render); after it, an editor left without a change
    // hands nothing over.
    renderFrom("renderButtonML");
    // This click renders the switch's pending render.
    EXPECT_EQ(renders(), 1);
    whenModal([](QWidget* editor) { clickIn(editor, "ML_cancelButton"); });
    w<QPushButton>("ML_directionButton")->click();
    renderFrom("renderButtonML");
    // The cancelled editor changes nothing, so the next click renders nothing.
    EXPECT_EQ(renders(), 0);
}

TEST_F(MethodTest, MagicLampSlidersAndBackside)
{
    openPhantom();
    slider("ML_angleDiffSlider")->setValue(40);
    // The angle label shows degrees, while the kernel receives the cosine: 40 degrees gives about
    // 0.766.
    EXPECT_EQ(field("ML_angleDiffLabel")->text(), "40");
    slider("ML_transferFSlider")->setValue(25);
    // The transfer slider shows its value over 100: 25 gives "0.25".
    EXPECT_EQ(field("ML_transferFLabel")->text(), "0.25");
    box("ML_backsideCB")->setChecked(true);
    box("ML_ML")->setChecked(true);
    renderFrom("renderButtonML");
    EXPECT_NEAR(kernel()->GetLampCosAngle(), std::cos(40 * velmora::kDegreesToRadians), 1e-6);
    EXPECT_FLOAT_EQ(kernel()->GetMagicLampParameters().transferFactor, 0.25f);
    EXPECT_TRUE(kernel()->GetMagicLampParameters().backside);
}

TEST_F(MethodTest, CoefficientWithACommaIsRefusedAndNothingOfTheSixChanges)
{
    openPhantom();
    box("FC_General")->setChecked(true);
    // "0,5" fails the float check, which refuses all six coefficients together: the typed kss of
    // 0.5 stays in its field while the kernel keeps 0.95.
    field("FC_ksc")->setText("0,5");
    field("FC_kss")->setText("0.5");
    renderFrom("renderButtonGeneral");
    EXPECT_EQ(messages(DialogCall::Warning),
              QStringList {"Velmora - Renderer: Focus + Context: Please fill in float Values."});
    // The refusal switches to the tab page that holds the bad field.
    EXPECT_EQ(w<QTabWidget>("tabWidget")->currentWidget(), w<QWidget>("TabPage"));
    // The refused field is reset to the kernel's value, 0.05.
    EXPECT_EQ(field("FC_ksc")->text(), "0.05");
    EXPECT_EQ(field("FC_kss")->text(), "0.5"); // converted, so left as typed
    EXPECT_FLOAT_EQ(kernel()->GetFocusContextCoefficients().ksc, 0.05f);
    EXPECT_FLOAT_EQ(kernel()->GetFocusContextCoefficients().kss, 0.95f);
    EXPECT_EQ(renders(), 1); // the switch still renders

    // Valid now: all six are taken.
    renderFrom("renderButtonFC");
    EXPECT_FLOAT_EQ(kernel()->GetFocusContextCoefficients().kss, 0.5f);
    EXPECT_EQ(renders(), 1);
}

TEST_F(MethodTest, ContextColourChosenOrCancelled)
{
    openPhantom();
    box("FC_FC")->setChecked(true);
    renderFrom("renderButtonFC");
    renders();

    // Nothing is queued, so the colour dialog is cancelled; it opens on white.
    w<QPushButton>("contextColorButton")->click(); // cancelled
    EXPECT_EQ(dialogs.callsOf(DialogCall::Color).value(0).initialColor, QColor(255, 255, 255));
    EXPECT_EQ(dialogs.callsOf(DialogCall::Color).value(0).objectName, "Velmora - Color Chooser");
    renderFrom("renderButtonFC");
    EXPECT_EQ(renders(), 1);
    double rgb[3];
    kernel()->GetContextColor()->GetColor(0.0, rgb);
    // Channels arrive divided by 256: 255 gives 255/256, and below 128 gives 0.5 and 64 gives
    // 0.25.
    EXPECT_DOUBLE_EQ(rgb[2], 255.0 / 256.0);

    dialogs.queueColor(QColor(0, 128, 64));
    w<QPushButton>("contextColorButton")->click();
    renderFrom("renderButtonFC");
    EXPECT_EQ(renders(), 1);
    // The chosen colour is read at 256.0 here and at 0.0 in the next test, giving the same
    // channels at both points.
    kernel()->GetContextColor()->GetColor(256.0, rgb);
    EXPECT_DOUBLE_EQ(rgb[0], 0.0);
    EXPECT_DOUBLE_EQ(rgb[1], 0.5);
    EXPECT_DOUBLE_EQ(rgb[2], 0.25);
}

// The Magic Lamp draws the context too: a colour chosen with F+C off reaches
// the kernel at the next Render and changes the picture.
TEST_F(MethodTest, ContextColourReachesTheMagicLampWithFocusContextOff)
{
    openPhantom();
    box("ML_ML")->setChecked(true);
    renderFrom("renderButtonML");
    renders();
    dialogs.queueColor(QColor(0, 128, 64));
    w<QPushButton>("contextColorButton")->click();
    renderFrom("renderButtonML");
    EXPECT_EQ(renders(), 1);
    // Focus+Context stays off, yet the context colour has still reached the kernel.
    EXPECT_FALSE(kernel()->GetFocusContext());
    double rgb[3];
    kernel()->GetContextColor()->GetColor(0.0, rgb);
    EXPECT_DOUBLE_EQ(rgb[0], 0.0);
    EXPECT_DOUBLE_EQ(rgb[1], 0.5);
    EXPECT_DOUBLE_EQ(rgb[2], 0.25);
}

// The editor draws in extent units (voxel x spacing), the kernel reads voxel
// indices: with spacing (1, 1, 2.5) a centre at voxel z 8 is drawn at 20.
TEST_F(MethodTest, FocusRegionIsConvertedBetweenEditorAndKernel)
{
    // Sixteen slices at z spacing 2.5 give a z extent of 40, and the kernel holds centre z 8 and
    // radius 8 in voxels.
    openPhantom(16, 2.5);
    box("FC_FC")->setChecked(true);
    renderFrom("renderButtonFC");
    renders();
    EXPECT_FLOAT_EQ(kernel()->GetFocusRegion().center[2], 8.0f);
    EXPECT_FLOAT_EQ(kernel()->GetFocusRegion().radius, 8.0f);

    float drawn[3] = {0, 0, 0};
    int drawnRadius = 0;
    whenModal([&](QWidget* editor) {
        auto* front = find<focusContextWidget>(*editor, "frontView");
        const int extent[3] = {32, 32, 40};
        // The editor's point is centred on the volume, so half the extent {32, 32, 40} is added
        // back: z 0 plus 20 gives 20, which is 8 voxels times 2.5.
        const velmora::Vector3 centred = front->getPoint();
        for (int axis = 0; axis < 3; ++axis)
            drawn[axis] = static_cast<float>(centred[axis] + extent[axis] * 0.5);
        drawnRadius = front->radius();
        // The user moves the centre 10 units up in z (4 voxels).
        const float orientation[3] = {0, 0, 0};
        const float camera[3] = {0, 0, 0};
        const float moved[3] = {0, 0, 10};
        // The moved point is centred z 10, drawn at 30, which is 12 voxels at spacing 2.5, so the
        // kernel's centre z becomes 12 and its radius stays 8.
        front->setup(extent, orientation, camera, moved, 8.0f, "front");
        clickIn(editor, "okayButton");
    });
    w<QPushButton>("setFocusContextButton")->click();
    EXPECT_FLOAT_EQ(drawn[0], 16.0f);
    EXPECT_FLOAT_EQ(drawn[1], 16.0f);
    EXPECT_FLOAT_EQ(drawn[2], 20.0f);
    EXPECT_EQ(drawnRadius, 8);
    EXPECT_FLOAT_EQ(kernel()->GetFocusRegion().center[0], 16.0f);
    EXPECT_FLOAT_EQ(kernel()->GetFocusRegion().center[2], 12.0f);
    EXPECT_FLOAT_EQ(kernel()->GetFocusRegion().radius, 8.0f);
    EXPECT_EQ(renders(), 1); // Focus+Context is on: shown at once

    // Unchanged: nothing handed over, nothing rendered.
    whenModal([](QWidget* editor) { clickIn(editor, "okayButton"); });
    w<QPushButton>("setFocusContextButton")->click();
    EXPECT_EQ(renders(), 0);
}
