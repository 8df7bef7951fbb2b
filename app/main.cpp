// velmora [VOLUME | SESSION]: starts the main window maximized; a volume path
// given on the command line (any format File > Open takes, or a DICOM series
// folder) is opened as File > Open would open it, a session (.vsession) as
// File > Open Session would. Nothing else is
// parsed (Qt's own options, such as -platform, are Qt's).
#include "app/velmoraMainWindow.h"

#include <QApplication>
#include <QSurfaceFormat>
#include <QVTKOpenGLNativeWidget.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Without a display Qt would abort with a long message about its platform
// plugin; one line says what is wrong.
bool displayAvailable(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "-platform") == 0)
            return true;
    }
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")
        || std::getenv("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char** argv)
{
    if (!displayAvailable(argc, argv)) {
        std::fprintf(stderr,
                     "velmora: no display (DISPLAY is not set); run it on a desktop or "
                     "under xvfb-run, or render with velmora-render.\n");
        return 1;
    }
    QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
    QApplication app(argc, argv);
    int result = 0;
    {
        velmoraMainWindow window(nullptr, nullptr, Qt::Window);
        window.showMaximized();
        window.show();
        const QStringList arguments = app.arguments();
        if (arguments.size() > 1)
            window.openWhenSettled(arguments.at(1));
        if (arguments.size() > 2)
            std::fprintf(stderr, "velmora: only one volume is opened; extra arguments ignored.\n");
        result = app.exec();
    }
    return result;
}
