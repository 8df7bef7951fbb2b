// A small test volume and a way to cast it off screen: a dense sphere in a fainter shell, and a
// dense knob off to one side, so turned, cropped or mirrored pictures differ clearly.
#pragma once

#include "render/raycast/VolumeRayCastMapper.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkType.h>
#include <vtkVolume.h>

#include <cmath>
#include <vector>

inline vtkSmartPointer<vtkImageData> MakeSpheres(int type, const double spacing[3])
{
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(48, 40, 36);
    image->SetSpacing(spacing[0], spacing[1], spacing[2]);
    image->AllocateScalars(type, 1);
    const double full = type == VTK_UNSIGNED_CHAR ? 255.0 : 4095.0;
    vtkDataArray* scalars = image->GetPointData()->GetScalars();
    vtkIdType id = 0;
    for (int z = 0; z < 36; ++z) {
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 48; ++x, ++id) {
                const double r = std::sqrt((x - 18.0) * (x - 18.0) + (y - 18.0) * (y - 18.0)
                                           + (z - 18.0) * (z - 18.0));
                const double knob = std::sqrt((x - 37.0) * (x - 37.0) + (y - 29.0) * (y - 29.0)
                                              + (z - 12.0) * (z - 12.0));
                double f = r < 7 ? 0.9 : (r < 13 ? 0.35 : 0.0);
                f = knob < 7 ? 0.9 : f;
                scalars->SetComponent(id, 0, std::round(f * full));
            }
        }
    }
    return image;
}

// Left-right mirror of an RGB image.
inline std::vector<unsigned char> Mirrored(const std::vector<unsigned char>& rgb, int width,
                                           int height)
{
    std::vector<unsigned char> out(rgb.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int ch = 0; ch < 3; ++ch) {
                out[(y * width + x) * 3 + ch] = rgb[(y * width + (width - 1 - x)) * 3 + ch];
            }
        }
    }
    return out;
}

// The cast image of the volume (its mapper one of ours), framed whole in a
// 96 x 80 off-screen window: premultiplied RGBA, rows bottom-up.
inline std::vector<unsigned char> CastOffScreen(vtkVolume* volume)
{
    vtkNew<vtkRenderer> renderer;
    renderer->AddVolume(volume);
    vtkNew<vtkRenderWindow> window;
    window->SetOffScreenRendering(1);
    window->SetSize(96, 80);
    window->AddRenderer(renderer);
    renderer->ResetCamera();
    window->Render();
    auto* mapper = static_cast<VolumeRayCastMapper*>(volume->GetMapper());
    int size[2];
    mapper->GetLastImageSize(size);
    return {mapper->GetLastImage(), mapper->GetLastImage() + size_t(size[0]) * size[1] * 4};
}
