// A preset chosen in the transfer function editor reaches the panel with its
// gradient curve, on the volume's own axis.
#include "scene/model/Scene.h"
#include "tests/panel/PanelTestSupport.h"
#include "transfer/presets/TransferPresets.h"

#include <QComboBox>
#include <QPushButton>

using namespace velmora::test;

namespace {

using PanelPresets = PanelFixture;

TEST_F(PanelPresets, ChosenPresetBringsItsGradientCurve)
{
    // A 16-bit phantom whose largest sample is 4095: the CT presets' own axis.
    ASSERT_TRUE(open(writePhantom(dir, 24, 20, 16, 16)));
    whenModal([](QWidget* editor) {
        auto* presets = find<QComboBox>(*editor, "presetSelector");
        const int bone = presets->findText(QStringLiteral("CT: bone"));
        presets->setCurrentIndex(bone);
        emit presets->activated(bone);
        clickIn(editor, "okayButton");
    });
    w<QPushButton>("openEditorButton")->click();

    QString error;
    int histogram[256] = {};
    const auto preset =
        velmora::presets::build(QStringLiteral("ct-bone"), {256.0 / 4095, 4096, histogram}, &error);
    ASSERT_TRUE(preset);
    const Scene scene = panel->scene();
    ASSERT_EQ(scene.transferFunctions.count(), preset->transferFunctions.count());
    EXPECT_EQ(scene.transferFunctions[0].name, QStringLiteral("bone"));
    ASSERT_EQ(scene.gradientCurve.size(), preset->gradientCurve.size());
    for (int i = 0; i < scene.gradientCurve.size(); ++i) {
        EXPECT_FLOAT_EQ(scene.gradientCurve[i].x, preset->gradientCurve[i].x);
        EXPECT_FLOAT_EQ(scene.gradientCurve[i].y, preset->gradientCurve[i].y);
    }
}

} // namespace
