#include "app/velmoraMainWindow.h"

#include "panel/viewWidgetImpl.h"
#include "render/view/VTKBox.h"
#include "slices/view/OrientationMarker.h"
#include "slices/view/SliceViews.h"
#include "volume/VolumeOpener.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>

#include <vtkImageData.h>

namespace {

const QString iconPath = QStringLiteral("icons/file_open64x64.png");
const QString caption = QStringLiteral("Velmora");
// Small enough for a 1366 x 768 laptop screen with its panel and title bar.
constexpr QSize smallestWindow(1024, 700);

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
    if (name && *name)
        setObjectName(QString::fromUtf8(name));
    setWindowTitle(caption);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameStyle(QFrame::NoFrame | QFrame::Plain);
    frame->setLineWidth(2);
    viewWidget_ = new viewWidgetImpl(frame, "viewWidget");
    sliceViews_ = new SliceViews(viewWidget_);
    viewWidget_->placeBesideView(sliceViews_);
    connect(viewWidget_, &viewWidgetImpl::volumeShown, sliceViews_,
            [this](const OpenedVolume& volume) {
                sliceViews_->setVolume(volume.image, volume.maxValue, volume.scalarScale);
            });
    connect(
        sliceViews_, &SliceViews::focusRequested, viewWidget_,
        [this](const SliceSettings& settings) { viewWidget_->setFocusCentre(settings.crosshair); });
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
    buildMenu();
    hlayout->addWidget(frame, 1);

    connect(viewWidget_, &viewWidgetImpl::volumeOpened, this,
            [this](const QString& volumeName) { setWindowTitle(caption + " - " + volumeName); });
    connect(viewWidget_->view(), &VTKBox::workingChanged, this, &velmoraMainWindow::setWorking);
    // The settings column scrolls, so the window may be smaller than the
    // panel would like; never larger than a laptop screen allows.
    setMinimumSize(minimumSizeHint().boundedTo(smallestWindow));
}

void velmoraMainWindow::setWorking(bool working)
{
    for (QAction* action : waitingActions_)
        action->setEnabled(!working);
    if (!working && exitWhenIdle_) {
        // After the work's own call has returned: the window goes with it.
        QMetaObject::invokeMethod(qApp, &QApplication::quit, Qt::QueuedConnection);
    }
}

void velmoraMainWindow::exitProgram()
{
    if (viewWidget_->view()->isWorking()) {
        exitWhenIdle_ = true;
        viewWidget_->view()->cancelWork();
        return;
    }
    QApplication::quit();
}

void velmoraMainWindow::closeEvent(QCloseEvent* event)
{
    if (viewWidget_->view()->isWorking()) {
        event->ignore();
        exitProgram();
        return;
    }
    QWidget::closeEvent(event);
}

velmoraMainWindow::~velmoraMainWindow()
{
    delete viewWidget_;
}

QIcon velmoraMainWindow::openIcon()
{
    if (QFileInfo(iconPath).isFile())
        return QIcon(iconPath);
    initResources();
    return QIcon(QStringLiteral(":/") + iconPath);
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

    auto* menu = new QMenu(this);
    menu->addAction(open);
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
    layout()->setMenuBar(menuBar);
    // Shortcuts work wherever the focus is in the window, menu open or not.
    addActions({open, save, openSession, saveSession, exit});

    connect(open, &QAction::triggered, viewWidget_, &viewWidgetImpl::openFile);
    connect(openSession, &QAction::triggered, viewWidget_, &viewWidgetImpl::openSessionFile);
    connect(saveSession, &QAction::triggered, viewWidget_, &viewWidgetImpl::saveSession);
    connect(save, &QAction::triggered, viewWidget_, &viewWidgetImpl::saveImage);
    connect(exit, &QAction::triggered, this, &velmoraMainWindow::exitProgram);
    waitingActions_ = {open, save, openSession, saveSession};
}

QMenu* velmoraMainWindow::buildViewMenu()
{
    auto* menu = new QMenu(QStringLiteral("&View"), this);
    menu->setObjectName(QStringLiteral("viewMenu"));
    auto* layouts = new QActionGroup(menu);
    const auto addLayout = [&](const QString& text, const char* name, ViewLayout layout) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setCheckable(true);
        action->setChecked(sliceViews_->settings().layout == layout);
        layouts->addAction(action);
        connect(action, &QAction::triggered, sliceViews_,
                [this, layout] { sliceViews_->setViewLayout(layout); });
        // A session may choose the layout too: the menu follows.
        connect(sliceViews_, &SliceViews::settingsChanged, action,
                [action, layout](const SliceSettings& settings) {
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
    const auto follow = [marker, view] { marker->setRotation(view->pose().rotation); };
    // The pose changes with the mouse and with each render of new settings.
    connect(view, &VTKBox::poseChanged, marker, follow);
    connect(view, &VTKBox::setRenderStatus, marker, follow);
    // Part of the slices layout: "3D only" stays the window it was.
    const auto showWithSlices = [marker](const SliceSettings& settings) {
        marker->setVisible(settings.layout == ViewLayout::ThreeDAndSlices);
    };
    connect(sliceViews_, &SliceViews::settingsChanged, marker, showWithSlices);
    showWithSlices(sliceViews_->settings());
}
