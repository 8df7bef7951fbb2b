// Turns what a render window currently shows into an RGB image that VTK's
// image writers can store. The window is not rendered again for an ordinary
// capture: the image is exactly what the user sees, so callers render first.
#pragma once

#include <vtkImageAlgorithm.h>

class vtkWindow;

class WindowToImageFilter : public vtkImageAlgorithm {
public:
    static WindowToImageFilter* New();
    vtkTypeMacro(WindowToImageFilter, vtkImageAlgorithm);
    void PrintSelf(ostream& os, vtkIndent indent) override;

    // The window to read. It is registered while the filter holds it.
    void SetInput(vtkWindow* window);
    vtkWindow* GetInput() { return this->Input; }

    // Factor by which the captured image is larger than the window. Above 1
    // the window is rendered once per tile with a narrowed camera and once
    // more afterwards, so it shows its ordinary view again when done.
    vtkSetClampMacro(Magnification, int, 1, 2048);
    vtkGetMacro(Magnification, int);

    // Read the front buffer (what is on screen) rather than the back buffer.
    vtkSetMacro(ReadFrontBuffer, int);
    vtkGetMacro(ReadFrontBuffer, int);
    vtkBooleanMacro(ReadFrontBuffer, int);

protected:
    WindowToImageFilter();
    ~WindowToImageFilter() override;

    int RequestInformation(vtkInformation* request, vtkInformationVector** inputVector,
                           vtkInformationVector* outputVector) override;
    void ExecuteDataWithInformation(vtkDataObject* output, vtkInformation* outInfo) override;

    vtkWindow* Input = nullptr;
    int Magnification = 1;
    int ReadFrontBuffer = 1;

private:
    WindowToImageFilter(const WindowToImageFilter&) = delete;
    void operator=(const WindowToImageFilter&) = delete;
};
