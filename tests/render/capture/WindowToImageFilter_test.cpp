/*
 * Tests the window capture filter on real render windows. ConeScene draws a cone over a known
 * background colour, capture() runs the filter with a chosen magnification and buffer, and
 * isBackground classifies pixels with a tolerance of one step. Size, row order and magnified views
 * are checked through pixel classes rather than exact pixel values. Further cases cover a missing
 * or non-render input, reference counting, magnification clamping, camera restoration and Print
 * output. EventLog captures the error and warning texts the filter emits.
 */
#include "render/capture/WindowToImageFilter.h"

#include <vtkActor.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkConeSource.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace {

// A window that is not a render window: the filter must refuse it.
class PlainWindow : public vtkWindow {
public:
    static PlainWindow* New();
    vtkTypeMacro(PlainWindow, vtkWindow);
};
// Supplies the New() that vtkNew needs to create this bare vtkWindow subclass.
vtkStandardNewMacro(PlainWindow);

// Collects the texts of one kind of VTK event sent by an object.
class EventLog {
public:
    // The callback finds this EventLog through its client data and appends the event's call data,
    // read as a C string, to text_. Successive messages are joined with no separator.
    EventLog(vtkObject* source, unsigned long event)
    {
        callback_->SetClientData(this);
        callback_->SetCallback([](vtkObject*, unsigned long, void* clientData, void* callData) {
            static_cast<EventLog*>(clientData)->text_ += static_cast<const char*>(callData);
        });
        source->AddObserver(event, callback_);
    }
    const std::string& text() const { return text_; }

private:
    vtkNew<vtkCallbackCommand> callback_;
    std::string text_;
};

// A small on-screen window with a coloured background and a cone in the middle.
class ConeScene {
public:
    ConeScene(int width, int height)
    {
        mapper_->SetInputConnection(cone_->GetOutputPort());
        actor_->SetMapper(mapper_);
        renderer_->AddActor(actor_);
        renderer_->SetBackground(0.2, 0.4, 0.6);
        window_->AddRenderer(renderer_);
        window_->SetSize(width, height);
        // Renders once so the window already shows the scene before any capture.
        window_->Render();
    }
    vtkRenderWindow* window() { return window_; }
    vtkRenderer* renderer() { return renderer_; }

private:
    vtkNew<vtkConeSource> cone_;
    vtkNew<vtkPolyDataMapper> mapper_;
    vtkNew<vtkActor> actor_;
    vtkNew<vtkRenderer> renderer_;
    vtkNew<vtkRenderWindow> window_;
};

vtkSmartPointer<vtkImageData> capture(vtkWindow* window, int magnification = 1, int front = 1)
{
    vtkNew<WindowToImageFilter> filter;
    filter->SetInput(window);
    filter->SetMagnification(magnification);
    // 1 reads the front buffer and 0 reads the back buffer.
    filter->SetReadFrontBuffer(front);
    filter->Update();
    return filter->GetOutput();
}

unsigned char channel(vtkImageData* image, int x, int y, int c)
{
    return static_cast<unsigned char*>(image->GetScalarPointer(x, y, 0))[c];
}

bool isBackground(vtkImageData* image, int x, int y)
{
    // The background (0.2, 0.4, 0.6) times 255 gives 51, 102, 153. Each channel may be off by one
    // to allow for rounding.
    const int expected[3] = {51, 102, 153};
    for (int c = 0; c < 3; ++c) {
        if (std::abs(channel(image, x, y, c) - expected[c]) > 1) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(WindowToImageFilter, CapturesTheWindowAsRgbOfItsSize)
{
    ConeScene scene(160, 120);
    // Both buffers must give the same size, format and picture.
    for (int front : {1, 0}) {
        SCOPED_TRACE(front ? "front buffer" : "back buffer");
        vtkSmartPointer<vtkImageData> image = capture(scene.window(), 1, front);
        int dims[3];
        image->GetDimensions(dims);
        EXPECT_EQ(dims[0], 160);
        EXPECT_EQ(dims[1], 120);
        EXPECT_EQ(dims[2], 1);
        EXPECT_EQ(image->GetScalarType(), VTK_UNSIGNED_CHAR);
        EXPECT_EQ(image->GetNumberOfScalarComponents(), 3);
        const double* spacing = image->GetSpacing();
        EXPECT_DOUBLE_EQ(spacing[0], 1.0);
        EXPECT_DOUBLE_EQ(spacing[1], 1.0);
        EXPECT_DOUBLE_EQ(spacing[2], 1.0);
        // Corners show the background, the middle shows the cone.
        EXPECT_TRUE(isBackground(image, 0, 0));
        EXPECT_TRUE(isBackground(image, 159, 119));
        // The window's centre pixel (80, 60) falls on the cone.
        EXPECT_FALSE(isBackground(image, 80, 60));
    }
}

TEST(WindowToImageFilter, KeepsRowsBottomUpAsTheWindowDeliversThem)
{
    ConeScene scene(100, 100);
    // The cone's renderer fills the lower half, a red one the upper half.
    scene.renderer()->SetViewport(0.0, 0.0, 1.0, 0.5);
    vtkNew<vtkRenderer> upper;
    upper->SetViewport(0.0, 0.5, 1.0, 1.0);
    upper->SetBackground(1.0, 0.0, 0.0);
    scene.window()->AddRenderer(upper);
    scene.window()->Render();
    vtkSmartPointer<vtkImageData> image = capture(scene.window());
    // Row 25 lies in the lower half only when rows count from the bottom. With top-down rows it
    // would land in the red upper half and read as red.
    EXPECT_FALSE(isBackground(image, 50, 25)); // the cone, 25 rows above the bottom
    EXPECT_TRUE(isBackground(image, 2, 2));
    // Pixel (50, 90) is in the upper renderer, so red is full and blue is zero.
    EXPECT_EQ(channel(image, 50, 90, 0), 255);
    EXPECT_EQ(channel(image, 50, 90, 2), 0);
}

TEST(WindowToImageFilter, WithoutInputReportsAndLeavesTheOutputEmpty)
{
    vtkNew<WindowToImageFilter> filter;
    EventLog errors(filter, vtkCommand::ErrorEvent);
    filter->Update();
    // Besides the message, the text must carry the usual VTK error prefix and the class name
    // followed by " (".
    EXPECT_NE(errors.text().find("Please specify a renderer as input!"), std::string::npos);
    EXPECT_NE(errors.text().find("ERROR: In "), std::string::npos);
    EXPECT_NE(errors.text().find("WindowToImageFilter ("), std::string::npos);
    // With no input the output stays empty, with zero points.
    EXPECT_EQ(filter->GetOutput()->GetNumberOfPoints(), 0);
}

TEST(WindowToImageFilter, WarnsAboutAWindowThatIsNoRenderWindow)
{
    vtkNew<PlainWindow> window;
    window->SetSize(8, 6);
    vtkNew<WindowToImageFilter> filter;
    EventLog warnings(filter, vtkCommand::WarningEvent);
    filter->SetInput(window);
    filter->Update();
    // The warning text is matched verbatim, including its capitalisation.
    EXPECT_NE(warnings.text().find("The window passed to window to image should be a RenderWIndow "
                                   "or one of its subclasses"),
              std::string::npos);
    EXPECT_NE(warnings.text().find("Warning: In "), std::string::npos);
}

TEST(WindowToImageFilter, HoldsAReferenceToItsInput)
{
    vtkNew<vtkRenderWindow> window;
    const int before = window->GetReferenceCount();
    {
        vtkNew<WindowToImageFilter> filter;
        filter->SetInput(window);
        EXPECT_EQ(filter->GetInput(), window.GetPointer());
        // SetInput takes exactly one reference to the window.
        EXPECT_EQ(window->GetReferenceCount(), before + 1);
        const vtkMTimeType stamp = filter->GetMTime();
        filter->SetInput(window); // the same window changes nothing
        // Setting the same window again changes neither the modification time nor the reference
        // count.
        EXPECT_EQ(filter->GetMTime(), stamp);
        EXPECT_EQ(window->GetReferenceCount(), before + 1);
    }
    EXPECT_EQ(window->GetReferenceCount(), before); // released on destruction
    vtkNew<WindowToImageFilter> filter;
    filter->SetInput(window);
    // Setting nullptr drops the reference taken by the earlier SetInput.
    filter->SetInput(nullptr);
    EXPECT_EQ(window->GetReferenceCount(), before);
}

TEST(WindowToImageFilter, ClampsMagnification)
{
    // Pairs of {value set, value read back}: anything below 1 reads as 1, and anything above 2048
    // reads as 2048.
    const int cases[][2] = {{0, 1}, {-5, 1}, {1, 1}, {3, 3}, {2048, 2048}, {5000, 2048}};
    vtkNew<WindowToImageFilter> filter;
    for (const auto& c : cases) {
        filter->SetMagnification(c[0]);
        EXPECT_EQ(filter->GetMagnification(), c[1]) << "set " << c[0];
    }
}

TEST(WindowToImageFilter, RestoresEveryRenderersCamera)
{
    ConeScene scene(80, 60);
    vtkCamera* camera = scene.renderer()->GetActiveCamera();
    double position[3];
    camera->GetPosition(position);
    for (int magnification : {1, 2}) {
        capture(scene.window(), magnification);
        // A magnified capture must leave the same camera object in place, at its original
        // position.
        EXPECT_EQ(scene.renderer()->GetActiveCamera(), camera) << magnification;
        const double* after = camera->GetPosition();
        EXPECT_DOUBLE_EQ(after[0], position[0]);
        EXPECT_DOUBLE_EQ(after[1], position[1]);
        EXPECT_DOUBLE_EQ(after[2], position[2]);
    }
    // A renderer that never had a camera does not get one from the capture.
    vtkNew<vtkRenderer> empty;
    empty->SetViewport(0.0, 0.0, 0.1, 0.1);
    scene.window()->AddRenderer(empty);
    capture(scene.window());
    // Capturing must not create a camera for a renderer that never asked for one.
    EXPECT_FALSE(empty->IsActiveCameraCreated());
}

TEST(WindowToImageFilter, MagnifiedCaptureIsTheSameViewAtHigherResolution)
{
    ConeScene scene(80, 60);
    vtkSmartPointer<vtkImageData> plain = capture(scene.window());
    vtkSmartPointer<vtkImageData> large = capture(scene.window(), 2);
    int dims[3];
    large->GetDimensions(dims);
    // Magnification 2 doubles each side, from 80 × 60 to 160 × 120.
    ASSERT_EQ(dims[0], 160);
    ASSERT_EQ(dims[1], 120);
    // Away from the cone's edges every 2 × 2 block matches the plain pixel.
    int compared = 0;
    int matching = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 80; ++x) {
            const bool background = isBackground(plain, x, y);
            // A 2 × 2 block counts as background only when all four of its pixels are background.
            const bool block = isBackground(large, 2 * x, 2 * y)
                && isBackground(large, 2 * x + 1, 2 * y) && isBackground(large, 2 * x, 2 * y + 1)
                && isBackground(large, 2 * x + 1, 2 * y + 1);
            ++compared;
            matching += background == block ? 1 : 0;
        }
    }
    // At least 4,657 of the 4,800 pixels must match (more than 4800 × 97 / 100 = 4,656), which
    // leaves room for the cone's edges.
    EXPECT_GT(matching, compared * 97 / 100);
    EXPECT_FALSE(isBackground(large, 80, 60));
    // The window shows its ordinary view again afterwards.
    vtkSmartPointer<vtkImageData> again = capture(scene.window());
    int differing = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 80; ++x) {
            // Every pixel of a plain capture after the magnified one must match the first plain
            // capture.
            differing += isBackground(plain, x, y) != isBackground(again, x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST(WindowToImageFilter, PrintsItsSettings)
{
    vtkNew<WindowToImageFilter> filter;
    std::ostringstream none;
    filter->Print(none);
    EXPECT_NE(none.str().find("Input: (none)\n"), std::string::npos);
    EXPECT_NE(none.str().find("ReadFrontBuffer: 1\n"), std::string::npos);
    // The defaults print as front buffer 1 and magnification 1.
    EXPECT_NE(none.str().find("Magnification: 1\n"), std::string::npos);

    vtkNew<vtkRenderWindow> window;
    filter->SetInput(window);
    filter->ReadFrontBufferOff();
    filter->SetMagnification(4);
    std::ostringstream some;
    filter->Print(some);
    EXPECT_NE(some.str().find("Input:\n"), std::string::npos);
    EXPECT_EQ(some.str().find("Input: (none)"), std::string::npos);
    // The window prints itself one level deeper, right below the label.
    EXPECT_NE(some.str().find("  Input:\n    Debug: "), std::string::npos);
    EXPECT_NE(some.str().find("ReadFrontBuffer: 0\n"), std::string::npos);
    EXPECT_NE(some.str().find("Magnification: 4\n"), std::string::npos);
}
