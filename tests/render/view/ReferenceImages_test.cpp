// Stored images of the rendering methods and their combinations: a generated
// 64^3 phantom at 128 x 128, plain, each method alone and all four together,
// in parallel and perspective projection. They guard the kernel's vector path,
// its fallback, the empty-space jumps and the mapper's ray set-up whenever any
// of them changes: an image may differ from its reference by a rounding step
// on a few pixels, never by more.
//
// The images are the mapper's cast image (premultiplied RGBA, rows bottom-up),
// stored as PNG in tests/render/reference-images/. After an intended change of
// the images, regenerate them with
//   VELMORA_UPDATE_REFERENCE_IMAGES=1 xvfb-run -a build/tests/render_view_ReferenceImages_test
// look at them, and commit them with the change.
#include "render/capture/WindowToImageFilter.h"
#include "render/pipeline/RenderPipeline.h"
#include "render/raycast/VolumeRayCastMapper.h"
#include "render/view/VTKBox.h"
#include "render/window/vtkQtOpenGLRenderWindow.h"
#include "tests/render/view/PhantomScene.h"

#include <QDir>
#include <QFileInfo>

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPNGReader.h>
#include <vtkPNGWriter.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int ImageSide = 128;
constexpr int PhantomSide = 64;
// A rounding step either way on a channel, on at most this share of the
// channel values: the float sums of a vector path and its fallback may round
// apart, a changed sample position or a wrong skip changes far more.
constexpr int LevelTolerance = 1;
constexpr double ShareAllowedToDiffer = 0.005;

struct Methods {
    bool focusContext = false;
    bool dithering = false;
    bool magicLamp = false;
    bool depthOfField = false;
};

struct ReferenceCase {
    const char* name;
    Methods methods;
};

const ReferenceCase Cases[] = {
    {"plain", {}},
    {"focus-context", {true, false, false, false}},
    {"dithering", {false, true, false, false}},
    {"magic-lamp", {false, false, true, false}},
    {"depth-of-field", {false, false, false, true}},
    {"all-methods", {true, true, true, true}},
};

QString referenceDirectory()
{
    return QStringLiteral(VELMORA_SOURCE_DIR "/tests/render/reference-images");
}

bool updating()
{
    return qEnvironmentVariableIsSet("VELMORA_UPDATE_REFERENCE_IMAGES");
}

struct Difference {
    int largest = 0;
    size_t values = 0; // channel values that differ at all
};

Difference compare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    Difference d;
    for (size_t i = 0; i < a.size(); ++i) {
        const int delta = std::abs(int(a[i]) - int(b[i]));
        d.largest = std::max(d.largest, delta);
        d.values += delta != 0;
    }
    return d;
}

template <typename View>
void switchMethods(View& view, const Methods& methods)
{
    view.setMethods(
        phantomMethods(PhantomSide, methods.focusContext, methods.dithering, methods.magicLamp));
}

std::vector<unsigned char> compositedImage(const VolumeRayCastMapper* mapper)
{
    const unsigned char* rgb = mapper->GetLastCompositedImage();
    if (!rgb)
        return {};
    return std::vector<unsigned char>(rgb, rgb + size_t(ImageSide) * ImageSide * 3);
}

// The phantom shown the program's way (CT-like functions, the panel's
// default gradient and context curves, settings for each method that leave
// something of every part of it in the picture), in the render view and,
// cast in memory, in a pipeline without any window.
class ReferenceView {
public:
    explicit ReferenceView(bool parallel)
    {
        view.SetSize(ImageSide, ImageSide);
        setUpPhantomScene(view, PhantomSide, parallel);
        view.show();
        windowless.setImageSize(ImageSide, ImageSide);
        windowless.setFrameDrawer([this] { windowless.castInMemory(); });
        setUpPhantomScene(windowless, PhantomSide, parallel);
    }

    // The finished picture of the same view cast without a window.
    std::vector<unsigned char> renderWithoutWindow(const Methods& methods)
    {
        switchMethods(windowless, methods);
        if (methods.depthOfField) {
            windowless.renderDepthOfField(false);
        } else {
            windowless.turnLampWithVolume();
            windowless.renderFrame();
        }
        return compositedImage(windowless.getMapper());
    }

    // The cast image (premultiplied RGBA) with the given methods on.
    std::vector<unsigned char> render(const Methods& methods)
    {
        switchMethods(view, methods);
        if (methods.depthOfField)
            view.renderDepthOfField(false);
        else
            view.render();
        int size[2] = {0, 0};
        view.pipeline().getMapper()->GetLastImageSize(size);
        const unsigned char* rgba = view.pipeline().getMapper()->GetLastImage();
        if (!rgba || size[0] != ImageSide || size[1] != ImageSide)
            return {};
        return std::vector<unsigned char>(rgba, rgba + size_t(ImageSide) * ImageSide * 4);
    }

    // The finished picture of the last render: the cast composited over the
    // background (RGB), as the mapper hands it out.
    std::vector<unsigned char> composited() const
    {
        return compositedImage(view.pipeline().getMapper());
    }

    // What the window shows now (RGB, rows bottom-up).
    std::vector<unsigned char> windowContents()
    {
        vtkNew<WindowToImageFilter> capture;
        capture->SetInput(view.GetRenderWindow());
        capture->Update();
        vtkImageData* shot = capture->GetOutput();
        const int* dims = shot->GetDimensions();
        if (dims[0] != ImageSide || dims[1] != ImageSide)
            return {};
        const auto* bytes = static_cast<const unsigned char*>(shot->GetScalarPointer());
        return std::vector<unsigned char>(bytes, bytes + size_t(ImageSide) * ImageSide * 3);
    }

private:
    VTKBox view;
    RenderPipeline windowless;
};

std::string fileFor(const ReferenceCase& c, bool parallel)
{
    const QString name =
        QStringLiteral("%1-%2.png")
            .arg(parallel ? QStringLiteral("parallel") : QStringLiteral("perspective"))
            .arg(QLatin1String(c.name));
    return QDir(referenceDirectory()).filePath(name).toStdString();
}

void writePng(const std::string& path, const std::vector<unsigned char>& rgba)
{
    vtkNew<vtkImageData> image;
    image->SetDimensions(ImageSide, ImageSide, 1);
    image->AllocateScalars(VTK_UNSIGNED_CHAR, 4);
    std::copy(rgba.begin(), rgba.end(), static_cast<unsigned char*>(image->GetScalarPointer()));
    vtkNew<vtkPNGWriter> writer;
    writer->SetInputData(image);
    writer->SetFileName(path.c_str());
    writer->Write();
}

// The stored RGBA bytes, or nothing when the file is missing or of another shape.
std::vector<unsigned char> readPng(const std::string& path)
{
    if (!QFileInfo::exists(QString::fromStdString(path)))
        return {};
    vtkNew<vtkPNGReader> reader;
    reader->SetFileName(path.c_str());
    reader->Update();
    vtkImageData* image = reader->GetOutput();
    const int* dims = image->GetDimensions();
    if (dims[0] != ImageSide || dims[1] != ImageSide || image->GetNumberOfScalarComponents() != 4)
        return {};
    const auto* bytes = static_cast<const unsigned char*>(image->GetScalarPointer());
    return std::vector<unsigned char>(bytes, bytes + size_t(ImageSide) * ImageSide * 4);
}

class ReferenceImages : public ::testing::TestWithParam<bool> { };

TEST_P(ReferenceImages, EachMethodAndAllTogetherMatchTheStoredImages)
{
    const bool parallel = GetParam();
    ReferenceView view(parallel);
    for (const ReferenceCase& c : Cases) {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> image = view.render(c.methods);
        ASSERT_EQ(image.size(), size_t(ImageSide) * ImageSide * 4);
        // The window shows the finished picture itself, translucent parts
        // included, not a blend of its own.
        const std::vector<unsigned char> shown = view.windowContents();
        const std::vector<unsigned char> finished = view.composited();
        ASSERT_EQ(shown.size(), finished.size());
        EXPECT_EQ(compare(shown, finished).largest, 0) << "window and image differ";
        // The command-line renderer's picture: cast in memory, no window.
        const std::vector<unsigned char> windowless = view.renderWithoutWindow(c.methods);
        ASSERT_EQ(windowless.size(), shown.size());
        EXPECT_LE(compare(windowless, shown).largest, 1) << "window and windowless cast differ";

        const std::string path = fileFor(c, parallel);
        if (updating()) {
            writePng(path, image);
            continue;
        }
        const std::vector<unsigned char> stored = readPng(path);
        ASSERT_EQ(stored.size(), image.size()) << "no usable reference image " << path;
        const Difference d = compare(image, stored);
        EXPECT_LE(d.largest, LevelTolerance) << path;
        EXPECT_LE(double(d.values), ShareAllowedToDiffer * double(image.size())) << path;
    }
}

// The references must show what they guard: every method changes the plain
// image, and none of them is empty. (A reference regenerated from a broken
// build that drew nothing would otherwise pass for ever.)
TEST_P(ReferenceImages, EveryStoredMethodDiffersFromThePlainImage)
{
    const bool parallel = GetParam();
    const std::vector<unsigned char> plain = readPng(fileFor(Cases[0], parallel));
    ASSERT_FALSE(plain.empty());
    size_t covered = 0;
    for (size_t i = 3; i < plain.size(); i += 4)
        covered += plain[i] > 0;
    EXPECT_GT(covered, size_t(ImageSide) * ImageSide / 8);
    for (const ReferenceCase& c : Cases) {
        if (&c == &Cases[0])
            continue;
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> image = readPng(fileFor(c, parallel));
        ASSERT_EQ(image.size(), plain.size());
        EXPECT_GT(compare(image, plain).values, image.size() / 100);
    }
}

INSTANTIATE_TEST_SUITE_P(Projections, ReferenceImages, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Parallel" : "Perspective";
                         });

} // namespace
