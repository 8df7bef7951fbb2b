// What one frame costs in the Qt render window itself: a shown 512 x 512
// vtkQtRenderWindow with a small cone (so the volume rendering cost is left
// out), with the 8 multi-samples it is made with and without multi-sampling,
// against VTK's own X render window with the same scene.
// Run under a display, e.g. xvfb-run -a -s "-screen 0 1600x1200x24 -noreset".
#include "render/window/vtkQtOpenGLRenderWindow.h"
#include "render/window/vtkQtRenderWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSurfaceFormat>
#include <QWindow>
#include <vtkActor.h>
#include <vtkConeSource.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <benchmark/benchmark.h>

namespace {

constexpr int Size = 512;

vtkSmartPointer<vtkRenderer> coneRenderer()
{
    vtkNew<vtkConeSource> cone;
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(cone->GetOutputPort());
    vtkNew<vtkActor> actor;
    actor->SetMapper(mapper);
    auto renderer = vtkSmartPointer<vtkRenderer>::New();
    renderer->AddActor(actor);
    renderer->SetBackground(0.1, 0.2, 0.3);
    return renderer;
}

void BM_QtRenderWindowFrame(benchmark::State& state)
{
    vtkQtRenderWindow window;
    window.GetRenderWindow()->SetMultiSamples(static_cast<int>(state.range(0)));
    window.AddRenderer(coneRenderer());
    window.resize(Size, Size);
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed())) {
        if (waited.elapsed() > 5000) {
            state.SkipWithError("the window was never shown");
            return;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    window.Render();
    for (auto _ : state) {
        window.Render();
    }
    state.counters["samples"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_QtRenderWindowFrame)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VtkRenderWindowFrame(benchmark::State& state)
{
    vtkNew<vtkRenderWindow> window;
    window->SetMultiSamples(static_cast<int>(state.range(0)));
    window->AddRenderer(coneRenderer());
    window->SetSize(Size, Size);
    window->Render();
    for (auto _ : state) {
        window->Render();
    }
    state.counters["samples"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_VtkRenderWindowFrame)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
    QApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
