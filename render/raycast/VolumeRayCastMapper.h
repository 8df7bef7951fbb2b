// CPU ray cast mapper: generates one ray per pixel of the renderer's viewport,
// clips it to the volume (and to VTK's cropping region and clipping planes,
// as VTK's own mappers honour them), hands it to a VolumeRayCastFunction
// kernel (or, for the maximum, minimum and average intensity blend modes, to
// an IntensityProjection),
// composites the result over the background and draws it (or, cast without a
// window, keeps it in memory).
//
// VTK supplies the classification tables (vtkVolume), the direction encoding
// and the shading tables; the gradients come from our own parallel pass,
// equal to VTK's finite difference estimator; the mapper owns the geometry
// (camera rays, world-to-voxel transform, clipping), the parallel cast and an
// optional accumulation of several casts for depth of field.
#pragma once

#include "render/raycast/CutAwayRegion.h"

#include <vtkVolumeMapper.h>

#include <memory>

class VolumeRayCastFunction;
class vtkEncodedGradientShader;
class vtkImageData;
class vtkPlaneCollection;
class vtkRenderer;
class vtkVolume;
class vtkWindow;
struct VolumeRayCastStaticInfo;

class VolumeRayCastMapper : public vtkVolumeMapper {
public:
    static VolumeRayCastMapper* New();
    vtkTypeMacro(VolumeRayCastMapper, vtkVolumeMapper);
    void PrintSelf(ostream& os, vtkIndent indent) override;

    // The kernel that composites each ray (reference counted; may be null, in
    // which case nothing is drawn and an error is reported on render).
    void SetVolumeRayCastFunction(VolumeRayCastFunction* function);
    VolumeRayCastFunction* GetVolumeRayCastFunction();

    // Distance between samples along a ray, in world units (default 1.0).
    // Non-positive or non-finite values are refused with an error.
    void SetSampleDistance(double worldUnits);
    double GetSampleDistance() const;

    // One ray per block of pixels x pixels of the viewport, the cast image
    // drawn scaled up to fill the viewport: a cheap preview while the view
    // moves (2 casts a quarter of the rays). 1, the default, casts every
    // pixel; values below 1 are refused with an error. Casts in memory
    // (Cast) always take the size they are given.
    void SetImageSampleDistance(int pixels);
    int GetImageSampleDistance() const;

    // Worker threads for one cast; 0 means vtkSMPTools' default.
    void SetNumberOfThreads(int threads);
    int GetNumberOfThreads() const;

    // Ray-start jitter (off by default; RayCastGeometry::setJitter): every
    // ray's first sample moves forward by a fixed fraction of a step per
    // pixel, which removes the terraces a sample step of about one voxel
    // leaves on surfaces, at no extra samples. Off, pictures are exactly as
    // without it.
    void SetRayStartJitter(bool on);
    bool GetRayStartJitter() const;

    // Images cast so far: every Render casts anew.
    int GetNumberOfCasts() const;

    // Clipping planes in the data's own coordinates (origin plus index times
    // spacing) rather than the world's: they turn and move with the volume,
    // so a cut stays on the anatomy whatever the pose. They apply together
    // with VTK's world clipping planes (SetClippingPlanes); six planes in all
    // are used. Null or empty: none.
    void SetDataClippingPlanes(vtkPlaneCollection* planes);
    vtkPlaneCollection* GetDataClippingPlanes();

    // Depth of field accumulation: while on, every cast adds its premultiplied
    // RGBA image into a float buffer and the displayed image is the average of
    // the passes so far. ResetAccumulation clears the sum; switching
    // accumulation off clears it too. A change of viewport size restarts it.
    void SetAccumulate(bool on);
    bool GetAccumulate() const;
    void ResetAccumulation();
    int GetAccumulatedPasses() const;

    // The last cast image, 8-bit premultiplied RGBA, covering the whole
    // viewport (rows bottom-up), and its size. Meant for tests and tools that
    // want the volume's contribution without the window's background.
    const unsigned char* GetLastImage() const;
    void GetLastImageSize(int size[2]) const;
    // The same image composited over the renderer's background in floating
    // point, 8-bit RGB: exactly what the window shows after Render, and what
    // a cast without a window yields as the finished picture.
    const unsigned char* GetLastCompositedImage() const;

    // Gradient estimation is rebuilt only when the input changes; this counts
    // the rebuilds.
    int GetNumberOfGradientBuilds() const;

    // Gradients are measured in sample values per this length, and opacity
    // is corrected for the sample distance in this length. For ordinary
    // voxel sizes (up to 10 world units, a scan's millimetres) it is one
    // world unit, as always; for larger voxels it is the smallest spacing,
    // so a volume given in small units (spacing 100) shows as it would in
    // large ones instead of losing every gradient below the opacity curve.
    static double GradientReferenceLength(const double spacing[3]);
    // The finest sample distance a cast accepts: a thousandth of the
    // smallest spacing. Finer ones give no better picture, only a cast that
    // never ends, and are refused with an error.
    static double FinestSampleDistance(const double spacing[3]);
    // Bytes the gradients of a volume of these dimensions take.
    static double GradientBytes(const int dimensions[3]);

    // A sample distance below FinestSampleDistance and a volume or image too
    // large for the memory are reported as VTK errors and cast nothing.
    // Casts the image of a viewport of the given size in memory, without
    // drawing it and without any window or OpenGL: the renderer supplies the
    // camera, lights and background. Returns false (with the error reported)
    // when there is nothing to cast. The result is read through
    // GetLastImage and GetLastCompositedImage; accumulation applies as for
    // Render.
    bool Cast(vtkRenderer* renderer, vtkVolume* volume, const int size[2]);

    // Casts for the renderer's viewport and draws the finished image.
    void Render(vtkRenderer* renderer, vtkVolume* volume) override;
    void ReleaseGraphicsResources(vtkWindow* window) override;

    // The 8-bit gradient magnitudes span 0..M (256 for 8-bit data, 4096 for
    // 16-bit data); vtkVolume builds the gradient opacity table from these.
    float GetGradientMagnitudeScale() override;
    float GetGradientMagnitudeBias() override;
    float GetGradientMagnitudeScale(int component) override;
    float GetGradientMagnitudeBias(int component) override;

protected:
    VolumeRayCastMapper();
    ~VolumeRayCastMapper() override;

private:
    VolumeRayCastMapper(const VolumeRayCastMapper&) = delete;
    void operator=(const VolumeRayCastMapper&) = delete;

    // The steps of one render, in order.
    vtkImageData* PrepareInput();
    void UpdateGradients(vtkImageData* input);
    void FillStaticInfo(vtkImageData* input, vtkVolume* volume, VolumeRayCastStaticInfo* info);
    bool SetUpGeometry(vtkRenderer* renderer, vtkVolume* volume, vtkImageData* input,
                       const int viewport[2]);
    // The cropping region planes and the clipping planes in voxel coordinates.
    CutAwayRegion CutAwayOf(vtkImageData* input, const double voxelToPhysical[16],
                            const double voxelToWorld[16]);
    void AddPlanes(vtkPlaneCollection* planes, const double voxelToFrame[16],
                   CutAwayRegion* region);
    void CastImage(const VolumeRayCastStaticInfo& info, const int viewport[2]);
    void FinishImage();
    void DisplayImage(vtkRenderer* renderer);
    // Fills the scaled image from the composited one, for a viewport of
    // this size.
    void ScaleToViewport(int width, int height);

    struct Internals;
    std::unique_ptr<Internals> Impl;
};
