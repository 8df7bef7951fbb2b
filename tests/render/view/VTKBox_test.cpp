// The render view with its real pipeline, shown under Xvfb. Images are read
// from the mapper's last cast (the volume's own pixels, without background),
// and judged by the silhouette of small generated volumes whose shapes make
// a wrong turn, zoom or projection visible.
#include "render/raycast/VolumeRayCastCompositeFunction.h"
#include "render/raycast/VolumeRayCastMapper.h"
#include "render/view/VTKBox.h"
#include "render/window/vtkQtOpenGLRenderWindow.h"

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

#include <vtkCamera.h>
#include <vtkColorTransferFunction.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPiecewiseFunction.h>
#include <vtkRenderer.h>
#include <vtkRendererCollection.h>
#include <vtkSmartPointer.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include <gtest/gtest.h>
#include <vtkNew.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int ViewSize = 160;
constexpr unsigned char Solid = 200;

using VoxelRule = std::function<bool(int x, int y, int z)>;

// An 8-bit volume of the given size: Solid where the rule holds, 0 elsewhere.
vtkSmartPointer<vtkImageData> makeVolume(int nx, int ny, int nz, const VoxelRule& solid,
                                         double spacingZ = 1.0)
{
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(nx, ny, nz);
    image->SetSpacing(1.0, 1.0, spacingZ);
    image->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
    auto* samples = static_cast<unsigned char*>(image->GetScalarPointer());
    for (int z = 0; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x)
                *samples++ = solid(x, y, z) ? Solid : 0;
    return image;
}

bool inside(int v, int low, int high)
{
    return v >= low && v <= high;
}

// A flat bar, twice as wide (x) as tall (y) and thin in z, with a marker
// block above its left end, so a turn about any axis and its direction show.
vtkSmartPointer<vtkImageData> barWithMarker()
{
    return makeVolume(64, 64, 64, [](int x, int y, int z) {
        const bool bar = inside(x, 8, 55) && inside(y, 20, 43) && inside(z, 26, 37);
        const bool marker = inside(x, 8, 19) && inside(y, 44, 55) && inside(z, 26, 37);
        return bar || marker;
    });
}

// Two equal cubes side by side, the left one near the viewer, the right one
// far from it: equal in parallel projection, different in perspective.
vtkSmartPointer<vtkImageData> nearAndFarCubes()
{
    return makeVolume(64, 64, 64, [](int x, int y, int z) {
        const bool nearCube = inside(x, 6, 21) && inside(y, 24, 39) && inside(z, 46, 61);
        const bool farCube = inside(x, 42, 57) && inside(y, 24, 39) && inside(z, 2, 17);
        return nearCube || farCube;
    });
}

struct Functions {
    vtkSmartPointer<vtkColorTransferFunction> color =
        vtkSmartPointer<vtkColorTransferFunction>::New();
    vtkSmartPointer<vtkPiecewiseFunction> opacity = vtkSmartPointer<vtkPiecewiseFunction>::New();
    Functions()
    {
        color->AddRGBPoint(0, 1, 1, 1);
        color->AddRGBPoint(255, 1, 1, 1);
        opacity->AddPoint(0, 0);
        opacity->AddPoint(100, 0);
        opacity->AddPoint(150, 1);
        opacity->AddPoint(255, 1);
    }
};

// Where the cast image is (nearly) opaque, bottom-up rows as the mapper keeps them.
struct Silhouette {
    int width = 0, height = 0;
    std::vector<bool> covered;

    explicit Silhouette(VolumeRayCastMapper* mapper)
    {
        int size[2] = {0, 0};
        mapper->GetLastImageSize(size);
        width = size[0];
        height = size[1];
        const unsigned char* rgba = mapper->GetLastImage();
        covered.resize(static_cast<size_t>(width) * height);
        for (size_t i = 0; rgba && i < covered.size(); ++i)
            covered[i] = rgba[4 * i + 3] > 127;
    }
    bool at(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height
            && covered[static_cast<size_t>(y) * width + x];
    }
    int count() const { return static_cast<int>(std::count(covered.begin(), covered.end(), true)); }
    // Bounding box of the covered pixels in columns [fromX, toX).
    struct Box {
        int left = 1 << 30, right = -1, bottom = 1 << 30, top = -1;
        int width() const { return right - left + 1; }
        int height() const { return top - bottom + 1; }
        double centerX() const { return 0.5 * (left + right); }
    };
    Box box(int fromX = 0, int toX = -1) const
    {
        Box b;
        for (int y = 0; y < height; ++y)
            for (int x = fromX; x < (toX < 0 ? width : toX); ++x)
                if (at(x, y)) {
                    b.left = std::min(b.left, x);
                    b.right = std::max(b.right, x);
                    b.bottom = std::min(b.bottom, y);
                    b.top = std::max(b.top, y);
                }
        return b;
    }
};

class VTKBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = std::make_unique<VTKBox>(nullptr, "testView");
        view->resize(ViewSize, ViewSize);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    void load(vtkImageData* image) { view->setVolume(image, functions.color, functions.opacity); }

    Silhouette renderSilhouette()
    {
        view->render();
        return Silhouette(view->pipeline().getMapper());
    }

    std::unique_ptr<VTKBox> view;
    Functions functions;
};

TEST_F(VTKBoxTest, NewVolumeIsFramedWholeFromTheFront)
{
    load(barWithMarker());
    const Silhouette image = renderSilhouette();
    ASSERT_EQ(image.width, ViewSize);
    ASSERT_EQ(image.height, ViewSize);
    const Silhouette::Box box = image.box();
    ASSERT_GT(box.right, box.left);
    // Whole volume in view, centred, and nothing cut off at the borders.
    EXPECT_GT(box.left, 0);
    EXPECT_LT(box.right, ViewSize - 1);
    EXPECT_GT(box.bottom, 0);
    EXPECT_LT(box.top, ViewSize - 1);
    EXPECT_NEAR(box.centerX(), ViewSize / 2.0, 3.0);
    // The bar is 48 x 24 voxels; with the marker on top the box is 48 x 36.
    EXPECT_NEAR(double(box.width()) / box.height(), 48.0 / 36.0, 0.12);
    // The marker sits above the bar's left end, not its right end.
    const int topRow = box.top - 2;
    EXPECT_TRUE(image.at(box.left + 3, topRow));
    EXPECT_FALSE(image.at(box.right - 3, topRow));
}

TEST_F(VTKBoxTest, TurnedByNinetyDegreesShowsTheExpectedSide)
{
    load(barWithMarker());
    const Silhouette::Box front = renderSilhouette().box();

    // About y: the view looks along the bar's thin (12 voxel) z extent edge
    // on; perspective makes its near end look a little taller.
    view->setView(0, 90, 0, 1.0, 1.0f, false);
    const Silhouette::Box side = renderSilhouette().box();
    EXPECT_NEAR(double(side.width()) / front.width(), 12.0 / 48.0, 0.08);
    EXPECT_NEAR(side.height(), front.height(), 0.15 * front.height());

    // About z by 90 from the front: x turns into y and y into -x, so the bar
    // stands upright and the marker above its left end sticks out to the
    // left at the bottom (a turn the other way would put it top right).
    view->setView(0, -90, 90, 1.0, 1.0f, false);
    const Silhouette upright = renderSilhouette();
    const Silhouette::Box box = upright.box();
    EXPECT_NEAR(double(box.height()) / box.width(), 48.0 / 36.0, 0.12);
    EXPECT_TRUE(upright.at(box.left + 2, box.bottom + 3));
    EXPECT_FALSE(upright.at(box.left + 2, box.top - 3));
    EXPECT_TRUE(upright.at(box.right - 2, box.top - 3));
}

TEST_F(VTKBoxTest, SetViewAddsOrientationButZoomIsAbsolute)
{
    load(barWithMarker());
    view->setView(10, 0, 0, 1.0, 1.0f, false);
    view->setView(10, 0, 0, 1.0, 1.0f, false);
    const std::array<float, 3> orientation = view->getOrientation();
    EXPECT_NEAR(orientation[0], 20.0f, 1e-4);
    EXPECT_NEAR(orientation[1], 0.0f, 1e-4);
    EXPECT_NEAR(orientation[2], 0.0f, 1e-4);

    view->setView(-20, 0, 0, 1.0, 1.0f, false);
    const Silhouette::Box plain = renderSilhouette().box();
    view->setView(0, 0, 0, 1.5, 1.0f, false);
    view->setView(0, 0, 0, 1.5, 1.0f, false);
    EXPECT_DOUBLE_EQ(view->pipeline().getVolume()->GetScale()[0], 1.5);
    const Silhouette::Box zoomed = renderSilhouette().box();
    // Scaled about the volume's centre: bigger by about 1.5, still centred.
    EXPECT_NEAR(double(zoomed.width()) / plain.width(), 1.5, 0.1);
    EXPECT_NEAR(zoomed.centerX(), plain.centerX(), 2.0);
}

TEST_F(VTKBoxTest, TurnsPastNinetyDegreesKeepTheirSense)
{
    // VTK reads (100, 20, 0) back as a mirrored triple; a turn added to that
    // triple would take x back towards 90 instead of on to 110.
    load(barWithMarker());
    view->setView(100, 20, 0, 1.0, 1.0f, false);
    view->setView(10, 0, 0, 1.0, 1.0f, false);
    const std::array<float, 3> orientation = view->getOrientation();
    EXPECT_NEAR(orientation[0], 110.0f, 1e-4);
    EXPECT_NEAR(orientation[1], 20.0f, 1e-4);

    vtkNew<vtkVolume> expected;
    expected->SetOrigin(view->pipeline().getVolume()->GetOrigin());
    expected->SetOrientation(110, 20, 0);
    vtkMatrix4x4* shown = view->pipeline().getVolume()->GetMatrix();
    vtkMatrix4x4* wanted = expected->GetMatrix();
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_NEAR(shown->GetElement(row, column), wanted->GetElement(row, column), 1e-3)
                << row << "," << column;
}

TEST_F(VTKBoxTest, TwoHalfTurnsEqualOneWholeTurn)
{
    load(barWithMarker());
    view->setView(0, 45, 0, 1.0, 1.0f, false);
    view->setView(0, 45, 0, 1.0, 1.0f, false);
    const Silhouette twice = renderSilhouette();
    view->setView(0, -90, 0, 1.0, 1.0f, false);
    view->setView(0, 90, 0, 1.0, 1.0f, false);
    const Silhouette once = renderSilhouette();
    const Silhouette::Box a = twice.box(), b = once.box();
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
    EXPECT_EQ(a.bottom, b.bottom);
    EXPECT_EQ(a.top, b.top);
}

TEST_F(VTKBoxTest, PerspectiveShowsTheNearCubeLargerParallelShowsBothEqual)
{
    load(nearAndFarCubes());
    const Silhouette perspective = renderSilhouette();
    const int middle = ViewSize / 2;
    const Silhouette::Box nearP = perspective.box(0, middle), farP = perspective.box(middle);
    EXPECT_GT(nearP.width(), farP.width() + 2);

    view->setView(0, 0, 0, 1.0, 1.0f, true);
    EXPECT_TRUE(view->pipeline().getRenderer()->GetActiveCamera()->GetParallelProjection());
    const Silhouette parallel = renderSilhouette();
    const Silhouette::Box nearQ = parallel.box(0, middle), farQ = parallel.box(middle);
    EXPECT_NEAR(nearQ.width(), farQ.width(), 1);
    EXPECT_NEAR(nearQ.height(), farQ.height(), 1);
    // The parallel view is framed too: the whole volume is in the image.
    EXPECT_GT(nearQ.left, 0);
    EXPECT_LT(farQ.right, ViewSize - 1);
}

TEST_F(VTKBoxTest, SampleDistanceReachesTheMapper)
{
    // A slab two voxels thick, seen face on: a step of 1 always meets it, a
    // step of 50 from the volume's front face jumps over it.
    load(makeVolume(64, 64, 64, [](int x, int y, int z) {
        return inside(x, 16, 47) && inside(y, 16, 47) && inside(z, 31, 32);
    }));
    view->setView(0, 0, 0, 1.0, 1.0f, false);
    EXPECT_DOUBLE_EQ(view->pipeline().getMapper()->GetSampleDistance(), 1.0);
    EXPECT_GT(renderSilhouette().count(), 1000);

    view->setView(0, 0, 0, 1.0, 50.0f, false);
    EXPECT_DOUBLE_EQ(view->pipeline().getMapper()->GetSampleDistance(), 50.0);
    EXPECT_EQ(renderSilhouette().count(), 0);
}

TEST_F(VTKBoxTest, DegenerateViewSettingsRenderWithoutHarm)
{
    // The zoom slider reaches 0 and the sample step field takes any number.
    load(barWithMarker());
    view->setView(0, 0, 0, 0.0, 1.0f, false);
    EXPECT_EQ(renderSilhouette().count(), 0); // shrunk to nothing
    view->setView(0, 0, 0, 1.0, 0.0f, false);
    view->setView(0, 0, 0, 1.0, -3.0f, false);
    EXPECT_GT(view->pipeline().getMapper()->GetSampleDistance(), 0.0);
    EXPECT_GT(renderSilhouette().count(), 1000);
}

TEST_F(VTKBoxTest, CameraSettingsBeforeTheFirstRenderKeepTheVolumeFramed)
{
    // setView reaches the camera before anything was rendered, which creates
    // it; VTK frames only a camera it creates itself while rendering, so the
    // volume must have been framed already.
    load(barWithMarker());
    view->setView(0, 0, 0, 1.0, 1.0f, false);
    const Silhouette::Box box = renderSilhouette().box();
    ASSERT_GT(box.right, box.left);
    EXPECT_GT(box.width(), ViewSize / 3);
    EXPECT_LT(box.width(), ViewSize);
    EXPECT_NEAR(box.centerX(), ViewSize / 2.0, 3.0);
}

TEST_F(VTKBoxTest, ParallelViewShowsTheVolumeOnEveryRender)
{
    // The nudge turns the volume by a vanishing angle before every render;
    // parallel rays must still cross the whole volume.
    load(barWithMarker());
    view->setView(0, 0, 0, 1.0, 1.0f, true);
    const int first = renderSilhouette().count();
    const int second = renderSilhouette().count();
    EXPECT_GT(first, 1000);
    EXPECT_EQ(first, second);
}

TEST_F(VTKBoxTest, SetFocalPointKeepsTheCameraZAndRenders)
{
    load(barWithMarker());
    view->render();
    vtkCamera* camera = view->pipeline().getRenderer()->GetActiveCamera();
    const double oldZ = camera->GetPosition()[2];
    const int castsBefore = view->pipeline().getMapper()->GetNumberOfCasts();

    view->setFocalPoint(20.0, 30.0, 10.0);

    EXPECT_DOUBLE_EQ(camera->GetPosition()[0], 20.0);
    EXPECT_DOUBLE_EQ(camera->GetPosition()[1], 30.0);
    EXPECT_DOUBLE_EQ(camera->GetPosition()[2], oldZ);
    const std::array<double, 3> focal = view->getFocalPoint();
    EXPECT_DOUBLE_EQ(focal[0], 20.0);
    EXPECT_DOUBLE_EQ(focal[1], 30.0);
    EXPECT_DOUBLE_EQ(focal[2], 10.0);
    EXPECT_EQ(view->pipeline().getMapper()->GetNumberOfCasts(), castsBefore + 1);
    // Looking at x = 20 left of the centre (32) shifts the volume right.
    EXPECT_GT(Silhouette(view->pipeline().getMapper()).box().centerX(), ViewSize / 2.0 + 5);
}

TEST_F(VTKBoxTest, SecondVolumeReplacesTheWholePipeline)
{
    load(barWithMarker());
    vtkRenderer* firstRenderer = view->pipeline().getRenderer();
    VolumeRayCastCompositeFunction* firstFunction = view->pipeline().getFunction();
    view->setView(30, 0, 0, 2.0, 1.0f, true);
    view->setBackground(0.2f, 0.3f, 0.4f);
    view->render();

    load(nearAndFarCubes());

    vtkRendererCollection* renderers = view->GetRenderers();
    ASSERT_EQ(renderers->GetNumberOfItems(), 1);
    EXPECT_EQ(renderers->GetFirstRenderer(), view->pipeline().getRenderer());
    EXPECT_NE(view->pipeline().getRenderer(), firstRenderer);
    EXPECT_NE(view->pipeline().getFunction(), firstFunction);
    // Pipeline settings start afresh; the background is the view's and stays.
    const std::array<float, 3> orientation = view->getOrientation();
    EXPECT_FLOAT_EQ(orientation[0], 0.0f);
    EXPECT_DOUBLE_EQ(view->pipeline().getVolume()->GetScale()[0], 1.0);
    EXPECT_FALSE(view->pipeline().getRenderer()->GetActiveCamera()->GetParallelProjection());
    EXPECT_DOUBLE_EQ(view->pipeline().getRenderer()->GetBackground()[1], 0.3f);
    EXPECT_EQ(view->pipeline().getMapper()->GetVolumeRayCastFunction(),
              view->pipeline().getFunction());
}

TEST_F(VTKBoxTest, NewPipelineCarriesTheImageAndTheFunctions)
{
    auto image = makeVolume(
        40, 30, 20, [](int, int, int) { return false; }, 2.5);
    load(image);
    const int* dims = view->pipeline().getDimensions();
    EXPECT_EQ(dims[0], 40);
    EXPECT_EQ(dims[1], 30);
    EXPECT_EQ(dims[2], 20);
    EXPECT_FLOAT_EQ(view->pipeline().getSpacing()[2], 2.5f);
    // Turns and zoom act about the centre: integer halves times the spacing.
    const double* origin = view->pipeline().getVolume()->GetOrigin();
    EXPECT_DOUBLE_EQ(origin[0], 20.0);
    EXPECT_DOUBLE_EQ(origin[1], 15.0);
    EXPECT_DOUBLE_EQ(origin[2], 25.0);
    vtkVolumeProperty* property = view->pipeline().getProperty();
    EXPECT_EQ(property->GetRGBTransferFunction(0), functions.color.Get());
    EXPECT_EQ(property->GetScalarOpacity(0), functions.opacity.Get());
    EXPECT_EQ(property->GetInterpolationType(), VTK_LINEAR_INTERPOLATION);
    EXPECT_TRUE(property->GetShade(0));
    EXPECT_EQ(view->pipeline().getMapper()->GetInput(), image.Get());
}

TEST_F(VTKBoxTest, NullImageIsRefusedAndKeepsTheVolume)
{
    load(barWithMarker());
    vtkRenderer* renderer = view->pipeline().getRenderer();
    view->setVolume(nullptr, functions.color, functions.opacity);
    EXPECT_EQ(view->pipeline().getRenderer(), renderer);
    EXPECT_GT(renderSilhouette().count(), 0);
}

TEST_F(VTKBoxTest, VolumesTheViewCannotCastAreRefusedAndKeepTheVolume)
{
    load(barWithMarker());
    vtkRenderer* renderer = view->pipeline().getRenderer();
    vtkNew<vtkImageData> slab;
    slab->SetDimensions(16, 16, 1);
    slab->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
    QString error;
    EXPECT_FALSE(view->setVolume(slab, functions.color, functions.opacity, &error));
    EXPECT_TRUE(error.contains("16 x 16 x 1")) << error.toStdString();
    EXPECT_TRUE(error.contains("at least 2")) << error.toStdString();
    EXPECT_EQ(view->pipeline().getRenderer(), renderer);
    EXPECT_GT(renderSilhouette().count(), 0);
    EXPECT_TRUE(view->setVolume(barWithMarker(), functions.color, functions.opacity, &error));
    EXPECT_TRUE(error.isEmpty());
}

// Too little memory for the gradients: refused with the size needed, in a
// child process whose address space is limited (the parent keeps its own).
TEST_F(VTKBoxTest, AVolumeWhoseGradientsDoNotFitIsRefusedWithTheSizeNeeded)
{
    load(barWithMarker());
    vtkNew<vtkImageData> huge; // dimensions only: its samples are never read
    huge->SetDimensions(4096, 4096, 512);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const struct rlimit limit = {std::size_t(8) << 30, std::size_t(8) << 30};
        ::setrlimit(RLIMIT_AS, &limit);
        vtkRenderer* renderer = view->pipeline().getRenderer();
        QString error;
        const bool refused = !view->setVolume(huge, functions.color, functions.opacity, &error);
        const bool named = error.contains("24576 MB");
        ::_exit(refused && named && view->pipeline().getRenderer() == renderer ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(VTKBoxTest, EveryRenderCastsAnew)
{
    load(barWithMarker());
    VolumeRayCastMapper* mapper = view->pipeline().getMapper();
    const int before = mapper->GetNumberOfCasts();
    view->render();
    view->render();
    EXPECT_EQ(mapper->GetNumberOfCasts(), before + 2);
    // The nudges cancel: the orientation is unchanged after two renders.
    const std::array<float, 3> orientation = view->getOrientation();
    EXPECT_FLOAT_EQ(orientation[0], 0.0f);
}

TEST_F(VTKBoxTest, ScalarMaxFollowsTheSampleType)
{
    EXPECT_FLOAT_EQ(view->getScalarMax(), 1.0f);
    load(barWithMarker());
    EXPECT_FLOAT_EQ(view->getScalarMax(), 255.0f);

    auto wide = vtkSmartPointer<vtkImageData>::New();
    wide->SetDimensions(8, 8, 8);
    wide->AllocateScalars(VTK_UNSIGNED_SHORT, 1);
    std::fill_n(static_cast<unsigned short*>(wide->GetScalarPointer()), 512, 0);
    view->setVolume(wide, functions.color, functions.opacity);
    EXPECT_FLOAT_EQ(view->getScalarMax(), 4096.0f);
}

TEST_F(VTKBoxTest, StatusTextsAnnounceAndClearLongOperations)
{
    load(barWithMarker());
    QSignalSpy spy(view.get(), &VTKBox::setRenderStatus);

    struct Case {
        const char* expected;
        std::function<void()> operation;
    };
    const std::vector<Case> cases = {
        {"Rendering Image", [&] { view->render(); }},
        {"Setting Focal Point", [&] { view->setFocalPoint(32, 32, 32); }},
        {"Repaint Transfer Function",
         [&] { view->repaintTransferFunction(functions.color, functions.opacity); }},
    };
    for (const Case& c : cases) {
        spy.clear();
        c.operation();
        ASSERT_EQ(spy.count(), 2) << c.expected;
        EXPECT_EQ(spy.at(0).at(0).toString(), QString::fromLatin1(c.expected));
        EXPECT_TRUE(spy.at(1).at(0).toString().isEmpty());
    }

    // Settings alone say nothing.
    spy.clear();
    view->setView(5, 0, 0, 1.0, 1.0f, false);
    view->setGradientOpacity(functions.opacity);
    view->setBackground(0, 0, 0);
    load(barWithMarker());
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(VTKBoxTest, RepaintTransferFunctionShowsTheNewFunctions)
{
    load(barWithMarker());
    EXPECT_GT(renderSilhouette().count(), 0);
    auto clear = vtkSmartPointer<vtkPiecewiseFunction>::New();
    clear->AddPoint(0, 0);
    clear->AddPoint(255, 0);
    view->repaintTransferFunction(functions.color, clear);
    EXPECT_EQ(view->pipeline().getProperty()->GetScalarOpacity(0), clear.Get());
    EXPECT_EQ(Silhouette(view->pipeline().getMapper()).count(), 0);
}

TEST_F(VTKBoxTest, MethodWrappersReachTheKernel)
{
    load(barWithMarker());
    VolumeRayCastCompositeFunction* kernel = view->pipeline().getFunction();

    const float center[3] = {10, 20, 30};
    view->setFocusRegion(center, 7);
    EXPECT_FLOAT_EQ(kernel->GetFocusRegion().center[1], 20);
    EXPECT_FLOAT_EQ(kernel->GetFocusRegion().radius, 7);

    view->setFocusContext(true); // no context functions yet: stays off
    EXPECT_FALSE(kernel->GetFocusContext());
    view->setFocusContextSettings(functions.color, functions.opacity, 3, 0.1f, 0.2f, 0.3f, 0.4f,
                                  0.5f);
    EXPECT_EQ(kernel->GetContextOpacity(), functions.opacity.Get());
    EXPECT_FLOAT_EQ(kernel->GetFocusContextCoefficients().transferCoefficient, 3);
    EXPECT_FLOAT_EQ(kernel->GetFocusContextCoefficients().kse, 0.3f);
    EXPECT_FLOAT_EQ(kernel->GetFocusContextCoefficients().reductionFactor, 0.5f);
    view->setFocusContext(true);
    EXPECT_TRUE(kernel->GetFocusContext());
    view->setFocusContext(false);
    EXPECT_FALSE(kernel->GetFocusContext());

    view->setDitheringSettings(1.0f, 1.0f, false, true, false, true);
    // A byte per voxel only once dithering is wanted.
    EXPECT_EQ(kernel->GetDitheringMask(), nullptr);
    EXPECT_FALSE(kernel->GetDitheringParameters().context);
    EXPECT_TRUE(kernel->GetDitheringParameters().secondRowStructure);
    view->setDithering(true);
    EXPECT_TRUE(kernel->GetDithering());
    ASSERT_NE(kernel->GetDitheringMask(), nullptr);
    EXPECT_TRUE(kernel->GetDitheringMask()->fits(view->pipeline().getDimensions()));
    // With dithering on, new settings build their mask at once.
    view->setDitheringSettings(0.5f, 0.5f, true, true, true, false);
    ASSERT_NE(kernel->GetDitheringMask(), nullptr);
    EXPECT_TRUE(kernel->GetDitheringParameters().context);

    const float direction[3] = {0, 1, 0};
    view->setMagicLampSettings(direction, 60, 0.5f, true);
    EXPECT_FLOAT_EQ(kernel->GetLampDirection()[1], 1);
    EXPECT_NEAR(kernel->GetLampCosAngle(), 0.5f, 1e-6);
    EXPECT_TRUE(kernel->GetMagicLampParameters().backside);
    EXPECT_FLOAT_EQ(view->pipeline().getLampDirection()[1], 1);
    view->setMagicLamp(true);
    EXPECT_TRUE(kernel->GetMagicLamp());

    // None of them rendered.
    EXPECT_EQ(view->pipeline().getMapper()->GetNumberOfCasts(), 0);
}

TEST_F(VTKBoxTest, NewPipelineStartsWithMethodsOffButKeepsTheLampDirection)
{
    load(barWithMarker());
    const float direction[3] = {1, 0, 0};
    view->setMagicLampSettings(direction, 30, 0, false);
    view->setMagicLamp(true);
    view->setFocusContextSettings(functions.color, functions.opacity, 2, 0.05f, 0.95f, 0.05f, 1, 1);
    view->setFocusContext(true);

    load(barWithMarker());
    VolumeRayCastCompositeFunction* kernel = view->pipeline().getFunction();
    EXPECT_FALSE(kernel->GetMagicLamp());
    EXPECT_FALSE(kernel->GetFocusContext());
    EXPECT_FALSE(kernel->GetContextSet());
    EXPECT_FLOAT_EQ(view->pipeline().getLampDirection()[0], 1);
}

// The lamp stays fixed in the view: turned into the volume's frame by the
// inverse of the volume's rotation, whatever the combination of angles.
TEST_F(VTKBoxTest, LampDirectionIsTurnedIntoTheVolumeFrameOnRender)
{
    load(barWithMarker());
    const float towardsViewer[3] = {0, 0, 1};
    view->setMagicLampSettings(towardsViewer, 15, 0, false);
    VolumeRayCastCompositeFunction* kernel = view->pipeline().getFunction();

    // Lamp off: render leaves the kernel's direction alone.
    view->setView(0, 90, 0, 1.0, 1.0f, false);
    view->render();
    EXPECT_FLOAT_EQ(kernel->GetLampDirection()[2], 1);

    // Lamp on, turned 90 degrees about y: the viewer sits on the volume's -x side.
    view->setMagicLamp(true);
    view->render();
    EXPECT_NEAR(kernel->GetLampDirection()[0], -1, 1e-5);
    EXPECT_NEAR(kernel->GetLampDirection()[1], 0, 1e-5);
    EXPECT_NEAR(kernel->GetLampDirection()[2], 0, 1e-5);
    // The view's own direction is the controller's, unchanged.
    EXPECT_FLOAT_EQ(view->pipeline().getLampDirection()[2], 1);
}

TEST(VTKBoxLampDirection, InverseOfTheVolumeRotation)
{
    const float direction[3] = {0.267f, -0.535f, 0.802f};
    const double orientations[][3] = {
        {0, 0, 0},   {90, 0, 0},     {0, 90, 0},      {0, 0, 90},
        {30, 40, 0}, {-25, 60, 110}, {170, -35, -80}, {45, 45, 45},
    };
    for (const auto& orientation : orientations) {
        auto volume = vtkSmartPointer<vtkVolume>::New();
        volume->SetOrientation(orientation[0], orientation[1], orientation[2]);
        vtkMatrix4x4* rotation = volume->GetMatrix();
        float result[3];
        VTKBox::lampDirectionInVolumeFrame(volume->GetOrientation(), direction, result);
        // Turning the result with the volume must give the view's direction back.
        for (int row = 0; row < 3; ++row) {
            double turned = 0;
            for (int column = 0; column < 3; ++column)
                turned += rotation->GetElement(row, column) * result[column];
            EXPECT_NEAR(turned, direction[row], 1e-5)
                << "orientation " << orientation[0] << ", " << orientation[1] << ", "
                << orientation[2] << " row " << row;
        }
    }
}

TEST(VTKBoxLampDirection, SingleAxisTurns)
{
    struct Case {
        double orientation[3];
        float direction[3];
        float expected[3];
    };
    const Case cases[] = {
        {{0, 0, 0}, {0.6f, 0.0f, 0.8f}, {0.6f, 0.0f, 0.8f}},
        {{90, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 90, 0}, {0, 0, 1}, {-1, 0, 0}},
        {{0, 0, 90}, {1, 0, 0}, {0, -1, 0}},
        {{0, 0, -90}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        float result[3];
        VTKBox::lampDirectionInVolumeFrame(c.orientation, c.direction, result);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(result[axis], c.expected[axis], 1e-6) << "axis " << axis;
    }
}

TEST(VTKBoxEmpty, OperationsWorkBeforeAVolumeIsLoaded)
{
    VTKBox view(nullptr, "empty");
    view.resize(ViewSize, ViewSize);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.GetRenderers()->GetNumberOfItems(), 1);
    view.setView(10, 0, 0, 2.0, 1.0f, true);
    const float center[3] = {1, 2, 3};
    view.setFocusRegion(center, 4);
    view.setDitheringSettings(1, 1, true, true, true, false);
    view.setDithering(true);
    view.setMagicLamp(true);
    view.render();
    view.setFocalPoint(1, 2, 3);
    EXPECT_EQ(view.pipeline().getMapper()->GetNumberOfCasts(), 0); // nothing to cast
    EXPECT_EQ(view.objectName(), QStringLiteral("empty"));
}

TEST(VTKBoxEmbedded, RendersAsAChildWidgetInALayout)
{
    // As in the main panel: made as a child before anything is shown.
    QWidget panel;
    auto* layout = new QHBoxLayout(&panel);
    auto* view = new VTKBox(&panel, "VTKview");
    layout->addWidget(view);
    panel.resize(2 * ViewSize, ViewSize);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    Functions functions;
    view->setVolume(barWithMarker(), functions.color, functions.opacity);
    view->render();
    const Silhouette image(view->pipeline().getMapper());
    EXPECT_EQ(image.width, view->width());
    EXPECT_GT(image.count(), 1000);
}

} // namespace
