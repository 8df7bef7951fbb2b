// The focal point editor, driven as a user would: open it on a point, click
// in the views, press OK or Cancel.
#include "editors/focalEditorImpl.h"
#include "editors/focalWidget.h"

#include "tests/editors/EditorTestSupport.h"

#include <cmath>
#include <memory>

using namespace velmora::test;

namespace {

const int kExtent[3] = {256, 200, 120};

focalWidget* frontView(QWidget& dialog)
{
    return part<focalWidget>(dialog, "frontView");
}
focalWidget* uprightView(QWidget& dialog)
{
    return part<focalWidget>(dialog, "uprightView");
}

QPoint viewCentre(QWidget* view)
{
    return QPoint(view->width() / 2, view->height() / 2);
}

struct Point3 {
    double x, y, z;
};

Point3 result(const focalEditorImpl& editor)
{
    const double* p = editor.focalPoint();
    return {p[0], p[1], p[2]};
}

// Opens the editor as the main panel does, on screen and painted once.
std::unique_ptr<focalEditorImpl> openEditor(const float orientation[3], const double point[3],
                                            const int extent[3] = kExtent)
{
    auto editor = std::make_unique<focalEditorImpl>(nullptr, "Renderer - Set Focal Point", extent,
                                                    orientation, point);
    showAndWait(*editor);
    return editor;
}

Point3 pressOk(focalEditorImpl& editor)
{
    clickButton(editor, "okayButton");
    EXPECT_TRUE(editor.wasAccepted());
    return result(editor);
}

} // namespace

// OK without a click gives the point back up to the pixel truncation, for
// any orientation: the point is a world position and is never turned.
TEST(focalEditor, OkWithoutClickReturnsTheInitialPoint)
{
    const float orientations[][3] = {
        {0, 0, 0}, {30, 45, 60}, {90, 0, 0}, {-120, 200, 15}, {0, 0, 270},
    };
    const double points[][3] = {
        {128, 100, 60}, // the box centre
        {10.7, 190.2, 3.9},
        {-40, 250, 300}, // outside the box
        {256, 0, 120}, // a corner
    };
    for (const auto& o : orientations)
        for (const auto& p : points) {
            auto editor = openEditor(o, p);
            const double s = frontView(*editor)->scale();
            ASSERT_GT(s, 0.0);
            const Point3 r = pressOk(*editor);
            SCOPED_TRACE(testing::Message() << "orientation " << o[0] << " " << o[1] << " " << o[2]
                                            << ", point " << p[0] << " " << p[1] << " " << p[2]);
            EXPECT_NEAR(r.x, p[0], 1.0 / s);
            EXPECT_NEAR(r.y, p[1], 1.0 / s);
            EXPECT_NEAR(r.z, p[2], 1.0 / s);
        }
}

TEST(focalEditor, ClicksMoveThePointInTheAxesOfTheClickedView)
{
    const float orientation[3] = {20, 10, 0};
    const double start[3] = {60, 50, 40};
    auto editor = openEditor(orientation, start);
    focalWidget* front = frontView(*editor);
    focalWidget* upright = uprightView(*editor);
    const double s = front->scale();

    // Front view: right and up from the centre, so x grows and y grows.
    QTest::mouseClick(front, Qt::LeftButton, {}, viewCentre(front) + QPoint(20, -10));
    Point3 r = pressOk(*editor);
    EXPECT_NEAR(r.x, 128 + 20 / s, 1e-9);
    EXPECT_NEAR(r.y, 100 + 10 / s, 1e-9);
    EXPECT_NEAR(r.z, start[2], 1.0 / s); // the upright axis is left alone

    // Upright view: left and down, so x shrinks and z grows; y keeps the
    // value the front click gave it.
    QTest::mouseClick(upright, Qt::LeftButton, {}, viewCentre(upright) + QPoint(-30, 15));
    r = pressOk(*editor);
    EXPECT_NEAR(r.x, 128 - 30 / s, 1.0 / s); // upright and front may differ a pixel in width
    EXPECT_NEAR(r.y, 100 + 10 / s, 1e-9);
    EXPECT_NEAR(r.z, 60 + 15 / s, 1e-9);
}

TEST(focalEditor, AClickInUprightViewOnlyChangesXAndZ)
{
    const float orientation[3] = {0, 0, 0};
    const double start[3] = {30, 170, 90};
    auto editor = openEditor(orientation, start);
    focalWidget* upright = uprightView(*editor);
    const double s = upright->scale();
    QTest::mouseClick(upright, Qt::RightButton, {}, viewCentre(upright) + QPoint(5, -25));
    const Point3 r = pressOk(*editor);
    EXPECT_NEAR(r.y, start[1], 1.0 / s);
    EXPECT_NEAR(r.z, 60 - 25 / s, 1e-9);
    EXPECT_GT(std::abs(r.x - start[0]), 50.0);
}

TEST(focalEditor, TheOtherViewsCrossFollowsAClickSideways)
{
    const float orientation[3] = {0, 0, 0};
    const double start[3] = {128, 100, 60};
    auto editor = openEditor(orientation, start);
    focalWidget* front = frontView(*editor);
    focalWidget* upright = uprightView(*editor);
    const QPoint uprightCross = viewCentre(upright);
    ASSERT_TRUE(near(snapshot(upright), uprightCross + QPoint(0, -8), isRed));

    const QPoint click = viewCentre(front) + QPoint(-40, 30);
    QTest::mouseClick(front, Qt::LeftButton, {}, click);
    QTest::qWait(20);
    const QImage after = snapshot(upright);
    // Same x as the click, same vertical position as before (z unchanged).
    EXPECT_TRUE(near(after, QPoint(click.x(), uprightCross.y() - 8), isRed));
    EXPECT_TRUE(near(after, QPoint(click.x() - 8, uprightCross.y()), isRed));
    EXPECT_FALSE(near(after, uprightCross + QPoint(0, -8), isRed, 0));
    EXPECT_TRUE(near(snapshot(front), click + QPoint(8, 0), isRed));
}

TEST(focalEditor, CancelAndCloseAreNotAccepted)
{
    const float orientation[3] = {0, 0, 0};
    const double start[3] = {1, 2, 3};
    {
        auto editor = openEditor(orientation, start);
        QTest::mouseClick(frontView(*editor), Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(execAndClick(*editor, "cancelButton"), QDialog::Rejected);
        EXPECT_FALSE(editor->wasAccepted());
    }
    {
        focalEditorImpl editor(nullptr, "Renderer - Set Focal Point", kExtent, orientation, start);
        QTimer::singleShot(0, &editor, [&editor] { editor.close(); });
        EXPECT_EQ(editor.exec(), QDialog::Rejected);
        EXPECT_FALSE(editor.wasAccepted());
    }
}

TEST(focalEditor, OkEndsTheModalRunAccepted)
{
    const float orientation[3] = {10, 20, 30};
    const double start[3] = {100, 80, 20};
    focalEditorImpl editor(nullptr, "Renderer - Set Focal Point", kExtent, orientation, start);
    // OK comes as soon as the modal run starts, before the views were drawn.
    EXPECT_EQ(execAndClick(editor, "okayButton"), QDialog::Accepted);
    EXPECT_TRUE(editor.wasAccepted());
    const double s = frontView(editor)->scale();
    const Point3 r = result(editor);
    EXPECT_NEAR(r.x, start[0], 1.0 / s);
    EXPECT_NEAR(r.y, start[1], 1.0 / s);
    EXPECT_NEAR(r.z, start[2], 1.0 / s);
}

// Resizing after the first paint redraws the box at the new scale but leaves
// the cross on its pixels, so the point it stands for moves.
TEST(focalEditor, ResizingKeepsTheCrossOnItsPixels)
{
    const float orientation[3] = {0, 0, 0};
    const double start[3] = {200, 150, 60};
    auto editor = openEditor(orientation, start);
    focalWidget* front = frontView(*editor);
    const double s0 = front->scale();
    const QPoint cross(front->width() / 2 + int(s0 * 72), front->height() / 2 - int(s0 * 50));
    ASSERT_TRUE(near(snapshot(front), cross + QPoint(8, 0), isRed));

    editor->resize(editor->width() + 300, editor->height() + 300);
    QTest::qWait(50);
    ASSERT_GT(front->scale(), s0);
    EXPECT_TRUE(near(snapshot(front), cross + QPoint(8, 0), isRed));
    const Point3 r = pressOk(*editor);
    EXPECT_NEAR(r.x, 128 + (cross.x() - front->width() / 2) / front->scale(), 1e-9);
    EXPECT_LT(r.x, start[0] - 1.0);
}

// A box without size gives no scale: the views stay empty, clicks change
// nothing and OK hands back the point as it came in.
TEST(focalEditor, ZeroExtentShowsEmptyViewsAndKeepsThePoint)
{
    const int zero[3] = {0, 0, 0};
    const float orientation[3] = {30, 0, 0};
    const double start[3] = {5.5, -3, 7};
    auto editor = openEditor(orientation, start, zero);
    EXPECT_EQ(frontView(*editor)->scale(), 0.0);
    EXPECT_TRUE(allWhite(snapshot(frontView(*editor))));
    EXPECT_TRUE(allWhite(snapshot(uprightView(*editor))));
    QTest::mouseClick(frontView(*editor), Qt::LeftButton, {}, QPoint(30, 40));
    QTest::mouseClick(uprightView(*editor), Qt::LeftButton, {}, QPoint(50, 60));
    const Point3 r = pressOk(*editor);
    EXPECT_DOUBLE_EQ(r.x, 5.5);
    EXPECT_DOUBLE_EQ(r.y, -3);
    EXPECT_DOUBLE_EQ(r.z, 7);
}
