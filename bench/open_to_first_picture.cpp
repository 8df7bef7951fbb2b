// The time a user waits from choosing a volume in File > Open to its first
// picture: the main panel's whole open flow (name parsing, reading the file,
// companions, new pipeline, the first ray cast and its display), on a shown
// 1000 x 760 panel. Prints the median and the spread of several opens.
// Run under a display:
//   xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" bench_open_to_first_picture VOLUME...
// Without arguments it generates a 256^3 8-bit and a 256^3 16-bit phantom
// in a temporary folder. Options: --repeats N (default 5).
#include "panel/viewWidgetImpl.h"
#include "platform/ScriptedDialogService.h"
#include "volume/PhantomVolume.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QVTKOpenGLNativeWidget.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// One open through the panel, in milliseconds; negative when it failed.
double timeOpen(viewWidgetImpl& panel, const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    const bool opened = panel.openVolume(path);
    // The frame reaches the screen with the next paint.
    QCoreApplication::processEvents();
    return opened ? timer.nsecsElapsed() * 1e-6 : -1.0;
}

void report(viewWidgetImpl& panel, const QString& path, int repeats)
{
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        const double ms = timeOpen(panel, path);
        if (ms < 0) {
            std::printf("%s: could not be opened\n", qPrintable(path));
            return;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("%-44s median %8.1f ms   min %8.1f ms   max %8.1f ms   (%d opens)\n",
                qPrintable(QFileInfo(path).fileName()), times[times.size() / 2], times.front(),
                times.back(), repeats);
}

} // namespace

int main(int argc, char** argv)
{
    QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
    QApplication application(argc, argv);
    QStringList volumes;
    int repeats = 5;
    const QStringList arguments = application.arguments().mid(1);
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--repeats" && i + 1 < arguments.size())
            repeats = std::max(1, arguments[++i].toInt());
        else
            volumes << arguments[i];
    }
    QTemporaryDir scratch;
    if (volumes.isEmpty()) {
        for (int bits : {8, 16})
            volumes << PhantomVolume(256, 256, 256, bits).writeTo(scratch.path());
    }

    // Companion messages are answered by the double, so only the open is timed.
    ScriptedDialogService dialogs;
    viewWidgetImpl panel;
    panel.resize(1000, 760);
    panel.show();
    QCoreApplication::processEvents();
    for (const QString& volume : volumes)
        report(panel, volume, repeats);
    return 0;
}
