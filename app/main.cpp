// velmora [VOLUME | SESSION]: starts the main window maximized; a volume path
// given on the command line (any format File > Open takes, or a DICOM series
// folder) is opened as File > Open would open it, a session (.vsession) as
// File > Open Session would. --help and --version print and end before any
// window; nothing else is parsed (Qt's own options, such as -platform, are
// Qt's).
#include "app/velmoraMainWindow.h"
#include "core/Version.h"
#include "core/files/TerminationSignals.h"
#include "panel/viewWidgetImpl.h"
#include "platform/FolderMemoryDialogService.h"
#include "scene/files/SessionFormat.h"

#include <QApplication>
#include <QSurfaceFormat>
#include <QVTKOpenGLNativeWidget.h>

#include <cstdio>
#include <cstdlib>

namespace {

const char* const Usage =
    "Usage: velmora [VOLUME | SESSION]\n"
    "Opens the main window of Velmora, the volume renderer, maximized.\n"
    "VOLUME is opened as File > Open opens it: a raw file (8-bit for .raw, 16-bit\n"
    "otherwise; dimensions and spacing from the name, as in\n"
    "head_256x256x109_1-1-2.5.raw), a NIfTI, NRRD, MetaImage or VTK image file, or\n"
    "a DICOM series (its folder or any file of it). SESSION (.vsession) is opened\n"
    "as File > Open Session opens it.\n"
    "\n"
    "Options:\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and the licence and exit\n"
    "Qt's own options (such as -platform offscreen) are passed to Qt.\n"
    "\n"
    "Recent files, last folders and the window's place are kept in\n"
    "$XDG_CONFIG_HOME/velmora/velmora.conf (~/.config when it is not set).\n"
    "Headless rendering: velmora-render.\n";

// --help or --version as the only argument: printed, and the program ends.
bool printedInformation(int argc, char** argv)
{
    if (argc != 2)
        return false;
    if (qstrcmp(argv[1], "--help") == 0 || qstrcmp(argv[1], "-h") == 0) {
        std::fputs(Usage, stdout);
        return true;
    }
    if (qstrcmp(argv[1], "--version") == 0) {
        velmora::version::print("velmora");
        return true;
    }
    return false;
}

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
    if (printedInformation(argc, argv))
        return 0;
    velmora::TerminationSignals::install();
    if (!displayAvailable(argc, argv)) {
        std::fprintf(stderr,
                     "velmora: no display (DISPLAY is not set); run it on a desktop or "
                     "under xvfb-run, or render with velmora-render.\n");
        return 1;
    }
    QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
    // The settings (recent files, folders, the window) live in
    // $XDG_CONFIG_HOME/velmora/velmora.conf.
    QCoreApplication::setOrganizationName(QStringLiteral("velmora"));
    QCoreApplication::setApplicationName(QStringLiteral("velmora"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(velmora::version::kNumber));
    QApplication app(argc, argv);
    // File dialogs start where the user last chose a file of their kind.
    FolderMemoryDialogService folders(DialogService::instance());
    DialogService::setInstance(&folders);
    int result = 0;
    {
        velmoraMainWindow window(nullptr, nullptr, Qt::Window);
        if (!window.restoreWindow())
            window.showMaximized();
        window.show();
        const QStringList arguments = app.arguments();
        if (arguments.size() > 1)
            window.openWhenSettled(arguments.at(1));
        if (arguments.size() > 2)
            std::fprintf(stderr, "velmora: only one volume is opened; extra arguments ignored.\n");
        result = app.exec();
    }
    DialogService::setInstance(nullptr);
    return result;
}
