// Renders one volume with our mapper and composite kernel (all methods off)
// and with VTK's vtkFixedPointVolumeRayCastMapper in one window, under the
// same camera, transfer functions, viewport, sample distance, shading and
// thread count, so their speed and their images can be compared.
#pragma once

#include <vtkSmartPointer.h>

#include <vector>

class VolumeRayCastCompositeFunction;
class VolumeRayCastMapper;
class vtkFixedPointVolumeRayCastMapper;
class vtkImageData;
class vtkRenderWindow;
class vtkRenderer;
class vtkVolume;
class vtkVolumeProperty;

class ReferenceComparison {
public:
    enum Pipeline { Ours, Vtk, Neither };

    // A CT-like look for a volume whose values run up to maxValue (256 or
    // 4096): soft tissue faint, bone bright and dense, shaded, trilinear, and
    // the default gradient opacity ramp (0 at 0, 1 from maxValue / 4 on).
    static vtkSmartPointer<vtkVolumeProperty> MakeCtProperty(double maxValue);

    // Peak signal-to-noise ratio of two RGB images of the same size, in dB
    // (infinity for equal images).
    static double Psnr(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b);
    // The same over the pixels where either image differs from the
    // background colour: the volume's footprint only.
    static double FootprintPsnr(const std::vector<unsigned char>& a,
                                const std::vector<unsigned char>& b,
                                const unsigned char background[3]);

    // threads 0 leaves both mappers at their default thread count.
    ReferenceComparison(vtkImageData* image, vtkVolumeProperty* property, int width, int height,
                        double sampleDistance, int threads);
    ~ReferenceComparison();
    ReferenceComparison(const ReferenceComparison&) = delete;
    ReferenceComparison& operator=(const ReferenceComparison&) = delete;

    // Frames the whole volume as vtkRenderer::ResetCamera does, then turns the
    // camera about the focal point (degrees) and zooms.
    void SetView(double azimuth, double elevation, double zoom);

    // Renders one frame with the given pipeline only (Neither: just the
    // background); returns seconds.
    double Render(Pipeline pipeline);
    // Casts our image in memory (no drawing) with the given number of
    // threads; returns seconds.
    double CastOurs(int threads);

    // The window's RGB contents after the last render, rows bottom-up.
    std::vector<unsigned char> Capture();

    VolumeRayCastMapper* GetOurMapper() const;
    vtkFixedPointVolumeRayCastMapper* GetVtkMapper() const;
    vtkRenderWindow* GetWindow() const;

private:
    vtkSmartPointer<VolumeRayCastCompositeFunction> Kernel;
    vtkSmartPointer<VolumeRayCastMapper> OurMapper;
    vtkSmartPointer<vtkFixedPointVolumeRayCastMapper> VtkMapper;
    vtkSmartPointer<vtkVolume> OurVolume;
    vtkSmartPointer<vtkVolume> VtkVolume;
    vtkSmartPointer<vtkRenderer> Renderer;
    vtkSmartPointer<vtkRenderWindow> Window;
    int Size[2];
};
