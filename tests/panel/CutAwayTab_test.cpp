// The Cut Away tab: the crop box, a clip plane placed facing the viewer and
// the projection wait for Render, then reach the renderer; Save Session
// keeps them and a fresh panel shows them again; a cut that keeps nothing
// is refused with its reason and the controls return to the cut in force.
#include "tests/panel/PanelTestSupport.h"

#include "scene/files/SessionReader.h"
#include "scene/model/Scene.h"

#include <QApplication>
#include <QComboBox>
#include <QSpinBox>
#include <QWheelEvent>

using namespace velmora::test;

namespace {

class CutAwayTabTest : public PanelFixture {
protected:
    QSpinBox* bound(const char* name) { return w<QSpinBox>(name); }
    const CutAway& applied() { return panel->view()->pipeline().cutAway(); }
    void renderCut() { w<QPushButton>("Cut_renderButton")->click(); }

    // The phantom (32 x 24 x 20 voxels) with a half crop, a plane from the
    // viewer's side and the maximum intensity set in the tab, not rendered.
    void setUpCut()
    {
        ASSERT_TRUE(open(writePhantom(dir, 32, 24, 20)));
        render(); // the first picture after opening, so the next one renders what changed
        renders();
        box("Cut_cropBox")->setChecked(true);
        bound("Cut_x1")->setValue(15);
        w<QPushButton>("Cut_clipFromViewer")->click();
        w<QComboBox>("Cut_projection")->setCurrentIndex(1);
    }
};

} // namespace

TEST_F(CutAwayTabTest, TheCutAppliesOnRenderAndComesBackWithTheSession)
{
    setUpCut();
    EXPECT_FALSE(applied().cropping); // pending until Render
    renderCut();
    EXPECT_EQ(renders(), 1);
    const CutAway cut = applied();
    EXPECT_TRUE(cut.cropping);
    EXPECT_EQ(cut.crop, (std::array<int, 6> {0, 15, 0, 23, 0, 19}));
    ASSERT_EQ(cut.planes.size(), 1u);
    // The unturned volume seen from +z: the plane through the centre keeps
    // the far half.
    EXPECT_EQ(cut.planes[0].normal, (std::array<double, 3> {0, 0, -1}));
    EXPECT_DOUBLE_EQ(cut.planes[0].point[2], 9.5);
    EXPECT_EQ(cut.projection, Projection::Maximum);
    renderCut();
    EXPECT_EQ(renders(), 0); // nothing pending

    dialogs.queueSaveFileName(dir.path("cut.vsession"));
    panel->saveSession();
    SessionReader reader(dir.path("cut.vsession"));
    ASSERT_TRUE(reader.read()) << reader.errorMessage().toStdString();
    EXPECT_TRUE(reader.scene().cutAway == cut);

    viewWidgetImpl fresh(nullptr, "viewWidget");
    fresh.resize(1000, 760);
    fresh.show();
    ASSERT_TRUE(fresh.openSession(dir.path("cut.vsession")));
    EXPECT_TRUE(fresh.view()->pipeline().cutAway() == cut);
    EXPECT_TRUE(find<QCheckBox>(fresh, "Cut_cropBox")->isChecked());
    EXPECT_EQ(find<QSpinBox>(fresh, "Cut_x1")->value(), 15);
    EXPECT_EQ(find<QComboBox>(fresh, "Cut_projection")->currentIndex(), 1);
}

TEST_F(CutAwayTabTest, ACutThatKeepsNothingIsRefusedAndTheControlsComeBack)
{
    setUpCut();
    renderCut();
    renders();
    dialogs.clearCalls();
    const CutAway before = applied();
    bound("Cut_x0")->setValue(20); // beyond the last voxel kept on x
    renderCut();
    const QStringList warnings = messages(DialogCall::Warning);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains("the crop bounds x 20 15")) << warnings[0].toStdString();
    EXPECT_EQ(renders(), 0);
    EXPECT_TRUE(applied() == before);
    EXPECT_EQ(bound("Cut_x0")->value(), 0);
}

TEST_F(CutAwayTabTest, ANewVolumeStartsUncut)
{
    setUpCut();
    renderCut();
    ASSERT_TRUE(open(writePhantom(dir, 40, 30, 20)));
    EXPECT_FALSE(applied().cropping);
    EXPECT_TRUE(applied().planes.empty());
    EXPECT_EQ(applied().projection, Projection::Composite);
    EXPECT_EQ(bound("Cut_x1")->value(), 39);
    EXPECT_FALSE(box("Cut_cropBox")->isChecked());
}

namespace {

// The wheel turned over the 3D view by `notches`, with the modifiers held.
void wheel(QWidget* view, int notches, Qt::KeyboardModifiers modifiers)
{
    const QPointF at(view->width() / 2.0, view->height() / 2.0);
    QWheelEvent event(at, view->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &event);
}

} // namespace

// Shift and the wheel move the last clip plane along its normal at once, a
// millimetre a notch, and leave the zoom; without a plane they do nothing.
TEST_F(CutAwayTabTest, ShiftAndTheWheelMoveTheLastPlane)
{
    setUpCut();
    renderCut();
    renders();
    const double zoom = panel->view()->pipeline().pose().zoom;
    const ClipPlane placed = applied().planes.at(0);
    wheel(panel->view(), 2, Qt::ShiftModifier);
    EXPECT_EQ(renders(), 1);
    ASSERT_EQ(applied().planes.size(), 1u);
    EXPECT_DOUBLE_EQ(applied().planes[0].point[2], placed.point[2] - 2.0); // normal (0, 0, -1)
    EXPECT_EQ(panel->view()->pipeline().pose().zoom, zoom);

    w<QPushButton>("Cut_removePlanes")->click();
    renderCut();
    renders();
    wheel(panel->view(), 3, Qt::ShiftModifier);
    EXPECT_EQ(renders(), 0);
    EXPECT_TRUE(applied().planes.empty());
    EXPECT_EQ(panel->view()->pipeline().pose().zoom, zoom);
}
