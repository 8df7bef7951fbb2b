#include "render/pipeline/DepthOfFieldRenderer.h"

#include "render/raycast/VolumeRayCastMapper.h"

#include <vtkCamera.h>
#include <vtkMatrix4x4.h>

#include <cmath>

namespace {

constexpr double TwoPi = 6.2831853;
constexpr double DegreesPerRadian = 57.29577957855229;

// Where a camera stands and looks, to put it back exactly after the passes.
struct CameraPose {
    double position[3];
    double focalPoint[3];
    double viewUp[3];

    explicit CameraPose(vtkCamera* camera)
    {
        camera->GetPosition(position);
        camera->GetFocalPoint(focalPoint);
        camera->GetViewUp(viewUp);
    }

    void restore(vtkCamera* camera) const
    {
        camera->SetPosition(position);
        camera->SetFocalPoint(focalPoint);
        camera->SetViewUp(viewUp);
    }
};

} // namespace

DepthOfFieldRenderer::DepthOfFieldRenderer(vtkCamera* camera, VolumeRayCastMapper* mapper,
                                           RenderPass renderPass)
    : camera_(camera), mapper_(mapper), renderPass_(std::move(renderPass))
{ }

double DepthOfFieldRenderer::ringAngle(double lensThickness, double distance)
{
    if (!(distance > 0.0)) {
        return 0.0; // camera at the focal point: no direction to turn about
    }
    // The tangent rather than its inverse; both agree for the small ratios of
    // practice, and images made so far rely on this one.
    const double angle = DegreesPerRadian * std::tan(0.5 * lensThickness / distance);
    return std::isfinite(angle) ? angle : 0.0;
}

int DepthOfFieldRenderer::passCount(int samplePoints, bool ring)
{
    if (samplePoints <= 0) {
        return 1;
    }
    return ring ? samplePoints + 1 : samplePoints;
}

double DepthOfFieldRenderer::focalDistance() const
{
    // The position passes through single precision, as it always has.
    double position[3];
    double focalPoint[3];
    camera_->GetPosition(position);
    camera_->GetFocalPoint(focalPoint);
    double sum = 0.0;
    for (int axis = 0; axis < 3; ++axis) {
        const double delta = static_cast<float>(position[axis]) - focalPoint[axis];
        sum += delta * delta;
    }
    return std::sqrt(sum);
}

void DepthOfFieldRenderer::renderPlain()
{
    if (mapper_) {
        mapper_->SetAccumulate(false);
    }
    renderPass_();
}

void DepthOfFieldRenderer::beginAccumulation()
{
    mapper_->SetAccumulate(true);
    mapper_->ResetAccumulation();
}

void DepthOfFieldRenderer::endAccumulation()
{
    // The window keeps showing the average; later renders are plain again.
    mapper_->SetAccumulate(false);
}

void DepthOfFieldRenderer::turn(double azimuth, double elevation, bool reverse)
{
    // A turn by 0 is skipped: VTK's turn about the focal point moves the
    // position by rounding even then, and a view that should equal the
    // plain one must not differ in the last bit (rays entering the volume a
    // step earlier or later change translucent pixels visibly).
    const auto turnAzimuth = [&] {
        if (azimuth != 0.0) {
            camera_->Azimuth(azimuth);
        }
    };
    const auto turnElevation = [&] {
        if (elevation != 0.0) {
            camera_->Elevation(elevation);
        }
    };
    if (reverse) {
        turnElevation();
        turnAzimuth();
    } else {
        turnAzimuth();
        turnElevation();
    }
}

void DepthOfFieldRenderer::renderRing(double lensThickness, int samplePoints)
{
    if (samplePoints <= 0 || !mapper_) {
        renderPlain();
        return;
    }
    const double step = TwoPi / samplePoints;
    const double alpha = ringAngle(lensThickness, focalDistance());
    const CameraPose start(camera_);

    beginAccumulation();
    renderPass_(); // the unmoved view is the first pass
    for (int i = 0; i < samplePoints; ++i) {
        const double phi = i * step;
        const double azimuth = std::cos(phi) * alpha;
        const double elevation = std::sin(phi) * alpha;
        turn(azimuth, elevation);
        progress_.showStatus(QStringLiteral("Render Velmora %1/%2").arg(i + 1).arg(samplePoints));
        progress_.showSteps(i + 1, samplePoints);
        renderPass_();
        turn(-azimuth, -elevation, true);
    }
    // Each turn was undone, but rounding may have left the camera a few
    // ulps away; put it back exactly.
    start.restore(camera_);
    endAccumulation();
}

void DepthOfFieldRenderer::renderRandom(double lensThickness, int samplePoints)
{
    if (samplePoints <= 0 || !mapper_) {
        renderPlain();
        return;
    }
    const CameraPose start(camera_);
    // Rows 0 and 1 of the view transform are the camera's right and up axes
    // in world coordinates: an orthonormal pair perpendicular to the view.
    vtkMatrix4x4* view = camera_->GetViewTransformMatrix();
    double right[3];
    double up[3];
    for (int axis = 0; axis < 3; ++axis) {
        right[axis] = view->GetElement(0, axis);
        up[axis] = view->GetElement(1, axis);
    }

    // A lens that is no number would throw the camera into nowhere.
    if (!std::isfinite(lensThickness)) {
        lensThickness = 0.0;
    }
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    beginAccumulation();
    for (int i = 0; i < samplePoints; ++i) {
        const double distance = unit(random_) * lensThickness;
        const double angle = unit(random_) * TwoPi;
        const double offsetRight = distance * std::cos(angle);
        const double offsetUp = distance * std::sin(angle);
        const double* p = start.position;
        camera_->SetPosition(p[0] + offsetRight * right[0] + offsetUp * up[0],
                             p[1] + offsetRight * right[1] + offsetUp * up[1],
                             p[2] + offsetRight * right[2] + offsetUp * up[2]);
        camera_->SetFocalPoint(start.focalPoint);
        camera_->SetViewUp(start.viewUp);
        renderPass_();
    }
    start.restore(camera_);
    endAccumulation();
}
