// Time of one depth-of-field image (ring method, n sample points, so n + 1
// accumulated passes) against the same number of plain renders, at 512 × 512
// on the generated 256³ phantom. Run under a display, e.g.
//   xvfb-run -a -s "-screen 0 1600x1200x24" bench_depth_of_field
#include "render/pipeline/RenderPipeline.h"
#include "volume/PhantomVolume.h"

#include <vtkCamera.h>
#include <vtkColorTransferFunction.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPiecewiseFunction.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include <benchmark/benchmark.h>

namespace {

// The render view's pipeline drawing into a plain VTK window (the view's
// own structure without Qt): plain frames are window renders, a
// depth-of-field picture casts its passes and draws the average once.
class PhantomScene {
public:
    PhantomScene()
    {
        data_ = PhantomVolume(256, 256, 256, 8).image();
        colour_->AddRGBPoint(0.0, 0.0, 0.0, 0.0);
        colour_->AddRGBPoint(90.0, 0.9, 0.6, 0.5);
        colour_->AddRGBPoint(217.0, 1.0, 1.0, 0.9);
        colour_->AddRGBPoint(255.0, 1.0, 1.0, 1.0);
        opacity_->AddPoint(0.0, 0.0);
        opacity_->AddPoint(70.0, 0.0);
        opacity_->AddPoint(90.0, 0.04);
        opacity_->AddPoint(200.0, 0.04);
        opacity_->AddPoint(217.0, 0.6);
        opacity_->AddPoint(255.0, 0.8);
        window_->SetSize(512, 512);
        pipeline_.setFrameDrawer([this] { window_->Render(); });
        pipeline_.setRendererSwap([this](vtkRenderer* previous, vtkRenderer* next) {
            window_->RemoveRenderer(previous);
            window_->AddRenderer(next);
        });
        pipeline_.setVolume(data_, colour_, opacity_);
        pipeline_.renderFrame(); // gradients and tables are built once, outside the timing
    }

    void renderPlain() { pipeline_.renderFrame(); }

    void renderDepthOfField(int samplePoints)
    {
        pipeline_.renderDepthOfFieldFrame(8.0, samplePoints);
    }

private:
    vtkSmartPointer<vtkImageData> data_;
    vtkNew<vtkColorTransferFunction> colour_;
    vtkNew<vtkPiecewiseFunction> opacity_;
    vtkNew<vtkRenderWindow> window_;
    RenderPipeline pipeline_;
};

PhantomScene& scene()
{
    static PhantomScene instance;
    return instance;
}

void BM_DepthOfFieldRing(benchmark::State& state)
{
    const int samplePoints = static_cast<int>(state.range(0));
    for (auto _ : state) {
        scene().renderDepthOfField(samplePoints);
    }
    state.counters["passes"] = samplePoints + 1;
}
BENCHMARK(BM_DepthOfFieldRing)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainRenders(benchmark::State& state)
{
    const int renders = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < renders; ++i) {
            scene().renderPlain();
        }
    }
    state.counters["passes"] = renders;
}
BENCHMARK(BM_PlainRenders)->Arg(9)->Arg(33)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    scene(); // volume, gradients and the first image, outside every timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
