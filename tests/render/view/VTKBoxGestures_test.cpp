// The render view under the mouse and the keys: drags turn the volume about
// the view's axes, the wheel and +/- zoom, the arrow keys turn, previews are
// cheap and the full picture follows; a resize frames the volume anew.
// Pictures are compared with the same pose set by hand, and with the
// pipeline cast in memory as the command-line renderer casts it.
#include "render/pipeline/RenderPipeline.h"
#include "render/raycast/VolumeRayCastMapper.h"
#include "render/view/VTKBox.h"
#include "render/view/ViewGestures.h"
#include "tests/support/TestFixtures.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <vtkCamera.h>
#include <vtkColorTransferFunction.h>
#include <vtkImageData.h>
#include <vtkPiecewiseFunction.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

// Pose is declared as a metatype so signal spies can hand it back through value<Pose>(). SetUp
// registers it before any spy is made.
Q_DECLARE_METATYPE(Pose)

namespace {

// An L of two slabs, off centre and unlike from every side, so a wrong turn,
// zoom or framing changes the picture.
vtkSmartPointer<vtkImageData> lShape()
{
    // The z spacing of 1.5 makes the voxel grid non-cubic in space. A framing that ignored spacing
    // would therefore show.
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(48, 40, 32);
    image->SetSpacing(1.0, 1.0, 1.5);
    image->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
    auto* samples = static_cast<unsigned char*>(image->GetScalarPointer());
    for (int z = 0; z < 32; ++z)
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 48; ++x) {
                // The foot spans x 6–41, y 4–11, z 8–23. The leg spans x 6–15, y 4–35, z 8–15.
                // They overlap in one corner, forming the L. Other voxels are 60 where x + y + z
                // is a multiple of 7, for example (1, 2, 4), and 0 everywhere else.
                const bool foot = x >= 6 && x < 42 && y >= 4 && y < 12 && z >= 8 && z < 24;
                const bool leg = x >= 6 && x < 16 && y >= 4 && y < 36 && z >= 8 && z < 16;
                *samples++ = foot || leg ? 220 : (x + y + z) % 7 == 0 ? 60 : 0;
            }
    return image;
}

struct Functions {
    // Colour runs from blue at 0 to warm at 255. With linear interpolation, speckle at 60 gets
    // opacity 0.05 + 10 * 0.85 / 150 ≈ 0.107, and the L at 220 gets 0.9 + 20 * 0.1 / 55 ≈ 0.936.
    vtkSmartPointer<vtkColorTransferFunction> color =
        vtkSmartPointer<vtkColorTransferFunction>::New();
    vtkSmartPointer<vtkPiecewiseFunction> opacity = vtkSmartPointer<vtkPiecewiseFunction>::New();
    Functions()
    {
        color->AddRGBPoint(0, 0.2, 0.4, 1.0);
        color->AddRGBPoint(255, 1.0, 0.9, 0.6);
        opacity->AddPoint(0, 0);
        opacity->AddPoint(50, 0.05);
        opacity->AddPoint(200, 0.9);
        opacity->AddPoint(255, 1);
    }
};

// The mapper's last composited RGB, three bytes per pixel at its last image size. A null image
// gives an empty vector.
std::vector<unsigned char> lastPicture(VTKBox& view)
{
    int size[2] = {0, 0};
    view.pipeline().getMapper()->GetLastImageSize(size);
    const unsigned char* rgb = view.pipeline().getMapper()->GetLastCompositedImage();
    return rgb ? std::vector<unsigned char>(rgb, rgb + 3 * size[0] * size[1])
               : std::vector<unsigned char>();
}

// A size mismatch or an empty picture gives 256, above any real per-channel difference of at most
// 255. Such a picture therefore fails every bound.
int largestDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    if (a.size() != b.size() || a.empty())
        return 256;
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i)
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

std::array<int, 2> lastImageSize(VTKBox& view)
{
    int size[2] = {0, 0};
    view.pipeline().getMapper()->GetLastImageSize(size);
    return {size[0], size[1]};
}

void sendMouse(VTKBox& view, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    // The button that caused the event is always Left. The held-button state varies: Left while
    // pressed and moving, none on release.
    QMouseEvent event(type, at, view.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &event);
}

// A press, a move to the midpoint, a move to the end and a release. From (40, 60) to (100, 30) the
// midpoint is (70, 45).
void drag(VTKBox& view, QPoint from, QPoint to)
{
    sendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton);
    sendMouse(view, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    sendMouse(view, QEvent::MouseMove, to, Qt::LeftButton);
    sendMouse(view, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

void sendWheel(VTKBox& view, int delta)
{
    const QPointF at(view.width() / 2.0, view.height() / 2.0);
    // A vertical angle delta at the view's centre, 120 per notch.
    QWheelEvent wheel(at, view.mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&view, &wheel);
}

class VTKBoxGestures : public ::testing::Test {
protected:
    void SetUp() override
    {
        qRegisterMetaType<Pose>();
        view = makeView(160, 120);
        ASSERT_TRUE(view->setVolume(volume, functions.color, functions.opacity));
        // The first render gives each test a full picture to start from.
        view->render();
    }

    std::unique_ptr<VTKBox> makeView(int width, int height)
    {
        auto made = std::make_unique<VTKBox>(nullptr, "gestureView");
        made->resize(width, height);
        made->show();
        // EXPECT rather than ASSERT, since gtest's ASSERT needs a function returning void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(made.get()));
        return made;
    }

    // The picture of a second view given the same angles and zoom by hand,
    // as the panel's sliders give them.
    std::vector<unsigned char> pictureSetByHand(const Pose& pose)
    {
        // A second view of the same size, with the same volume and functions. Only the way the
        // pose is set differs.
        auto reference = makeView(view->width(), view->height());
        reference->setVolume(volume, functions.color, functions.opacity);
        // setView takes whole degrees, so the int casts truncate any fraction.
        reference->setView(int(pose.rotation[0]), int(pose.rotation[1]), int(pose.rotation[2]),
                           pose.zoom, pose.sampleStep, pose.parallel);
        reference->render();
        return lastPicture(*reference);
    }

    vtkSmartPointer<vtkImageData> volume = lShape();
    Functions functions;
    std::unique_ptr<VTKBox> view;
};

TEST_F(VTKBoxGestures, DragTurnsAboutTheViewAxesAndMatchesTheSameAnglesSetByHand)
{
    QSignalSpy poses(view.get(), &VTKBox::poseChanged);
    drag(*view, QPoint(40, 60), QPoint(100, 30));

    // The drag's deltas are (100 - 40, 30 - 60) = (60, -30). They are turned into angles about the
    // view axes and then added to the starting pose (0, 0, 0).
    const auto turn = velmora::gestures::dragTurn(60, -30, view->width(), view->height());
    const std::array<int, 3> expected =
        velmora::gestures::turnedAngles({0, 0, 0}, turn[0], turn[1]);
    const Pose pose = view->pose();
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_EQ(pose.rotation[axis], expected[axis]) << "axis " << axis;
    EXPECT_NE(pose.rotation[1], 0.0);
    // At least two announcements: the moves and the release each send the pose. The last one must
    // carry the final pose.
    ASSERT_GE(poses.count(), 2) << "every move and the release announce the pose";
    EXPECT_EQ(poses.last().at(0).value<Pose>(), pose);

    EXPECT_EQ(lastImageSize(*view), (std::array<int, 2> {160, 120})) << "full picture on release";
    // A bound of 0 means the dragged picture and the picture set by hand must be identical.
    EXPECT_LE(largestDifference(lastPicture(*view), pictureSetByHand(pose)), 0);
}

// A second drag starts from where the first left the volume, with the
// volume turned beyond 90 degrees about x, where VTK reads angles back mirrored.
TEST_F(VTKBoxGestures, DragsAddUpBeyondNinetyDegrees)
{
    // This drag and the next are expected as 150 and 45 degrees: 100 and 30 pixels at 1.5 degrees
    // per pixel.
    drag(*view, QPoint(80, 10), QPoint(80, 110)); // 150 degrees about x
    drag(*view, QPoint(20, 60), QPoint(50, 60));
    const Pose pose = view->pose();
    auto angles = velmora::gestures::turnedAngles({0, 0, 0}, 150, 0);
    // The second turn is added to the angles the first one left, not to zero.
    angles = velmora::gestures::turnedAngles(
        {double(angles[0]), double(angles[1]), double(angles[2])}, 0, 45);
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_EQ(pose.rotation[axis], angles[axis]) << "axis " << axis;
    EXPECT_LE(largestDifference(lastPicture(*view), pictureSetByHand(pose)), 0);
}

TEST_F(VTKBoxGestures, PreviewWhileTheMouseMovesIsCoarserAndSamplesAreRestored)
{
    const double sampleStep = view->pipeline().getMapper()->GetSampleDistance();
    const int previewStep = view->previewImageStep();
    sendMouse(*view, QEvent::MouseButtonPress, QPoint(40, 60), Qt::LeftButton);
    sendMouse(*view, QEvent::MouseMove, QPoint(70, 60), Qt::LeftButton);
    // The preview size is the view size divided by the preview step, rounded up. A step of 3 would
    // give (162 / 3, 122 / 3) = 54 x 40.
    EXPECT_EQ(lastImageSize(*view),
              (std::array<int, 2> {(160 + previewStep - 1) / previewStep,
                                   (120 + previewStep - 1) / previewStep}));
    EXPECT_GT(previewStep, 1);
    // The preview casts a smaller image rather than skipping pixels. The step along each ray is
    // also left unchanged (next line).
    EXPECT_EQ(view->pipeline().getMapper()->GetImageSampleDistance(), 1);
    EXPECT_DOUBLE_EQ(view->pipeline().getMapper()->GetSampleDistance(), sampleStep);
    sendMouse(*view, QEvent::MouseButtonRelease, QPoint(70, 60), Qt::NoButton);
    // Releasing the button brings back the full 160 x 120 picture.
    EXPECT_EQ(lastImageSize(*view), (std::array<int, 2> {160, 120}));
}

TEST_F(VTKBoxGestures, WheelZoomsAndTheFullPictureFollowsOnceItRests)
{
    QSignalSpy poses(view.get(), &VTKBox::poseChanged);
    QSignalSpy statuses(view.get(), &VTKBox::setRenderStatus);
    // One notch forward zooms from 1.0 to 1.1.
    sendWheel(*view, 120);
    EXPECT_DOUBLE_EQ(view->pose().zoom, 1.1);
    // Two notches back from 1.1 must equal zoomedBy(1.1, -2).
    sendWheel(*view, -240);
    EXPECT_DOUBLE_EQ(view->pose().zoom, velmora::gestures::zoomedBy(1.1, -2));
    // One pose announcement per wheel event.
    ASSERT_EQ(poses.count(), 2);
    EXPECT_DOUBLE_EQ(poses.last().at(0).value<Pose>().zoom, view->pose().zoom);
    EXPECT_EQ(statuses.count(), 0) << "previews only, while the wheel turns";
    // Wait up to 3000 ms for the full render's announcement and its clearing text.
    EXPECT_TRUE(velmora::test::waitUntil([&] { return statuses.count() >= 2; }, 3000))
        << "the full picture once the wheel rests";
    EXPECT_EQ(statuses.first().at(0).toString(), QStringLiteral("Rendering Image"));
    EXPECT_LE(largestDifference(lastPicture(*view), pictureSetByHand(view->pose())), 0);
}

TEST_F(VTKBoxGestures, KeysTurnAndZoomWhileTheViewHasFocus)
{
    // Each key gets a fresh view, so turns and zooms do not add up. Right and Left turn 5 degrees
    // about y, Down and Up 5 degrees about x, and Plus and Minus zoom to 1.1 and 0.91.
    struct Case {
        Qt::Key key;
        std::array<double, 3> rotation;
        double zoom;
    };
    const Case cases[] = {
        {Qt::Key_Right, {0, 5, 0}, 1.0}, {Qt::Key_Left, {0, -5, 0}, 1.0},
        {Qt::Key_Down, {5, 0, 0}, 1.0},  {Qt::Key_Up, {-5, 0, 0}, 1.0},
        {Qt::Key_Plus, {0, 0, 0}, 1.1},  {Qt::Key_Minus, {0, 0, 0}, 0.91},
    };
    for (const Case& c : cases) {
        auto fresh = makeView(160, 120);
        fresh->setVolume(volume, functions.color, functions.opacity);
        QTest::keyClick(fresh.get(), c.key);
        const Pose pose = fresh->pose();
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(pose.rotation[axis], c.rotation[axis]) << "key " << c.key << " axis " << axis;
        EXPECT_DOUBLE_EQ(pose.zoom, c.zoom) << "key " << c.key;
    }
}

TEST_F(VTKBoxGestures, GesturesChangeNothingWithoutAVolume)
{
    // A view that never received a volume. Drags, the wheel and keys must leave its pose at the
    // default and announce nothing.
    auto empty = makeView(160, 120);
    QSignalSpy poses(empty.get(), &VTKBox::poseChanged);
    drag(*empty, QPoint(10, 10), QPoint(100, 100));
    sendWheel(*empty, 120);
    QTest::keyClick(empty.get(), Qt::Key_Right);
    EXPECT_EQ(poses.count(), 0);
    EXPECT_EQ(empty->pose(), Pose());
}

// The picture after a resize is the one the command-line renderer casts at
// the new size, with the user's turn and zoom kept.
TEST_F(VTKBoxGestures, ResizeFramesTheVolumeAnewForTheNewSize)
{
    auto tall = makeView(100, 180);
    tall->setVolume(volume, functions.color, functions.opacity);
    // Turned and zoomed in the tall shape first, so the resize must keep the pose while framing
    // anew for 240 x 150.
    tall->setView(20, -30, 0, 1.3, 1.0f, false);
    tall->render();
    tall->resize(240, 150);
    // Lets the resize event reach the view before the next render.
    velmora::test::processEvents();
    tall->render();

    // The same volume and pose cast in memory at the new size, as the command-line renderer casts
    // it.
    RenderPipeline inMemory;
    inMemory.setImageSize(240, 150);
    inMemory.setFrameDrawer([&inMemory] { inMemory.castInMemory(); });
    ASSERT_TRUE(inMemory.setVolume(volume, functions.color, functions.opacity));
    Pose pose;
    pose.rotation[0] = 20.0;
    pose.rotation[1] = -30.0;
    pose.zoom = 1.3;
    inMemory.setPose(pose);
    inMemory.renderFrame();
    const unsigned char* rgb = inMemory.getMapper()->GetLastCompositedImage();
    ASSERT_NE(rgb, nullptr);
    // A difference of at most one level between the window and the in-memory cast.
    EXPECT_LE(
        largestDifference(lastPicture(*tall), std::vector<unsigned char>(rgb, rgb + 3 * 240 * 150)),
        1);
}

TEST_F(VTKBoxGestures, ResizeKeepsACameraMovedToAFocalPoint)
{
    view->setFocalPoint(10.0, 12.0, 20.0);
    double before[3];
    // The camera position after setFocalPoint must survive the resize unchanged.
    view->pipeline().getRenderer()->GetActiveCamera()->GetPosition(before);
    view->resize(220, 120);
    velmora::test::processEvents();
    double after[3];
    view->pipeline().getRenderer()->GetActiveCamera()->GetPosition(after);
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_DOUBLE_EQ(after[axis], before[axis]) << "axis " << axis;
}

} // namespace
