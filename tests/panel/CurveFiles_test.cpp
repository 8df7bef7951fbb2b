// The gradient curve's and the Focus+Context settings' Save and Load buttons,
// through the scripted dialog seam.
#include "tests/panel/PanelTestSupport.h"

#include "transfer/files/FocusContextReader.h"

#include <QFileInfo>

#include <vtkPiecewiseFunction.h>
#include <vtkVolumeProperty.h>

#include <vector>

using namespace velmora::test;

namespace {

// Fixture for the curve-file tests: each test opens its own phantom and reads the gradient-opacity
// curve straight from the pipeline's volume property.
class CurveFilesTest : public PanelFixture {
protected:
    // Writes a 24-voxel cube phantom of the given bit depth, opens it and renders once. It then
    // reads renders() and clears the dialog log, so later counts and dialog checks see only what
    // the test itself triggers.
    void openVolume(int bits = 8)
    {
        ASSERT_TRUE(open(writePhantom(dir, 24, 24, 24, bits)));
        render();
        renders();
        dialogs.clearCalls();
    }
    void click(const char* button) { w<QPushButton>(button)->click(); }
    // Returns the raw pointer held by the property. The failed-load test compares two of these
    // pointers to show the curve object was not replaced.
    vtkPiecewiseFunction* gradient()
    {
        return panel->view()->pipeline().getProperty()->GetGradientOpacity();
    }
    // Collects the x of every node in order. VTK fills node[0..3] with x, value, midpoint and
    // sharpness, and only x is kept.
    std::vector<double> gradientPositions()
    {
        std::vector<double> positions;
        double node[4];
        for (int i = 0; i < gradient()->GetSize(); ++i) {
            gradient()->GetNodeValue(i, node);
            positions.push_back(node[0]);
        }
        return positions;
    }
};

// An F+C file with two curve points and a line of three numbers, followed by six values. The tests
// check 3 as the transfer coefficient, 0.9 as kss, 0.2 as kse and 2.5 as the reduction factor. The
// save test also compares it byte for byte with a saved file, so its layout must match what the
// writer produces.
const QByteArray fcfText = "2\n0%0%\n256%0.125%\n10%20%30%\n3\n0.1\n0.9\n0.2\n1.5\n2.5\n";

} // namespace

// A bare name gets the lowercase extension. A name that already ends in it, in any letter case, is
// written unchanged.
TEST_F(CurveFilesTest, SaveNamesGetTheirExtensionUnlessTheyHaveIt)
{
    openVolume();
    // Each case is the button pressed, the name the save dialog answers and the file expected on
    // disk.
    const struct {
        const char* button;
        const char* answer;
        const char* written;
    } cases[] = {
        {"saveGFButton", "settings", "settings.gof"}, {"saveGFButton", "upper.GOF", "upper.GOF"},
        {"saveGFButton", "mixed.Gof", "mixed.Gof"},   {"saveFCButton", "settings", "settings.fcf"},
        {"saveFCButton", "upper.FCF", "upper.FCF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        dialogs.queueSaveFileName(dir.path(c.answer));
        click(c.button);
        EXPECT_TRUE(QFileInfo::exists(dir.path(c.written)));
    }
    // "upper.GOF" must not gain a second ".gof", which shows the extension check ignores case.
    EXPECT_FALSE(QFileInfo::exists(dir.path("upper.GOF.gof")));
    EXPECT_TRUE(dialogs.callsOf(DialogCall::Warning).isEmpty());
    // The save dialogs in order: entry 0 is the first gradient save and entry 3 the first F+C
    // save. Both start from the volume's base name with an uppercase extension.
    const QVector<DialogCall> saves = dialogs.callsOf(DialogCall::SaveFile);
    EXPECT_EQ(saves[0].caption, "Choose a filename to save under");
    EXPECT_EQ(saves[0].objectName, "save file dialog");
    EXPECT_EQ(saves[0].filter, "GradientF-F (*.gof)");
    EXPECT_EQ(saves[0].startPath, dir.path("phantom.GOF"));
    EXPECT_EQ(saves[3].filter, "FocusContext-F (*.fcf)");
    EXPECT_EQ(saves[3].startPath, dir.path("phantom.FCF"));

    // The default curve of an 8-bit volume, in gradient magnitudes.
    EXPECT_EQ(readText(dir.path("settings.gof")), "3\n0%0%\n64%1%\n256%1%\n");
    // The file saved from a fresh panel reads back as default-constructed settings.
    FocusContextReader reader(dir.path("settings.fcf"));
    ASSERT_TRUE(reader.read());
    auto function = vtkSmartPointer<vtkPiecewiseFunction>::New();
    FocusContextSettings settings;
    reader.get(function, settings);
    EXPECT_EQ(settings, FocusContextSettings());
}

// The curve is saved from an 8-bit volume and loaded into a 16-bit one. Its node positions stay as
// they are, and one node is added at the new axis end.
TEST_F(CurveFilesTest, GradientFileKeepsItsMagnitudesInAVolumeOfAnotherRange)
{
    openVolume(8);
    dialogs.queueSaveFileName(dir.path("curve"));
    click("saveGFButton");

    // Opening the 16-bit phantom moves the curve's axis end from 256 to 4096.
    openVolume(16);
    dialogs.queueOpenFileName(dir.path("curve.gof"));
    click("loadGFButton");
    const QVector<DialogCall> opens = dialogs.callsOf(DialogCall::OpenFile);
    EXPECT_EQ(opens.value(0).caption, "Choose a file to Open");
    EXPECT_EQ(opens.value(0).objectName, "open file dialog");
    // Every point stays a gradient magnitude, the old end (256, 1) included;
    // the function rises on to the new volume's M.
    EXPECT_EQ(gradientPositions(), std::vector<double>({0.0, 64.0, 256.0, 4096.0}));
    // Loading a curve only marks it modified and does not render by itself.
    EXPECT_EQ(renders(), 0);

    // The curve stays marked modified: the next render hands it over again,
    // with the same axis end.
    render();
    EXPECT_EQ(renders(), 1);
    EXPECT_EQ(gradientPositions(), std::vector<double>({0.0, 64.0, 256.0, 4096.0}));
}

// With the file ending exactly at the axis end of 256, no extra node is added, unlike the 16-bit
// case above.
TEST_F(CurveFilesTest, GradientCurveEndsAtTheSameValueAtOpenAndAtRender)
{
    openVolume(8);
    EXPECT_EQ(gradientPositions().back(), 256.0);
    writeText(dir.path("steep.gof"), "3\n0%0%\n16%1%\n256%1%\n");
    dialogs.queueOpenFileName(dir.path("steep.gof"));
    click("loadGFButton");
    render();
    EXPECT_EQ(gradientPositions(), std::vector<double>({0.0, 16.0, 256.0}));
}

// bad.gof has a non-number in a value and bad.fcf announces two points but holds one. Each gives
// one warning. The two cancelled opens add none, so exactly two warnings are expected.
TEST_F(CurveFilesTest, FilesThatDoNotReadChangeNothing)
{
    openVolume();
    writeText(dir.path("bad.gof"), "2\n16%x%\n256%1%\n");
    writeText(dir.path("bad.fcf"), "2\n0%0%\n");
    vtkPiecewiseFunction* before = gradient();
    // Edited but not applied: a failed F+C load must leave this text alone and keep the kernel at
    // its old ksc of 0.05.
    field("FC_ksc")->setText("0.3");

    dialogs.queueOpenFileName(dir.path("bad.gof"));
    click("loadGFButton");
    dialogs.queueOpenFileName(dir.path("bad.fcf"));
    click("loadFCButton");
    click("loadGFButton"); // cancelled
    click("loadFCButton"); // cancelled
    EXPECT_EQ(messages(DialogCall::Warning),
              QStringList({"Velmora - Renderer: General: Error while reading GradientO-File.",
                           "Velmora - Renderer: Focus + Context: Error while reading F+C-File."}));
    EXPECT_EQ(gradient(), before);
    EXPECT_EQ(field("FC_ksc")->text(), "0.3");
    EXPECT_FLOAT_EQ(kernel()->GetFocusContextCoefficients().ksc, 0.05f);
    render();
    // Neither failed load marked anything to hand over, so Render has nothing to do.
    EXPECT_EQ(renders(), 0);
}

// The file fills the fields and the kernel's coefficients, but the method's General box stays
// unticked.
TEST_F(CurveFilesTest, FocusContextFileLoadedWhileTheMethodIsOff)
{
    openVolume();
    writeText(dir.path("look.fcf"), fcfText);
    dialogs.queueOpenFileName(dir.path("look.fcf"));
    click("loadFCButton");
    EXPECT_EQ(dialogs.callsOf(DialogCall::OpenFile).value(0).filter, "FocusContext-F (*.fcf)");
    EXPECT_EQ(field("FC_transferCoefficient")->text(), "3");
    EXPECT_EQ(field("FC_kse")->text(), "0.2");
    EXPECT_FLOAT_EQ(kernel()->GetFocusContextCoefficients().kss, 0.9f);
    EXPECT_FLOAT_EQ(kernel()->GetFocusContextCoefficients().reductionFactor, 2.5f);
    EXPECT_FALSE(box("FC_General")->isChecked());
    EXPECT_EQ(renders(), 0);
    render();
    EXPECT_EQ(renders(), 0); // nothing to show with the method off

    // Saved again, the file says the same.
    dialogs.queueSaveFileName(dir.path("again.fcf"));
    click("saveFCButton");
    EXPECT_EQ(readText(dir.path("again.fcf")), fcfText);
}

// A non-number stops the save before any dialog, and the field goes back to the value in force,
// 0.95.
TEST_F(CurveFilesTest, SavingTheSettingsNeedsNumbersInTheFields)
{
    openVolume();
    field("FC_kss")->setText("much");
    click("saveFCButton");
    EXPECT_EQ(messages(DialogCall::Warning),
              QStringList {"Velmora - Renderer: Focus + Context: Please fill in float Values."});
    EXPECT_TRUE(dialogs.callsOf(DialogCall::SaveFile).isEmpty());
    EXPECT_EQ(field("FC_kss")->text(), "0.95");
}

// The folder does not exist, so both buttons must report one warning that names the full path.
TEST_F(CurveFilesTest, FilesThatCannotBeWrittenAreReported)
{
    openVolume();
    for (const char* button : {"saveGFButton", "saveFCButton"}) {
        SCOPED_TRACE(button);
        dialogs.clearCalls();
        dialogs.queueSaveFileName(dir.path("missing/folder/settings"));
        click(button);
        const QStringList warnings = messages(DialogCall::Warning);
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings[0].contains(dir.path("missing/folder/settings")))
            << warnings[0].toStdString();
    }
}
