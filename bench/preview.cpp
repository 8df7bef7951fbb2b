// How fast the 3D view answers the mouse: the time of a preview while the
// volume turns (as a drag draws it) and of the full picture drawn when the
// mouse is released, in the view of a maximized 1600 x 1200 window, through
// the main panel's open flow (companions as File > Open loads them). Prints
// the median of each, previews per second and the preview's image step, and
// the process's CPU time per picture (all threads: the cast's and the
// software OpenGL's), which a loaded machine changes far less than the
// wall-clock time.
// Run under a display:
//   xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" bench_preview VOLUME...
// Without arguments it generates a 256 x 256 x 133 8-bit phantom (a chest
// CT's size) in a temporary folder. Options: --frames N, previews timed
// (default 40); --full N, full pictures timed (default frames / 8, at least
// 3). With few full pictures, two runs with different --frames give the cost
// of a preview alone to a profiler or counter (perf stat) as their difference.
#include "panel/viewWidgetImpl.h"
#include "platform/ScriptedDialogService.h"
#include "render/view/VTKBox.h"
#include "volume/PhantomVolume.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QVTKOpenGLNativeWidget.h>

#include <ctime>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace {

// The panel's size in a maximized 1600 x 1200 window, below its menu bar.
constexpr int panelWidth = 1596;
constexpr int panelHeight = 1150;

double cpuMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec * 1e-6;
}

struct Times {
    std::vector<double> wall;
    std::vector<double> cpu;
};

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Milliseconds of each of `frames` steps of a turn about y, drawn as
// previews (final false) or full pictures, shown on screen.
Times timeTurn(VTKBox& view, int frames, bool final)
{
    Times times;
    for (int i = 1; i <= frames; ++i) {
        QElapsedTimer timer;
        const double cpuBefore = cpuMilliseconds();
        timer.start();
        view.moveTo({0, 2 * i % 360 - 180, 0}, 1.0, final);
        QCoreApplication::processEvents();
        times.wall.push_back(timer.nsecsElapsed() * 1e-6);
        times.cpu.push_back(cpuMilliseconds() - cpuBefore);
    }
    return times;
}

struct Counts {
    int previews = 40;
    int full = 0; // 0: previews / 8, at least 3
};

void report(viewWidgetImpl& panel, const QString& path, const Counts& counts)
{
    if (!panel.openVolume(path)) {
        std::printf("%s: could not be opened\n", qPrintable(path));
        return;
    }
    VTKBox& view = *panel.view();
    QCoreApplication::processEvents();
    timeTurn(view, 3, false); // lets the preview step settle
    const Times previews = timeTurn(view, counts.previews, false);
    const int step = view.previewImageStep();
    const Times full =
        timeTurn(view, counts.full > 0 ? counts.full : std::max(3, counts.previews / 8), true);
    const double preview = median(previews.wall);
    std::printf("%-34s view %4d x %4d   preview %6.1f ms (%5.1f /s, image step %d, samples x%.0f,"
                " CPU %6.1f ms)   full %7.1f ms (CPU %7.1f ms)\n",
                qPrintable(QFileInfo(path).fileName()), view.width(), view.height(), preview,
                1000.0 / preview, step, VTKBox::previewSampleFactor, median(previews.cpu),
                median(full.wall), median(full.cpu));
}

} // namespace

int main(int argc, char** argv)
{
    QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
    QApplication application(argc, argv);
    QStringList volumes;
    Counts counts;
    const QStringList arguments = application.arguments().mid(1);
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--frames" && i + 1 < arguments.size())
            counts.previews = std::max(3, arguments[++i].toInt());
        else if (arguments[i] == "--full" && i + 1 < arguments.size())
            counts.full = std::max(1, arguments[++i].toInt());
        else
            volumes << arguments[i];
    }
    QTemporaryDir scratch;
    if (volumes.isEmpty())
        volumes << PhantomVolume(256, 256, 133, 8).writeTo(scratch.path());

    // Companion messages are answered by the double, so only drawing is timed.
    ScriptedDialogService dialogs;
    viewWidgetImpl panel;
    panel.resize(panelWidth, panelHeight);
    panel.show();
    QCoreApplication::processEvents();
    for (const QString& volume : volumes)
        report(panel, volume, counts);
    return 0;
}
