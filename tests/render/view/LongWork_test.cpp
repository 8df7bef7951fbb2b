// Long work in the render view keeps the window alive: between the passes
// of a depth-of-field render the event loop runs, so a Cancel press (a
// queued event) is taken and stops the render after the current pass; the
// mouse changes nothing meanwhile, and the work is announced as it starts
// and ends.
#include "render/raycast/VolumeRayCastMapper.h"
#include "render/view/VTKBox.h"
#include "render/window/vtkQtOpenGLRenderWindow.h"
#include "volume/PhantomVolume.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <vtkCamera.h>
#include <vtkColorTransferFunction.h>
#include <vtkImageData.h>
#include <vtkPiecewiseFunction.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int samplePoints = 8; // the ring: the unmoved view and 8 turned ones

class LongWork : public ::testing::Test {
protected:
    void SetUp() override
    {
        color->AddRGBPoint(0, 0, 0, 0);
        color->AddRGBPoint(255, 1, 1, 1);
        opacity->AddPoint(0, 0);
        opacity->AddPoint(255, 0.8);
        view = std::make_unique<VTKBox>(nullptr, "workView");
        view->resize(120, 100);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        ASSERT_TRUE(view->setVolume(PhantomVolume(40, 36, 32).image(), color, opacity));
        view->setLenseThickness(20.0);
        view->setSamplePoints(samplePoints);
        view->render();
    }

    int casts() const { return view->pipeline().getMapper()->GetNumberOfCasts(); }

    vtkSmartPointer<vtkColorTransferFunction> color =
        vtkSmartPointer<vtkColorTransferFunction>::New();
    vtkSmartPointer<vtkPiecewiseFunction> opacity = vtkSmartPointer<vtkPiecewiseFunction>::New();
    std::unique_ptr<VTKBox> view;
};

TEST_F(LongWork, UncancelledRingCastsEveryPassAndAnnouncesTheWork)
{
    QSignalSpy working(view.get(), &VTKBox::workingChanged);
    const int before = casts();
    view->renderDepthOfField(false);
    EXPECT_EQ(casts() - before, samplePoints + 1);
    ASSERT_EQ(working.count(), 2);
    EXPECT_TRUE(working.at(0).at(0).toBool());
    EXPECT_FALSE(working.at(1).at(0).toBool());
    EXPECT_FALSE(view->isWorking());
}

// The press arrives as an event while the render runs: it is taken between
// passes, the passes left are skipped, and the last draws the average of
// those cast. The camera is back where it was, as after a whole render.
TEST_F(LongWork, CancelPressedDuringADepthOfFieldRenderStopsAfterTheCurrentPass)
{
    double position[3];
    view->pipeline().getRenderer()->GetActiveCamera()->GetPosition(position);
    const int before = casts();
    QTimer::singleShot(0, view.get(), &VTKBox::cancelWork);
    view->renderDepthOfField(false);
    EXPECT_EQ(casts() - before, 2) << "the unmoved pass, then the last one that draws";
    EXPECT_GE(view->pipeline().getMapper()->GetAccumulatedPasses(), 0);
    double after[3];
    view->pipeline().getRenderer()->GetActiveCamera()->GetPosition(after);
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_DOUBLE_EQ(after[axis], position[axis]);
    EXPECT_FALSE(view->isWorking());

    // The next render is whole again.
    const int again = casts();
    view->renderDepthOfField(false);
    EXPECT_EQ(casts() - again, samplePoints + 1);
}

// The estimate of a picture's time is the last render's when it showed the
// present view at its present size; a view that has grown since (or a
// volume cast only once, whose first cast built its gradients) is rendered
// again and timed, so the estimate is what a render then takes.
TEST_F(LongWork, FilmEstimatesComeFromATimedCastOfThePresentView)
{
    auto fresh = std::make_unique<VTKBox>(nullptr, "fresh");
    EXPECT_EQ(fresh->frameSecondsEstimate(), 0.0) << "no volume, nothing to time";

    view->render(); // the fixture's first render built the gradients
    const int before = casts();
    const double rendered = view->frameSecondsEstimate();
    EXPECT_GT(rendered, 0.0);
    EXPECT_EQ(casts(), before) << "a render of this view at this size is the measure";

    view->resize(240, 200);
    QCoreApplication::processEvents();
    ASSERT_EQ(view->GetRenderWindow()->GetSize()[0], 240);
    const int grown = casts();
    const double estimate = view->frameSecondsEstimate();
    EXPECT_EQ(casts(), grown + 1) << "the grown view is rendered and timed";
    EXPECT_GT(estimate, 0.0);
    EXPECT_EQ(view->frameSecondsEstimate(), estimate) << "and kept until the view changes";
}

TEST_F(LongWork, CancelWithoutWorkChangesNothing)
{
    view->cancelWork();
    const int before = casts();
    view->renderDepthOfField(true);
    EXPECT_EQ(casts() - before, samplePoints);
}

TEST_F(LongWork, TheMouseChangesNothingWhileWorkRuns)
{
    QSignalSpy poses(view.get(), &VTKBox::poseChanged);
    // A drag that arrives while the render runs.
    QTimer::singleShot(0, view.get(), [this] {
        for (auto [type, x] :
             {std::pair {QEvent::MouseButtonPress, 10}, std::pair {QEvent::MouseMove, 90},
              std::pair {QEvent::MouseButtonRelease, 90}}) {
            QMouseEvent event(type, QPointF(x, 50), Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(view.get(), &event);
        }
    });
    view->renderDepthOfField(false);
    EXPECT_EQ(poses.count(), 0);
    EXPECT_EQ(view->pose().rotation[1], 0.0);
}

} // namespace
