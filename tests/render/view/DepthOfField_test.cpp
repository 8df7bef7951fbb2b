/*
 * Checks the depth-of-field renders, which average several views taken from camera positions
 * spread around a lens. PassLog hands DepthOfFieldRenderer a callback that records, at each pass,
 * the camera's position and focal point and whether the mapper is accumulating. That lets the ring
 * path (one unmoved view, then turned views) and the random path (offsets across the view) be
 * checked without drawing. PlateScene renders striped plates in a real VTK window and scores blur
 * on the near, focal and far plates. The last group drives VTKBox through PlateBox and checks its
 * signals, cast and frame counts, and that the camera is restored.
 */
#include "render/pipeline/DepthOfFieldRenderer.h"
#include "render/raycast/VolumeRayCastCompositeFunction.h"
#include "render/raycast/VolumeRayCastMapper.h"
#include "render/view/VTKBox.h"
#include "render/window/vtkQtOpenGLRenderWindow.h"
#include "tests/render/StripedPlates.h"

#include <vtkCamera.h>
#include <vtkColorTransferFunction.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPiecewiseFunction.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

using namespace velmora::test;

namespace {

using Vec3 = std::array<double, 3>;

Vec3 positionOf(vtkCamera* camera)
{
    Vec3 p;
    camera->GetPosition(p.data());
    return p;
}

double distance(const Vec3& a, const Vec3& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1])
                     + (a[2] - b[2]) * (a[2] - b[2]));
}

// The position and view up must match to 1e-9 and the focal point to 1e-12.
void expectCameraUnchanged(vtkCamera* camera, const Vec3& position, const Vec3& focalPoint,
                           const Vec3& viewUp)
{
    Vec3 p, f, u;
    camera->GetPosition(p.data());
    camera->GetFocalPoint(f.data());
    camera->GetViewUp(u.data());
    EXPECT_LT(distance(p, position), 1e-9);
    EXPECT_LT(distance(f, focalPoint), 1e-12);
    EXPECT_LT(distance(u, viewUp), 1e-9);
}

// Records the camera and the mapper's accumulation state at every pass
// instead of rendering.
struct PassLog {
    // The four vectors are parallel, with one entry per pass, filled by the callback in
    // renderer().
    vtkNew<vtkCamera> camera;
    vtkNew<VolumeRayCastMapper> mapper;
    std::vector<Vec3> positions;
    std::vector<Vec3> focalPoints;
    std::vector<bool> accumulating;
    std::vector<QString> statuses;

    PassLog()
    {
        // The camera is 100 units from the focal point along z, the distance the ring tests use
        // with ringAngle and with the 1e-9 distance check.
        camera->SetPosition(3.0, -2.0, 120.0);
        camera->SetFocalPoint(3.0, -2.0, 20.0);
        camera->SetViewUp(0.0, 1.0, 0.0);
    }

    DepthOfFieldRenderer renderer()
    {
        // The callback captures this, so the PassLog must outlive the DepthOfFieldRenderer it
        // returns.
        DepthOfFieldRenderer dof(camera, mapper, [this] {
            positions.push_back(positionOf(camera));
            Vec3 f;
            camera->GetFocalPoint(f.data());
            focalPoints.push_back(f);
            accumulating.push_back(mapper->GetAccumulate());
        });
        RenderProgress progress;
        progress.status = [this](const QString& text) { statuses.push_back(text); };
        dof.setProgress(progress);
        return dof;
    }
};

// --- Camera paths -----------------------------------------------------------

TEST(DepthOfFieldRing, RendersTheUnmovedViewFirstThenTurnsAzimuthThenElevation)
{
    PassLog log;
    const Vec3 start = positionOf(log.camera);
    const double alpha = DepthOfFieldRenderer::ringAngle(8.0, 100.0);
    // Five sample points give six passes: the unmoved view first, then one turned view per point.
    log.renderer().renderRing(8.0, 5);

    ASSERT_EQ(log.positions.size(), 6u);
    EXPECT_LT(distance(log.positions[0], start), 1e-12);
    vtkNew<vtkCamera> reference;
    reference->DeepCopy(log.camera);
    for (int i = 0; i < 5; ++i) {
        // The five points are spread evenly around a full circle; each is turned by cos φ·α in
        // azimuth and sin φ·α in elevation.
        const double phi = i * 6.2831853 / 5;
        reference->Azimuth(std::cos(phi) * alpha);
        reference->Elevation(std::sin(phi) * alpha);
        EXPECT_LT(distance(log.positions[i + 1], positionOf(reference)), 1e-9) << "pass " << i + 1;
        // Every turned view keeps its distance to the focal point.
        EXPECT_NEAR(distance(log.positions[i + 1], {3.0, -2.0, 20.0}), 100.0, 1e-9);
        // Undoing the two turns in reverse order puts the reference back at the start, so every
        // sample is turned from the unmoved view and not from the one before it.
        reference->Elevation(-std::sin(phi) * alpha);
        reference->Azimuth(-std::cos(phi) * alpha);
    }
    // Every pass accumulates, the unmoved first pass included.
    for (bool on : log.accumulating) {
        EXPECT_TRUE(on);
    }
    EXPECT_FALSE(log.mapper->GetAccumulate()); // later renders are plain again
    expectCameraUnchanged(log.camera, start, {3.0, -2.0, 20.0}, {0.0, 1.0, 0.0});
}

TEST(DepthOfFieldRing, ReportsEachTurnedPass)
{
    PassLog log;
    log.renderer().renderRing(2.0, 4);
    // Only the turned passes are announced, numbered 1 to N of N; the unmoved first pass has no
    // status.
    const std::vector<QString> expected = {"Render Velmora 1/4", "Render Velmora 2/4",
                                           "Render Velmora 3/4", "Render Velmora 4/4"};
    EXPECT_EQ(log.statuses, expected);
}

TEST(DepthOfFieldRing, RingAngleFollowsLensAndDistance)
{
    struct Case {
        double lens, distance, degrees;
    };
    // The expected angle is the tangent of lens / (2·distance), taken as radians and turned into
    // degrees. For a lens of 2 at 100 that is tan(0.01) ≈ 0.0100003, times 57.2958 ≈ 0.573°. A
    // negative lens keeps its sign, and a distance of 0 or below gives 0.
    const Case cases[] = {
        {0.0, 100.0, 0.0},
        {2.0, 100.0, 57.29577957855229 * std::tan(0.01)},
        {-2.0, 100.0, -57.29577957855229 * std::tan(0.01)},
        {10.0, 0.0, 0.0}, // camera on the focal point: nothing to turn about
        {10.0, -1.0, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(DepthOfFieldRenderer::ringAngle(c.lens, c.distance), c.degrees)
            << c.lens << " at " << c.distance;
    }
}

TEST(DepthOfFieldRandom, MovesThePositionAcrossTheViewBelowTheLensAndKeepsTheFocalPoint)
{
    PassLog log;
    const Vec3 start = positionOf(log.camera);
    const double lens = 6.0;
    // The random path has no separate unmoved pass: 24 sample points give exactly 24 passes.
    log.renderer().renderRandom(lens, 24);

    ASSERT_EQ(log.positions.size(), 24u);
    double smallest = lens;
    double largest = 0.0;
    for (size_t i = 0; i < log.positions.size(); ++i) {
        const Vec3& p = log.positions[i];
        // The offsets lie across the view, perpendicular to the viewing direction z, so the depth
        // never changes.
        EXPECT_NEAR(p[2], start[2], 1e-9) << "pass " << i; // the view looks along z
        const double offset = distance(p, start);
        EXPECT_LT(offset, lens);
        smallest = std::min(smallest, offset);
        largest = std::max(largest, offset);
        EXPECT_LT(distance(log.focalPoints[i], {3.0, -2.0, 20.0}), 1e-12);
        EXPECT_TRUE(log.accumulating[i]);
    }
    // Several different offsets, at least one beyond half the lens, show that the positions are
    // spread over the lens and are not one fixed offset.
    EXPECT_LT(smallest, largest); // really spread, not one fixed offset
    EXPECT_GT(largest, lens / 2);
    // Random passes report no status.
    EXPECT_TRUE(log.statuses.empty());
    EXPECT_FALSE(log.mapper->GetAccumulate());
    expectCameraUnchanged(log.camera, start, {3.0, -2.0, 20.0}, {0.0, 1.0, 0.0});
}

TEST(DepthOfField, ALensThatIsNoNumberLeavesTheViewsUnmoved)
{
    // Both NaN and infinity are tried in both modes, and every recorded pass must stay at the
    // start.
    for (double lens : {std::nan(""), HUGE_VAL}) {
        for (bool random : {false, true}) {
            PassLog log;
            const Vec3 start = positionOf(log.camera);
            DepthOfFieldRenderer dof = log.renderer();
            random ? dof.renderRandom(lens, 3) : dof.renderRing(lens, 3);
            for (const Vec3& p : log.positions) {
                EXPECT_LT(distance(p, start), 1e-9) << lens << (random ? " random" : " ring");
            }
        }
    }
}

TEST(DepthOfFieldRandom, SameSeedGivesTheSamePositions)
{
    PassLog first;
    PassLog second;
    // Each renderer writes into its own log, so the two position lists can be compared.
    DepthOfFieldRenderer a = first.renderer();
    DepthOfFieldRenderer b = second.renderer();
    a.setSeed(7);
    b.setSeed(7);
    a.renderRandom(3.0, 6);
    b.renderRandom(3.0, 6);
    ASSERT_EQ(first.positions.size(), second.positions.size());
    for (size_t i = 0; i < first.positions.size(); ++i) {
        EXPECT_LT(distance(first.positions[i], second.positions[i]), 1e-12);
    }
}

TEST(DepthOfField, NoSamplePointsRenderOnePlainPass)
{
    // Zero and negative counts each give exactly one pass, which does not accumulate and reports
    // no status.
    for (int samples : {0, -3}) {
        for (bool random : {false, true}) {
            SCOPED_TRACE(testing::Message() << samples << (random ? " random" : " ring"));
            PassLog log;
            const Vec3 start = positionOf(log.camera);
            DepthOfFieldRenderer dof = log.renderer();
            random ? dof.renderRandom(5.0, samples) : dof.renderRing(5.0, samples);
            ASSERT_EQ(log.positions.size(), 1u);
            EXPECT_FALSE(log.accumulating[0]);
            EXPECT_LT(distance(log.positions[0], start), 1e-12);
            EXPECT_TRUE(log.statuses.empty());
        }
    }
}

// --- Rendered images --------------------------------------------------------

// A plain VTK window showing the plates through our mapper and kernel, the
// camera looking along -z at the middle plate.
class PlateScene {
public:
    PlateScene()
    {
        // The transfer functions and the plates come from StripedPlates.h.
        plateTransferFunctions(colour_, opacity_);
        property_->SetColor(colour_);
        property_->SetScalarOpacity(opacity_);
        property_->SetInterpolationTypeToLinear();
        property_->ShadeOff();
        data_ = stripedPlates();
        mapper_->SetInputData(data_);
        mapper_->SetVolumeRayCastFunction(kernel_);
        mapper_->SetSampleDistance(0.25);
        volume_->SetMapper(mapper_);
        volume_->SetProperty(property_);
        renderer_->AddVolume(volume_);
        renderer_->SetBackground(0.0, 0.0, 0.0);
        window_->AddRenderer(renderer_);
        // The 200-pixel width must match the width passed to sharpness in measure.
        window_->SetSize(200, 200);
        lookAtFocalPlate(renderer_->GetActiveCamera());
    }

    vtkCamera* camera() { return renderer_->GetActiveCamera(); }
    VolumeRayCastMapper* mapper() { return mapper_; }
    vtkRenderWindow* window() { return window_; }

    DepthOfFieldRenderer depthOfField()
    {
        // A render of the window is a new cast: the mapper never reuses an image.
        return DepthOfFieldRenderer(camera(), mapper_, [this] { window_->Render(); });
    }

    // grabWindow gives three values per pixel, the layout sharpness indexes with ·3.
    std::vector<double> grab() { return grabWindow(window_); }

    std::vector<double> plainImage()
    {
        window_->Render();
        return grab();
    }

    // Projects a world point to pixel coordinates of the window.
    std::array<int, 2> pixelOf(double x, double y, double z)
    {
        // Converts the world point to display coordinates and truncates them to whole pixels.
        renderer_->SetWorldPoint(x, y, z, 1.0);
        renderer_->WorldToDisplay();
        const double* d = renderer_->GetDisplayPoint();
        return {static_cast<int>(d[0]), static_cast<int>(d[1])};
    }

private:
    vtkNew<vtkColorTransferFunction> colour_;
    vtkNew<vtkPiecewiseFunction> opacity_;
    vtkNew<vtkVolumeProperty> property_;
    vtkSmartPointer<vtkImageData> data_;
    vtkNew<VolumeRayCastMapper> mapper_;
    vtkNew<VolumeRayCastCompositeFunction> kernel_;
    vtkNew<vtkVolume> volume_;
    vtkNew<vtkRenderer> renderer_;
    vtkNew<vtkRenderWindow> window_;
};

// Sum of squared horizontal brightness steps (red channel) over the window
// rows through a plate's middle, between two columns: high for crisp stripes.
// Squared, because averaging views shifted by less than a stripe spreads each
// step over several pixels without shrinking the plain sum of the steps.
double sharpness(const std::vector<double>& image, int width, int row0, int row1, int col0,
                 int col1)
{
    // image[i + 3] is the next pixel's red value, so the last step taken reads column col1. For
    // example, one step of 100 adds 10000, while the same step spread as two steps of 50 adds only
    // 5000.
    double sum = 0.0;
    for (int row = row0; row <= row1; ++row) {
        for (int col = col0; col < col1; ++col) {
            const size_t i = (static_cast<size_t>(row) * width + col) * 3;
            const double step = image[i + 3] - image[i];
            sum += step * step;
        }
    }
    return sum;
}

struct PlateSharpness {
    double nearPlate, focalPlate, farPlate;
};

PlateSharpness measure(PlateScene& scene, const std::vector<double>& image)
{
    // Each span runs from one unit inside a plate's left and right edges, and from y 24 to 40
    // across its middle, all projected at that plate's depth.
    auto span = [&](double x0, double x1, double z) {
        const auto left = scene.pixelOf(x0 + 1, 32.0, z);
        const auto right = scene.pixelOf(x1 - 1, 32.0, z);
        const auto low = scene.pixelOf(32.0, 24.0, z);
        const auto high = scene.pixelOf(32.0, 40.0, z);
        return sharpness(image, 200, low[1], high[1], left[0], right[0]);
    };
    // The near, focal and far plates lie at x 4–20, 24–40 and 44–60, each at its own z.
    return {span(4, 20, NearPlateZ), span(24, 40, FocalPlateZ), span(44, 60, FarPlateZ)};
}

TEST(DepthOfFieldImage, ZeroLensThicknessEqualsAPlainRender)
{
    PlateScene scene;
    const std::vector<double> plain = scene.plainImage();
    for (bool random : {false, true}) {
        SCOPED_TRACE(random ? "random" : "ring");
        DepthOfFieldRenderer dof = scene.depthOfField();
        // With a zero lens every pass is the same view, so the average must equal the plain image.
        random ? dof.renderRandom(0.0, 6) : dof.renderRing(0.0, 6);
        EXPECT_TRUE(sameRendering(scene.grab(), plain));
    }
}

TEST(DepthOfFieldImage, FocalPlaneStaysSharpWhileNearAndFarPlatesBlur)
{
    PlateScene scene;
    const PlateSharpness plain = measure(scene, scene.plainImage());
    // Each plate must show stripes when rendered plainly, so that the ratios below have something
    // to compare.
    ASSERT_GT(plain.nearPlate, 0.0);
    ASSERT_GT(plain.focalPlate, 0.0);
    ASSERT_GT(plain.farPlate, 0.0);
    for (bool random : {false, true}) {
        SCOPED_TRACE(random ? "random" : "ring");
        const Vec3 start = positionOf(scene.camera());
        DepthOfFieldRenderer dof = scene.depthOfField();
        random ? dof.renderRandom(40.0, 16) : dof.renderRing(40.0, 16);
        const PlateSharpness blurred = measure(scene, scene.grab());
        // The focal plate must keep more than 80% of its sharpness, while the near and far plates
        // must fall below half.
        EXPECT_GT(blurred.focalPlate, 0.8 * plain.focalPlate);
        EXPECT_LT(blurred.nearPlate, 0.5 * plain.nearPlate);
        EXPECT_LT(blurred.farPlate, 0.5 * plain.farPlate);
        // The camera is checked after each mode, so the second mode starts from the same view.
        expectCameraUnchanged(scene.camera(), start, {32.0, 32.0, FocalPlateZ}, {0.0, 1.0, 0.0});
    }
}

TEST(DepthOfFieldImage, WindowShowsTheAverageOfTheRingViews)
{
    PlateScene scene;
    const double lens = 30.0;
    const int samples = 3;
    const double alpha = DepthOfFieldRenderer::ringAngle(lens, PlateCameraDistance);

    // The average of the four views, each rendered plainly.
    std::vector<double> expected = scene.plainImage();
    for (int i = 0; i < samples; ++i) {
        // These are the same angles as the ring, and each turn is undone before the next view.
        const double phi = i * 6.2831853 / samples;
        scene.camera()->Azimuth(std::cos(phi) * alpha);
        scene.camera()->Elevation(std::sin(phi) * alpha);
        const std::vector<double> view = scene.plainImage();
        scene.camera()->Elevation(-std::sin(phi) * alpha);
        scene.camera()->Azimuth(-std::cos(phi) * alpha);
        for (size_t p = 0; p < expected.size(); ++p) {
            expected[p] += view[p];
        }
    }
    for (double& value : expected) {
        // Three samples make four views, the plain one included, so the sum is divided by 4.
        value /= samples + 1;
    }

    scene.depthOfField().renderRing(lens, samples);
    // After the ring no passes remain accumulated.
    EXPECT_EQ(scene.mapper()->GetAccumulatedPasses(), 0); // accumulation ended
    const std::vector<double> shown = scene.grab();
    // The reference averages 8-bit views, the mapper the float casts.
    EXPECT_TRUE(sameRendering(shown, expected));
    // A difference above 20 from the plain image shows that the views were really averaged.
    EXPECT_GT(largestDifference(shown, scene.plainImage()), 20.0); // not a plain view
}

} // namespace

// --- The render view --------------------------------------------------------

namespace {

TEST(VTKBoxDepthOfField, TheProgressBarFollowsTheRingPassesAndEnds)
{
    PlateBox scene;
    scene.box.setLenseThickness(10.0);
    scene.box.setSamplePoints(3);
    QSignalSpy progress(&scene.box, &VTKBox::setRenderProgress);
    scene.box.renderDepthOfField(false);
    QStringList steps;
    for (const QList<QVariant>& arguments : progress)
        steps << QStringLiteral("%1/%2").arg(arguments.at(0).toInt()).arg(arguments.at(1).toInt());
    // Only the turned passes count, 1/3 to 3/3; the final 0/0 ends the progress bar.
    EXPECT_EQ(steps, QStringList({"1/3", "2/3", "3/3", "0/0"}));
}

TEST(VTKBoxDepthOfField, AnnouncesTheRenderAndEachRingPass)
{
    PlateBox scene;
    scene.box.setLenseThickness(10.0);
    scene.box.setSamplePoints(4);
    QSignalSpy ring(&scene.box, &VTKBox::setRenderStatus);
    scene.box.renderDepthOfField(false);
    // The ring announces the render, then each turned pass, and clears the status with "". The
    // random mode only announces and clears, and the frame render announces nothing.
    EXPECT_EQ(statusTexts(ring),
              QStringList({"Rendering Velmora", "Render Velmora 1/4", "Render Velmora 2/4",
                           "Render Velmora 3/4", "Render Velmora 4/4", ""}));
    QSignalSpy random(&scene.box, &VTKBox::setRenderStatus);
    scene.box.renderDepthOfField(true);
    EXPECT_EQ(statusTexts(random), QStringList({"Rendering Velmora", ""}));
    QSignalSpy frame(&scene.box, &VTKBox::setRenderStatus);
    scene.box.renderDepthOfFieldFrame(10.0, 4);
    EXPECT_TRUE(frame.isEmpty());
}

TEST(VTKBoxDepthOfField, CastsOnePassPerViewDrawsOneFrameAndLeavesTheCameraWhereItWas)
{
    const Vec3 start = {32.0, 32.0, FocalPlateZ + PlateCameraDistance};
    struct Case {
        int samplePoints; // 0: the view's start value
        bool random;
        int casts;
    };
    // With the view's start value of 2 sample points, the ring casts 2 + 1 = 3 and the random path
    // 2; with 5 points they cast 6 and 5.
    const Case cases[] = {{0, false, 3}, {0, true, 2}, {5, false, 6}, {5, true, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.samplePoints << (c.random ? " random" : " ring"));
        PlateBox fresh;
        fresh.box.setLenseThickness(20.0);
        if (c.samplePoints > 0) {
            fresh.box.setSamplePoints(c.samplePoints);
        }
        const int before = fresh.box.pipeline().getMapper()->GetNumberOfCasts();
        const unsigned long framesBefore = fresh.box.GetRenderWindow()->GetFrameCount();
        fresh.box.renderDepthOfField(c.random);
        EXPECT_EQ(fresh.box.pipeline().getMapper()->GetNumberOfCasts() - before, c.casts);
        // The passes are cast in memory; the window draws the average once.
        EXPECT_EQ(fresh.box.GetRenderWindow()->GetFrameCount() - framesBefore, 1u);
        expectCameraUnchanged(fresh.camera(), start, {32.0, 32.0, FocalPlateZ}, {0.0, 1.0, 0.0});
    }
}

TEST(VTKBoxDepthOfField, FrameRenderUsesItsOwnLensAndSamplePoints)
{
    PlateBox scene;
    const std::vector<double> plain = [&] {
        scene.box.render();
        return scene.grab();
    }();
    // The view's own lens thickness is 0, so only the frame's value can blur.
    const int before = scene.box.pipeline().getMapper()->GetNumberOfCasts();
    scene.box.renderDepthOfFieldFrame(40.0, 3);
    // Three sample points cast four passes, the ring count: one unmoved view and three turned
    // views.
    EXPECT_EQ(scene.box.pipeline().getMapper()->GetNumberOfCasts() - before, 4);
    EXPECT_GT(largestDifference(scene.grab(), plain), 20.0);
    // The frame's lens does not change the view's own lens thickness, which is kept as the
    // camera's focal disk.
    EXPECT_DOUBLE_EQ(scene.camera()->GetFocalDisk(), 0.0);
}

TEST(VTKBoxDepthOfField, LensThicknessStartsDefinedAndSurvivesANewVolume)
{
    PlateBox scene;
    // The view starts with a lens thickness of 0 and 2 sample points.
    EXPECT_DOUBLE_EQ(scene.camera()->GetFocalDisk(), 0.0);
    EXPECT_EQ(scene.box.getSamplePoints(), 2);
    scene.box.setLenseThickness(3.5);
    scene.box.setSamplePoints(7);
    EXPECT_DOUBLE_EQ(scene.camera()->GetFocalDisk(), 3.5);
    // Loading a new volume keeps both the lens thickness and the sample points.
    scene.box.setVolume(stripedPlates(), scene.colour, scene.opacity);
    EXPECT_DOUBLE_EQ(scene.camera()->GetFocalDisk(), 3.5);
    EXPECT_EQ(scene.box.getSamplePoints(), 7);
    // With a lens of 0 the depth-of-field image is the plain one.
    scene.box.setLenseThickness(0.0);
    lookAtFocalPlate(scene.camera());
    scene.box.render();
    const std::vector<double> plain = scene.grab();
    scene.box.renderDepthOfField(false);
    EXPECT_TRUE(sameRendering(scene.grab(), plain));
}

TEST(VTKBoxDepthOfField, KeepsTheMagicLampFixedInTheViewLikeAPlainRender)
{
    PlateBox scene;
    const float direction[3] = {0.0f, 0.6f, 0.8f};
    scene.box.setMagicLampSettings(direction, 15.0f, 0.0f, false);
    scene.box.setMagicLamp(true);
    scene.box.setView(30, 0, 0, 1.0, 1.0f, false);
    // One sample point keeps the ring to two casts.
    scene.box.setSamplePoints(1);
    scene.box.renderDepthOfField(false);
    const double orientation[3] = {30.0, 0.0, 0.0};
    float expected[3];
    // The lamp is expected at its view direction turned into the volume's frame for the 30°
    // orientation.
    VTKBox::lampDirectionInVolumeFrame(orientation, direction, expected);
    const float* lamp = scene.box.pipeline().getFunction()->GetLampDirection();
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(lamp[axis], expected[axis], 1e-5) << axis;
    }
    // The y part moves by more than 0.1, so the check above cannot pass with an unturned
    // direction.
    EXPECT_GT(std::abs(lamp[1] - direction[1]), 0.1); // really turned
}

} // namespace
