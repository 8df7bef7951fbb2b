/*
 * Renders a one-component unsigned char or unsigned short volume by casting rays on the CPU and
 * writing the finished pixels into the render window. Render shrinks the viewport by the image
 * sample distance and calls Cast, which checks the input, refreshes gradients, transfer functions
 * and shading tables, fills one VolumeRayCastStaticInfo, lets the kernel prepare, and sets up the
 * ray geometry. CastImage then casts square tiles in parallel into a float image of only the
 * pixels that can show the volume. FinishImage either converts and composites that image over the
 * background or adds it to an accumulator whose average is taken lazily. DisplayImage puts the
 * composited bytes into the window, scaled up when the cast was coarser. All of this shares one
 * Internals record, so the geometry must be set up before CastImage, and CastImage must run before
 * FinishImage.
 */
#include "render/raycast/VolumeRayCastMapper.h"

#include "render/raycast/FusedGradientEstimator.h"
#include "render/raycast/ImageAccumulator.h"
#include "render/raycast/ImageCompositing.h"
#include "render/raycast/IntensityProjection.h"
#include "render/raycast/RayCastGeometry.h"
#include "render/raycast/ThreadLimit.h"
#include "render/raycast/VolumeRayCastFunction.h"
#include "render/raycast/VolumeRayCastRecords.h"

#include <vtkCamera.h>
#include <vtkDataArray.h>
#include <vtkDirectionEncoder.h>
#include <vtkEncodedGradientShader.h>
#include <vtkImageData.h>
#include <vtkLightCollection.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPlane.h>
#include <vtkPlaneCollection.h>
#include <vtkPointData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSMPTools.h>
#include <vtkSmartPointer.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <vector>

// Supplies New(), so instances are created through the object factory.
vtkStandardNewMacro(VolumeRayCastMapper);

namespace {

// Edge of the square pixel tiles cast as one piece of work.
constexpr int TileSize = 16;

// Voxels larger than this (in world units) are taken for a choice of unit
// rather than for a scan's millimetres.
constexpr double LargestOrdinarySpacing = 10.0;

// Most samples a ray may take per voxel; a sample distance finer than that
// adds nothing to the picture and takes without end.
constexpr double MostSamplesPerVoxel = 1000.0;

// Magnitudes are compared, so a negative spacing counts by its size: {0.5, -0.2, 1.0} gives 0.2.
double SmallestSpacing(const double spacing[3])
{
    return std::min({std::abs(spacing[0]), std::abs(spacing[1]), std::abs(spacing[2])});
}

// The projection a blend mode asks for; none for compositing.
std::optional<Projection> ProjectionOf(int blendMode)
{
    // Every blend mode other than these three, not only compositing, yields none and is cast by
    // the ray cast function instead.
    switch (blendMode) {
    case vtkVolumeMapper::MAXIMUM_INTENSITY_BLEND:
        return Projection::Maximum;
    case vtkVolumeMapper::MINIMUM_INTENSITY_BLEND:
        return Projection::Minimum;
    case vtkVolumeMapper::AVERAGE_INTENSITY_BLEND:
        return Projection::Average;
    default:
        return std::nullopt;
    }
}

// A plane n · (w - p) >= 0 of points w of a frame (the world's, or the
// data's own), for voxel positions v with w = A v + t: (A^T n) · v + n · (t - p) >= 0.
CutAwayPlane PlaneInVoxels(vtkPlane* plane, const double voxelToWorld[16])
{
    // vtkMatrix4x4 data is row-major, so A's column i is at [i], [4+i] and [8+i], and t_i is at
    // [4*i+3]. For example, with A the identity, t = (10,0,0), a normal of (1,0,0) and a point at
    // (12,0,0), the plane becomes normal (1,0,0) with offset 10 - 12 = -2, which keeps voxels with
    // x >= 2.
    const double* normal = plane->GetNormal();
    const double* point = plane->GetOrigin();
    CutAwayPlane kept;
    kept.offset = 0.0;
    for (int i = 0; i < 3; ++i) {
        kept.normal[i] = normal[0] * voxelToWorld[i] + normal[1] * voxelToWorld[4 + i]
            + normal[2] * voxelToWorld[8 + i];
        kept.offset += normal[i] * (voxelToWorld[4 * i + 3] - point[i]);
    }
    return kept;
}

} // namespace

// Spacing (20, 20, 40) gives 20, while (0.5, 0.5, 1) gives 1, so ordinary scans keep a reference
// of one world unit. Both gradient magnitudes and the opacity step exponent are divided by this
// length.
double VolumeRayCastMapper::GradientReferenceLength(const double spacing[3])
{
    const double smallest = SmallestSpacing(spacing);
    return smallest > LargestOrdinarySpacing ? smallest : 1.0;
}

// A smallest spacing of 0.5 gives 0.0005; Cast refuses any sample distance finer than that.
double VolumeRayCastMapper::FinestSampleDistance(const double spacing[3])
{
    return SmallestSpacing(spacing) / MostSamplesPerVoxel;
}

// The size is computed in double so large volumes cannot overflow int: 512^3 voxels need
// 402,653,184 bytes, about 384 MB. It is used only to report a failed allocation.
double VolumeRayCastMapper::GradientBytes(const int dimensions[3])
{
    // One byte of magnitude and two of encoded normal per voxel.
    return 3.0 * double(dimensions[0]) * dimensions[1] * dimensions[2];
}

// Holds all per-mapper state behind the public class: the settings, the gradient pipeline, the ray
// geometry and the image buffers that move from one render step to the next.
struct VolumeRayCastMapper::Internals {
    vtkSmartPointer<VolumeRayCastFunction> Function;
    double SampleDistance = 1.0;
    int ImageSampleDistance = 1;
    int Threads = 0;
    // Counts completed CastImage calls, including ones whose result goes only into the
    // accumulator.
    int Casts = 0;
    bool RayStartJitter = false;

    vtkSmartPointer<vtkPlaneCollection> DataClippingPlanes;

    bool Accumulate = false;
    ImageAccumulator Accumulator;

    vtkNew<FusedGradientEstimator> GradientEstimator;
    vtkNew<vtkEncodedGradientShader> GradientShader;
    // The image last handed to the estimator and its modification time, compared in
    // UpdateGradients to decide whether the estimator must be re-pointed and marked modified.
    vtkImageData* GradientInput = nullptr;
    vtkMTimeType GradientTime = 0;
    // Counts how often that re-pointing happened, not how often the estimator actually recomputed.
    int GradientBuilds = 0;

    RayCastGeometry Geometry;
    // CastImage sets this from the size Cast was given, which Render divides by the image sample
    // distance with rounding up: a step of 2 turns 801 x 600 into 401 x 300.
    int ImageSize[2] = {0, 0}; // the viewport
    int CastOrigin[2] = {0, 0}; // the cast part of it
    int CastSize[2] = {0, 0};
    double Background[3] = {0.0, 0.0, 0.0};
    std::vector<float> CastImage; // premultiplied RGBA of the cast part
    std::vector<float> AverageImage; // the accumulated average, whole viewport
    // The image as finished: premultiplied RGBA and composited RGB, whole viewport.
    std::vector<unsigned char> LastImage;
    std::vector<unsigned char> CompositedImage;
    // The composited image scaled up to the viewport, when it was cast coarser.
    std::vector<unsigned char> ScaledImage;
    // The accumulated passes are averaged only when the image is wanted (to
    // draw or to read), not after every pass.
    bool AverageStale = false;

    void FinishAverage();
};

// Does work only after FinishImage has added a pass since the last average. It writes the averaged
// bytes for GetLastImage and the float average, which is then composited over the background.
void VolumeRayCastMapper::Internals::FinishAverage()
{
    if (!AverageStale) {
        return;
    }
    AverageStale = false;
    const size_t pixels = static_cast<size_t>(ImageSize[0]) * ImageSize[1];
    LastImage.resize(pixels * 4);
    CompositedImage.resize(pixels * 3);
    Accumulator.average(LastImage.data());
    AverageImage.resize(pixels * 4);
    Accumulator.average(AverageImage.data());
    CompositeOverBackground(AverageImage.data(), pixels, Background, CompositedImage.data());
}

VolumeRayCastMapper::VolumeRayCastMapper() : Impl(std::make_unique<Internals>()) { }

VolumeRayCastMapper::~VolumeRayCastMapper() = default;

void VolumeRayCastMapper::PrintSelf(ostream& os, vtkIndent indent)
{
    Superclass::PrintSelf(os, indent);
    os << indent << "Volume Ray Cast Function: "
       << (Impl->Function ? Impl->Function->GetClassName() : "(none)") << "\n";
    os << indent << "Sample Distance: " << Impl->SampleDistance << "\n";
    os << indent << "Image Sample Distance: " << Impl->ImageSampleDistance << "\n";
    os << indent << "Number Of Threads: " << Impl->Threads << "\n";
    os << indent << "Number Of Casts: " << Impl->Casts << "\n";
    os << indent << "Ray Start Jitter: " << (Impl->RayStartJitter ? "On" : "Off") << "\n";
    os << indent << "Accumulate: " << (Impl->Accumulate ? "On" : "Off") << " ("
       << Impl->Accumulator.passes() << " passes)\n";
}

// The smart pointer holds a reference to the kernel. Setting the same kernel again leaves the
// modification time unchanged.
void VolumeRayCastMapper::SetVolumeRayCastFunction(VolumeRayCastFunction* function)
{
    if (Impl->Function != function) {
        Impl->Function = function;
        Modified();
    }
}

VolumeRayCastFunction* VolumeRayCastMapper::GetVolumeRayCastFunction()
{
    return Impl->Function;
}

void VolumeRayCastMapper::SetSampleDistance(double worldUnits)
{
    // The negated comparison also rejects NaN, since every comparison with NaN is false. isfinite
    // rejects infinity.
    if (!(worldUnits > 0.0) || !std::isfinite(worldUnits)) {
        vtkErrorMacro("The sample distance must be a positive number, not " << worldUnits << ".");
        return;
    }
    if (Impl->SampleDistance != worldUnits) {
        Impl->SampleDistance = worldUnits;
        Modified();
    }
}

double VolumeRayCastMapper::GetSampleDistance() const
{
    return Impl->SampleDistance;
}

void VolumeRayCastMapper::SetImageSampleDistance(int pixels)
{
    if (pixels < 1) {
        vtkErrorMacro("The image sample distance must be at least 1 pixel, not " << pixels << ".");
        return;
    }
    if (Impl->ImageSampleDistance != pixels) {
        Impl->ImageSampleDistance = pixels;
        Modified();
    }
}

int VolumeRayCastMapper::GetImageSampleDistance() const
{
    return Impl->ImageSampleDistance;
}

void VolumeRayCastMapper::SetNumberOfThreads(int threads)
{
    // Negative counts are clamped to 0 before they are stored.
    threads = std::max(0, threads);
    if (Impl->Threads != threads) {
        Impl->Threads = threads;
        Modified();
    }
}

int VolumeRayCastMapper::GetNumberOfThreads() const
{
    return Impl->Threads;
}

void VolumeRayCastMapper::SetRayStartJitter(bool on)
{
    if (Impl->RayStartJitter != on) {
        Impl->RayStartJitter = on;
        Modified();
    }
}

bool VolumeRayCastMapper::GetRayStartJitter() const
{
    return Impl->RayStartJitter;
}

int VolumeRayCastMapper::GetNumberOfCasts() const
{
    return Impl->Casts;
}

void VolumeRayCastMapper::SetDataClippingPlanes(vtkPlaneCollection* planes)
{
    if (Impl->DataClippingPlanes != planes) {
        Impl->DataClippingPlanes = planes;
        Modified();
    }
}

vtkPlaneCollection* VolumeRayCastMapper::GetDataClippingPlanes()
{
    return Impl->DataClippingPlanes;
}

// The pending average is finished first, so the last accumulated image stays readable after the
// switch. Switching either way drops every pass. The mapper is not marked modified.
void VolumeRayCastMapper::SetAccumulate(bool on)
{
    if (Impl->Accumulate != on) {
        Impl->FinishAverage();
        Impl->Accumulate = on;
        Impl->Accumulator.reset();
    }
}

bool VolumeRayCastMapper::GetAccumulate() const
{
    return Impl->Accumulate;
}

void VolumeRayCastMapper::ResetAccumulation()
{
    // Finishing before the reset keeps the average of the dropped passes as the last image.
    Impl->FinishAverage();
    Impl->Accumulator.reset();
}

int VolumeRayCastMapper::GetAccumulatedPasses() const
{
    return Impl->Accumulate ? Impl->Accumulator.passes() : 0;
}

// The method is const, but it can still average stale passes, because Impl's pointee is not const.
// It returns null until an image has been finished. The pointer lasts until the buffer is next
// resized.
const unsigned char* VolumeRayCastMapper::GetLastImage() const
{
    Impl->FinishAverage();
    return Impl->LastImage.empty() ? nullptr : Impl->LastImage.data();
}

const unsigned char* VolumeRayCastMapper::GetLastCompositedImage() const
{
    Impl->FinishAverage();
    return Impl->CompositedImage.empty() ? nullptr : Impl->CompositedImage.data();
}

void VolumeRayCastMapper::GetLastImageSize(int size[2]) const
{
    size[0] = Impl->ImageSize[0];
    size[1] = Impl->ImageSize[1];
}

int VolumeRayCastMapper::GetNumberOfGradientBuilds() const
{
    return Impl->GradientBuilds;
}

float VolumeRayCastMapper::GetGradientMagnitudeScale()
{
    // With no image input, the unsigned char range is used.
    vtkImageData* input = vtkImageData::SafeDownCast(GetInput());
    const int type = input ? input->GetScalarType() : VTK_UNSIGNED_CHAR;
    return 255.0f / GradientMagnitudeRange(type);
}

float VolumeRayCastMapper::GetGradientMagnitudeBias()
{
    return 0.0f;
}

// The component index is ignored: PrepareInput accepts only one-component scalars.
float VolumeRayCastMapper::GetGradientMagnitudeScale(int)
{
    return GetGradientMagnitudeScale();
}

float VolumeRayCastMapper::GetGradientMagnitudeBias(int)
{
    return GetGradientMagnitudeBias();
}

void VolumeRayCastMapper::ReleaseGraphicsResources(vtkWindow*)
{
    // The image goes to the window as pixels: no resources of our own.
}

// Brings the upstream pipeline up to date, then returns the input only if it passes every check.
// Otherwise it reports the reason and returns null, and Cast stops. The tuple count is checked
// before the dimensions so a mismatched array is never indexed.
vtkImageData* VolumeRayCastMapper::PrepareInput()
{
    if (GetNumberOfInputConnections(0) < 1) {
        vtkErrorMacro("No input volume has been set.");
        return nullptr;
    }
    GetInputAlgorithm()->Update();
    vtkImageData* input = vtkImageData::SafeDownCast(GetInput());
    vtkDataArray* scalars = input ? input->GetPointData()->GetScalars() : nullptr;
    if (!scalars) {
        vtkErrorMacro("The input volume has no point scalars.");
        return nullptr;
    }
    const int type = scalars->GetDataType();
    if (type != VTK_UNSIGNED_CHAR && type != VTK_UNSIGNED_SHORT) {
        vtkErrorMacro("Unsigned char and unsigned short are the only supported datatypes for "
                      "rendering.");
        return nullptr;
    }
    if (scalars->GetNumberOfComponents() != 1) {
        vtkErrorMacro("Only volumes with one scalar component can be rendered.");
        return nullptr;
    }
    const int* dims = input->GetDimensions();
    if (scalars->GetNumberOfTuples() != static_cast<vtkIdType>(dims[0]) * dims[1] * dims[2]) {
        vtkErrorMacro("The scalar array does not match the volume's dimensions.");
        return nullptr;
    }
    if (dims[0] < 2 || dims[1] < 2 || dims[2] < 2) {
        // Trilinear samples need two voxels along every axis.
        vtkWarningMacro("The volume is " << dims[0] << " x " << dims[1] << " x " << dims[2]
                                         << " samples: a ray cast interpolates between "
                                            "neighbouring samples and needs at least 2 along "
                                            "every axis.");
        return nullptr;
    }
    return input;
}

// The scale is multiplied by the reference length, so spacing (20,20,20) scales magnitudes 20
// times as much as millimetre spacing.
void VolumeRayCastMapper::UpdateGradients(vtkImageData* input)
{
    Internals& d = *Impl;
    FusedGradientEstimator* estimator = d.GradientEstimator;
    estimator->SetGradientMagnitudeScale(GetGradientMagnitudeScale()
                                         * GradientReferenceLength(input->GetSpacing()));
    estimator->SetGradientMagnitudeBias(GetGradientMagnitudeBias());
    estimator->SetComputeOnDemand(d.Function->ReadsGradientsOnDemand());
    const vtkMTimeType inputTime = input->GetMTime();
    // A different image, or a newer modification time on the same one, re-points the estimator.
    // Modified forces it to run again even when SetInputData receives the same pointer.
    if (input != d.GradientInput || inputTime > d.GradientTime) {
        estimator->SetInputData(input);
        estimator->Modified();
        d.GradientInput = input;
        d.GradientTime = inputTime;
        ++d.GradientBuilds;
    }
    // Recomputes only when the estimator or its input changed since last time.
    ThreadLimit::run(d.Threads, [estimator] { estimator->Update(); });
}

// Copies pointers, not data, from the scalars, the volume's tables, the estimator and the shader.
// They stay valid only until those objects change, which is why Cast fills the record right before
// casting, after the tables have been updated.
void VolumeRayCastMapper::FillStaticInfo(vtkImageData* input, vtkVolume* volume,
                                         VolumeRayCastStaticInfo* info)
{
    Internals& d = *Impl;
    vtkDataArray* scalars = input->GetPointData()->GetScalars();
    vtkVolumeProperty* property = volume->GetProperty();
    const int* dims = input->GetDimensions();

    info->Volume = volume;
    info->ScalarDataPointer = scalars->GetVoidPointer(0);
    info->ScalarDataType = scalars->GetDataType();
    for (int i = 0; i < 3; ++i) {
        info->DataSize[i] = dims[i];
    }
    // Voxels are stored x fastest: dimensions 256 x 256 x 100 give strides 1, 256 and 65536.
    info->DataIncrement[0] = 1;
    info->DataIncrement[1] = dims[0];
    info->DataIncrement[2] = dims[0] * dims[1];

    info->InterpolationType = property->GetInterpolationType();
    info->Shading = property->GetShade();
    info->ColorChannels = property->GetColorChannels();

    info->CorrectedScalarOpacityArray = volume->GetCorrectedScalarOpacityArray();
    info->ScalarOpacityArray = volume->GetScalarOpacityArray();
    info->RGBArray = volume->GetRGBArray();
    info->GrayArray = volume->GetGrayArray();
    info->ArraySize = static_cast<int>(volume->GetArraySize());
    info->GradientOpacityArray = volume->GetGradientOpacityArray();
    info->GradientOpacityConstant = volume->GetGradientOpacityConstant();

    info->GradientMagnitudes = d.GradientEstimator->GetGradientMagnitudes();
    info->EncodedNormals = d.GradientEstimator->GetEncodedNormals();
    // The estimator recomputes only when it, its encoder or its input
    // changed; the latest of their times therefore names the arrays' content.
    info->GradientDataVersion =
        std::max({d.GradientEstimator->GetMTime(),
                  d.GradientEstimator->GetDirectionEncoder()->GetMTime(), input->GetMTime()});
    info->GradientBlocksOnDemand = d.GradientEstimator->GetBlocksOnDemand();
    info->NormalCount = d.GradientEstimator->GetDirectionEncoder()->GetNumberOfEncodedDirections();

    vtkEncodedGradientShader* shader = d.GradientShader;
    info->RedDiffuseShadingTable = shader->GetRedDiffuseShadingTable(volume);
    info->GreenDiffuseShadingTable = shader->GetGreenDiffuseShadingTable(volume);
    info->BlueDiffuseShadingTable = shader->GetBlueDiffuseShadingTable(volume);
    info->RedSpecularShadingTable = shader->GetRedSpecularShadingTable(volume);
    info->GreenSpecularShadingTable = shader->GetGreenSpecularShadingTable(volume);
    info->BlueSpecularShadingTable = shader->GetBlueSpecularShadingTable(volume);
}

// Builds the world-to-normalized-device and voxel-to-world matrices, then gives them to the
// geometry. Jitter and the cut-away region are set before setUp so setUp sees them.
bool VolumeRayCastMapper::SetUpGeometry(vtkRenderer* renderer, vtkVolume* volume,
                                        vtkImageData* input, const int viewport[2])
{
    // The aspect ratio of the image itself: a renderer without a window
    // knows no size of its own.
    const double aspect = static_cast<double>(viewport[0]) / viewport[1];
    double worldToNdc[16];
    vtkMatrix4x4::DeepCopy(
        worldToNdc,
        renderer->GetActiveCamera()->GetCompositeProjectionTransformMatrix(aspect, -1.0, 1.0));

    // Voxel index -> physical point of the image (origin, spacing, direction,
    // extent) -> world (the volume's position, orientation and scale).
    const int* extent = input->GetExtent();
    double voxelToIndex[16];
    vtkMatrix4x4::Identity(voxelToIndex);
    // Voxel 0 is the first index of the extent, so an extent starting at 10 shifts every voxel by
    // 10 before the image's own origin and spacing apply.
    voxelToIndex[3] = extent[0];
    voxelToIndex[7] = extent[2];
    voxelToIndex[11] = extent[4];
    double voxelToPhysical[16];
    vtkMatrix4x4::Multiply4x4(input->GetIndexToPhysicalMatrix()->GetData(), voxelToIndex,
                              voxelToPhysical);
    double voxelToWorld[16];
    vtkMatrix4x4::Multiply4x4(volume->GetMatrix()->GetData(), voxelToPhysical, voxelToWorld);

    Impl->Geometry.setJitter(Impl->RayStartJitter);
    Impl->Geometry.setCutAway(CutAwayOf(input, voxelToPhysical, voxelToWorld));
    return Impl->Geometry.setUp(worldToNdc, voxelToWorld, input->GetDimensions(), viewport,
                                Impl->SampleDistance);
}

// Gathers cropping, world clipping planes and data clipping planes into one region in voxel
// coordinates.
CutAwayRegion VolumeRayCastMapper::CutAwayOf(vtkImageData* input, const double voxelToPhysical[16],
                                             const double voxelToWorld[16])
{
    CutAwayRegion region;
    if (Cropping) {
        if (CroppingRegionFlags != VTK_CROP_SUBVOLUME) {
            vtkWarningMacro("Only the sub-volume cropping region is supported; the crop keeps "
                            "the box between the cropping planes.");
        }
        // The planes are in the data's coordinates: origin plus index times spacing.
        const double* origin = input->GetOrigin();
        const double* spacing = input->GetSpacing();
        const int* extent = input->GetExtent();
        for (int i = 0; i < 3; ++i) {
            // An origin of 0, spacing 0.5 and an extent starting at 0 turn cropping planes at 2
            // and 5 into voxels 4 to 10. min and max keep the box ordered even if the planes or
            // the spacing are reversed.
            double a = (CroppingRegionPlanes[2 * i] - origin[i]) / spacing[i] - extent[2 * i];
            double b = (CroppingRegionPlanes[2 * i + 1] - origin[i]) / spacing[i] - extent[2 * i];
            region.lower[i] = std::min(a, b);
            region.upper[i] = std::max(a, b);
        }
    }
    // World planes go in first, so when the limit is reached, it is the data clipping planes that
    // get left out.
    AddPlanes(ClippingPlanes, voxelToWorld, &region);
    AddPlanes(Impl->DataClippingPlanes, voxelToPhysical, &region);
    return region;
}

void VolumeRayCastMapper::AddPlanes(vtkPlaneCollection* planes, const double voxelToFrame[16],
                                    CutAwayRegion* region)
{
    // A null collection adds nothing.
    const int count = planes ? planes->GetNumberOfItems() : 0;
    for (int p = 0; p < count; ++p) {
        // Once the region holds MostPlanes planes, the remaining planes in this collection are
        // skipped after one warning.
        if (region->planeCount == CutAwayRegion::MostPlanes) {
            vtkWarningMacro("Only " << CutAwayRegion::MostPlanes
                                    << " clipping planes are used; the others are left out.");
            return;
        }
        region->planes[region->planeCount++] = PlaneInVoxels(planes->GetItem(p), voxelToFrame);
    }
}

void VolumeRayCastMapper::CastImage(const VolumeRayCastStaticInfo& info, const int viewport[2])
{
    Internals& d = *Impl;
    d.ImageSize[0] = viewport[0];
    d.ImageSize[1] = viewport[1];
    // Only the pixels that can show the volume are cast and kept.
    d.Geometry.imageBounds(d.CastOrigin, d.CastSize);
    // Zero-filling matters because skipped rays never write, so their pixels stay fully
    // transparent.
    d.CastImage.assign(static_cast<size_t>(d.CastSize[0]) * d.CastSize[1] * 4, 0.0f);

    const int* origin = d.CastOrigin;
    const int* size = d.CastSize;
    // Projection modes are cast by IntensityProjection and never reach the kernel. Otherwise every
    // ray of a tile row goes to the kernel's CastRays.
    const VolumeRayCastFunction* function = d.Function;
    const RayCastGeometry& geometry = d.Geometry;
    std::optional<IntensityProjection> projection;
    if (const std::optional<Projection> mode = ProjectionOf(GetBlendMode())) {
        projection.emplace(*mode, info, info.ScalarOpacityArray);
    }
    float* floats = d.CastImage.data();

    // Square tiles keep neighbouring rays, which read neighbouring voxels,
    // on one thread at one time: far kinder to the caches than whole rows.
    const int tilesX = (size[0] + TileSize - 1) / TileSize;
    const int tilesY = (size[1] + TileSize - 1) / TileSize;
    // A tile's row goes to the kernel at once, so it can keep several rays
    // in flight.
    auto castTiles = [&](vtkIdType first, vtkIdType last) {
        // These buffers are local to each call, so every thread fills its own rays and output
        // offsets.
        VolumeRayCastDynamicInfo rays[TileSize];
        size_t outputs[TileSize];
        for (vtkIdType tile = first; tile < last; ++tile) {
            const int x0 = static_cast<int>(tile % tilesX) * TileSize;
            const int y0 = static_cast<int>(tile / tilesX) * TileSize;
            const int x1 = std::min(x0 + TileSize, size[0]);
            const int y1 = std::min(y0 + TileSize, size[1]);
            for (int y = y0; y < y1; ++y) {
                int count = 0;
                for (int x = x0; x < x1; ++x) {
                    VolumeRayCastDynamicInfo& ray = rays[count];
                    // x and y are relative to the cast part, while computeRay takes viewport
                    // pixels. A ray that computeRay rejects is skipped and its slot is reused, so
                    // the first count entries hold only the rays to cast.
                    if (geometry.computeRay(origin[0] + x, origin[1] + y, &ray) <= 0) {
                        continue;
                    }
                    std::fill(ray.Color, ray.Color + 4, 0.0f);
                    // The offset into the cast image is kept beside each ray so colours can be
                    // copied back after the batch.
                    outputs[count++] = (static_cast<size_t>(y) * size[0] + x) * 4;
                }
                if (projection) {
                    for (int n = 0; n < count; ++n) {
                        projection->castRay(rays + n);
                    }
                } else {
                    function->CastRays(rays, count, &info);
                }
                for (int n = 0; n < count; ++n) {
                    std::copy(rays[n].Color, rays[n].Color + 4, floats + outputs[n]);
                }
            }
        }
    };
    const vtkIdType tiles = static_cast<vtkIdType>(tilesX) * tilesY;
    // Casts and images are counted only after every tile has finished.
    ThreadLimit::run(d.Threads, [&] { vtkSMPTools::For(0, tiles, 1, castTiles); });
    ++d.Casts;
}

void VolumeRayCastMapper::FinishImage()
{
    Internals& d = *Impl;
    const int width = d.ImageSize[0];
    const int height = d.ImageSize[1];
    // The pass is only added here; the average is taken by FinishAverage when the image is wanted.
    if (d.Accumulate) {
        // Passes may each cover another part: the average covers the viewport.
        d.Accumulator.add(d.CastImage.data(), d.CastOrigin, d.CastSize, width, height);
        d.AverageStale = true;
        return;
    }
    const size_t pixels = static_cast<size_t>(width) * height;
    // Zeroing leaves pixels outside the cast part transparent in the premultiplied image.
    d.LastImage.assign(pixels * 4, 0);
    d.CompositedImage.resize(pixels * 3);
    d.AverageImage.clear();
    d.AverageStale = false;
    unsigned char background[3];
    BackgroundBytes(d.Background, background);
    const int* origin = d.CastOrigin;
    const int* size = d.CastSize;
    // Rows apart on the casting threads: every row gets the background, the
    // cast rows their pixels over it.
    auto finishRows = [&](vtkIdType first, vtkIdType last) {
        for (vtkIdType y = first; y < last; ++y) {
            unsigned char* composited =
                d.CompositedImage.data() + 3 * static_cast<size_t>(y) * width;
            for (int x = 0; x < width; ++x) {
                std::copy(background, background + 3, composited + 3 * x);
            }
            // Rows outside the cast part keep only the background. Inside it, the cast row starts
            // at the cast origin's column in both output images.
            const vtkIdType row = y - origin[1];
            if (row < 0 || row >= size[1]) {
                continue;
            }
            const size_t from = static_cast<size_t>(row) * size[0] * 4;
            const size_t to = static_cast<size_t>(y) * width + origin[0];
            convertToBytes(d.CastImage.data() + from, static_cast<long long>(size[0]) * 4, 1.0,
                           d.LastImage.data() + to * 4);
            CompositeOverBackground(d.CastImage.data() + from, static_cast<size_t>(size[0]),
                                    d.Background, d.CompositedImage.data() + to * 3);
        }
    };
    ThreadLimit::run(d.Threads, [&] { vtkSMPTools::For(0, height, 16, finishRows); });
}

void VolumeRayCastMapper::DisplayImage(vtkRenderer* renderer)
{
    Internals& d = *Impl;
    d.FinishAverage();
    vtkRenderWindow* window = renderer->GetRenderWindow();
    if (d.CompositedImage.empty() || !window) {
        return;
    }
    // The finished (composited, opaque) pixels replace what the window holds,
    // pixel for pixel and background included, so the window shows exactly
    // the image a file gets: the window's own clear colour may round the
    // background differently.
    int width = 0;
    int height = 0;
    int left = 0;
    int bottom = 0;
    // The renderer's current size decides whether the cast image, made at a reduced size, is
    // scaled up.
    renderer->GetTiledSizeAndOrigin(&width, &height, &left, &bottom);
    unsigned char* pixels = d.CompositedImage.data();
    if (d.ImageSize[0] != width || d.ImageSize[1] != height) {
        ScaleToViewport(width, height);
        pixels = d.ScaledImage.data();
    } else {
        width = d.ImageSize[0];
        height = d.ImageSize[1];
    }
    // The final argument of 0 writes to the back buffer, over the renderer's tile.
    window->SetPixelData(left, bottom, left + width - 1, bottom + height - 1, pixels, 0);
}

// Fills ScaledImage from CompositedImage by picking each target pixel's source pixel. The
// computation is done in long long so width times source size cannot overflow.
void VolumeRayCastMapper::ScaleToViewport(int width, int height)
{
    // Nearest pixel: a preview is replaced by the full picture as soon as the
    // view stops, and blocks cost nothing to draw.
    Internals& d = *Impl;
    d.ScaledImage.resize(static_cast<size_t>(width) * height * 3);
    std::vector<int> sourceColumn(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        // With 401 source columns and 801 target columns, column 800 maps to 800 * 401 / 801 =
        // 400. The min clamp keeps every index inside the source.
        sourceColumn[x] =
            std::min(d.ImageSize[0] - 1,
                     static_cast<int>(static_cast<long long>(x) * d.ImageSize[0] / width));
    }
    auto scaleRows = [&](vtkIdType first, vtkIdType last) {
        for (vtkIdType y = first; y < last; ++y) {
            const int sourceRow =
                std::min(d.ImageSize[1] - 1, static_cast<int>(y * d.ImageSize[1] / height));
            const unsigned char* from =
                d.CompositedImage.data() + 3 * static_cast<size_t>(sourceRow) * d.ImageSize[0];
            unsigned char* to = d.ScaledImage.data() + 3 * static_cast<size_t>(y) * width;
            for (int x = 0; x < width; ++x, to += 3) {
                std::copy(from + 3 * sourceColumn[x], from + 3 * sourceColumn[x] + 3, to);
            }
        }
    };
    ThreadLimit::run(d.Threads, [&] { vtkSMPTools::For(0, height, 16, scaleRows); });
}

// Runs every step before the image exists, in the order the later steps need. It returns false,
// with nothing cast, when any check or allocation fails.
bool VolumeRayCastMapper::Cast(vtkRenderer* renderer, vtkVolume* volume, const int size[2])
{
    Internals& d = *Impl;
    if (!d.Function) {
        vtkErrorMacro("No ray cast function has been set.");
        return false;
    }
    vtkImageData* input = PrepareInput();
    if (!input || size[0] <= 0 || size[1] <= 0) {
        return false;
    }
    const int viewport[2] = {size[0], size[1]};
    // A renderer that draws into a window has made its lights follow the
    // camera already; one that never draws needs it done here.
    if (renderer->GetAutomaticLightCreation() && renderer->GetLights()->GetNumberOfItems() == 0) {
        renderer->CreateLight();
    }
    renderer->UpdateLightsGeometryToFollowCamera();
    renderer->GetBackground(d.Background);

    // Spacing 0.5 makes any distance below 0.0005 an error rather than a render that would never
    // end.
    if (d.SampleDistance < FinestSampleDistance(input->GetSpacing())) {
        vtkErrorMacro("The sample distance "
                      << d.SampleDistance << " is far below the voxel size (smallest spacing "
                      << SmallestSpacing(input->GetSpacing()) << "): more than "
                      << MostSamplesPerVoxel << " samples per voxel; nothing is cast.");
        return false;
    }
    try {
        // bad_alloc from building the gradients is reported with their size instead of leaving
        // this method.
        UpdateGradients(input);
    } catch (const std::bad_alloc&) {
        const double megabytes = GradientBytes(input->GetDimensions()) / (1024.0 * 1024.0);
        vtkErrorMacro("Not enough memory for the gradients of this volume: they need "
                      << std::ceil(megabytes) << " MB.");
        return false;
    }
    volume->UpdateTransferFunctions(renderer);
    // Opacity per reference length, like the gradients: large voxels given in
    // small units are as transparent as the same voxels in large units. The
    // table stays at one reference length; the kernel corrects each sample's
    // whole opacity for the real step.
    volume->UpdateScalarOpacityforSampleSize(renderer, 1.0f);
    // The shading tables are filled here, so FillStaticInfo can pass their pointers on.
    d.GradientShader->UpdateShadingTable(renderer, volume, d.GradientEstimator);

    VolumeRayCastStaticInfo info;
    FillStaticInfo(input, volume, &info);
    // Distance 0.5 with millimetre spacing gives 0.5. The same distance with spacing 20 gives
    // 0.025.
    info.OpacityStepExponent =
        static_cast<float>(d.SampleDistance / GradientReferenceLength(input->GetSpacing()));
    // The kernel sees the filled record before any ray and may add its own per-image state to it.
    d.Function->SpecificFunctionInitialize(renderer, volume, &info, this);

    SetUpGeometry(renderer, volume, input, viewport);
    try {
        CastImage(info, viewport);
        FinishImage();
    } catch (const std::bad_alloc&) {
        // The cast image in floats and bytes, the average and the composite.
        const double megabytes = double(viewport[0]) * viewport[1] * 40 / (1024.0 * 1024.0);
        vtkErrorMacro("Not enough memory for an image of " << viewport[0] << " x " << viewport[1]
                                                           << " pixels: it needs about "
                                                           << std::ceil(megabytes) << " MB.");
        return false;
    }
    return true;
}

void VolumeRayCastMapper::Render(vtkRenderer* renderer, vtkVolume* volume)
{
    int viewport[2];
    int viewportOrigin[2];
    renderer->GetTiledSizeAndOrigin(&viewport[0], &viewport[1], &viewportOrigin[0],
                                    &viewportOrigin[1]);
    // An empty viewport draws nothing and leaves any previous image untouched.
    if (viewport[0] <= 0 || viewport[1] <= 0) {
        return;
    }
    // A coarser cast covers the same view with fewer rays; it is drawn
    // scaled up to the viewport.
    const int step = Impl->ImageSampleDistance;
    // Ceiling division: 801 pixels with a step of 2 become 401 rays, so the cast still covers the
    // last column.
    const int castSize[2] = {(viewport[0] + step - 1) / step, (viewport[1] + step - 1) / step};
    if (Cast(renderer, volume, castSize)) {
        DisplayImage(renderer);
    }
}
