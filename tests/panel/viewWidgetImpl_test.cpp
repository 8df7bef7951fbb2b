// The main panel's controller on small generated volumes: opening with its
// messages and fallbacks, the status line, the general settings and the
// render action's pending settings, and saving the image.
#include "tests/panel/PanelTestSupport.h"
#include "tests/panel/ViewPicture.h"
#include "tests/tools/ToolRun.h"

#include "transfer/files/GradientFunctionWriter.h"

#include <vtkCamera.h>
#include <vtkColorTransferFunction.h>
#include <vtkImageData.h>
#include <vtkPNGReader.h>
#include <vtkPiecewiseFunction.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTIFFReader.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <cmath>

using namespace velmora::test;

namespace {

// The phantom is written but not opened in SetUp, so each test can open it its own way or not at
// all.
class ControllerTest : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        // The dimensions are in the file name, which the status line later shows as
        // phantom_32x32x32.raw.
        volume = writePhantom(dir, 32, 32, 32);
    }
    // Opens the phantom and clears what the open left pending.
    void openPhantom()
    {
        ASSERT_TRUE(open(volume));
        render();
        // The render count is read and dropped here, so the renders() checks in the tests count
        // only what happens after this point, as their expected 0 and 1 assume.
        renders();
        dialogs.clearCalls();
    }
    QString volume;
};

// Ten value boxes, in the order of the expected texts in the start test.
const char* const valueBoxes[] = {"xRotLabel",          "yRotLabel",      "zRotLabel",
                                  "zoomLabel",          "lenseLabel",     "samplePointsLabel",
                                  "Dith_distanceLabel", "Dith_sizeLabel", "ML_angleDiffLabel",
                                  "ML_transferFLabel"};

QStringList valueBoxTexts(PanelFixture& f, viewWidgetImpl& panel)
{
    QStringList texts;
    for (const char* name : valueBoxes)
        texts << find<QLineEdit>(panel, name)->text();
    (void)f;
    return texts;
}

// Every control of the panel by name: slider positions, ticks, texts and
// whether each can be used.
QStringList controlStates(QWidget& panel)
{
    QStringList states;
    for (const QAbstractSlider* s : panel.findChildren<QAbstractSlider*>())
        states
            << QStringLiteral("%1 %2 %3").arg(s->objectName()).arg(s->value()).arg(s->isEnabled());
    for (const QAbstractButton* b : panel.findChildren<QAbstractButton*>())
        states << QStringLiteral("%1 %2 %3")
                      .arg(b->objectName())
                      .arg(b->isChecked())
                      .arg(b->isEnabled());
    for (const QLineEdit* e : panel.findChildren<QLineEdit*>())
        states << QStringLiteral("%1 %2 %3").arg(e->objectName(), e->text()).arg(e->isEnabled());
    return states;
}

} // namespace

TEST_F(ControllerTest, StartsWithValueBoxesFilledAndControlsDisabled)
{
    const QString degree = QString(QChar(0x00B0));
    // The ten starting texts in valueBoxes order: three rotations in degrees, zoom 1, lens 0, 2
    // sample points, dithering distance and size 1, angle difference 30 and transfer 0.
    EXPECT_EQ(valueBoxTexts(*this, *panel),
              QStringList(
                  {"0" + degree, "0" + degree, "0" + degree, "1", "0", "2", "1", "1", "30", "0"}));
    // Buttons that need a loaded volume start disabled.
    for (const char* name : {"renderButtonGeneral", "backgroundColorButton", "saveGFButton",
                             "loadFCButton", "openEditorButton", "ML_directionButton"})
        EXPECT_FALSE(w<QPushButton>(name)->isEnabled()) << name;
    for (const char* name : {"sampleStepSize", "FC_ksc"})
        EXPECT_FALSE(field(name)->isEnabled()) << name;
    EXPECT_FALSE(slider("lenseSlider")->isEnabled());
    // Always enabled: the rotation and zoom sliders, the method boxes, the value boxes.
    EXPECT_TRUE(slider("xSlider")->isEnabled());
    EXPECT_TRUE(slider("zoomSlider")->isEnabled());
    EXPECT_TRUE(box("DOF_General")->isEnabled());
    EXPECT_TRUE(field("zoomLabel")->isEnabled());

    // Before a volume the rotation sliders only update their value boxes.
    slider("xSlider")->setValue(-45);
    EXPECT_EQ(field("xRotLabel")->text(), "-45" + degree);
    // The zoom box shows the slider value over 100: 50 gives "0.5".
    slider("zoomSlider")->setValue(50);
    EXPECT_EQ(field("zoomLabel")->text(), "0.5");
}

TEST_F(ControllerTest, OpenShowsTheVolumeAndNamesIt)
{
    // The spy records each volumeOpened emission with its arguments; the first argument is the
    // file name without its folder.
    QSignalSpy opened(panel.get(), &viewWidgetImpl::volumeOpened);
    dialogs.queueOpenFileName(volume);
    panel->openFile();

    const QVector<DialogCall> fileDialogs = dialogs.callsOf(DialogCall::OpenFile);
    ASSERT_EQ(fileDialogs.size(), 1);
    EXPECT_EQ(fileDialogs[0].caption, "File Open");
    // Every format first, raw volumes alone next (OtherFormats_test).
    EXPECT_TRUE(fileDialogs[0].filter.startsWith("All volumes ("));
    EXPECT_EQ(fileDialogs[0].objectName, "file open");

    EXPECT_TRUE(panel->isVolumeLoaded());
    EXPECT_EQ(w<QLabel>("fileStatus")->text(), "phantom_32x32x32.raw loaded");
    EXPECT_EQ(w<QLabel>("renderStatus")->text(), "");
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0][0].toString(), "phantom_32x32x32.raw");
    // Opening renders exactly once.
    EXPECT_EQ(renders(), 1);
    // No phantom.TFF beside it: said once, naming the file looked for and
    // what is used instead, and the volume is shown anyway.
    const QStringList information = messages(DialogCall::Information);
    ASSERT_EQ(information.size(), 1);
    EXPECT_TRUE(information[0].startsWith(
        "Velmora - Renderer: Could not load Transfer Function File.\nLooked for: "));
    EXPECT_TRUE(information[0].contains("/phantom.TFF")) << information[0].toStdString();
    EXPECT_TRUE(information[0].contains("a default transfer function is used"));
    EXPECT_TRUE(w<QPushButton>("renderButtonML")->isEnabled());
    EXPECT_TRUE(w<QPushButton>("openEditorButton")->isEnabled());
    // The volume's z dimension reached the pipeline.
    EXPECT_EQ(panel->view()->pipeline().getDimensions()[2], 32);
}

TEST_F(ControllerTest, CompanionsBesideTheVolumeAreLoaded)
{
    // The companions share the volume's base name, phantom, without the dimension suffix.
    writeText(dir.path("phantom.TFF"), "1\nbone%255%255%255%0.8%200%40%15%30\n");
    writeText(dir.path("phantom.GOF"), "2\n16%0.5%\n256%1%\n");
    writeText(dir.path("phantom.FCF"),
              "2\n0%0%\n256%0.125%\n10%20%30%\n3\n0.1\n0.9\n0.2\n1.5\n2.5\n");
    ASSERT_TRUE(open(volume));
    // A single call means no message was shown, since the transfer function file was found.
    EXPECT_TRUE(dialogs.calls().size() == 1); // the open dialog only
    vtkPiecewiseFunction* gradient = panel->view()->pipeline().getProperty()->GetGradientOpacity();
    // The file's two points, held flat down to 0 as the curve shows them.
    ASSERT_EQ(gradient->GetSize(), 3);
    double node[4];
    gradient->GetNodeValue(0, node);
    EXPECT_DOUBLE_EQ(node[0], 0.0);
    EXPECT_DOUBLE_EQ(node[1], 0.5);
    gradient->GetNodeValue(1, node);
    EXPECT_DOUBLE_EQ(node[0], 16.0);
    EXPECT_DOUBLE_EQ(node[1], 0.5);
    // The expectations read the file's 3 as the transfer coefficient, 0.9 as kss and the last
    // number, 2.5, as the red factor.
    EXPECT_EQ(field("FC_transferCoefficient")->text(), "3");
    EXPECT_EQ(field("FC_redFactor")->text(), "2.5");
    EXPECT_FLOAT_EQ(kernel()->GetFocusContextCoefficients().kss, 0.9f);
    double rgb[3];
    kernel()->GetContextColor()->GetColor(0.0, rgb);
    // The colour line's 10 is scaled by 1/256, giving 0.0390625.
    EXPECT_DOUBLE_EQ(rgb[0], 10.0 / 256.0);
}

TEST_F(ControllerTest, FailedOpensLeaveTheShownVolumeAsItWas)
{
    openPhantom();
    // The mapper's input pointer stands for the shown volume; each failed open must leave the same
    // pointer.
    vtkDataSet* shown = panel->view()->pipeline().getMapper()->GetInput();

    // A copy without dimensions in its name makes the panel ask for them.
    QFile::copy(volume, dir.path("nodims.raw"));
    // The name gives 32 by 32 by 32 samples; read as 16 bits, 32768 samples need 65536 bytes, or
    // 65542 with the 6-byte header, against the 100 written.
    writeText(dir.path("short_32x32x32.dat"), QByteArray(100, '\1'));
    const struct {
        QString path;
        bool dimensionDialog;
        DialogCall::Kind kind;
        const char* message;
    } cases[] = {
        // Cancel in the dimension dialog: the user's choice, nothing said
        {dir.path("nodims.raw"), true, DialogCall::Information, nullptr},
        {dir.path("missing_32x32x32.raw"), false, DialogCall::Warning,
         "Velmora - Renderer: Could not open file."},
        {dir.path("short_32x32x32.dat"), false, DialogCall::Warning,
         "Velmora - Renderer: Wrong File Dimensions.\n32 x 32 x 32 samples of 16 bits need 65536 "
         "bytes (65542 with a 6-byte header); the file holds 100 bytes."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message ? c.message : "cancelled");
        dialogs.clearCalls();
        // The handler cancels the dimension dialog when it appears.
        if (c.dimensionDialog)
            whenModal([](QWidget* dialog) { clickIn(dialog, "cancelButton"); });
        EXPECT_FALSE(panel->openVolume(c.path));
        EXPECT_EQ(messages(c.kind), c.message ? QStringList {c.message} : QStringList {});
        if (!c.message) {
            // A cancel is the user's choice, so no message dialog at all.
            EXPECT_TRUE(dialogs.calls().isEmpty());
        }
        EXPECT_EQ(panel->view()->pipeline().getMapper()->GetInput(), shown);
        EXPECT_EQ(w<QLabel>("fileStatus")->text(), "phantom_32x32x32.raw loaded");
        // No failed open renders.
        EXPECT_EQ(renders(), 0);
    }

    // The failed 16-bit file's range was not taken over: a gradient curve
    // loaded now still ends at the 8-bit volume's 256, not at 4096.
    writeText(dir.path("curve.gof"), "2\n16%0.5%\n256%1%\n");
    dialogs.queueOpenFileName(dir.path("curve.gof"));
    // The load button reads the queued curve file.
    w<QPushButton>("loadGFButton")->click();
    vtkPiecewiseFunction* gradient = panel->view()->pipeline().getProperty()->GetGradientOpacity();
    // The upper end of the range is the largest node position.
    EXPECT_DOUBLE_EQ(gradient->GetRange()[1], 256.0);
}

// A volume the view refuses (one sample thick) after a turned volume with
// Focus+Context on: nothing of the panel, the kernel or the picture changes,
// and the next Render shows what was shown.
TEST_F(ControllerTest, ARefusedVolumeLeavesPanelAndViewAsTheyWere)
{
    openPhantom();
    slider("xSlider")->setValue(40);
    box("FC_FC")->setChecked(true);
    render();
    // Focus+Context must really be on, or the later check that it stays on proves nothing.
    ASSERT_TRUE(kernel()->GetFocusContext());
    const QStringList controls = controlStates(*panel);
    const QString status = w<QLabel>("fileStatus")->text();
    const FocusRegion region = kernel()->GetFocusRegion();
    const FocusContextCoefficients coefficients = kernel()->GetFocusContextCoefficients();
    double turned[3];
    panel->view()->pipeline().getVolume()->GetOrientation(turned);
    // More than one degree in all shows the volume really turned, so keeping the orientation is a
    // real check.
    ASSERT_GT(std::abs(turned[0]) + std::abs(turned[1]) + std::abs(turned[2]), 1.0);
    const ViewPicture picture = ViewPicture::of(panel->view());
    vtkDataSet* shown = panel->view()->pipeline().getMapper()->GetInput();
    // Dialog calls and the render count are cleared so the later checks see only the refused open.
    dialogs.clearCalls();
    renders();

    // A volume one sample thick in z, which the view refuses.
    const QString thin = writePhantom(dir, 32, 32, 1);
    EXPECT_FALSE(panel->openVolume(thin));
    ASSERT_EQ(messages(DialogCall::Warning).size(), 1);
    EXPECT_EQ(controlStates(*panel), controls);
    EXPECT_EQ(w<QLabel>("fileStatus")->text(), status);
    EXPECT_EQ(panel->view()->pipeline().getMapper()->GetInput(), shown);
    EXPECT_TRUE(kernel()->GetFocusContext());
    EXPECT_EQ(kernel()->GetFocusRegion(), region);
    EXPECT_EQ(kernel()->GetFocusContextCoefficients(), coefficients);

    render();
    // The whole window after Render matches the earlier picture byte for byte.
    EXPECT_EQ(largestDifference(ViewPicture::of(panel->view()), picture), 0);
    double orientation[3];
    panel->view()->pipeline().getVolume()->GetOrientation(orientation);
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(orientation[axis], turned[axis], 1e-9) << axis;
}

TEST_F(ControllerTest, DimensionDialogSuppliesMissingDimensions)
{
    QFile::copy(volume, dir.path("nodims.raw"));
    // The handler fills all three sizes with the right values and accepts.
    whenModal([](QWidget* dialog) {
        find<QLineEdit>(*dialog, "xdim")->setText("32");
        find<QLineEdit>(*dialog, "ydim")->setText("32");
        find<QLineEdit>(*dialog, "zdim")->setText("32");
        clickIn(dialog, "okButton");
    });
    EXPECT_TRUE(panel->openVolume(dir.path("nodims.raw")));
    EXPECT_EQ(w<QLabel>("fileStatus")->text(), "nodims.raw loaded");
    // The companions are named after the whole path.
    dialogs.clearCalls();
    w<QPushButton>("saveGFButton")->click();
    // value(0) gives a default-constructed call if no save dialog came, so the comparison fails
    // instead of reading past the end.
    EXPECT_EQ(dialogs.callsOf(DialogCall::SaveFile).value(0).startPath, dir.path("nodims.raw.GOF"));
}

// A size that does not fit the file is explained and the dialog comes back
// with what was typed, until the user gets it right or cancels.
TEST_F(ControllerTest, DimensionDialogComesBackWithItsValuesAfterAWrongSize)
{
    QFile::copy(volume, dir.path("nodims.raw"));
    QStringList shownAgain;
    whenModal([&shownAgain](QWidget* dialog) {
        find<QLineEdit>(*dialog, "xdim")->setText("32");
        find<QLineEdit>(*dialog, "ydim")->setText("32");
        find<QLineEdit>(*dialog, "zdim")->setText("31");
        // The inner handler is registered before OK is clicked, so it is waiting when the dialog
        // comes back after the warning.
        whenModal([&shownAgain](QWidget* again) {
            for (const char* name : {"xdim", "ydim", "zdim"})
                shownAgain << find<QLineEdit>(*again, name)->text();
            find<QLineEdit>(*again, "zdim")->setText("32");
            clickIn(again, "okButton");
        });
        clickIn(dialog, "okButton");
    });
    EXPECT_TRUE(panel->openVolume(dir.path("nodims.raw")));
    EXPECT_EQ(shownAgain, QStringList({"32", "32", "31"}));
    // 32 by 32 by 31 samples of 8 bits need 31744 bytes, while the 32-cubed phantom holds 32768.
    EXPECT_EQ(messages(DialogCall::Warning),
              QStringList {"Velmora - Renderer: Wrong File Dimensions.\n32 x 32 x 31 samples of 8 "
                           "bits need 31744 bytes; the file holds 32768 bytes."});
    EXPECT_EQ(w<QLabel>("fileStatus")->text(), "nodims.raw loaded");
}

TEST_F(ControllerTest, SliderMovedAndBackRendersNothing)
{
    openPhantom();
    slider("xSlider")->setValue(30);
    // Back to the pose already shown, so the render has nothing to do.
    slider("xSlider")->setValue(0);
    render();
    EXPECT_EQ(renders(), 0);
    double orientation[3];
    panel->view()->pipeline().getVolume()->GetOrientation(orientation);
    EXPECT_NEAR(orientation[0], 0.0, 1e-9);
}

TEST_F(ControllerTest, SecondTurnAddsOnlyItsOwnAngle)
{
    openPhantom();
    slider("xSlider")->setValue(30);
    render();
    slider("ySlider")->setValue(10);
    render();
    EXPECT_EQ(renders(), 2);

    // The expected orientation is built by the same two VTK calls, so the panel must compose 30
    // about x and then 10 about y, not set the angles 30, 10, 0 directly.
    vtkNew<vtkVolume> expected;
    expected->AddOrientation(30, 0, 0);
    expected->AddOrientation(0, 10, 0);
    const double* want = expected->GetOrientation();
    const double* got = panel->view()->pipeline().getVolume()->GetOrientation();
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(got[axis], want[axis], 1e-6) << axis;
}

TEST_F(ControllerTest, ZoomSliderScalesTheVolumeAtTheNextRender)
{
    openPhantom();
    // 250 shows as "2.5", but the volume's scale waits for the render.
    slider("zoomSlider")->setValue(250);
    EXPECT_EQ(field("zoomLabel")->text(), "2.5");
    EXPECT_DOUBLE_EQ(panel->view()->pipeline().getVolume()->GetScale()[0], 1.0);
    render();
    EXPECT_DOUBLE_EQ(panel->view()->pipeline().getVolume()->GetScale()[0], 2.5);
    EXPECT_EQ(renders(), 1);
}

TEST_F(ControllerTest, SampleStepThatIsNoNumberIsRestored)
{
    openPhantom();
    // Not a number keeps its old text; a number out of range says the range.
    const QString notANumber = "Velmora - Renderer: Sample Step Size is no Float Value.";
    const QString outOfRange = "Velmora - Renderer: Sample Step Size must be at least 0.001 (a "
                               "thousandth of the smallest voxel spacing): more samples per voxel "
                               "cast nothing. The step stays 1.";
    const struct {
        const char* text;
        bool zoomPending;
        int renders;
        QString message;
    } cases[] = {{"abc", true, 1, notANumber},     {"abc", false, 0, notANumber},
                 {"0", false, 0, outOfRange},      {"-2", false, 0, outOfRange},
                 {"0.0001", false, 0, outOfRange}, {"inf", false, 0, outOfRange}};
    auto* tabs = w<QTabWidget>("tabWidget");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        dialogs.clearCalls();
        // Tab 2 is chosen first so the later check shows the panel switched back to tab 0.
        tabs->setCurrentIndex(2);
        field("sampleStepSize")->setText(c.text);
        if (c.zoomPending)
            slider("zoomSlider")->setValue(slider("zoomSlider")->value() + 10);
        render();
        EXPECT_EQ(messages(DialogCall::Warning), QStringList {c.message});
        EXPECT_EQ(tabs->currentIndex(), 0);
        // Every rejected text is replaced by the step in force, 1.
        EXPECT_EQ(field("sampleStepSize")->text(), "1");
        EXPECT_EQ(renders(), c.renders);
    }
    field("sampleStepSize")->setText("0.5");
    render();
    // A valid step reaches the mapper at the render.
    EXPECT_DOUBLE_EQ(panel->view()->pipeline().getMapper()->GetSampleDistance(), 0.5);
    EXPECT_EQ(renders(), 1);
}

TEST_F(ControllerTest, ProjectionBoxes)
{
    openPhantom();
    vtkCamera* camera = panel->view()->pipeline().getRenderer()->GetActiveCamera();
    box("parallelView")->setChecked(true);
    // Ticking parallel unticks perspective.
    EXPECT_FALSE(box("perspectiveView")->isChecked());
    // The camera changes only at the render.
    EXPECT_FALSE(camera->GetParallelProjection()); // not before the render action
    render();
    EXPECT_TRUE(camera->GetParallelProjection());

    box("parallelView")->setChecked(false);
    // Unticking parallel does not tick perspective again; both off is rendered as perspective.
    EXPECT_FALSE(box("perspectiveView")->isChecked()); // both off: perspective
    render();
    EXPECT_FALSE(camera->GetParallelProjection());
    EXPECT_EQ(renders(), 2);
}

TEST_F(ControllerTest, BackgroundColourReachesTheViewAtTheNextRender)
{
    openPhantom();
    // Nothing is queued for the colour dialog, so it is cancelled and nothing renders.
    w<QPushButton>("backgroundColorButton")->click(); // cancelled
    render();
    EXPECT_EQ(renders(), 0);

    dialogs.queueColor(QColor(128, 64, 32));
    w<QPushButton>("backgroundColorButton")->click();
    const QVector<DialogCall> colours = dialogs.callsOf(DialogCall::Color);
    // Two calls: the cancelled one and this one.
    ASSERT_EQ(colours.size(), 2);
    EXPECT_EQ(colours[1].objectName, "Velmora - Color Chooser");
    EXPECT_EQ(colours[1].initialColor, QColor(0, 0, 0));
    render();
    EXPECT_EQ(renders(), 1);
    const double* background = panel->view()->pipeline().getRenderer()->GetBackground();
    // Each channel is taken over 256: 128 gives 0.5, 64 gives 0.25 and 32 gives 0.125.
    EXPECT_DOUBLE_EQ(background[0], 0.5);
    EXPECT_DOUBLE_EQ(background[1], 0.25);
    EXPECT_DOUBLE_EQ(background[2], 0.125);

    // The dialog opens on the chosen colour next time.
    w<QPushButton>("backgroundColorButton")->click();
    EXPECT_EQ(dialogs.callsOf(DialogCall::Color).last().initialColor, QColor(128, 64, 32));
}

TEST_F(ControllerTest, OpeningAgainResetsTheControls)
{
    openPhantom();
    slider("xSlider")->setValue(40);
    slider("zoomSlider")->setValue(300);
    field("sampleStepSize")->setText("2");
    box("parallelView")->setChecked(true);
    box("FC_General")->setChecked(true);
    box("ML_DOF")->setChecked(true);
    slider("Dith_distanceSlider")->setValue(20);
    render();
    // Opening the same volume again resets the controls changed above.
    ASSERT_TRUE(open(volume));
    EXPECT_EQ(slider("xSlider")->value(), 0);
    EXPECT_EQ(slider("zoomSlider")->value(), 100);
    EXPECT_EQ(field("sampleStepSize")->text(), "1");
    EXPECT_TRUE(box("perspectiveView")->isChecked());
    EXPECT_FALSE(box("parallelView")->isChecked());
    for (const char* name : {"FC_General", "FC_ML", "ML_General", "ML_DOF"})
        EXPECT_FALSE(box(name)->isChecked()) << name;
    EXPECT_FALSE(kernel()->GetFocusContext());
    // The dithering distance slider returns to 100 and the angle difference slider to 15.
    EXPECT_EQ(slider("Dith_distanceSlider")->value(), 100);
    EXPECT_EQ(slider("ML_angleDiffSlider")->value(), 15);
    double orientation[3];
    panel->view()->pipeline().getVolume()->GetOrientation(orientation);
    EXPECT_NEAR(orientation[0], 0.0, 1e-9);
}

TEST_F(ControllerTest, SaveImageNamesAndFailures)
{
    // Before a volume the panel warns and never opens the save dialog.
    panel->saveImage();
    EXPECT_EQ(messages(DialogCall::Warning), QStringList {"Velmora - Renderer: No Image to save."});
    EXPECT_TRUE(dialogs.callsOf(DialogCall::SaveFile).isEmpty());

    openPhantom();
    const struct {
        QString answer;
        QString written;
    } names[] = {{dir.path("shot"), dir.path("shot.tif")},
                 {dir.path("shot.TIF"), dir.path("shot.TIF")},
                 {dir.path("other.tif"), dir.path("other.tif")}};
    for (const auto& n : names) {
        dialogs.queueItem(0); // the view's size
        dialogs.queueSaveFileName(n.answer);
        panel->saveImage();
        vtkNew<vtkTIFFReader> tiff;
        // The reader recognising the file shows a TIFF was written under the expected name.
        ASSERT_TRUE(tiff->CanReadFile(n.written.toLocal8Bit().constData()))
            << n.written.toStdString();
    }
    const DialogCall call = dialogs.callsOf(DialogCall::SaveFile).value(0);
    EXPECT_EQ(call.caption, "Save Image");
    EXPECT_EQ(call.filter, "TIFF Image File (*.tif)");
    EXPECT_EQ(call.objectName, "save image dialog");
    // "shot.TIF" was not given a second extension.
    EXPECT_FALSE(QFileInfo::exists(dir.path("shot.TIF.tif")));

    dialogs.clearCalls();
    dialogs.queueItem(0);
    // No name is queued, so the save dialog is cancelled and nothing is said.
    panel->saveImage(); // cancelled
    EXPECT_TRUE(dialogs.callsOf(DialogCall::Warning).isEmpty());

    dialogs.queueItem(0);
    dialogs.queueSaveFileName(dir.path("no/such/folder/shot.tif"));
    panel->saveImage();
    const QStringList warnings = messages(DialogCall::Warning);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains("folder does not exist")) << warnings[0].toStdString();
}

// A name that leads to the volume (here through a link named like an
// image) is refused: Save Image never replaces what was opened.
TEST_F(ControllerTest, SaveImageNeverReplacesTheVolume)
{
    openPhantom();
    QFile original(volume);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    original.close();
    // The link makes the chosen name lead to the volume file itself.
    ASSERT_TRUE(QFile::link(volume, dir.path("looks-like-an-image.tif")));
    dialogs.queueItem(0);
    dialogs.queueSaveFileName(dir.path("looks-like-an-image.tif"));
    panel->saveImage();
    const QStringList warnings = messages(DialogCall::Warning);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains("input file")) << warnings[0].toStdString();
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // The volume's bytes are unchanged.
    EXPECT_EQ(original.readAll(), bytes);
}

TEST_F(ControllerTest, TransferFunctionEditorChangesTheListOnlyWhenAccepted)
{
    // Before a volume the editor does not open.
    panel->openEditor();
    EXPECT_EQ(messages(DialogCall::Warning),
              QStringList {"Velmora - Renderer: Could not open Transfer Function Editor.\n No File "
                           "was loaded."});

    openPhantom();
    vtkPiecewiseFunction* before = panel->view()->pipeline().getProperty()->GetScalarOpacity();
    whenModal([](QWidget* editor) {
        EXPECT_EQ(editor->objectName(), "editor");
        clickIn(editor, "newButton");
        clickIn(editor, "cancelButton");
    });
    w<QPushButton>("openEditorButton")->click();
    // Cancel discards the two-step edit: no repaint and the same opacity function object.
    EXPECT_EQ(renders("Repaint Transfer Function"), 0);
    EXPECT_EQ(panel->view()->pipeline().getProperty()->GetScalarOpacity(), before);

    whenModal([](QWidget* editor) {
        clickIn(editor, "newButton");
        clickIn(editor, "newButton");
        find<QSlider>(*editor, "opacitySlider")->setValue(50);
        clickIn(editor, "okayButton");
    });
    w<QPushButton>("openEditorButton")->click();
    EXPECT_EQ(renders("Repaint Transfer Function"), 1);
    // OK installs a new opacity function and repaints once.
    EXPECT_NE(panel->view()->pipeline().getProperty()->GetScalarOpacity(), before);

    // Opened again, the editor starts from the accepted list: the default
    // element the volume opened with and the two new ones.
    int shown = -1;
    whenModal([&shown](QWidget* editor) {
        shown = find<QListWidget>(*editor, "functionSelector")->count();
        clickIn(editor, "cancelButton");
    });
    w<QPushButton>("openEditorButton")->click();
    EXPECT_EQ(shown, 3);
}

// The panel and velmora-render open a volume the same way (companions and
// defaults, the focus radius a quarter of x but at least one voxel): for the
// same volume, companions and settings they give the same picture.
TEST_F(ControllerTest, PanelAndVelmoraRenderGiveTheSamePicture)
{
    const struct {
        const char* folder;
        int dimensions[3];
        bool companions;
    } cases[] = {
        {"companions", {32, 24, 20}, true},
        {"narrow", {3, 16, 16}, false}, // nx / 4 would be a radius of 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        ASSERT_TRUE(QDir().mkpath(dir.path(c.folder)));
        const QString folder = dir.path(c.folder);
        if (c.companions) {
            writeText(folder + "/phantom.TFF", "1\nbone%255%200%150%0.8%120%60%15%30\n");
            writeText(folder + "/phantom.GOF", "2\n16%0.5%\n256%1%\n");
            writeText(folder + "/phantom.FCF",
                      "2\n0%0%\n256%0.125%\n10%20%30%\n3\n0.1\n0.9\n0.2\n1.5\n2.5\n");
        }
        QString error;
        // An 8-bit phantom; an empty path means writing failed, with the reason in error.
        const QString path = PhantomVolume(c.dimensions[0], c.dimensions[1], c.dimensions[2], 8)
                                 .writeTo(folder, &error);
        ASSERT_FALSE(path.isEmpty()) << error.toStdString();
        ASSERT_TRUE(open(path));
        // The same rotation and Focus+Context are passed to the tool as --rotate 20 30 0 and
        // --focus-context.
        slider("xSlider")->setValue(20);
        slider("ySlider")->setValue(30);
        box("FC_FC")->setChecked(true);
        render();
        const ViewPicture shown = ViewPicture::of(panel->view());

        const QString output = dir.path(QStringLiteral("%1.png").arg(c.folder));
        const ToolRun run =
            runTool("velmora-render",
                    {"--size", QString::number(shown.width), QString::number(shown.height),
                     "--rotate", "20", "30", "0", "--focus-context", "--output", output, path});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        vtkNew<vtkPNGReader> reader;
        reader->SetFileName(QFile::encodeName(output).constData());
        reader->Update();
        const ViewPicture written = ViewPicture::of(reader->GetOutput());
        // More than one pixel in a hundred is lit, so the comparison is not between two empty
        // pictures.
        EXPECT_GT(litPixels(shown), shown.width * shown.height / 100);
        // At most one level apart in any channel; on failure the message counts the pixels further
        // apart than that.
        EXPECT_LE(largestDifference(written, shown), 1)
            << pixelsDiffering(written, shown, 1) << " pixels differ";
    }
}
