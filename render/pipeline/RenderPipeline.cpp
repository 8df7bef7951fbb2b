#include "render/pipeline/RenderPipeline.h"

#include "core/Units.h"
#include "render/pipeline/CameraPlacement.h"
#include "render/pipeline/DepthOfFieldRenderer.h"
#include "render/raycast/VolumeRayCastCompositeFunction.h"
#include "render/raycast/VolumeRayCastMapper.h"
#include "scene/model/Scene.h"
#include "transfer/model/CurveRules.h"
#include "transfer/model/FocusContextSettings.h"
#include "transfer/model/TransferFunctionConversion.h"

#include <QColor>
#include <QString>

#include <vtkCamera.h>
#include <vtkColorTransferFunction.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPiecewiseFunction.h>
#include <vtkPlane.h>
#include <vtkPlaneCollection.h>
#include <vtkRenderer.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>

namespace {

// Whether the pipeline can take this volume; false with the reason when
// not. The gradients are tried in memory now, so a volume too large is
// refused while the current one is still there to keep.
bool volumeAcceptable(vtkImageData* data, QString* reason)
{
    if (!data) {
        *reason = QStringLiteral("no image data; the current volume stays.");
        return false;
    }
    const int* dims = data->GetDimensions();
    if (dims[0] < 2 || dims[1] < 2 || dims[2] < 2) {
        *reason = QStringLiteral("The volume is %1 x %2 x %3 samples: a ray cast interpolates "
                                 "between neighbouring samples and needs at least 2 along every "
                                 "axis.")
                      .arg(dims[0])
                      .arg(dims[1])
                      .arg(dims[2]);
        return false;
    }
    const double bytes = VolumeRayCastMapper::GradientBytes(dims);
    const std::unique_ptr<char[]> trial(
        bytes < double(std::numeric_limits<std::size_t>::max())
            ? new (std::nothrow) char[static_cast<std::size_t>(bytes)]
            : nullptr);
    if (!trial) {
        *reason = QStringLiteral("Not enough memory for this volume: its gradients need %1 MB.")
                      .arg(std::ceil(bytes / (1024.0 * 1024.0)), 0, 'f', 0);
        return false;
    }
    return true;
}

int blendModeOf(Projection projection)
{
    switch (projection) {
    case Projection::Maximum:
        return vtkVolumeMapper::MAXIMUM_INTENSITY_BLEND;
    case Projection::Minimum:
        return vtkVolumeMapper::MINIMUM_INTENSITY_BLEND;
    case Projection::Average:
        return vtkVolumeMapper::AVERAGE_INTENSITY_BLEND;
    case Projection::Composite:
        break;
    }
    return vtkVolumeMapper::COMPOSITE_BLEND;
}

// Small enough to leave every pixel unchanged, large enough to mark the
// volume modified.
constexpr double nudgeAngle = 1e-19;
// Sample values above this are clamped: the curves' axes end at 4096.
constexpr double largestScalarMax = 4096.0;

} // namespace

RenderPipeline::RenderPipeline()
{
    renderer = vtkSmartPointer<vtkRenderer>::New();
    property = vtkSmartPointer<vtkVolumeProperty>::New();
    mapper = vtkSmartPointer<VolumeRayCastMapper>::New();
    volume = vtkSmartPointer<vtkVolume>::New();
    function = vtkSmartPointer<VolumeRayCastCompositeFunction>::New();
    mapper->SetVolumeRayCastFunction(function);
    renderer->SetBackground(pose_.background[0], pose_.background[1], pose_.background[2]);
}

RenderPipeline::~RenderPipeline()
{
    renderer->RemoveVolume(volume);
}

void RenderPipeline::setImageSize(int width, int height)
{
    imageSize[0] = width;
    imageSize[1] = height;
}

void RenderPipeline::castInMemory()
{
    mapper->Cast(renderer, volume, imageSize);
}

void RenderPipeline::castPicture(int width, int height, bool depthOfField,
                                 bool useRandomSamplePoints, const RenderProgress& progress,
                                 const std::function<bool()>& cancelled)
{
    // Whatever happens (a cast out of memory throws), the view draws into its
    // window at its own size again afterwards.
    struct Restore {
        RenderPipeline& pipeline;
        FrameDrawer drawer;
        int size[2];
        ~Restore()
        {
            pipeline.drawFrame_ = std::move(drawer);
            pipeline.imageSize[0] = size[0];
            pipeline.imageSize[1] = size[1];
            pipeline.framesInMemory_ = false;
        }
    } restore {*this, drawFrame_, {imageSize[0], imageSize[1]}};
    imageSize[0] = width;
    imageSize[1] = height;
    framesInMemory_ = true;
    drawFrame_ = [this] { castInMemory(); };
    // Depth of field, like every illustrative method, applies to compositing only.
    if (depthOfField && cutAway_.projection == Projection::Composite) {
        renderDepthOfField(useRandomSamplePoints, progress, cancelled);
    } else {
        turnLampWithVolume();
        renderFrame();
    }
}

vtkSmartPointer<vtkImageData> RenderPipeline::picture() const
{
    int size[2] = {0, 0};
    mapper->GetLastImageSize(size);
    const unsigned char* rgb = mapper->GetLastCompositedImage();
    if (!rgb || size[0] <= 0 || size[1] <= 0)
        return nullptr;
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(size[0], size[1], 1);
    image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
    std::copy(rgb, rgb + static_cast<size_t>(size[0]) * size[1] * 3,
              static_cast<unsigned char*>(image->GetScalarPointer()));
    return image;
}

bool RenderPipeline::setVolume(vtkImageData* data, vtkColorTransferFunction* color,
                               vtkPiecewiseFunction* opacity, QString* error)
{
    QString refusal;
    if (!volumeAcceptable(data, &refusal)) {
        if (error)
            *error = refusal;
        return false;
    }
    auto newRenderer = vtkSmartPointer<vtkRenderer>::New();
    newRenderer->SetBackground(pose_.background[0], pose_.background[1], pose_.background[2]);

    auto newProperty = vtkSmartPointer<vtkVolumeProperty>::New();
    newProperty->SetColor(0, color);
    newProperty->SetScalarOpacity(0, opacity);
    newProperty->SetInterpolationTypeToLinear();
    newProperty->SetShade(0, 1);

    auto newFunction = vtkSmartPointer<VolumeRayCastCompositeFunction>::New();
    auto newMapper = vtkSmartPointer<VolumeRayCastMapper>::New();
    newMapper->SetVolumeRayCastFunction(newFunction);
    newMapper->SetInputData(data);

    scalarMax = static_cast<float>(std::min(data->GetScalarTypeMax(), largestScalarMax));
    data->GetDimensions(dimensions);
    const double* dataSpacing = data->GetSpacing();
    for (int axis = 0; axis < 3; ++axis)
        spacing[axis] = static_cast<float>(dataSpacing[axis]);

    auto newVolume = vtkSmartPointer<vtkVolume>::New();
    newVolume->SetMapper(newMapper);
    newVolume->SetProperty(newProperty);
    // Turns and zoom act about the volume's centre.
    newVolume->SetOrigin((dimensions[0] / 2) * spacing[0], (dimensions[1] / 2) * spacing[1],
                         (dimensions[2] / 2) * spacing[2]);
    newRenderer->AddVolume(newVolume);

    const vtkSmartPointer<vtkRenderer> previous = renderer;
    renderer->RemoveVolume(volume);
    renderer = newRenderer;
    volume = newVolume;
    property = newProperty;
    mapper = newMapper;
    function = newFunction;
    if (swapRenderer_)
        swapRenderer_(previous, renderer);
    frameCamera();
    // The new pipeline starts with the kernel's and the camera's defaults;
    // the background, the ray-start jitter, the lamp direction, the lens and
    // the dithering lattice are the pipeline's own and carry over.
    Pose fresh;
    std::copy(pose_.background, pose_.background + 3, fresh.background);
    fresh.sampleStep = static_cast<float>(mapper->GetSampleDistance());
    fresh.rayStartJitter = pose_.rayStartJitter;
    mapper->SetRayStartJitter(fresh.rayStartJitter);
    pose_ = fresh;
    MethodSettings kept;
    kept.depthOfField = methods_.depthOfField;
    kept.depthOfField.on = false;
    kept.dithering = methods_.dithering;
    kept.dithering.on = false;
    std::copy(methods_.magicLamp.direction, methods_.magicLamp.direction + 3,
              kept.magicLamp.direction);
    methods_ = kept;
    function->SetDitheringFlags(methods_.dithering);
    function->SetMagicLamp(methods_.magicLamp);
    // The new kernel has no mask: it is built for this volume when needed.
    ditheringMaskCurrent = false;
    if (error)
        error->clear();
    return true;
}

void RenderPipeline::frameCamera()
{
    // Framed now rather than at the first render: settings made before that
    // render (projection, focal point) create the camera, and VTK frames
    // only a camera it creates itself. A renderer in a window knows the
    // window's aspect ratio; one without is told the picture's.
    if (!renderer->GetRenderWindow() && imageSize[0] > 0 && imageSize[1] > 0)
        renderer->SetAspect(static_cast<double>(imageSize[0]) / imageSize[1], 1.0);
    renderer->ResetCamera();
    renderer->GetActiveCamera()->SetFocalDisk(methods_.depthOfField.lensThickness);
}

void RenderPipeline::apply(const Scene& scene, double scalarScale, float curveAxisEnd)
{
    setTransferFunctions(buildColorTransferFunction(scene.transferFunctions, scalarScale),
                         buildOpacityFunction(scene.transferFunctions, scalarScale));
    auto gradient = vtkSmartPointer<vtkPiecewiseFunction>::New();
    velmora::curverules::fillGradientFunction(scene.gradientCurve, gradient, curveAxisEnd);
    setGradientOpacity(gradient);
    const int* c = scene.methods.focusContext.contextColor;
    auto contextOpacity = vtkSmartPointer<vtkPiecewiseFunction>::New();
    velmora::curverules::fillContextFunction(scene.contextCurve, contextOpacity, curveAxisEnd);
    setContextFunctions(buildContextColorFunction(QColor(c[0], c[1], c[2]), curveAxisEnd),
                        contextOpacity);
    setPose(scene.pose);
    setMethods(scene.methods);
    // Whoever built the scene checked the cut against the volume
    // (CutAway::problem); one that does not fit leaves the whole volume.
    if (!setCutAway(scene.cutAway))
        setCutAway(CutAway {});
    if (scene.camera)
        placeCamera(*scene.camera);
}

void RenderPipeline::setTransferFunctions(vtkColorTransferFunction* color,
                                          vtkPiecewiseFunction* opacity)
{
    property->SetColor(0, color);
    property->SetScalarOpacity(0, opacity);
}

void RenderPipeline::setGradientOpacity(vtkPiecewiseFunction* gradientOpacity)
{
    property->SetGradientOpacity(0, gradientOpacity);
}

void RenderPipeline::setPose(const Pose& pose)
{
    // Kept as our own angles and set whole: VTK reads an orientation back as
    // an equivalent triple whose x may be mirrored (beyond 90 degrees), and
    // adding a turn to that triple turns the volume the wrong way.
    pose_ = pose;
    volume->SetOrientation(pose.rotation[0], pose.rotation[1], pose.rotation[2]);
    volume->SetScale(pose.zoom);
    renderer->GetActiveCamera()->SetParallelProjection(pose.parallel);
    mapper->SetSampleDistance(pose.sampleStep);
    mapper->SetRayStartJitter(pose.rayStartJitter);
    renderer->SetBackground(pose.background[0], pose.background[1], pose.background[2]);
}

void RenderPipeline::moveFocalPoint(double x, double y, double z)
{
    vtkCamera* camera = renderer->GetActiveCamera();
    const double* position = camera->GetPosition();
    camera->SetPosition(static_cast<float>(x), static_cast<float>(y), position[2]);
    camera->SetFocalPoint(x, y, z);
}

std::array<double, 3> RenderPipeline::focalPoint() const
{
    std::array<double, 3> point;
    renderer->GetActiveCamera()->GetFocalPoint(point.data());
    return point;
}

CameraParameters RenderPipeline::camera() const
{
    return velmora::camera::parametersOf(renderer->GetActiveCamera());
}

void RenderPipeline::placeCamera(const CameraParameters& camera)
{
    velmora::camera::place(renderer->GetActiveCamera(), camera);
}

void RenderPipeline::renderFrame()
{
    nudge();
    // The clipping range follows the volume (zoom moves it towards the camera).
    renderer->ResetCameraClippingRange();
    if (drawFrame_)
        drawFrame_();
}

void RenderPipeline::turnLampWithVolume()
{
    if (function->GetMagicLamp()) {
        float direction[3];
        lampDirectionInVolumeFrame(volume->GetOrientation(), methods_.magicLamp.direction,
                                   direction);
        function->SetMagicLampDirection(direction);
    }
}

void RenderPipeline::setDepthOfField(const DepthOfFieldParameters& depthOfField)
{
    methods_.depthOfField = depthOfField;
    renderer->GetActiveCamera()->SetFocalDisk(depthOfField.lensThickness);
}

bool RenderPipeline::setCutAway(const CutAway& cutAway, std::string* reason)
{
    const double spacingMm[3] = {spacing[0], spacing[1], spacing[2]};
    const std::string problem = cutAway.problem(dimensions, spacingMm);
    if (!problem.empty()) {
        if (reason) {
            *reason = problem;
        }
        return false;
    }
    cutAway_ = cutAway;
    // The volume's own frame has its origin at voxel 0; the mapper's
    // cropping planes and data clipping planes are in the image's
    // coordinates, which start at the image's origin.
    double origin[3] = {0, 0, 0};
    if (vtkImageData* image = vtkImageData::SafeDownCast(mapper->GetInput())) {
        image->GetOrigin(origin);
    }
    double bounds[6];
    for (int i = 0; i < 6; ++i) {
        bounds[i] = origin[i / 2] + cutAway.crop[i] * spacingMm[i / 2];
    }
    mapper->SetCropping(cutAway.cropping);
    mapper->SetCroppingRegionPlanes(bounds);
    mapper->SetCroppingRegionFlagsToSubVolume();
    vtkNew<vtkPlaneCollection> planes;
    for (const ClipPlane& kept : cutAway.planes) {
        vtkNew<vtkPlane> plane;
        plane->SetOrigin(origin[0] + kept.point[0], origin[1] + kept.point[1],
                         origin[2] + kept.point[2]);
        plane->SetNormal(kept.normal.data());
        planes->AddItem(plane);
    }
    mapper->SetDataClippingPlanes(planes);
    mapper->SetBlendMode(blendModeOf(cutAway.projection));
    return true;
}

ClipPlane RenderPipeline::planeFacingViewer() const
{
    ClipPlane plane;
    vtkCamera* camera = renderer->GetActiveCamera();
    double towardsScene[4] = {0, 0, 0, 0};
    for (int i = 0; i < 3; ++i)
        towardsScene[i] = camera->GetFocalPoint()[i] - camera->GetPosition()[i];
    // World directions reach the data's frame through the inverse of the
    // volume's matrix (its turn and scale).
    vtkNew<vtkMatrix4x4> worldToData;
    vtkMatrix4x4::Invert(volume->GetMatrix(), worldToData);
    double inData[4];
    worldToData->MultiplyPoint(towardsScene, inData);
    const double length =
        std::sqrt(inData[0] * inData[0] + inData[1] * inData[1] + inData[2] * inData[2]);
    for (int i = 0; i < 3; ++i) {
        plane.point[i] = (dimensions[i] - 1) * double(spacing[i]) / 2.0;
        plane.normal[i] = length > 0.0 ? inData[i] / length : (i == 2 ? 1.0 : 0.0);
        // Rounding of the turn leaves traces like 1e-21 where an axis is meant.
        if (std::abs(plane.normal[i]) < 1e-12)
            plane.normal[i] = 0.0;
    }
    return plane;
}

void RenderPipeline::renderDepthOfField(bool useRandomSamplePoints, const RenderProgress& progress,
                                        const std::function<bool()>& cancelled)
{
    // As for a plain render: the lamp stays fixed in the view however the
    // volume was turned since the last one.
    turnLampWithVolume();
    const double thickness = renderer->GetActiveCamera()->GetFocalDisk();
    const int samplePoints = methods_.depthOfField.samplePoints;
    DepthOfFieldRenderer dof(
        renderer->GetActiveCamera(), mapper,
        passesThenFrame(DepthOfFieldRenderer::passCount(samplePoints, !useRandomSamplePoints),
                        cancelled));
    if (useRandomSamplePoints) {
        dof.renderRandom(thickness, samplePoints);
    } else {
        dof.setProgress(progress);
        dof.renderRing(thickness, samplePoints);
    }
}

void RenderPipeline::renderDepthOfFieldFrame(double lensThickness, int points)
{
    DepthOfFieldRenderer(renderer->GetActiveCamera(), mapper,
                         passesThenFrame(DepthOfFieldRenderer::passCount(points, true)))
        .renderRing(lensThickness, points);
}

std::function<void()> RenderPipeline::passesThenFrame(int passes, std::function<bool()> cancelled)
{
    // Every pass but the last is cast in memory at the frame's size: only the
    // finished average is drawn, so a window pays for one frame per picture,
    // not one per pass.
    return [this, remaining = passes, cancelled = std::move(cancelled), stopped = false,
            cast = 0]() mutable {
        int size[2] = {imageSize[0], imageSize[1]};
        if (renderer->GetRenderWindow() && !framesInMemory_) {
            int left = 0;
            int bottom = 0;
            renderer->GetTiledSizeAndOrigin(&size[0], &size[1], &left, &bottom);
        }
        if (--remaining > 0 && size[0] > 0 && size[1] > 0) {
            // Asked between passes, once the first is cast.
            stopped = stopped || (cast > 0 && cancelled && cancelled());
            if (stopped)
                return;
            ++cast;
            renderer->ResetCameraClippingRange();
            mapper->Cast(renderer, volume, size);
        } else {
            renderFrame();
        }
    };
}

void RenderPipeline::setMethods(const MethodSettings& methods)
{
    setDepthOfField(methods.depthOfField);
    setFocusContext(methods.focusContext);
    setDithering(methods.dithering);
    setMagicLamp(methods.magicLamp);
}

void RenderPipeline::setFocusContext(const FocusContextParameters& focusContext)
{
    methods_.focusContext = focusContext;
    function->SetFocusRegion(focusContext.region);
    function->SetFocusContextCoefficients(focusContext.coefficients);
    if (focusContext.on)
        function->FocusContextOn();
    else
        function->FocusContextOff();
    // The kernel keeps F+C off until it has context functions.
    methods_.focusContext.on = function->GetFocusContext();
}

void RenderPipeline::setContextFunctions(vtkColorTransferFunction* color,
                                         vtkPiecewiseFunction* opacity)
{
    function->SetContextFunctions(color, opacity);
}

void RenderPipeline::setDithering(const DitheringParameters& dithering)
{
    if (!dithering.sameLattice(methods_.dithering))
        ditheringMaskCurrent = false;
    methods_.dithering = dithering;
    function->SetDitheringFlags(dithering);
    if (dithering.on) {
        buildDitheringMaskIfNeeded();
        function->DitheringOn();
    } else {
        function->DitheringOff();
    }
    methods_.dithering.on = function->GetDithering();
}

void RenderPipeline::buildDitheringMaskIfNeeded()
{
    if (ditheringMaskCurrent && function->GetMaskReady())
        return;
    function->BuildDitheringStructure(dimensions, spacing, methods_.dithering);
    ditheringMaskCurrent = function->GetMaskReady();
}

void RenderPipeline::setMagicLamp(const MagicLampParameters& magicLamp)
{
    methods_.magicLamp = magicLamp;
    function->SetMagicLamp(magicLamp);
    if (magicLamp.on)
        function->MagicLampOn();
    else
        function->MagicLampOff();
}

vtkRenderer* RenderPipeline::getRenderer() const
{
    return renderer;
}

vtkVolume* RenderPipeline::getVolume() const
{
    return volume;
}

VolumeRayCastMapper* RenderPipeline::getMapper() const
{
    return mapper;
}

vtkVolumeProperty* RenderPipeline::getProperty() const
{
    return property;
}

VolumeRayCastCompositeFunction* RenderPipeline::getFunction() const
{
    return function;
}

void RenderPipeline::lampDirectionInVolumeFrame(const double orientation[3],
                                                const float direction[3], float result[3])
{
    // VTK turns a prop about y, then x, then z (vtkProp3D::SetOrientation),
    // so the inverse undoes z, then x, then y. Undoing y before x would leave
    // the lamp off its place whenever the volume is turned about both.
    const double thetaX = -orientation[0] * velmora::kDegreesToRadians;
    const double thetaY = -orientation[1] * velmora::kDegreesToRadians;
    const double thetaZ = -orientation[2] * velmora::kDegreesToRadians;
    const double x = direction[0], y = direction[1], z = direction[2];

    const double x1 = x * std::cos(thetaZ) - y * std::sin(thetaZ);
    const double y1 = x * std::sin(thetaZ) + y * std::cos(thetaZ);
    const double z1 = z;

    const double y2 = y1 * std::cos(thetaX) - z1 * std::sin(thetaX);
    const double z2 = y1 * std::sin(thetaX) + z1 * std::cos(thetaX);

    const double x3 = x1 * std::cos(thetaY) + z2 * std::sin(thetaY);
    const double z3 = z2 * std::cos(thetaY) - x1 * std::sin(thetaY);

    result[0] = static_cast<float>(x3);
    result[1] = static_cast<float>(y2);
    result[2] = static_cast<float>(z3);
}

void RenderPipeline::nudge()
{
    volume->RotateX(nudgeSign ? nudgeAngle : -nudgeAngle);
    nudgeSign = !nudgeSign;
}
