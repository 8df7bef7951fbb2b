// A generated scene for depth-of-field and image-saving tests: a 64³ volume
// of three striped plates across the view, each 2 voxels thick, near the
// camera on the left, at the focal depth in the middle and far on the right.
// Stripes run along y with a period of 4 voxels in x, so blur is easy to
// measure as lost contrast between neighbouring pixels.
#pragma once

#include "render/capture/WindowToImageFilter.h"
#include "render/view/VTKBox.h"
#include "render/window/vtkQtOpenGLRenderWindow.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <vtkCamera.h>
#include <vtkColorTransferFunction.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPiecewiseFunction.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkWindow.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora::test {

constexpr int PlateVolumeSize = 64;
constexpr double NearPlateZ = 52.5;
constexpr double FocalPlateZ = 31.5;
constexpr double FarPlateZ = 10.5;
constexpr double PlateCameraDistance = 150.0;

inline vtkSmartPointer<vtkImageData> stripedPlates()
{
    constexpr int n = PlateVolumeSize;
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(n, n, n);
    image->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
    auto* voxels = static_cast<unsigned char*>(image->GetScalarPointer());
    struct Plate {
        int x0, x1, z0;
    };
    const Plate plates[] = {{4, 20, 52}, {24, 40, 31}, {44, 60, 10}};
    for (int z = 0; z < n; ++z) {
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                unsigned char value = 0;
                for (const Plate& p : plates) {
                    const bool inPlate =
                        x >= p.x0 && x < p.x1 && y >= 16 && y < 48 && (z == p.z0 || z == p.z0 + 1);
                    if (inPlate && (x / 2) % 2 == 0) {
                        value = 255;
                    }
                }
                voxels[(z * n + y) * n + x] = value;
            }
        }
    }
    return image;
}

// White plates, fully opaque, empty space transparent.
inline void plateTransferFunctions(vtkColorTransferFunction* colour, vtkPiecewiseFunction* opacity)
{
    colour->AddRGBPoint(0.0, 1.0, 1.0, 1.0);
    colour->AddRGBPoint(255.0, 1.0, 1.0, 1.0);
    opacity->AddPoint(0.0, 0.0);
    opacity->AddPoint(127.0, 0.0);
    opacity->AddPoint(128.0, 1.0);
    opacity->AddPoint(255.0, 1.0);
}

// Looks along -z at the middle plate from PlateCameraDistance away.
inline void lookAtFocalPlate(vtkCamera* camera)
{
    camera->SetFocalPoint(32.0, 32.0, FocalPlateZ);
    camera->SetPosition(32.0, 32.0, FocalPlateZ + PlateCameraDistance);
    camera->SetViewUp(0.0, 1.0, 0.0);
    camera->SetClippingRange(50.0, 300.0);
}

// What the window shows now, as RGB values, rows bottom-up.
inline std::vector<double> grabWindow(vtkWindow* window)
{
    vtkNew<WindowToImageFilter> filter;
    filter->SetInput(window);
    filter->Update();
    vtkImageData* image = filter->GetOutput();
    const auto* bytes = static_cast<const unsigned char*>(image->GetScalarPointer());
    const size_t count = static_cast<size_t>(image->GetNumberOfPoints()) * 3;
    return std::vector<double>(bytes, bytes + count);
}

// Largest per-channel difference; huge when the sizes differ.
inline double largestDifference(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size()) {
        return 1e9;
    }
    double largest = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        largest = std::max(largest, std::abs(a[i] - b[i]));
    }
    return largest;
}

// Two renders of the same view agree up to one rounding step: the window shows
// the cast image's own pixels, and an average made of 8-bit window images
// rounds once more than the mapper's average of the float casts.
inline testing::AssertionResult sameRendering(const std::vector<double>& a,
                                              const std::vector<double>& b)
{
    if (a.size() != b.size() || a.empty()) {
        return testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size();
    }
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        sum += std::abs(a[i] - b[i]);
    }
    const double mean = sum / a.size();
    const double largest = largestDifference(a, b);
    if (largest > 1.0 || mean > 0.25) {
        return testing::AssertionFailure() << "largest difference " << largest << ", mean " << mean;
    }
    return testing::AssertionSuccess();
}

// The texts a render view announced, in order.
inline QStringList statusTexts(const QSignalSpy& spy)
{
    QStringList texts;
    for (const QList<QVariant>& arguments : spy) {
        texts << arguments.at(0).toString();
    }
    return texts;
}

// A shown render view holding the plates, its camera on the middle plate.
class PlateBox {
public:
    PlateBox()
    {
        plateTransferFunctions(colour, opacity);
        box.resize(200, 200);
        box.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
        box.setVolume(stripedPlates(), colour, opacity);
        lookAtFocalPlate(camera());
    }

    vtkCamera* camera() { return box.pipeline().getRenderer()->GetActiveCamera(); }
    std::vector<double> grab() { return grabWindow(box.GetRenderWindow()); }

    vtkNew<vtkColorTransferFunction> colour;
    vtkNew<vtkPiecewiseFunction> opacity;
    VTKBox box;
};

} // namespace velmora::test
