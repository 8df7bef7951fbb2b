// The focus region editor, driven as a user would: open it on a region,
// click in the views, move the slider, reset to the camera, press OK.
#include "editors/focusContextEditorImpl.h"
#include "editors/focusContextWidget.h"

#include "tests/editors/EditorTestSupport.h"

#include <QSlider>

#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkVolume.h>

#include <cmath>
#include <memory>

using namespace velmora::test;

namespace {

const int kExtent[3] = {256, 200, 120};
const double kCameraAtCentre[3] = {128, 100, 60};

focusContextWidget* frontView(QWidget& d)
{
    return part<focusContextWidget>(d, "frontView");
}
focusContextWidget* uprightView(QWidget& d)
{
    return part<focusContextWidget>(d, "uprightView");
}
QSlider* radiusSlider(QWidget& d)
{
    return part<QSlider>(d, "radiusSlider");
}

QPoint viewCentre(QWidget* view)
{
    return QPoint(view->width() / 2, view->height() / 2);
}

struct Region {
    double x, y, z, radius;
};

Region result(const focusContextEditorImpl& editor)
{
    const float* c = editor.focalPoint();
    return {c[0], c[1], c[2], editor.radius()};
}

// Opens the editor as the main panel does; on screen and painted once
// unless `show` is false.
std::unique_ptr<focusContextEditorImpl> openEditor(const float orientation[3],
                                                   const float centre[3], float radius,
                                                   const double camera[3] = kCameraAtCentre,
                                                   const int extent[3] = kExtent, bool show = true)
{
    auto editor = std::make_unique<focusContextEditorImpl>(
        nullptr, "Renderer - Set Focus Region", extent, orientation, camera, centre, radius);
    if (show)
        showAndWait(*editor);
    return editor;
}

Region pressOk(focusContextEditorImpl& editor)
{
    clickButton(editor, "okayButton");
    EXPECT_TRUE(editor.wasAccepted());
    return result(editor);
}

} // namespace

// The centre is turned into the view and back, so OK without a change gives
// it back up to the pixel truncation whatever the orientation.
TEST(focusContextEditor, OkWithoutChangeReturnsTheCentre)
{
    const float orientations[][3] = {
        {0, 0, 0}, {30, 45, 60}, {90, 0, 0}, {-120, 200, 15}, {0, 0, 270},
    };
    const float centres[][3] = {
        {128, 100, 60},
        {20.5f, 180.25f, 7},
        {300, -20, 60},
        {0, 200, 120},
    };
    for (const auto& o : orientations)
        for (const auto& c : centres) {
            auto editor = openEditor(o, c, 64);
            const double s = frontView(*editor)->scale();
            ASSERT_GT(s, 0.0);
            const Region r = pressOk(*editor);
            SCOPED_TRACE(testing::Message() << "orientation " << o[0] << " " << o[1] << " " << o[2]
                                            << ", centre " << c[0] << " " << c[1] << " " << c[2]);
            const double shift = std::sqrt((r.x - c[0]) * (r.x - c[0]) + (r.y - c[1]) * (r.y - c[1])
                                           + (r.z - c[2]) * (r.z - c[2]));
            EXPECT_LT(shift, 2.0 / s);
            EXPECT_EQ(r.radius, 64.f);
        }
}

// The slider spans radii 0 to half the x extent; a radius off its steps
// comes back rounded down to a step, and always as a whole number.
TEST(focusContextEditor, RadiusGoesThroughTheSlider)
{
    struct Case {
        int xExtent;
        float radius;
        int sliderValue;
        float expected;
    };
    const Case cases[] = {
        {256, 64.f, 500, 64.f}, // exactly the slider's initial value
        {256, 64.7f, 505, 64.f},   {256, 40.f, 312, 39.f},
        {256, 300.f, 1000, 128.f}, // beyond half the extent
        {255, 200.f, 1000, 127.f}, {256, 0.f, 0, 0.f},
        {256, -5.f, 0, 0.f},       {256, NAN, 0, 0.f},
    };
    for (const Case& c : cases) {
        const int extent[3] = {c.xExtent, 50, 50};
        const float orientation[3] = {0, 0, 0};
        const float centre[3] = {10, 10, 10};
        auto editor = openEditor(orientation, centre, c.radius, kCameraAtCentre, extent, false);
        EXPECT_EQ(radiusSlider(*editor)->value(), c.sliderValue) << c.radius;
        EXPECT_EQ(pressOk(*editor).radius, c.expected) << c.radius;
    }
}

TEST(focusContextEditor, SliderSetsTheRadiusOfBothViews)
{
    const float orientation[3] = {0, 0, 0};
    const float centre[3] = {128, 100, 60};
    auto editor = openEditor(orientation, centre, 64);
    QSlider* slider = radiusSlider(*editor);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_PageUp); // one page: 30 steps
    EXPECT_EQ(slider->value(), 530);
    EXPECT_EQ(frontView(*editor)->radius(), 67); // trunc(128 * 0.53)
    EXPECT_EQ(uprightView(*editor)->radius(), 67);

    slider->setValue(0);
    QTest::qWait(20);
    EXPECT_EQ(uprightView(*editor)->radius(), 0);
    // The circle has shrunk onto the cross: nothing red where its rim was.
    const QImage front = snapshot(frontView(*editor));
    const QPoint cross = viewCentre(frontView(*editor));
    EXPECT_TRUE(near(front, cross + QPoint(2, 0), isRed));
    const int oldRim = int(64 * frontView(*editor)->scale());
    EXPECT_FALSE(near(front, cross + QPoint(oldRim, 0), isRed));
    EXPECT_EQ(pressOk(*editor).radius, 0.f);
}

TEST(focusContextEditor, ClickMovesTheCentreAndTheCircleInBothViews)
{
    const float orientation[3] = {0, 0, 0};
    const float centre[3] = {128, 100, 60};
    auto editor = openEditor(orientation, centre, 64);
    focusContextWidget* front = frontView(*editor);
    focusContextWidget* upright = uprightView(*editor);
    const double s = front->scale();
    const int rim = int(64 * s);

    const QPoint click = viewCentre(front) + QPoint(30, 20);
    QTest::mouseClick(front, Qt::LeftButton, {}, click);
    QTest::qWait(20);
    const QImage frontImage = snapshot(front);
    EXPECT_TRUE(near(frontImage, click + QPoint(rim, 0), isRed));
    EXPECT_TRUE(near(frontImage, click + QPoint(0, -rim), isRed));
    // The upright view's circle moved sideways with the new x, z unchanged.
    const QImage uprightImage = snapshot(upright);
    const QPoint uprightCross(click.x(), upright->height() / 2);
    EXPECT_TRUE(near(uprightImage, uprightCross + QPoint(-rim, 0), isRed));
    EXPECT_TRUE(near(uprightImage, uprightCross + QPoint(0, rim), isRed));

    const Region r = pressOk(*editor);
    EXPECT_NEAR(r.x, 128 + 30 / s, 1e-3);
    EXPECT_NEAR(r.y, 100 - 20 / s, 1e-3);
    EXPECT_NEAR(r.z, 60, 1.0 / s);
}

// A centre the user places on screen is where the 3D view renders it: VTK
// turns the returned centre (volume frame) about the box centre with the
// volume's matrix, and that must land on the clicked world position.
TEST(focusContextEditor, PlacedCentreIsRenderedWhereItWasClicked)
{
    const float orientations[][3] = {
        {30, 40, 0}, {0, 0, 0}, {30, 45, 60}, {-120, 200, 15}, {70, -50, 10},
    };
    const float centre[3] = {128, 100, 60};
    for (const auto& o : orientations) {
        SCOPED_TRACE(testing::Message() << "orientation " << o[0] << ", " << o[1] << ", " << o[2]);
        auto editor = openEditor(o, centre, 64);
        focusContextWidget* front = frontView(*editor);
        focusContextWidget* upright = uprightView(*editor);
        const double s = front->scale();
        // Front view: 40 pixels right, 25 up; upright view: 30 pixels down (+z).
        QTest::mouseClick(front, Qt::LeftButton, {}, viewCentre(front) + QPoint(40, -25));
        QTest::mouseClick(upright, Qt::LeftButton, {},
                          QPoint(viewCentre(front).x() + 40, upright->height() / 2 + 30));
        const double clicked[3] = {kExtent[0] * 0.5 + 40 / s, kExtent[1] * 0.5 + 25 / s,
                                   kExtent[2] * 0.5 + 30 / s};
        const Region r = pressOk(*editor);

        vtkNew<vtkVolume> volume;
        volume->SetOrigin(kExtent[0] * 0.5, kExtent[1] * 0.5, kExtent[2] * 0.5);
        volume->SetOrientation(o[0], o[1], o[2]);
        const double inVolume[4] = {r.x, r.y, r.z, 1.0};
        double rendered[4];
        volume->GetMatrix()->MultiplyPoint(inVolume, rendered);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(rendered[i], clicked[i], 1e-3) << "axis " << i;
    }
}

// The camera focal point is a world position: it is shown as it is and, on
// OK, turned into the volume's frame about the box centre.
TEST(focusContextEditor, CameraFocalPointButtonMovesTheCentre)
{
    struct Case {
        float orientation[3];
        double expected[3];
    };
    const Case cases[] = {
        {{0, 0, 0}, {148, 100, 60}},
        {{0, 0, 90}, {128, 80, 60}}, // world +x is the volume's -y
        {{0, 90, 0}, {128, 100, 80}}, // world +x is the volume's +z
    };
    const double camera[3] = {148, 100, 60}; // 20 right of the box centre
    const float centre[3] = {30, 40, 50};
    for (const Case& c : cases) {
        auto editor = openEditor(c.orientation, centre, 64, camera);
        clickButton(*editor, "resetFocalPoint");
        QTest::qWait(20);
        // Both views show the camera point unturned: 20 units right of centre.
        for (focusContextWidget* view : {frontView(*editor), uprightView(*editor)}) {
            const QPoint cross = viewCentre(view) + QPoint(int(20 * view->scale()), 0);
            EXPECT_TRUE(near(snapshot(view), cross + QPoint(2, 0), isRed))
                << view->objectName().toStdString();
        }
        const double s = frontView(*editor)->scale();
        const Region r = pressOk(*editor);
        SCOPED_TRACE(testing::Message()
                     << c.orientation[0] << " " << c.orientation[1] << " " << c.orientation[2]);
        EXPECT_NEAR(r.x, c.expected[0], 2.0 / s);
        EXPECT_NEAR(r.y, c.expected[1], 2.0 / s);
        EXPECT_NEAR(r.z, c.expected[2], 2.0 / s);
    }
}

TEST(focusContextEditor, CancelIsNotAccepted)
{
    const float orientation[3] = {0, 0, 0};
    const float centre[3] = {30, 40, 50};
    auto editor = openEditor(orientation, centre, 20);
    radiusSlider(*editor)->setValue(900);
    QTest::mouseClick(frontView(*editor), Qt::LeftButton, {}, QPoint(15, 15));
    EXPECT_EQ(execAndClick(*editor, "cancelButton"), QDialog::Rejected);
    EXPECT_FALSE(editor->wasAccepted());
}

TEST(focusContextEditor, OkEndsTheModalRunAccepted)
{
    const float orientation[3] = {10, 20, 30};
    const float centre[3] = {30, 40, 50};
    focusContextEditorImpl editor(nullptr, "Renderer - Set Focus Region", kExtent, orientation,
                                  kCameraAtCentre, centre, 64);
    // OK comes as soon as the modal run starts, before the views were drawn.
    EXPECT_EQ(execAndClick(editor, "okayButton"), QDialog::Accepted);
    EXPECT_TRUE(editor.wasAccepted());
    const double s = frontView(editor)->scale();
    const Region r = result(editor);
    EXPECT_NEAR(r.x, centre[0], 2.0 / s);
    EXPECT_NEAR(r.y, centre[1], 2.0 / s);
    EXPECT_NEAR(r.z, centre[2], 2.0 / s);
}

// Boxes without size give neither a scale nor a slider step: the views stay
// empty where there is no scale, and OK hands back what came in.
TEST(focusContextEditor, ZeroExtentsKeepCentreAndRadius)
{
    struct Case {
        int extent[3];
        bool emptyViews;
    };
    const Case cases[] = {
        {{0, 0, 0}, true}, {{0, 80, 40}, false}, // no x extent: the slider cannot give a radius
    };
    const float orientation[3] = {20, 30, 40};
    const double camera[3] = {1, 2, 3};
    const float centre[3] = {5, -3, 7};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.extent[0] << " " << c.extent[1] << " " << c.extent[2]);
        auto editor = openEditor(orientation, centre, 12.5f, camera, c.extent);
        EXPECT_FALSE(radiusSlider(*editor)->isEnabled());
        EXPECT_EQ(allWhite(snapshot(frontView(*editor))), c.emptyViews);
        EXPECT_EQ(allWhite(snapshot(uprightView(*editor))), c.emptyViews);
        if (c.emptyViews)
            QTest::mouseClick(frontView(*editor), Qt::LeftButton, {}, QPoint(30, 40));
        const Region r = pressOk(*editor);
        EXPECT_FALSE(std::isnan(r.x) || std::isnan(r.y) || std::isnan(r.z));
        const double tolerance = c.emptyViews ? 1e-4 : 2.0 / frontView(*editor)->scale();
        EXPECT_NEAR(r.x, 5, tolerance);
        EXPECT_NEAR(r.y, -3, tolerance);
        EXPECT_NEAR(r.z, 7, tolerance);
        EXPECT_EQ(r.radius, 12.f);
    }
}
