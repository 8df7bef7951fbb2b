// The value boxes beside the panel's sliders: a value typed into one moves
// its slider, the render action applies it as a slider move would, and Save
// Session keeps it; a value outside the slider's range is refused with a
// message and changes nothing.
#include "tests/panel/PanelTestSupport.h"

#include "scene/files/SessionReader.h"
#include "scene/model/Scene.h"

#include <QLineEdit>

using namespace velmora::test;

namespace {

// One setting as a record holds it.
using ReadSetting = double (*)(const Pose&, const MethodSettings&);

struct ValueBoxCase {
    const char* box;
    const char* slider;
    const char* typed;
    int position; // the slider's position for the typed value
    const char* shown; // what the box shows afterwards
    ReadSetting read;
    double value; // what the records hold after Render
};

const ValueBoxCase typedValues[] = {
    {"xRotLabel", "xSlider", "25", 25, "25\u00B0",
     [](const Pose& p, const MethodSettings&) { return p.rotation[0]; }, 25.0},
    {"zRotLabel", "zSlider", "-90\u00B0", -90, "-90\u00B0",
     [](const Pose& p, const MethodSettings&) { return p.rotation[2]; }, -90.0},
    {"lenseLabel", "lenseSlider", "12.3", 123, "12.3",
     [](const Pose&, const MethodSettings& m) { return double(m.depthOfField.lensThickness); },
     double(123 * 0.1f)},
    {"samplePointsLabel", "samplePointsSlider", "16", 16, "16",
     [](const Pose&, const MethodSettings& m) { return double(m.depthOfField.samplePoints); },
     16.0},
    {"Dith_distanceLabel", "Dith_distanceSlider", " 1.5 ", 150, "1.5",
     [](const Pose&, const MethodSettings& m) { return double(m.dithering.distance); },
     double(150 * 0.01f)},
    {"Dith_sizeLabel", "Dith_sizeSlider", "0.254", 25, "0.25",
     [](const Pose&, const MethodSettings& m) { return double(m.dithering.size); },
     double(25 * 0.01f)},
    {"ML_angleDiffLabel", "ML_angleDiffSlider", "25", 25, "25",
     [](const Pose&, const MethodSettings& m) { return double(m.magicLamp.angleDifference); },
     25.0},
    {"ML_transferFLabel", "ML_transferFSlider", "0.4", 40, "0.4",
     [](const Pose&, const MethodSettings& m) { return double(m.magicLamp.transferFactor); },
     double(40 * 0.01f)},
};

struct RefusedCase {
    const char* box;
    const char* slider;
    const char* typed;
    const char* range; // as the message names it
};

const RefusedCase refusedValues[] = {
    {"xRotLabel", "xSlider", "200", "-180\u00B0 to 180\u00B0"},
    {"zRotLabel", "zSlider", "-180.6", "-180\u00B0 to 180\u00B0"},
    {"lenseLabel", "lenseSlider", "50.1", "0 to 50"},
    {"samplePointsLabel", "samplePointsSlider", "1", "2 to 32"},
    {"samplePointsLabel", "samplePointsSlider", "sixteen", "2 to 32"},
    {"Dith_distanceLabel", "Dith_distanceSlider", "2.5", "0 to 2"},
    {"Dith_sizeLabel", "Dith_sizeSlider", "1,5", "0 to 2"},
    {"ML_angleDiffLabel", "ML_angleDiffSlider", "95", "0 to 90"},
    {"ML_transferFLabel", "ML_transferFSlider", "-0.1", "0 to 1"},
    {"ML_transferFLabel", "ML_transferFSlider", "inf", "0 to 1"},
};

class ValueBoxes : public PanelFixture {
protected:
    // The phantom open with dithering and the Magic Lamp on and rendered,
    // so the next render hands over exactly what changed.
    void openWithMethods()
    {
        ASSERT_TRUE(open(writePhantom(dir, 32, 32, 32)));
        box("Dith_General")->setChecked(true);
        box("ML_General")->setChecked(true);
        render();
        renders();
        dialogs.clearCalls();
    }

    // Shows the box's tab in the active window and gives the box the focus.
    QLineEdit* focusOn(const char* name)
    {
        QLineEdit* edit = field(name);
        auto* tabs = w<QTabWidget>("tabWidget");
        for (int page = 0; page < tabs->count(); ++page)
            if (tabs->widget(page)->isAncestorOf(edit))
                tabs->setCurrentIndex(page);
        panel->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(panel.get()));
        edit->setFocus();
        EXPECT_TRUE(edit->hasFocus()) << name;
        edit->selectAll();
        return edit;
    }

    // Types into the box as a user does and presses Enter.
    void typeInto(const char* name, const QString& text)
    {
        QLineEdit* edit = focusOn(name);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    Scene savedSession()
    {
        dialogs.queueSaveFileName(dir.path("typed.vsession"));
        panel->saveSession();
        SessionReader reader(dir.path("typed.vsession"));
        EXPECT_TRUE(reader.read()) << reader.errorMessage().toStdString();
        return reader.scene();
    }

    const RenderPipeline& pipeline() { return panel->view()->pipeline(); }
};

TEST_F(ValueBoxes, TypedValueMovesTheSliderAndRenderAppliesAndSavesIt)
{
    openWithMethods();
    for (const ValueBoxCase& c : typedValues) {
        SCOPED_TRACE(c.box);
        typeInto(c.box, QString::fromUtf8(c.typed));
        EXPECT_EQ(slider(c.slider)->value(), c.position);
        EXPECT_EQ(field(c.box)->text(), QString::fromUtf8(c.shown));
        render();
        EXPECT_EQ(c.read(pipeline().pose(), pipeline().methods()), c.value);
        const Scene saved = savedSession();
        EXPECT_EQ(c.read(saved.pose, saved.methods), c.value);
    }
    EXPECT_TRUE(dialogs.callsOf(DialogCall::Warning).isEmpty())
        << messages(DialogCall::Warning).join('\n').toStdString();
}

TEST_F(ValueBoxes, LeavingTheBoxTakesTheValueAsEnterDoes)
{
    openWithMethods();
    QTest::keyClicks(focusOn("ML_angleDiffLabel"), "25");
    // The click on Render takes the focus first, so the typed value counts.
    QPushButton* renderButton = w<QPushButton>("renderButtonML");
    QTest::mouseClick(renderButton, Qt::LeftButton);
    EXPECT_EQ(slider("ML_angleDiffSlider")->value(), 25);
    EXPECT_EQ(pipeline().methods().magicLamp.angleDifference, 25.0f);
    EXPECT_EQ(renders(), 1);
}

TEST_F(ValueBoxes, ValueOutsideTheRangeIsRefusedAndNothingChanges)
{
    openWithMethods();
    const Pose pose = pipeline().pose();
    const MethodSettings methods = pipeline().methods();
    for (const RefusedCase& c : refusedValues) {
        SCOPED_TRACE(testing::Message() << c.box << " " << c.typed);
        dialogs.clearCalls();
        const int position = slider(c.slider)->value();
        const QString shown = field(c.box)->text();
        typeInto(c.box, QString::fromUtf8(c.typed));
        const QStringList warnings = messages(DialogCall::Warning);
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings[0].startsWith("Velmora - Renderer: ")) << warnings[0].toStdString();
        EXPECT_TRUE(warnings[0].contains(QString::fromUtf8(c.range))) << warnings[0].toStdString();
        EXPECT_EQ(slider(c.slider)->value(), position);
        EXPECT_EQ(field(c.box)->text(), shown);
        // Leaving the restored box says nothing more.
        EXPECT_TRUE(field(c.box)->hasFocus());
        field(c.box)->clearFocus();
        EXPECT_EQ(dialogs.callsOf(DialogCall::Warning).size(), 1);
    }
    render();
    EXPECT_EQ(renders(), 0);
    EXPECT_TRUE(pipeline().pose() == pose);
    EXPECT_TRUE(pipeline().methods() == methods);
    const Scene saved = savedSession();
    EXPECT_TRUE(saved.methods.dithering == methods.dithering);
    EXPECT_TRUE(saved.methods.magicLamp == methods.magicLamp);
    EXPECT_TRUE(saved.methods.depthOfField == methods.depthOfField);
}

TEST_F(ValueBoxes, BoxOfADisabledSliderKeepsItsValueBeforeAVolume)
{
    typeInto("lenseLabel", "12");
    EXPECT_EQ(slider("lenseSlider")->value(), 0);
    EXPECT_EQ(field("lenseLabel")->text(), "0");
    // The rotation sliders work before a volume: the box moves them.
    typeInto("xRotLabel", "30");
    EXPECT_EQ(slider("xSlider")->value(), 30);
    EXPECT_TRUE(dialogs.callsOf(DialogCall::Warning).isEmpty());
}

} // namespace
