#include "tests/reference/ReferenceComparison.h"

#include "render/raycast/VolumeRayCastCompositeFunction.h"
#include "render/raycast/VolumeRayCastMapper.h"

#include <vtkCamera.h>
#include <vtkColorTransferFunction.h>
#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkImageData.h>
#include <vtkPiecewiseFunction.h>
#include <vtkPointData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkUnsignedCharArray.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>
#include <vtkWindowToImageFilter.h>

#include <chrono>
#include <cmath>
#include <limits>

vtkSmartPointer<vtkVolumeProperty> ReferenceComparison::MakeCtProperty(double maxValue)
{
    auto colour = vtkSmartPointer<vtkColorTransferFunction>::New();
    colour->AddRGBPoint(0.0, 0.0, 0.0, 0.0);
    colour->AddRGBPoint(0.2 * maxValue, 0.55, 0.25, 0.15);
    colour->AddRGBPoint(0.3 * maxValue, 0.88, 0.6, 0.5);
    colour->AddRGBPoint(0.5 * maxValue, 1.0, 0.95, 0.85);
    colour->AddRGBPoint(maxValue, 1.0, 1.0, 1.0);
    auto opacity = vtkSmartPointer<vtkPiecewiseFunction>::New();
    opacity->AddPoint(0.0, 0.0);
    opacity->AddPoint(0.18 * maxValue, 0.0);
    opacity->AddPoint(0.3 * maxValue, 0.08);
    opacity->AddPoint(0.45 * maxValue, 0.1);
    opacity->AddPoint(0.6 * maxValue, 0.6);
    opacity->AddPoint(maxValue, 0.85);
    auto gradient = vtkSmartPointer<vtkPiecewiseFunction>::New();
    gradient->AddPoint(0.0, 0.0);
    gradient->AddPoint(0.25 * maxValue, 1.0);
    gradient->AddPoint(maxValue, 1.0);

    auto property = vtkSmartPointer<vtkVolumeProperty>::New();
    property->SetColor(colour);
    property->SetScalarOpacity(opacity);
    property->SetGradientOpacity(gradient);
    property->SetInterpolationTypeToLinear();
    property->ShadeOn();
    property->SetAmbient(0.2);
    property->SetDiffuse(0.7);
    property->SetSpecular(0.2);
    property->SetSpecularPower(10.0);
    return property;
}

double ReferenceComparison::Psnr(const std::vector<unsigned char>& a,
                                 const std::vector<unsigned char>& b)
{
    if (a.size() != b.size() || a.empty()) {
        return 0.0;
    }
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double d = double(a[i]) - double(b[i]);
        sum += d * d;
    }
    if (sum == 0.0) {
        return std::numeric_limits<double>::infinity();
    }
    return 10.0 * std::log10(255.0 * 255.0 / (sum / a.size()));
}

double ReferenceComparison::FootprintPsnr(const std::vector<unsigned char>& a,
                                          const std::vector<unsigned char>& b,
                                          const unsigned char background[3])
{
    std::vector<unsigned char> inA;
    std::vector<unsigned char> inB;
    for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3) {
        bool plain = true;
        for (int ch = 0; ch < 3; ++ch) {
            plain = plain && a[i + ch] == background[ch] && b[i + ch] == background[ch];
        }
        if (!plain) {
            inA.insert(inA.end(), a.begin() + i, a.begin() + i + 3);
            inB.insert(inB.end(), b.begin() + i, b.begin() + i + 3);
        }
    }
    return Psnr(inA, inB);
}

ReferenceComparison::ReferenceComparison(vtkImageData* image, vtkVolumeProperty* property,
                                         int width, int height, double sampleDistance, int threads)
    : Kernel(vtkSmartPointer<VolumeRayCastCompositeFunction>::New()),
      OurMapper(vtkSmartPointer<VolumeRayCastMapper>::New()),
      VtkMapper(vtkSmartPointer<vtkFixedPointVolumeRayCastMapper>::New()),
      OurVolume(vtkSmartPointer<vtkVolume>::New()), VtkVolume(vtkSmartPointer<vtkVolume>::New()),
      Renderer(vtkSmartPointer<vtkRenderer>::New()),
      Window(vtkSmartPointer<vtkRenderWindow>::New()), Size {width, height}
{
    OurMapper->SetInputData(image);
    OurMapper->SetVolumeRayCastFunction(Kernel);
    OurMapper->SetSampleDistance(sampleDistance);
    OurMapper->SetNumberOfThreads(threads);

    // One ray per pixel at exactly the requested sample distance: nothing
    // adapts to the frame rate or the input spacing.
    VtkMapper->SetInputData(image);
    VtkMapper->SetBlendModeToComposite();
    VtkMapper->IntermixIntersectingGeometryOff();
    VtkMapper->AutoAdjustSampleDistancesOff();
    VtkMapper->LockSampleDistanceToInputSpacingOff();
    VtkMapper->SetSampleDistance(static_cast<float>(sampleDistance));
    VtkMapper->SetInteractiveSampleDistance(static_cast<float>(sampleDistance));
    VtkMapper->SetImageSampleDistance(1.0f);
    VtkMapper->SetMinimumImageSampleDistance(1.0f);
    VtkMapper->SetMaximumImageSampleDistance(1.0f);
    if (threads > 0) {
        VtkMapper->SetNumberOfThreads(threads);
    }

    OurVolume->SetMapper(OurMapper);
    OurVolume->SetProperty(property);
    VtkVolume->SetMapper(VtkMapper);
    VtkVolume->SetProperty(property);
    Renderer->AddVolume(OurVolume);
    Renderer->AddVolume(VtkVolume);
    Renderer->SetBackground(0.0, 0.0, 0.0);
    Window->SetOffScreenRendering(1);
    Window->SetSize(width, height);
    Window->AddRenderer(Renderer);
    SetView(0.0, 0.0, 1.0);
}

ReferenceComparison::~ReferenceComparison() = default;

VolumeRayCastMapper* ReferenceComparison::GetOurMapper() const
{
    return OurMapper;
}

vtkFixedPointVolumeRayCastMapper* ReferenceComparison::GetVtkMapper() const
{
    return VtkMapper;
}

vtkRenderWindow* ReferenceComparison::GetWindow() const
{
    return Window;
}

void ReferenceComparison::SetView(double azimuth, double elevation, double zoom)
{
    OurVolume->VisibilityOn();
    VtkVolume->VisibilityOff();
    vtkCamera* camera = Renderer->GetActiveCamera();
    camera->SetFocalPoint(0.0, 0.0, 0.0);
    camera->SetPosition(0.0, 0.0, 1.0);
    camera->SetViewUp(0.0, 1.0, 0.0);
    Renderer->ResetCamera();
    camera->Azimuth(azimuth);
    camera->Elevation(elevation);
    camera->OrthogonalizeViewUp();
    camera->Zoom(zoom);
    Renderer->ResetCameraClippingRange();
}

double ReferenceComparison::Render(Pipeline pipeline)
{
    OurVolume->SetVisibility(pipeline == Ours);
    VtkVolume->SetVisibility(pipeline == Vtk);
    const auto start = std::chrono::steady_clock::now();
    Window->Render();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(end - start).count();
}

double ReferenceComparison::CastOurs(int threads)
{
    const int before = OurMapper->GetNumberOfThreads();
    OurMapper->SetNumberOfThreads(threads);
    const auto start = std::chrono::steady_clock::now();
    OurMapper->Cast(Renderer, OurVolume, Size);
    const auto end = std::chrono::steady_clock::now();
    OurMapper->SetNumberOfThreads(before);
    return std::chrono::duration<double>(end - start).count();
}

std::vector<unsigned char> ReferenceComparison::Capture()
{
    vtkSmartPointer<vtkWindowToImageFilter> capture =
        vtkSmartPointer<vtkWindowToImageFilter>::New();
    capture->SetInput(Window);
    capture->SetInputBufferTypeToRGB();
    capture->ReadFrontBufferOff();
    capture->ShouldRerenderOff();
    capture->Update();
    vtkUnsignedCharArray* pixels =
        vtkUnsignedCharArray::SafeDownCast(capture->GetOutput()->GetPointData()->GetScalars());
    if (!pixels) {
        return {};
    }
    return std::vector<unsigned char>(pixels->GetPointer(0),
                                      pixels->GetPointer(0) + pixels->GetNumberOfValues());
}
