// The mapper in a real (off-screen) render window, with a probe kernel that
// marks where rays meet the data, so images can be checked pixel by pixel.
#include "render/raycast/VolumeRayCastCompositeFunction.h"
#include "render/raycast/VolumeRayCastFunction.h"
#include "render/raycast/VolumeRayCastMapper.h"
#include "render/raycast/VolumeRayCastRecords.h"
#include "tests/reference/ReferenceComparison.h"
#include "tests/render/SphereVolume.h"

#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkColorTransferFunction.h>
#include <vtkCommand.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPiecewiseFunction.h>
#include <vtkPointData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkUnsignedCharArray.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>
#include <vtkWindowToImageFilter.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int BoxValue = 200;
constexpr int MarkerValue = 100;

// Stops at the first sample whose nearest voxel belongs to the box (red) or
// the marker (green); counts samples whose cell would reach past the data.
class ProbeKernel : public VolumeRayCastFunction {
public:
    static ProbeKernel* New();
    vtkTypeMacro(ProbeKernel, VolumeRayCastFunction);

    void CastRay(VolumeRayCastDynamicInfo* ray, const VolumeRayCastStaticInfo* info) const override
    {
        ++Rays;
        const auto* data = static_cast<const unsigned char*>(info->ScalarDataPointer);
        const int* n = info->DataSize;
        for (int k = 0; k < ray->NumberOfStepsToTake; ++k) {
            float p[3];
            int c[3];
            for (int a = 0; a < 3; ++a) {
                p[a] = ray->TransformedStart[a] + k * ray->TransformedIncrement[a];
                c[a] = static_cast<int>(std::floor(p[a]));
                if (c[a] < 0 || c[a] > n[a] - 2) {
                    ++OutOfBounds;
                    return;
                }
            }
            // Nearest voxel: the box and the marker keep sharp, distinct edges.
            int nearest[3];
            for (int a = 0; a < 3; ++a) {
                nearest[a] = static_cast<int>(std::lround(p[a]));
            }
            const int value = data[nearest[0] + n[0] * (nearest[1] + n[1] * nearest[2])];
            if (value != 0) {
                const bool box = value == BoxValue;
                ray->Color[0] = box ? Opacity : 0.0f;
                ray->Color[1] = box ? 0.0f : Opacity;
                ray->Color[2] = 0.0f;
                ray->Color[3] = Opacity;
                ray->NumberOfStepsTaken = k + 1;
                return;
            }
        }
        ray->NumberOfStepsTaken = ray->NumberOfStepsToTake;
    }

    float GetZeroOpacityThreshold(vtkVolume*) override { return 0.0f; }

    void SpecificFunctionInitialize(vtkRenderer*, vtkVolume*, VolumeRayCastStaticInfo* info,
                                    VolumeRayCastMapper*) override
    {
        ++Initializations;
        LastInfo = *info;
    }

    float Opacity = 1.0f;
    int Initializations = 0;
    VolumeRayCastStaticInfo LastInfo;
    mutable std::atomic<long> Rays {0};
    mutable std::atomic<long> OutOfBounds {0};

protected:
    ProbeKernel() = default;
};
vtkStandardNewMacro(ProbeKernel);

// 32^3 volume: a box (x 2..18, y 2..14, z 2..26) and a smaller marker block
// (x 24..29, y 22..29, z 22..29) that tells mirrored or turned images apart.
vtkSmartPointer<vtkImageData> MakeVolume(const double spacing[3])
{
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(32, 32, 32);
    image->SetSpacing(spacing[0], spacing[1], spacing[2]);
    image->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
    auto* v = static_cast<unsigned char*>(image->GetScalarPointer());
    for (int z = 0; z < 32; ++z) {
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const bool box = x >= 2 && x <= 18 && y >= 2 && y <= 14 && z >= 2 && z <= 26;
                const bool marker = x >= 24 && x <= 29 && y >= 22 && y <= 29 && z >= 22 && z <= 29;
                *v++ = box ? BoxValue : (marker ? MarkerValue : 0);
            }
        }
    }
    return image;
}

struct Pixel {
    int x;
    int y;
};

class Scene {
public:
    explicit Scene(int width = 64, int height = 64, const double spacing[3] = nullptr)
    {
        const double unit[3] = {1, 1, 1};
        image = MakeVolume(spacing ? spacing : unit);
        color->AddRGBPoint(0, 0, 0, 0);
        color->AddRGBPoint(255, 1, 1, 1);
        opacity->AddPoint(0, 0);
        opacity->AddPoint(255, 1);
        property->SetColor(color);
        property->SetScalarOpacity(opacity);
        property->ShadeOn();
        property->SetInterpolationTypeToLinear();
        mapper->SetInputData(image);
        mapper->SetVolumeRayCastFunction(kernel);
        mapper->SetSampleDistance(0.25);
        volume->SetMapper(mapper);
        volume->SetProperty(property);
        renderer->AddVolume(volume);
        renderer->SetBackground(0, 0, 0);
        window->SetOffScreenRendering(1);
        window->SetSize(width, height);
        window->AddRenderer(renderer);
    }

    // Looks along -z at the volume's centre from 150 units away.
    void LookFromFront(bool parallel, double parallelScale = 20.0)
    {
        const double* center = volume->GetCenter();
        vtkCamera* camera = renderer->GetActiveCamera();
        camera->SetFocalPoint(center);
        camera->SetPosition(center[0], center[1], center[2] + 150.0);
        camera->SetViewUp(0, 1, 0);
        camera->SetParallelProjection(parallel);
        camera->SetParallelScale(parallelScale);
        camera->SetViewAngle(30.0);
        renderer->ResetCameraClippingRange();
    }

    void Render() { window->Render(); }

    // Where a voxel point lands in the viewport, from VTK's own matrices.
    void ToDisplay(double i, double j, double k, double display[2])
    {
        double physical[3];
        image->TransformContinuousIndexToPhysicalPoint(i, j, k, physical);
        const double p[4] = {physical[0], physical[1], physical[2], 1.0};
        double world[4];
        volume->GetMatrix()->MultiplyPoint(p, world);
        renderer->SetWorldPoint(world);
        renderer->WorldToDisplay();
        display[0] = renderer->GetDisplayPoint()[0];
        display[1] = renderer->GetDisplayPoint()[1];
    }

    Pixel Project(double i, double j, double k)
    {
        double d[2];
        ToDisplay(i, j, k, d);
        return {static_cast<int>(std::floor(d[0])), static_cast<int>(std::floor(d[1]))};
    }

    // Pixel bounds (x0, x1, y0, y1) of the projected voxel box.
    std::vector<double> ProjectBox(const double lo[3], const double hi[3])
    {
        std::vector<double> bounds = {1e9, -1e9, 1e9, -1e9};
        for (int corner = 0; corner < 8; ++corner) {
            double d[2];
            ToDisplay((corner & 1) ? hi[0] : lo[0], (corner & 2) ? hi[1] : lo[1],
                      (corner & 4) ? hi[2] : lo[2], d);
            bounds[0] = std::min(bounds[0], d[0]);
            bounds[1] = std::max(bounds[1], d[0]);
            bounds[2] = std::min(bounds[2], d[1]);
            bounds[3] = std::max(bounds[3], d[1]);
        }
        return bounds;
    }

    const unsigned char* At(int x, int y) const
    {
        int size[2];
        mapper->GetLastImageSize(size);
        return mapper->GetLastImage() + (static_cast<size_t>(y) * size[0] + x) * 4;
    }
    bool IsBox(int x, int y) const { return At(x, y)[0] > 0 && At(x, y)[1] == 0; }
    bool IsMarker(int x, int y) const { return At(x, y)[1] > 0 && At(x, y)[0] == 0; }

    // Pixel bounds (x0, x1, y0, y1) of the box's red pixels in the last image.
    std::vector<double> BoxPixels() const
    {
        int size[2];
        mapper->GetLastImageSize(size);
        std::vector<double> bounds = {1e9, -1e9, 1e9, -1e9};
        for (int y = 0; y < size[1]; ++y) {
            for (int x = 0; x < size[0]; ++x) {
                if (IsBox(x, y)) {
                    bounds[0] = std::min<double>(bounds[0], x);
                    bounds[1] = std::max<double>(bounds[1], x);
                    bounds[2] = std::min<double>(bounds[2], y);
                    bounds[3] = std::max<double>(bounds[3], y);
                }
            }
        }
        return bounds;
    }

    vtkSmartPointer<vtkImageData> image;
    vtkNew<vtkColorTransferFunction> color;
    vtkNew<vtkPiecewiseFunction> opacity;
    vtkNew<vtkVolumeProperty> property;
    vtkNew<ProbeKernel> kernel;
    vtkNew<VolumeRayCastMapper> mapper;
    vtkNew<vtkVolume> volume;
    vtkNew<vtkRenderer> renderer;
    vtkNew<vtkRenderWindow> window;
};

// Counts the error (or other) events of one object.
class ErrorCounter {
public:
    explicit ErrorCounter(vtkObject* object, unsigned long event = vtkCommand::ErrorEvent)
    {
        callback->SetClientData(this);
        callback->SetCallback([](vtkObject*, unsigned long, void* self, void* text) {
            auto* counter = static_cast<ErrorCounter*>(self);
            ++counter->count;
            counter->last = static_cast<const char*>(text);
        });
        object->AddObserver(event, callback);
    }
    int count = 0;
    std::string last;

private:
    vtkNew<vtkCallbackCommand> callback;
};

} // namespace

TEST(VolumeRayCastMapper, FrontViewShowsTheBoxWhereItLies)
{
    Scene scene;
    scene.LookFromFront(true, 20.0);
    scene.Render();
    // 64 pixels for 40 world units; the box's nearest voxels cover x
    // 1.5..18.5 around the centre 15.5: pixel centres 9.6..36.8, columns
    // 10..36; y 1.5..14.5: 9.6..30.4, rows 10..29.
    const std::vector<double> box = scene.BoxPixels();
    EXPECT_EQ(box[0], 10);
    EXPECT_EQ(box[1], 36);
    EXPECT_EQ(box[2], 10);
    EXPECT_EQ(box[3], 29);
    // The marker sits up and to the right: x 24..29, y 22..29.
    EXPECT_TRUE(scene.IsMarker(32 + int((26.5 - 15.5) * 1.6), 32 + int((25.5 - 15.5) * 1.6)));
    EXPECT_FALSE(scene.IsMarker(32 - int((26.5 - 15.5) * 1.6), 32 + int((25.5 - 15.5) * 1.6)));
    EXPECT_EQ(scene.kernel->OutOfBounds, 0);
}

// Orientation, position, zoom, projection and spacing each move the
// silhouette to where VTK's own camera projects the box.
TEST(VolumeRayCastMapper, SilhouetteFollowsOrientationZoomProjectionAndSpacing)
{
    struct Case {
        std::string name;
        double rotation[3];
        double position[3];
        double spacing[3];
        bool parallel;
        double parallelScale;
    };
    const Case cases[] = {
        {"front", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, true, 20},
        {"turned 90 about y", {0, 90, 0}, {0, 0, 0}, {1, 1, 1}, true, 20},
        {"turned 90 about x", {90, 0, 0}, {0, 0, 0}, {1, 1, 1}, true, 20},
        {"turned about all axes", {30, -50, 20}, {0, 0, 0}, {1, 1, 1}, true, 25},
        {"zoomed in", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, true, 12},
        {"perspective", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, false, 0},
        {"perspective turned", {10, 60, 0}, {0, 0, 0}, {1, 1, 1}, false, 0},
        {"spacing", {0, 0, 0}, {0, 0, 0}, {1.5, 0.5, 2}, true, 20},
        {"spacing turned", {0, 90, 0}, {0, 0, 0}, {1.5, 0.5, 2}, true, 25},
        {"moved", {0, 0, 0}, {6, -4, 10}, {1, 1, 1}, true, 20},
    };
    for (const Case& c : cases) {
        Scene scene(80, 64, c.spacing);
        double center[3];
        scene.image->GetCenter(center);
        scene.volume->SetOrigin(center); // turn about the volume's centre
        scene.volume->SetOrientation(c.rotation[0], c.rotation[1], c.rotation[2]);
        scene.volume->SetPosition(c.position[0], c.position[1], c.position[2]);
        double focal[3];
        std::copy(scene.volume->GetCenter(), scene.volume->GetCenter() + 3, focal);
        vtkCamera* camera = scene.renderer->GetActiveCamera();
        camera->SetFocalPoint(focal);
        camera->SetPosition(focal[0], focal[1], focal[2] + 150.0);
        camera->SetViewUp(0, 1, 0);
        camera->SetParallelProjection(c.parallel);
        camera->SetParallelScale(c.parallelScale);
        camera->SetViewAngle(20.0);
        scene.renderer->ResetCameraClippingRange();
        scene.Render();

        const double lo[3] = {1.5, 1.5, 1.5};
        const double hi[3] = {18.5, 14.5, 26.5};
        std::vector<double> expected = scene.ProjectBox(lo, hi);
        // Parts of the box off screen show at the window's edge.
        expected[0] = std::max(expected[0], 0.0);
        expected[1] = std::min(expected[1], 79.0);
        expected[2] = std::max(expected[2], 0.0);
        expected[3] = std::min(expected[3], 63.0);
        const std::vector<double> found = scene.BoxPixels();
        // Pixel centres sample the edges, and rays that graze a corner may
        // pass between two samples: two pixels of slack.
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(found[i], expected[i], 2.0) << c.name << " bound " << i;
        }

        // The marker's centre shows the marker; its mirror image across the
        // picture's vertical centre line does not.
        const Pixel marker = scene.Project(26.5, 25.5, 25.5);
        EXPECT_TRUE(scene.IsMarker(marker.x, marker.y)) << c.name;
        const Pixel mirrored = {79 - marker.x, marker.y};
        if (std::abs(mirrored.x - marker.x) > 8) {
            EXPECT_FALSE(scene.IsMarker(mirrored.x, mirrored.y)) << c.name;
        }
        EXPECT_EQ(scene.kernel->OutOfBounds, 0) << c.name;
    }
}

TEST(VolumeRayCastMapper, EveryRenderCastsAnewButGradientsAreBuiltOnce)
{
    Scene scene;
    scene.LookFromFront(true);
    scene.Render();
    const unsigned long long firstVersion = scene.kernel->LastInfo.GradientDataVersion;
    scene.Render();
    EXPECT_EQ(scene.mapper->GetNumberOfCasts(), 2);
    EXPECT_EQ(scene.kernel->Initializations, 2);
    EXPECT_EQ(scene.mapper->GetNumberOfGradientBuilds(), 1);
    // The kernel may keep what it derived from the gradients while they stay.
    EXPECT_NE(firstVersion, 0u);
    EXPECT_EQ(scene.kernel->LastInfo.GradientDataVersion, firstVersion);

    // A change between renders shows at once.
    scene.kernel->Opacity = 0.5f;
    scene.Render();
    EXPECT_EQ(scene.At(20, 20)[3], 128);

    // New scalars rebuild the gradients.
    scene.image->GetPointData()->GetScalars()->Modified();
    scene.Render();
    EXPECT_EQ(scene.mapper->GetNumberOfGradientBuilds(), 2);
    EXPECT_GT(scene.kernel->LastInfo.GradientDataVersion, firstVersion);
    EXPECT_EQ(scene.mapper->GetNumberOfCasts(), 4);
}

TEST(VolumeRayCastMapper, KernelReceivesTheVolumeAndVtkTables)
{
    for (int type : {VTK_UNSIGNED_CHAR, VTK_UNSIGNED_SHORT}) {
        Scene scene;
        vtkNew<vtkImageData> image;
        image->SetDimensions(12, 10, 8);
        image->AllocateScalars(type, 1);
        image->GetPointData()->GetScalars()->Fill(0);
        scene.mapper->SetInputData(image);
        scene.LookFromFront(true);
        scene.Render();

        const VolumeRayCastStaticInfo& info = scene.kernel->LastInfo;
        EXPECT_EQ(info.Volume, scene.volume.Get());
        EXPECT_EQ(info.ScalarDataPointer, image->GetScalarPointer());
        EXPECT_EQ(info.ScalarDataType, type);
        EXPECT_EQ(info.DataSize[0], 12);
        EXPECT_EQ(info.DataSize[2], 8);
        EXPECT_EQ(info.DataIncrement[0], 1);
        EXPECT_EQ(info.DataIncrement[1], 12);
        EXPECT_EQ(info.DataIncrement[2], 120);
        EXPECT_EQ(info.ArraySize, type == VTK_UNSIGNED_CHAR ? 256 : 65536);
        EXPECT_EQ(info.Shading, 1);
        EXPECT_EQ(info.InterpolationType, VTK_LINEAR_INTERPOLATION);
        EXPECT_EQ(info.ColorChannels, 3);
        EXPECT_NE(info.CorrectedScalarOpacityArray, nullptr);
        EXPECT_NE(info.RGBArray, nullptr);
        EXPECT_NE(info.GradientMagnitudes, nullptr);
        EXPECT_NE(info.EncodedNormals, nullptr);
        EXPECT_NE(info.RedDiffuseShadingTable, nullptr);
        EXPECT_NE(info.BlueSpecularShadingTable, nullptr);
        EXPECT_FLOAT_EQ(scene.mapper->GetGradientMagnitudeScale(),
                        type == VTK_UNSIGNED_CHAR ? 255.0f / 256.0f : 255.0f / 4096.0f);
        // The scalar opacity table holds the ramp per reference length; the
        // sample distance (0.25) comes beside it, for the kernel to correct
        // each sample's whole opacity.
        EXPECT_FLOAT_EQ(info.CorrectedScalarOpacityArray[255], 1.0f);
        EXPECT_NEAR(info.CorrectedScalarOpacityArray[128], 128.0f / 255.0f, 1e-6);
        EXPECT_FLOAT_EQ(info.OpacityStepExponent, 0.25f);
    }
}

// A 16-bit ramp with a known gradient: the 8-bit magnitude the kernel reads
// and the gradient opacity table it indexes must mean the same gradient.
TEST(VolumeRayCastMapper, GradientMagnitudesAndGradientOpacityTableAgree)
{
    Scene scene;
    vtkNew<vtkImageData> image;
    image->SetDimensions(10, 6, 6);
    image->AllocateScalars(VTK_UNSIGNED_SHORT, 1);
    auto* v = static_cast<unsigned short*>(image->GetScalarPointer());
    for (int i = 0; i < 360; ++i) {
        v[i] = static_cast<unsigned short>(400 * (i % 10)); // 400 per voxel along x
    }
    vtkNew<vtkPiecewiseFunction> gradientOpacity;
    gradientOpacity->AddPoint(0, 0);
    gradientOpacity->AddPoint(4096, 1);
    scene.property->SetGradientOpacity(gradientOpacity);
    scene.mapper->SetInputData(image);
    scene.LookFromFront(true);
    scene.Render();

    const VolumeRayCastStaticInfo& info = scene.kernel->LastInfo;
    ASSERT_LT(info.GradientOpacityConstant, 0.0f);
    ASSERT_NE(info.GradientOpacityArray, nullptr);
    const int interior = 5 + 10 * (3 + 6 * 3);
    const int magnitude = info.GradientMagnitudes[interior];
    EXPECT_NEAR(magnitude, 400.0 * 255.0 / 4096.0, 1.0);
    EXPECT_NEAR(info.GradientOpacityArray[magnitude], 400.0 / 4096.0, 0.01);
}

TEST(VolumeRayCastMapper, AccumulationShowsTheAverageOfThePasses)
{
    Scene scene;
    scene.LookFromFront(true);
    scene.mapper->SetAccumulate(true);
    scene.kernel->Opacity = 0.2f;
    scene.Render();
    EXPECT_EQ(scene.At(20, 20)[0], 51);
    scene.kernel->Opacity = 0.6f;
    scene.Render();
    EXPECT_EQ(scene.mapper->GetAccumulatedPasses(), 2);
    EXPECT_EQ(scene.At(20, 20)[0], 102); // (0.2 + 0.6) / 2
    EXPECT_EQ(scene.At(20, 20)[3], 102);
    EXPECT_EQ(scene.At(2, 2)[3], 0); // background stays clear

    scene.mapper->ResetAccumulation();
    scene.Render();
    EXPECT_EQ(scene.mapper->GetAccumulatedPasses(), 1);
    EXPECT_EQ(scene.At(20, 20)[0], 153);

    scene.mapper->SetAccumulate(false);
    scene.kernel->Opacity = 1.0f;
    scene.Render();
    EXPECT_EQ(scene.mapper->GetAccumulatedPasses(), 0);
    EXPECT_EQ(scene.At(20, 20)[0], 255);
}

// The window shows the premultiplied image over the background, upright.
TEST(VolumeRayCastMapper, WindowShowsTheImageOverTheBackground)
{
    Scene scene;
    scene.renderer->SetBackground(0, 0, 1);
    scene.kernel->Opacity = 0.5f;
    scene.LookFromFront(true);
    scene.Render();

    vtkNew<vtkWindowToImageFilter> capture;
    capture->SetInput(scene.window);
    capture->ReadFrontBufferOff();
    capture->Update();
    vtkImageData* shot = capture->GetOutput();
    auto pixel = [&](int x, int y) {
        return static_cast<unsigned char*>(shot->GetScalarPointer(x, y, 0));
    };
    const Pixel marker = scene.Project(26.5, 25.5, 25.5);
    struct Expectation {
        const char* name;
        Pixel at;
        int rgb[3];
    };
    const Expectation expectations[] = {
        {"box", {20, 20}, {128, 0, 128}},
        {"marker", marker, {0, 128, 128}},
        {"background", {2, 60}, {0, 0, 255}},
    };
    for (const Expectation& e : expectations) {
        for (int ch = 0; ch < 3; ++ch) {
            EXPECT_NEAR(pixel(e.at.x, e.at.y)[ch], e.rgb[ch], 2) << e.name << " channel " << ch;
        }
    }
}

// A coarser image sample distance casts one ray per block of pixels and the
// window shows each cast pixel over its whole block, up to the viewport's
// edges (odd sizes round the cast image up).
TEST(VolumeRayCastMapper, CoarseImageSampleDistanceFillsTheWindowWithBlocks)
{
    struct Case {
        int width, height, step, castWidth, castHeight;
    };
    for (const Case c :
         {Case {64, 64, 2, 32, 32}, Case {65, 63, 2, 33, 32}, Case {64, 48, 3, 22, 16}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " step " << c.step);
        Scene scene(c.width, c.height);
        scene.renderer->SetBackground(0, 0, 1);
        scene.mapper->SetImageSampleDistance(c.step);
        scene.LookFromFront(true);
        scene.Render();

        int size[2];
        scene.mapper->GetLastImageSize(size);
        EXPECT_EQ(size[0], c.castWidth);
        EXPECT_EQ(size[1], c.castHeight);
        vtkNew<vtkWindowToImageFilter> capture;
        capture->SetInput(scene.window);
        capture->ReadFrontBufferOff();
        capture->Update();
        vtkImageData* shot = capture->GetOutput();
        const unsigned char* cast = scene.mapper->GetLastCompositedImage();
        int mismatches = 0;
        int boxPixels = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const int sx = x * size[0] / c.width;
                const int sy = y * size[1] / c.height;
                const unsigned char* want = cast + 3 * (static_cast<size_t>(sy) * size[0] + sx);
                const auto* got = static_cast<unsigned char*>(shot->GetScalarPointer(x, y, 0));
                mismatches += !std::equal(want, want + 3, got);
                boxPixels += got[0] > 0;
            }
        }
        EXPECT_EQ(mismatches, 0);
        EXPECT_GT(boxPixels, c.width * c.height / 10) << "the volume is drawn";
    }
}

TEST(VolumeRayCastMapper, RefusesImageSampleDistancesBelowOnePixel)
{
    vtkNew<VolumeRayCastMapper> mapper;
    ErrorCounter errors(mapper);
    EXPECT_EQ(mapper->GetImageSampleDistance(), 1);
    mapper->SetImageSampleDistance(3);
    mapper->SetImageSampleDistance(0);
    mapper->SetImageSampleDistance(-2);
    EXPECT_EQ(errors.count, 2);
    EXPECT_EQ(mapper->GetImageSampleDistance(), 3);
}

// With the eye inside the volume the image is still drawn (not clipped away
// with the volume's centre behind the camera).
TEST(VolumeRayCastMapper, WindowShowsTheImageWithTheEyeInsideTheVolume)
{
    Scene scene;
    scene.renderer->SetBackground(0, 0, 1);
    scene.kernel->Opacity = 0.5f;
    vtkCamera* camera = scene.renderer->GetActiveCamera();
    camera->SetPosition(10, 8, 4); // inside the box, near its back
    camera->SetFocalPoint(10, 8, 40);
    camera->SetViewUp(0, 1, 0);
    camera->SetClippingRange(0.1, 100);
    scene.Render();

    vtkNew<vtkWindowToImageFilter> capture;
    capture->SetInput(scene.window);
    capture->ReadFrontBufferOff();
    capture->Update();
    const auto* centre =
        static_cast<unsigned char*>(capture->GetOutput()->GetScalarPointer(32, 32, 0));
    EXPECT_NEAR(centre[0], 128, 2);
    EXPECT_NEAR(centre[1], 0, 2);
    EXPECT_NEAR(centre[2], 128, 2);
    EXPECT_EQ(scene.kernel->OutOfBounds, 0);
}

TEST(VolumeRayCastMapper, ThreadCountDoesNotChangeTheImage)
{
    Scene scene;
    scene.volume->SetOrientation(20, 35, 0);
    scene.LookFromFront(false);
    scene.mapper->SetNumberOfThreads(1);
    scene.Render();
    int size[2];
    scene.mapper->GetLastImageSize(size);
    const std::vector<unsigned char> single(scene.mapper->GetLastImage(),
                                            scene.mapper->GetLastImage() + size[0] * size[1] * 4);
    scene.mapper->SetNumberOfThreads(2);
    scene.Render();
    const std::vector<unsigned char> two(scene.mapper->GetLastImage(),
                                         scene.mapper->GetLastImage() + size[0] * size[1] * 4);
    EXPECT_EQ(single, two);
    EXPECT_NE(std::count(single.begin(), single.end(), 255), 0);
}

// Rays from inside the volume and grazing its faces never reach past the data.
TEST(VolumeRayCastMapper, RaysFromInsideAndAlongTheFacesStayInTheData)
{
    Scene scene;
    vtkCamera* camera = scene.renderer->GetActiveCamera();
    struct View {
        const char* name;
        double position[3];
        double focal[3];
    };
    const View views[] = {
        {"inside", {10, 8, 20}, {10, 8, 0}},
        {"inside oblique", {5, 5, 5}, {30, 25, 28}},
        {"grazing the x = 0 face", {0, 15.5, 80}, {0, 15.5, 0}},
        {"grazing the far corner", {31, 31, 80}, {31, 31, 0}},
    };
    for (const View& v : views) {
        camera->SetPosition(v.position);
        camera->SetFocalPoint(v.focal);
        camera->SetViewUp(0, 1, 0);
        camera->ParallelProjectionOff();
        camera->SetClippingRange(0.1, 500);
        scene.Render();
        EXPECT_EQ(scene.kernel->OutOfBounds, 0) << v.name;
    }
    EXPECT_GT(scene.kernel->Rays, 1000);
}

TEST(VolumeRayCastMapper, BadInputIsReportedAndNothingIsCast)
{
    struct Case {
        const char* name;
        int type;
        int components;
        bool kernel;
        bool input;
        bool mapperReports; // without input VTK's pipeline reports and skips the mapper
    };
    const Case cases[] = {
        {"no kernel", VTK_UNSIGNED_CHAR, 1, false, true, true},
        {"no input", VTK_UNSIGNED_CHAR, 1, true, false, false},
        {"float samples", VTK_FLOAT, 1, true, true, true},
        {"two components", VTK_UNSIGNED_CHAR, 2, true, true, true},
    };
    for (const Case& c : cases) {
        Scene scene;
        ErrorCounter errors(scene.mapper);
        vtkNew<vtkImageData> image;
        image->SetDimensions(8, 8, 8);
        image->AllocateScalars(c.type, c.components);
        if (c.input) {
            scene.mapper->SetInputData(image);
        } else {
            scene.mapper->RemoveAllInputConnections(0);
        }
        if (!c.kernel) {
            scene.mapper->SetVolumeRayCastFunction(nullptr);
        }
        scene.LookFromFront(true);
        scene.Render();
        EXPECT_EQ(errors.count >= 1, c.mapperReports) << c.name << ": " << errors.last;
        EXPECT_EQ(scene.mapper->GetNumberOfCasts(), 0) << c.name;
        EXPECT_EQ(scene.kernel->Rays, 0) << c.name;
    }
}

TEST(VolumeRayCastMapper, RefusesSampleDistancesThatAreNotPositive)
{
    vtkNew<VolumeRayCastMapper> mapper;
    ErrorCounter errors(mapper);
    EXPECT_DOUBLE_EQ(mapper->GetSampleDistance(), 1.0);
    mapper->SetSampleDistance(0.5);
    for (double bad : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
        mapper->SetSampleDistance(bad);
    }
    EXPECT_EQ(errors.count, 4);
    EXPECT_DOUBLE_EQ(mapper->GetSampleDistance(), 0.5);
}

// Nested spheres (a faint shell around a dense core) left of centre and a
// dense knob up and right: a misplaced, mirrored or wrongly spaced image
// scores far lower.
// With all methods off our image agrees with VTK's own CPU ray caster: far
// closer than to VTK's image mirrored, which is what a misplaced, mirrored or
// wrongly spaced volume would score.
// VTK 9.1's fixed point mapper does not always draw the same scene the same
// way: now and then (with VTK alone in the process, with one thread or more,
// for a while and then no more) it draws a second, visibly different picture,
// which agrees with ours to 26-30 dB instead of 34-42 dB. The bounds below
// hold for both; a mirrored or misplaced volume fails them.
TEST(VolumeRayCastMapper, AgreesWithVtkFixedPointRayCaster)
{
    struct Case {
        const char* name;
        int type;
        double spacing[3];
        double azimuth;
        double elevation;
    };
    const Case cases[] = {
        {"8-bit front", VTK_UNSIGNED_CHAR, {1, 1, 1}, 0, 0},
        {"8-bit turned", VTK_UNSIGNED_CHAR, {1, 1, 1}, 90, 30},
        {"16-bit anisotropic", VTK_UNSIGNED_SHORT, {1.2, 1.0, 2.0}, 35, -20},
    };
    const int width = 160;
    const int height = 128;
    for (const Case& c : cases) {
        vtkSmartPointer<vtkImageData> image = MakeSpheres(c.type, c.spacing);
        const double maxValue = c.type == VTK_UNSIGNED_CHAR ? 256.0 : 4096.0;
        vtkSmartPointer<vtkVolumeProperty> property = ReferenceComparison::MakeCtProperty(maxValue);
        ReferenceComparison comparison(image, property, width, height, 0.5, 2);
        comparison.SetView(c.azimuth, c.elevation, 1.2);
        comparison.Render(ReferenceComparison::Ours);
        const std::vector<unsigned char> ours = comparison.Capture();
        comparison.Render(ReferenceComparison::Vtk);
        const std::vector<unsigned char> vtk = comparison.Capture();

        ASSERT_EQ(ours.size(), size_t(width) * height * 3) << c.name;
        ASSERT_EQ(vtk.size(), ours.size()) << c.name;
        const double psnr = ReferenceComparison::Psnr(ours, vtk);
        const double mirrored = ReferenceComparison::Psnr(ours, Mirrored(vtk, width, height));
        EXPECT_GT(psnr, 25.0) << c.name;
        EXPECT_GT(psnr, mirrored + 5.0) << c.name;
        // Not two empty pictures: the volume covers a good part of the view.
        int lit = 0;
        for (size_t i = 0; i < ours.size(); i += 3) {
            lit += std::max({ours[i], ours[i + 1], ours[i + 2]}) > 10 ? 1 : 0;
        }
        EXPECT_GT(lit, width * height / 20) << c.name;
        std::printf("%s: PSNR %.2f dB (mirrored %.2f dB), %d pixels lit\n", c.name, psnr, mirrored,
                    lit);
    }
}

// The composite kernel as it reads gradients computed for the whole volume
// before the first ray, lying as the samples do (the kernel's own reads them
// on demand from bricks).
class WholePassComposite : public VolumeRayCastCompositeFunction {
public:
    static WholePassComposite* New();
    vtkTypeMacro(WholePassComposite, VolumeRayCastCompositeFunction);
    bool ReadsGradientsOnDemand() const override { return false; }
};
vtkStandardNewMacro(WholePassComposite);

// The cast image of the spheres with the given kernel, shaded and with a
// gradient opacity, turned so that rays cross many brick borders.
static std::vector<unsigned char> CastSpheres(VolumeRayCastFunction* kernel, int type,
                                              double azimuth, double elevation)
{
    const double spacing[3] = {1.0, 1.0, 1.0};
    vtkSmartPointer<vtkImageData> image = MakeSpheres(type, spacing);
    vtkSmartPointer<vtkVolumeProperty> property =
        ReferenceComparison::MakeCtProperty(type == VTK_UNSIGNED_CHAR ? 256.0 : 4096.0);
    vtkNew<VolumeRayCastMapper> mapper;
    mapper->SetInputData(image);
    mapper->SetVolumeRayCastFunction(kernel);
    mapper->SetSampleDistance(0.5);
    vtkNew<vtkVolume> volume;
    volume->SetMapper(mapper);
    volume->SetProperty(property);
    volume->SetOrientation(elevation, azimuth, 10.0);
    return CastOffScreen(volume);
}

// Gradients computed on demand into bricks are read at every cell, those
// whose corners straddle bricks too, exactly as gradients of the whole
// volume lying as the samples do: the pictures are the same bit for bit.
TEST(VolumeRayCastMapper, GradientsInBricksGiveThePictureOfTheWholePass)
{
    for (const int type : {VTK_UNSIGNED_CHAR, VTK_UNSIGNED_SHORT})
        for (const double azimuth : {0.0, 35.0, 120.0}) {
            SCOPED_TRACE(std::to_string(type) + " turned " + std::to_string(azimuth));
            vtkNew<VolumeRayCastCompositeFunction> bricked;
            vtkNew<WholePassComposite> whole;
            const std::vector<unsigned char> fromBricks = CastSpheres(bricked, type, azimuth, 25.0);
            const std::vector<unsigned char> fromWhole = CastSpheres(whole, type, azimuth, 25.0);
            ASSERT_FALSE(fromBricks.empty());
            EXPECT_GT(std::count_if(fromBricks.begin(), fromBricks.end(),
                                    [](unsigned char v) { return v > 20; }),
                      500);
            EXPECT_TRUE(fromBricks == fromWhole);
        }
}

// PSNR itself: equal images are infinitely close, a shifted picture is not.
TEST(ReferenceComparison, PsnrSeparatesEqualAndShiftedImages)
{
    std::vector<unsigned char> a(300, 0);
    for (size_t i = 0; i < a.size(); ++i) {
        a[i] = static_cast<unsigned char>((i * 37) % 256);
    }
    std::vector<unsigned char> shifted(a.begin() + 3, a.end());
    shifted.insert(shifted.end(), a.begin(), a.begin() + 3);
    EXPECT_TRUE(std::isinf(ReferenceComparison::Psnr(a, a)));
    EXPECT_LT(ReferenceComparison::Psnr(a, shifted), 15.0);
    std::vector<unsigned char> nearly = a;
    nearly[10] ^= 1;
    EXPECT_GT(ReferenceComparison::Psnr(a, nearly), 60.0);
    EXPECT_EQ(ReferenceComparison::Psnr(a, std::vector<unsigned char>(3)), 0.0); // sizes differ
}

// A single slice holds no cell: a warning instead of a crash or a cast.
TEST(VolumeRayCastMapper, FlatVolumeIsReportedAndNotCast)
{
    Scene scene;
    ErrorCounter warnings(scene.mapper, vtkCommand::WarningEvent);
    vtkNew<vtkImageData> slice;
    slice->SetDimensions(32, 32, 1);
    slice->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
    slice->GetPointData()->GetScalars()->Fill(200);
    scene.mapper->SetInputData(slice);
    scene.LookFromFront(true);
    scene.Render();
    EXPECT_EQ(warnings.count, 1);
    EXPECT_NE(warnings.last.find("32 x 32 x 1"), std::string::npos) << warnings.last;
    EXPECT_EQ(scene.mapper->GetNumberOfCasts(), 0);
    EXPECT_EQ(scene.kernel->Rays, 0);
}

// A volume given in small units (voxels 100 units wide) must look like the
// same volume in large units: gradients and opacity measured per voxel of
// such volumes, not per world unit, where they would vanish below every
// gradient opacity curve. Ordinary voxel sizes keep their world-unit measure.
TEST(VolumeRayCastMapper, LargeVoxelsMeasureGradientsAndOpacityPerVoxel)
{
    struct Case {
        double spacing;
        double sampleDistance;
        double gradientFactor; // of the unit-spacing magnitude
    };
    const Case cases[] = {{1, 0.25, 1}, {2.5, 0.25, 0.4}, {100, 25, 1}, {80, 20, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spacing);
        const double spacing[3] = {c.spacing, c.spacing, c.spacing};
        Scene scene(64, 64, spacing);
        scene.mapper->SetSampleDistance(c.sampleDistance);
        scene.LookFromFront(true, 20.0 * c.spacing);
        scene.Render();
        const VolumeRayCastStaticInfo& info = scene.kernel->LastInfo;
        // The box's face along x: 200 over two voxels of the central difference.
        const int face = 2 + 32 * (8 + 32 * 14);
        const double unitMagnitude = 100.0 * 255.0 / 256.0;
        EXPECT_NEAR(info.GradientMagnitudes[face], unitMagnitude * c.gradientFactor, 1.0);
        // A quarter of the reference length per sample in every case.
        EXPECT_FLOAT_EQ(info.OpacityStepExponent, 0.25f);
        EXPECT_NEAR(info.CorrectedScalarOpacityArray[128], 128.0f / 255.0f, 1e-6);
        EXPECT_GT(scene.kernel->Rays, 500);
    }
}

// Far more samples than voxels give no better picture, only a cast that
// does not end: refused with a message, nothing cast.
TEST(VolumeRayCastMapper, SampleDistanceFarBelowTheVoxelsIsReported)
{
    Scene scene;
    ErrorCounter errors(scene.mapper);
    scene.mapper->SetSampleDistance(1e-6);
    scene.LookFromFront(true);
    scene.Render();
    EXPECT_EQ(errors.count, 1);
    EXPECT_NE(errors.last.find("far below the voxel size"), std::string::npos) << errors.last;
    EXPECT_EQ(scene.kernel->Rays, 0);
    scene.mapper->SetSampleDistance(0.001); // a thousand per voxel is still cast
    scene.Render();
    EXPECT_EQ(errors.count, 1);
    EXPECT_GT(scene.kernel->Rays, 0);
}

// Ray-start jitter moves samples, not the volume: the picture changes in
// detail, stays close to the plain one, and is the same every time the view
// is cast; switched off again, the plain picture comes back bit for bit.
TEST(VolumeRayCastMapper, JitterChangesDetailOnlyAndRepeats)
{
    const double spacing[3] = {1.2, 1.0, 2.0};
    vtkSmartPointer<vtkImageData> image = MakeSpheres(VTK_UNSIGNED_CHAR, spacing);
    vtkSmartPointer<vtkVolumeProperty> property = ReferenceComparison::MakeCtProperty(256.0);
    const int width = 160;
    const int height = 128;
    ReferenceComparison comparison(image, property, width, height, 1.0, 2);
    comparison.SetView(35, -20, 1.2);
    VolumeRayCastMapper* mapper = comparison.GetOurMapper();
    const size_t bytes = size_t(width) * height * 3;
    auto cast = [&] {
        comparison.CastOurs(2);
        const unsigned char* rgb = mapper->GetLastCompositedImage();
        return rgb ? std::vector<unsigned char>(rgb, rgb + bytes) : std::vector<unsigned char>();
    };
    EXPECT_FALSE(mapper->GetRayStartJitter());
    const std::vector<unsigned char> plain = cast();
    mapper->SetRayStartJitter(true);
    const std::vector<unsigned char> jittered = cast();
    const std::vector<unsigned char> again = cast();
    mapper->SetRayStartJitter(false);
    const std::vector<unsigned char> plainAgain = cast();

    ASSERT_EQ(plain.size(), bytes);
    ASSERT_EQ(jittered.size(), bytes);
    EXPECT_NE(jittered, plain);
    EXPECT_EQ(again, jittered);
    EXPECT_EQ(plainAgain, plain);
    const double psnr = ReferenceComparison::Psnr(jittered, plain);
    EXPECT_GT(psnr, 30.0);
    std::printf("jittered against plain: PSNR %.2f dB\n", psnr);
}
