/*
 * The top-level window holds a frame with the 3D view widget and the slice views placed beside it,
 * a File/View/Help menu bar, drag and drop, and the recording of recent files. The view's working
 * state decides which actions are enabled and whether a drag is accepted. Exiting or closing while
 * work runs cancels the work, and the program quits only once the view reports that it is idle.
 * The window's geometry is saved to the settings when it quits or closes, and restoreWindow()
 * reads it back. A path given at start opens only after the window has been exposed at a steady
 * size.
 */
#include "app/velmoraMainWindow.h"

#include "app/AboutText.h"
#include "app/DroppedPath.h"
#include "app/RecentFiles.h"
#include "app/RecentFilesMenu.h"
#include "panel/viewWidgetImpl.h"
#include "platform/DialogService.h"
#include "render/view/VTKBox.h"
#include "scene/files/SessionFormat.h"
#include "slices/view/OrientationMarker.h"
#include "slices/view/SliceViews.h"
#include "volume/VolumeOpener.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWindow>

#include <memory>

#include <vtkImageData.h>

namespace {

// Looked for first as a file relative to the current directory, then in the resources (openIcon).
const QString iconPath = QStringLiteral("icons/file_open64x64.png");
const QString caption = QStringLiteral("Velmora");
const QString geometryKey = QStringLiteral("window/geometry");
// Un-maximized: a 1366 x 768 laptop screen less its panel and title bar.
constexpr QSize laptopWindow(1024, 700);
// A window counts as settled once exposed at one size for this many ticks.
constexpr int settleTickMilliseconds = 25;
// Eight ticks of 25 ms: the window must stay unchanged for at least 200 ms.
constexpr int settledTicks = 8;
// Upper bound: after 3 s the file opens even if the window never settled, for instance if it was
// never exposed.
constexpr int longestSettleMilliseconds = 3000;

} // namespace

// The resource lives in a static library, which registers it only when asked;
// Q_INIT_RESOURCE must be used outside any namespace.
static void initResources()
{
    Q_INIT_RESOURCE(velmora);
}

velmoraMainWindow::velmoraMainWindow(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    // The name is optional; null or empty leaves the object name unset.
    if (name && *name)
        setObjectName(QString::fromUtf8(name));
    setWindowTitle(caption);
    setWindowIcon(applicationIcon());

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameStyle(QFrame::NoFrame | QFrame::Plain);
    frame->setLineWidth(2);
    viewWidget_ = new viewWidgetImpl(frame, "viewWidget");
    sliceViews_ = new SliceViews(viewWidget_);
    viewWidget_->placeBesideView(sliceViews_);
    // Each volume the view shows is handed to the slice views with its maximum value and scalar
    // scale.
    connect(viewWidget_, &viewWidgetImpl::volumeShown, sliceViews_,
            [this](const OpenedVolume& volume) {
                sliceViews_->setVolume(volume.image, volume.maxValue, volume.scalarScale);
            });
    connect(
        sliceViews_, &SliceViews::focusRequested, viewWidget_,
        [this](const SliceSettings& settings) { viewWidget_->setFocusCentre(settings.crosshair); });
    // Must come after sliceViews_ exists, because the marker's visibility follows the slice
    // settings.
    addOrientationMarker();

    auto* flayout = new QHBoxLayout(frame);
    flayout->setObjectName(QStringLiteral("flayout"));
    flayout->setContentsMargins(2, 2, 2, 2);
    flayout->setSpacing(2);
    flayout->addWidget(viewWidget_, 1);

    auto* hlayout = new QHBoxLayout(this);
    hlayout->setObjectName(QStringLiteral("hlayout"));
    hlayout->setContentsMargins(0, 0, 0, 0);
    hlayout->setSpacing(0);
    // The menu bar goes onto layout(), which is hlayout from here on. buildMenu also connects to
    // viewWidget_ and sliceViews_, so both must exist by now.
    buildMenu();
    hlayout->addWidget(frame, 1);

    connect(viewWidget_, &viewWidgetImpl::volumeOpened, this,
            [this](const QString& volumeName) { setWindowTitle(caption + " - " + volumeName); });
    connect(viewWidget_->view(), &VTKBox::workingChanged, this, &velmoraMainWindow::setWorking);
    // Every file the view reports as opened goes to the front of the recent list.
    connect(viewWidget_, &viewWidgetImpl::fileOpened, this, &velmora::recent::add);
    setAcceptDrops(true);
    // No minimum of its own: the layout keeps the window at least as large
    // as the column (whose width is set once shown) beside the smallest view
    // needs, whatever the font; the column scrolls, so that fits a laptop.
    // Un-maximized, the window comes back at a size that shows it whole.
    resize(normalSize());
}

QSize velmoraMainWindow::normalSize() const
{
    const QScreen* shown = screen();
    // Four fifths of the screen's free area, but no more than laptopWindow and no less than the
    // layout needs. A 1280 x 720 free area gives 1024 x 576. Without a screen, laptopWindow is
    // used.
    const QSize room = shown ? shown->availableSize() * 4 / 5 : laptopWindow;
    return laptopWindow.boundedTo(room).expandedTo(minimumSizeHint());
}

void velmoraMainWindow::openWhenSettled(const QString& file)
{
    // The timer is a child of the window. The counters live in shared_ptrs so that the lambda's
    // copies all share one state across ticks.
    auto* timer = new QTimer(this);
    timer->setInterval(settleTickMilliseconds);
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    auto lastSize = std::make_shared<QSize>();
    auto stableTicks = std::make_shared<int>(0);
    connect(timer, &QTimer::timeout, this, [=] {
        // windowHandle() is null until the native window exists. Any tick that is unexposed or has
        // a new size restarts the count at 0.
        const bool exposed = windowHandle() && windowHandle()->isExposed();
        *stableTicks = exposed && size() == *lastSize ? *stableTicks + 1 : 0;
        *lastSize = size();
        if (*stableTicks < settledTicks && waited->elapsed() < longestSettleMilliseconds)
            return;
        // Stopped and released on the first time this is reached, so the file is opened only once.
        timer->stop();
        timer->deleteLater();
        openPath(file);
    });
    timer->start();
}

void velmoraMainWindow::setWorking(bool working)
{
    // working_ also makes drag and drop refuse files while work runs.
    working_ = working;
    for (QAction* action : waitingActions_)
        action->setEnabled(!working);
    // exitWhenIdle_ is set only by exitProgram(). The quit is queued so that it runs after the
    // code that reported the end of the work has returned.
    if (!working && exitWhenIdle_) {
        // After the work's own call has returned: the window goes with it.
        QMetaObject::invokeMethod(this, &velmoraMainWindow::quit, Qt::QueuedConnection);
    }
}

void velmoraMainWindow::exitProgram()
{
    // Busy: the exit is postponed. Cancelling should end the work, and setWorking(false) then
    // quits.
    if (viewWidget_->view()->isWorking()) {
        exitWhenIdle_ = true;
        viewWidget_->view()->cancelWork();
        return;
    }
    quit();
}

void velmoraMainWindow::quit()
{
    // The geometry is saved here, before the event loop ends and main destroys the window.
    rememberWindow();
    QApplication::quit();
}

void velmoraMainWindow::closeEvent(QCloseEvent* event)
{
    // Closing during work is refused and turned into the postponed exit, so the window stays until
    // the work stops.
    if (viewWidget_->view()->isWorking()) {
        event->ignore();
        exitProgram();
        return;
    }
    rememberWindow();
    QWidget::closeEvent(event);
}

bool velmoraMainWindow::openPath(const QString& path)
{
    // The extension check ignores case. Anything else, folders included, is opened as a volume.
    if (path.endsWith(QLatin1String(velmora::session::kExtension), Qt::CaseInsensitive))
        return viewWidget_->openSession(path);
    return viewWidget_->openVolume(path);
}

void velmoraMainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Refused while working, so the cursor already shows the refusal during the drag.
    if (!working_ && !velmora::app::droppedPath(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void velmoraMainWindow::dropEvent(QDropEvent* event)
{
    const QString path = velmora::app::droppedPath(event->mimeData());
    // Checked again at the drop itself, because only an accepted drop goes on to open a file.
    if (path.isEmpty() || working_)
        return;
    event->acceptProposedAction();
    // Once the drop has returned, so the program the file came from is not
    // held while the volume loads.
    QMetaObject::invokeMethod(
        this, [this, path] { openPath(path); }, Qt::QueuedConnection);
}

bool velmoraMainWindow::restoreWindow()
{
    const QByteArray geometry = QSettings().value(geometryKey).toByteArray();
    // False when nothing is stored or the stored geometry cannot be applied; main then maximizes
    // the window.
    return !geometry.isEmpty() && restoreGeometry(geometry);
}

void velmoraMainWindow::rememberWindow() const
{
    QSettings().setValue(geometryKey, saveGeometry());
}

velmoraMainWindow::~velmoraMainWindow()
{
    // Deleted before the QWidget base deletes the remaining children. Deleting a child takes it
    // off its parent's list, so it is not deleted twice.
    delete viewWidget_;
}

QIcon velmoraMainWindow::openIcon()
{
    // A file beside the working directory takes precedence over the built-in resource.
    if (QFileInfo(iconPath).isFile())
        return QIcon(iconPath);
    // The resource must be registered before the ":/" path can resolve.
    initResources();
    return QIcon(QStringLiteral(":/") + iconPath);
}

QIcon velmoraMainWindow::applicationIcon()
{
    initResources();
    QIcon icon;
    // One image per size, so each icon use can take the size that fits it.
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/velmora_%1.png").arg(size), QSize(size, size));
    return icon;
}

void velmoraMainWindow::buildMenu()
{
    auto* open = new QAction(openIcon(), QStringLiteral("&Open..."), this);
    open->setObjectName(QStringLiteral("open"));
    open->setIconText(QStringLiteral("Open File"));
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));

    auto* save = new QAction(QStringLiteral("&Save Image..."), this);
    save->setObjectName(QStringLiteral("save"));
    save->setIconText(QStringLiteral("Save Image"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));

    auto* saveSession = new QAction(QStringLiteral("Save Session..."), this);
    saveSession->setObjectName(QStringLiteral("saveSession"));
    saveSession->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));

    auto* openSession = new QAction(QStringLiteral("Open Session..."), this);
    openSession->setObjectName(QStringLiteral("openSession"));
    openSession->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));

    auto* exit = new QAction(QStringLiteral("Exit"), this);
    exit->setObjectName(QStringLiteral("exit"));
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    auto* recent = new RecentFilesMenu(this);
    connect(recent, &RecentFilesMenu::openRequested, this, &velmoraMainWindow::openPath);

    auto* menu = new QMenu(this);
    menu->addAction(open);
    menu->addMenu(recent);
    menu->addAction(save);
    menu->addSeparator();
    menu->addAction(openSession);
    menu->addAction(saveSession);
    menu->addSeparator();
    menu->addAction(exit);
    menu->setTitle(QStringLiteral("&File"));

    auto* menuBar = new QMenuBar(this);
    menuBar->addMenu(menu);
    menuBar->addMenu(buildViewMenu());
    // layout() is hlayout, so the menu bar sits above the frame.
    layout()->setMenuBar(menuBar);
    // Must follow setMenuBar, because it reads the menu bar back from the layout.
    buildHelpMenu();
    // Shortcuts work wherever the focus is in the window, menu open or not.
    addActions({open, save, openSession, saveSession, exit});

    connect(open, &QAction::triggered, viewWidget_, &viewWidgetImpl::openFile);
    connect(openSession, &QAction::triggered, viewWidget_, &viewWidgetImpl::openSessionFile);
    connect(saveSession, &QAction::triggered, viewWidget_, &viewWidgetImpl::saveSession);
    connect(save, &QAction::triggered, viewWidget_, &viewWidgetImpl::saveImage);
    connect(exit, &QAction::triggered, this, &velmoraMainWindow::exitProgram);
    // These are disabled during work by setWorking(). Exit is left out so that it stays available,
    // and the submenu's own action disables the whole of Open Recent.
    waitingActions_ = {open, recent->menuAction(), save, openSession, saveSession};
}

void velmoraMainWindow::buildHelpMenu()
{
    auto* about = new QAction(QStringLiteral("&About Velmora"), this);
    about->setObjectName(QStringLiteral("about"));
    connect(about, &QAction::triggered, this, [this] {
        DialogService::instance().information(this, QStringLiteral("About Velmora"),
                                              velmora::app::aboutText());
    });
    auto* help = new QMenu(QStringLiteral("&Help"), this);
    help->addAction(about);
    qobject_cast<QMenuBar*>(layout()->menuBar())->addMenu(help);
}

QMenu* velmoraMainWindow::buildViewMenu()
{
    auto* menu = new QMenu(QStringLiteral("&View"), this);
    menu->setObjectName(QStringLiteral("viewMenu"));
    // A QActionGroup is exclusive by default, so only one layout is checked at a time.
    auto* layouts = new QActionGroup(menu);
    const auto addLayout = [&](const QString& text, const char* name, ViewLayout layout) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setCheckable(true);
        // The initial check mirrors the layout the slice views hold now.
        action->setChecked(sliceViews_->settings().layout == layout);
        layouts->addAction(action);
        connect(action, &QAction::triggered, sliceViews_,
                [this, layout] { sliceViews_->setViewLayout(layout); });
        // A session may choose the layout too: the menu follows.
        connect(sliceViews_, &SliceViews::settingsChanged, action,
                [action, layout](const SliceSettings& settings) {
                    // Keeps the check mark right when the layout changes by other means than this
                    // menu.
                    action->setChecked(settings.layout == layout);
                });
    };
    addLayout(QStringLiteral("3D only"), "threeDOnly", ViewLayout::ThreeDOnly);
    addLayout(QStringLiteral("3D and slices"), "threeDAndSlices", ViewLayout::ThreeDAndSlices);
    return menu;
}

void velmoraMainWindow::addOrientationMarker()
{
    VTKBox* view = viewWidget_->view();
    auto* marker = new OrientationMarker(view);
    // Reads the view's current rotation each time either signal fires.
    const auto follow = [marker, view] { marker->setRotation(view->pose().rotation); };
    // The pose changes with the mouse and with each render of new settings.
    connect(view, &VTKBox::poseChanged, marker, follow);
    connect(view, &VTKBox::setRenderStatus, marker, follow);
    // Part of the slices layout: "3D only" stays the window it was.
    const auto showWithSlices = [marker](const SliceSettings& settings) {
        marker->setVisible(settings.layout == ViewLayout::ThreeDAndSlices);
    };
    connect(sliceViews_, &SliceViews::settingsChanged, marker, showWithSlices);
    // Applied once now for the current settings; settingsChanged covers later changes.
    showWithSlices(sliceViews_->settings());
}
