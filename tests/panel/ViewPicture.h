// What the view's window shows, as RGB bytes, and how far two such pictures
// differ: for comparing a film's frames, a render after a film and a fresh
// render, or the panel's picture with a TIFF written elsewhere.
#pragma once

#include "render/capture/WindowToImageFilter.h"
#include "render/view/VTKBox.h"
#include "render/window/vtkQtOpenGLRenderWindow.h"

#include <vtkImageData.h>
#include <vtkNew.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace velmora::test {

struct ViewPicture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb; // rows bottom-up, as VTK keeps them

    static ViewPicture of(vtkImageData* image)
    {
        ViewPicture picture;
        int dims[3];
        image->GetDimensions(dims);
        picture.width = dims[0];
        picture.height = dims[1];
        const int components = image->GetNumberOfScalarComponents();
        const auto* data = static_cast<const unsigned char*>(image->GetScalarPointer());
        const size_t pixels = size_t(picture.width) * picture.height;
        picture.rgb.resize(pixels * 3);
        for (size_t i = 0; i < pixels; ++i)
            for (int c = 0; c < 3; ++c)
                picture.rgb[3 * i + c] = data[components * i + c];
        return picture;
    }

    static ViewPicture of(VTKBox* view)
    {
        vtkNew<WindowToImageFilter> filter;
        filter->SetInput(view->GetRenderWindow());
        filter->Update();
        return of(filter->GetOutput());
    }
};

// The largest difference of one colour channel; -1 when the sizes differ.
inline int largestDifference(const ViewPicture& a, const ViewPicture& b)
{
    if (a.width != b.width || a.height != b.height)
        return -1;
    int largest = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i)
        largest = std::max(largest, std::abs(int(a.rgb[i]) - int(b.rgb[i])));
    return largest;
}

// How many pixels differ by more than `levels` in a channel.
inline long pixelsDiffering(const ViewPicture& a, const ViewPicture& b, int levels)
{
    if (a.width != b.width || a.height != b.height)
        return long(a.width) * a.height;
    long count = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3)
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(a.rgb[i + c]) - int(b.rgb[i + c])) > levels) {
                ++count;
                break;
            }
    return count;
}

// How many pixels are not the background (any channel above it).
inline long litPixels(const ViewPicture& p)
{
    long count = 0;
    for (size_t i = 0; i < p.rgb.size(); i += 3)
        count += (p.rgb[i] | p.rgb[i + 1] | p.rgb[i + 2]) != 0;
    return count;
}

} // namespace velmora::test
