// The three slice views driven with the mouse: a click moves the crosshair
// and the other views follow, the wheel pages through slices, a resize keeps
// clicks on the samples under them, and a right drag or a preset changes
// window and level and with them the picture.
#include "slices/model/WindowPresets.h"
#include "slices/view/SliceView.h"
#include "slices/view/SliceViews.h"
#include "tests/slices/SliceTestVolume.h"
#include "tests/support/TestFixtures.h"

#include <QApplication>
#include <QComboBox>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class SliceViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Anisotropic, so the views' pictures are stretched differently.
        const int dimensions[3] = {40, 30, 20};
        const double spacing[3] = {0.5, 0.5, 1.25};
        volume = velmora::test::distinctVolume(dimensions, spacing, false, 3);
        views.resize(260, 720);
        views.setVolume(volume, 4096, 1.0 / 16);
        views.setViewLayout(ViewLayout::ThreeDAndSlices);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&views));
    }

    SliceView* view(SliceOrientation orientation) const { return views.view(orientation); }

    // The widget point over the centre of a sample (horizontal, vertical
    // index along the view's axes), from the picture's place and the
    // documented layout: column 0 left, row 0 at the bottom.
    QPoint pointOf(SliceOrientation orientation, int horizontal, int vertical) const
    {
        const SliceAxes axes = velmora::slices::axesOf(orientation);
        const double* spacing = volume->GetSpacing();
        const double pixel = std::min(spacing[axes.horizontal], spacing[axes.vertical]);
        const QRectF target = view(orientation)->pictureRect();
        const double scale = target.width() / view(orientation)->picture().width();
        const double x = (horizontal + 0.5) * spacing[axes.horizontal] / pixel * scale;
        const double y = (vertical + 0.5) * spacing[axes.vertical] / pixel * scale;
        return QPoint(int(std::lround(target.left() + x)), int(std::lround(target.bottom() - y)));
    }

    void click(SliceOrientation orientation, int horizontal, int vertical)
    {
        QTest::mouseClick(view(orientation), Qt::LeftButton, Qt::NoModifier,
                          pointOf(orientation, horizontal, vertical));
    }

    void wheel(SliceOrientation orientation, int notches)
    {
        SliceView* target = view(orientation);
        const QPoint centre = target->rect().center();
        QWheelEvent event(centre, target->mapToGlobal(centre), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }

    void expectCrosshair(int x, int y, int z) const
    {
        const SliceSettings& s = views.settings();
        EXPECT_EQ(s.crosshair[0], x);
        EXPECT_EQ(s.crosshair[1], y);
        EXPECT_EQ(s.crosshair[2], z);
        // Each view shows the slice through it.
        EXPECT_EQ(view(SliceOrientation::Axial)->sliceIndex(), z);
        EXPECT_EQ(view(SliceOrientation::Coronal)->sliceIndex(), y);
        EXPECT_EQ(view(SliceOrientation::Sagittal)->sliceIndex(), x);
    }

    vtkSmartPointer<vtkImageData> volume;
    SliceViews views;
};

TEST_F(SliceViewsTest, StartsAtTheCentreShowingEachSliceAtItsProportions)
{
    expectCrosshair(20, 15, 10);
    EXPECT_EQ(views.settings().window, 4096);
    EXPECT_EQ(views.settings().level, 2048);
    // Axial 40 x 30 at 0.5 mm; coronal 40 x (20 x 1.25 / 0.5 = 50); sagittal 30 x 50.
    EXPECT_EQ(view(SliceOrientation::Axial)->picture().size(), QSize(40, 30));
    EXPECT_EQ(view(SliceOrientation::Coronal)->picture().size(), QSize(40, 50));
    EXPECT_EQ(view(SliceOrientation::Sagittal)->picture().size(), QSize(30, 50));
    const QRectF coronal = view(SliceOrientation::Coronal)->pictureRect();
    EXPECT_NEAR(coronal.width() / coronal.height(), 40.0 / 50.0, 0.01);
    EXPECT_EQ(view(SliceOrientation::Axial)->caption(), QStringLiteral("Axial 10 (0-19)  12.5 mm"));
    EXPECT_EQ(view(SliceOrientation::Sagittal)->caption(),
              QStringLiteral("Sagittal 20 (0-39)  10.0 mm"));
}

TEST_F(SliceViewsTest, ClicksWheelAndResizeKeepTheThreeViewsLinked)
{
    QSignalSpy changes(&views, &SliceViews::settingsChanged);
    click(SliceOrientation::Axial, 7, 22); // x 7, y 22
    expectCrosshair(7, 22, 10);
    click(SliceOrientation::Coronal, 33, 3); // x 33, z 3
    expectCrosshair(33, 22, 3);
    click(SliceOrientation::Sagittal, 4, 18); // y 4, z 18
    expectCrosshair(33, 4, 18);
    EXPECT_EQ(changes.count(), 3);

    wheel(SliceOrientation::Axial, 1);
    expectCrosshair(33, 4, 19);
    wheel(SliceOrientation::Axial, 5); // stops at the last slice
    expectCrosshair(33, 4, 19);
    wheel(SliceOrientation::Sagittal, -3);
    expectCrosshair(30, 4, 19);
    EXPECT_EQ(view(SliceOrientation::Sagittal)->caption(),
              QStringLiteral("Sagittal 30 (0-39)  15.0 mm"));

    // Another size: the pictures are placed anew and clicks still find
    // the samples under them.
    views.resize(420, 560);
    velmora::test::processEvents();
    expectCrosshair(30, 4, 19);
    click(SliceOrientation::Coronal, 0, 0);
    expectCrosshair(0, 4, 0);
    click(SliceOrientation::Axial, 39, 29);
    expectCrosshair(39, 29, 0);
    // The slice the axial view shows is the volume's, sample for sample.
    const QImage& axial = view(SliceOrientation::Axial)->picture();
    const int voxel[3] = {12, 29 - 3, 0}; // picture row 3 from the top
    EXPECT_EQ(qGray(axial.pixel(12, 3)),
              velmora::test::expectedGrey(velmora::test::sampleAt(volume, voxel), 4096, 2048));
}

TEST_F(SliceViewsTest, RightDragSetsWindowAndLevelAndChangesThePicture)
{
    SliceView* axial = view(SliceOrientation::Axial);
    const QImage before = axial->grab().toImage();
    const QImage sagittalBefore = view(SliceOrientation::Sagittal)->picture();
    const QPoint start = axial->rect().center();
    QTest::mousePress(axial, Qt::RightButton, Qt::NoModifier, start);
    QMouseEvent move(QEvent::MouseMove, start + QPoint(-64, 32), Qt::NoButton, Qt::RightButton,
                     Qt::NoModifier);
    QApplication::sendEvent(axial, &move);
    QTest::mouseRelease(axial, Qt::RightButton, Qt::NoModifier, start + QPoint(-64, 32));
    // 4096 samples per 512 pixels: 64 left narrows by 512, 32 down raises by 256.
    EXPECT_DOUBLE_EQ(views.settings().window, 4096 - 512);
    EXPECT_DOUBLE_EQ(views.settings().level, 2048 + 256);
    EXPECT_EQ(views.findChild<QComboBox*>(QStringLiteral("windowPresets"))->currentText(),
              QStringLiteral("Window: custom"));
    EXPECT_NE(axial->grab().toImage(), before);
    // One window for all three views.
    EXPECT_NE(view(SliceOrientation::Sagittal)->picture(), sagittalBefore);
    const QImage& picture = axial->picture();
    const int voxel[3] = {5, 29 - 2, 10};
    EXPECT_EQ(qGray(picture.pixel(5, 2)),
              velmora::test::expectedGrey(velmora::test::sampleAt(volume, voxel), 3584, 2304));
}

TEST_F(SliceViewsTest, CtPresetsSetWindowAndLevelOnTheVolumesSamples)
{
    auto* presets = views.findChild<QComboBox*>(QStringLiteral("windowPresets"));
    ASSERT_NE(presets, nullptr);
    const int softTissue = presets->findText(QStringLiteral("Window: CT soft tissue"));
    ASSERT_GE(softTissue, 1);
    presets->setCurrentIndex(softTissue);
    emit presets->activated(softTissue);
    EXPECT_DOUBLE_EQ(views.settings().window, 400);
    EXPECT_DOUBLE_EQ(views.settings().level, 1064);
    expectCrosshair(20, 15, 10);
}

} // namespace
