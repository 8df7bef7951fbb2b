#include "render/capture/WindowToImageFilter.h"

#include "render/capture/VtkFailureWatch.h"

#include <vtkCamera.h>
#include <vtkDataObject.h>
#include <vtkImageData.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkRendererCollection.h>
#include <vtkStreamingDemandDrivenPipeline.h>
#include <vtkUnsignedCharArray.h>

#include <cmath>
#include <cstring>
#include <vector>

vtkStandardNewMacro(WindowToImageFilter);

namespace {

// While alive, every renderer of the window looks through a copy of its
// camera, so a tiled capture may narrow the copies without touching the
// user's cameras; the originals come back on destruction.
class CameraCopies {
public:
    explicit CameraCopies(vtkRenderWindow* window)
    {
        vtkRendererCollection* renderers = window->GetRenderers();
        vtkCollectionSimpleIterator it;
        renderers->InitTraversal(it);
        while (vtkRenderer* renderer = renderers->GetNextRenderer(it)) {
            // Asking for a camera that was never made would create and reset one.
            if (!renderer->IsActiveCameraCreated()) {
                continue;
            }
            vtkCamera* original = renderer->GetActiveCamera();
            vtkCamera* copy = original->NewInstance();
            copy->ShallowCopy(original);
            entries_.push_back({renderer, original, copy});
            original->Register(nullptr);
            renderer->SetActiveCamera(copy);
        }
    }

    ~CameraCopies()
    {
        for (Entry& entry : entries_) {
            entry.renderer->SetActiveCamera(entry.original);
            entry.original->UnRegister(nullptr);
            entry.copy->Delete();
        }
    }

    // Narrows every copy to tile (x, y) of a magnification × magnification grid.
    void AimAtTile(int x, int y, int magnification)
    {
        for (Entry& entry : entries_) {
            const double* center = entry.original->GetWindowCenter();
            entry.copy->SetWindowCenter(x * 2 - magnification * (1 - center[0]) + 1,
                                        y * 2 - magnification * (1 - center[1]) + 1);
            const double halfAngle =
                vtkMath::RadiansFromDegrees(entry.original->GetViewAngle() / 2);
            entry.copy->SetViewAngle(
                2 * vtkMath::DegreesFromRadians(std::atan(std::tan(halfAngle) / magnification)));
            entry.copy->SetParallelScale(entry.original->GetParallelScale() / magnification);
        }
    }

    CameraCopies(const CameraCopies&) = delete;
    CameraCopies& operator=(const CameraCopies&) = delete;

private:
    struct Entry {
        vtkRenderer* renderer;
        vtkCamera* original;
        vtkCamera* copy;
    };
    std::vector<Entry> entries_;
};

// Reads the whole window and stores it as tile (tileX, tileY) of the image.
bool copyWindowPixels(vtkRenderWindow* window, vtkImageData* image, int tileX, int tileY,
                      bool front)
{
    const int* size = window->GetActualSize();
    const int width = size[0];
    const int height = size[1];
    vtkNew<vtkUnsignedCharArray> pixels;
    pixels->SetNumberOfComponents(3);
    // A window without a usable context (no GL under an offscreen platform)
    // warns and hands back memory it never filled: that is no capture.
    VtkFailureWatch windowWatch(window);
    if (!window->GetPixelData(0, 0, width - 1, height - 1, front ? 1 : 0, pixels)
        || windowWatch.failed()
        || pixels->GetNumberOfTuples() != static_cast<vtkIdType>(width) * height) {
        return false;
    }
    const int* extent = image->GetExtent();
    const vtkIdType rowBytes = static_cast<vtkIdType>(width) * 3;
    for (int row = 0; row < height; ++row) {
        auto* target = static_cast<unsigned char*>(image->GetScalarPointer(
            extent[0] + tileX * width, extent[2] + tileY * height + row, 0));
        std::memcpy(target, pixels->GetPointer(row * rowBytes), static_cast<size_t>(rowBytes));
    }
    return true;
}

// Renders and reads each tile of a magnified capture through narrowed cameras.
bool captureTiles(vtkRenderWindow* window, vtkImageData* image, CameraCopies& cameras,
                  int magnification, bool front)
{
    bool captured = true;
    window->SetTileScale(magnification);
    for (int y = 0; y < magnification && captured; ++y) {
        for (int x = 0; x < magnification && captured; ++x) {
            window->SetTileViewport(static_cast<double>(x) / magnification,
                                    static_cast<double>(y) / magnification,
                                    static_cast<double>(x + 1) / magnification,
                                    static_cast<double>(y + 1) / magnification);
            cameras.AimAtTile(x, y, magnification);
            window->Render();
            captured = copyWindowPixels(window, image, x, y, front);
        }
    }
    window->SetTileScale(1);
    window->SetTileViewport(0.0, 0.0, 1.0, 1.0);
    return captured;
}

} // namespace

WindowToImageFilter::WindowToImageFilter()
{
    this->SetNumberOfInputPorts(0);
}

WindowToImageFilter::~WindowToImageFilter()
{
    if (this->Input) {
        this->Input->UnRegister(this);
        this->Input = nullptr;
    }
}

void WindowToImageFilter::SetInput(vtkWindow* window)
{
    if (window == this->Input) {
        return;
    }
    if (this->Input) {
        this->Input->UnRegister(this);
    }
    this->Input = window;
    if (this->Input) {
        this->Input->Register(this);
    }
    this->Modified();
}

void WindowToImageFilter::PrintSelf(ostream& os, vtkIndent indent)
{
    this->Superclass::PrintSelf(os, indent);
    if (this->Input) {
        os << indent << "Input:\n";
        this->Input->PrintSelf(os, indent.GetNextIndent());
    } else {
        os << indent << "Input: (none)\n";
    }
    os << indent << "ReadFrontBuffer: " << this->ReadFrontBuffer << "\n";
    os << indent << "Magnification: " << this->Magnification << "\n";
}

int WindowToImageFilter::RequestInformation(vtkInformation*, vtkInformationVector**,
                                            vtkInformationVector* outputVector)
{
    if (!this->Input) {
        vtkErrorMacro(<< "Please specify a renderer as input!");
        // The message above is the whole report; a failed request would add
        // a second, less helpful one from the executive.
        return 1;
    }
    const int* size = this->Input->GetActualSize();
    const int extent[6] = {
        0, size[0] * this->Magnification - 1, 0, size[1] * this->Magnification - 1, 0, 0};
    vtkInformation* outInfo = outputVector->GetInformationObject(0);
    outInfo->Set(vtkStreamingDemandDrivenPipeline::WHOLE_EXTENT(), extent, 6);
    outInfo->Set(vtkDataObject::SPACING(), 1.0, 1.0, 1.0);
    outInfo->Set(vtkDataObject::ORIGIN(), 0.0, 0.0, 0.0);
    vtkDataObject::SetPointDataActiveScalarInfo(outInfo, VTK_UNSIGNED_CHAR, 3);
    return 1;
}

void WindowToImageFilter::ExecuteDataWithInformation(vtkDataObject* output, vtkInformation* outInfo)
{
    vtkImageData* image = this->AllocateOutputData(output, outInfo);
    if (!this->Input) {
        return; // already reported while declaring the output
    }
    if (image->GetScalarType() != VTK_UNSIGNED_CHAR) {
        vtkErrorMacro(<< "mismatch in scalar types!");
        return;
    }
    if (!this->Input->IsA("vtkRenderWindow")) {
        vtkWarningMacro(
            << "The window passed to window to image should be a RenderWIndow or one of "
               "its subclasses");
        return;
    }
    auto* window = static_cast<vtkRenderWindow*>(this->Input);
    const int* size = window->GetActualSize();
    const int* extent = image->GetExtent();
    // The window may have been resized since the output was declared.
    if (extent[1] + 1 != size[0] * this->Magnification
        || extent[3] + 1 != size[1] * this->Magnification) {
        vtkErrorMacro(<< "The window changed size during the capture.");
        return;
    }
    if (size[0] <= 0 || size[1] <= 0) {
        return;
    }

    // A window whose buffers the GUI swaps (SwapBuffers off) hands each frame
    // over in VTK's back buffer; its front buffer never holds what is shown.
    const bool front =
        (this->ReadFrontBuffer || !window->GetDoubleBuffer()) && window->GetSwapBuffers();
    bool captured = false;
    {
        CameraCopies cameras(window);
        captured = this->Magnification == 1
            ? copyWindowPixels(window, image, 0, 0, front)
            : captureTiles(window, image, cameras, this->Magnification, front);
    }
    if (this->Magnification > 1) {
        window->Render(); // show the ordinary view again instead of the last tile
    }
    if (!captured) {
        image->Initialize(); // never pass unfilled memory on as an image
        vtkErrorMacro(<< "Could not read the window's pixels: the window has not rendered.");
    }
}
