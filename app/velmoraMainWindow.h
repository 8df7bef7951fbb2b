// The program's one top-level window: the "&File", "&View" and "&Help" menus
// above a frame that holds the main panel. The View menu chooses the layout:
// "3D only" (the 3D view alone, the start) or "3D and slices" (the axial,
// coronal and sagittal slice views beside it, and an orientation marker in
// the 3D view). The menu's "&Open..." and "&Save Image..." reach the panel;
// "Exit" ends the program. The caption names the open volume. What was
// opened lately is offered under File > Open Recent, a file or folder dropped
// onto the window is opened, and the window's place and size are kept for the
// next run (in the user's settings, QSettings).
#pragma once

#include <QList>
#include <QWidget>

class QAction;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;

class QMenu;
class SliceViews;
class viewWidgetImpl;

class velmoraMainWindow : public QWidget {
    Q_OBJECT

public:
    explicit velmoraMainWindow(QWidget* parent = nullptr, const char* name = nullptr,
                               Qt::WindowFlags flags = Qt::Window);
    ~velmoraMainWindow() override;

    viewWidgetImpl* panel() const { return viewWidget_; }
    SliceViews* sliceViews() const { return sliceViews_; }

    // Opens a volume or a session (.vsession) given at start once the
    // window has settled on screen: a window manager maximizes a little
    // after the window shows, and the first picture, like a session's view
    // size, is framed for the window as it stays.
    void openWhenSettled(const QString& file);

    // Ends the program; while a film or a depth-of-field render runs, it is
    // cancelled first and the program ends once it has stopped.
    void exitProgram();

    // Opens a volume (a file or a DICOM folder) or, for a .vsession file, a
    // session, as File > Open and File > Open Session do; true when shown.
    bool openPath(const QString& path);

    // The place, size and state (maximized or not) of the last run's window;
    // false, leaving the window as it is, when none is kept.
    bool restoreWindow();
    // Keeps them for the next run; done whenever the program ends.
    void rememberWindow() const;

    // The menu icon: icons/file_open64x64.png of the working directory when
    // that file exists, else the copy built into the program.
    static QIcon openIcon();
    // The program's own icon (icons/velmora_*.png, built in) at every size.
    static QIcon applicationIcon();

protected:
    // Closing the window during long work cancels it first, as Exit does.
    void closeEvent(QCloseEvent* event) override;
    // One file or folder may be dropped while no long work runs.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The size the window takes when it is not maximized.
    QSize normalSize() const;
    void buildMenu();
    void buildHelpMenu();
    // Ends the event loop, keeping the window's place first.
    void quit();
    QMenu* buildViewMenu();
    // The orientation marker in the 3D view's corner, shown with the slices.
    void addOrientationMarker();
    // While long work runs, the File menu's opens and saves wait: an open
    // would change the view under the work, a save would keep a pose or a
    // picture the work is passing through.
    void setWorking(bool working);

    viewWidgetImpl* viewWidget_ = nullptr;
    SliceViews* sliceViews_ = nullptr;
    QList<QAction*> waitingActions_; // all but Exit and About
    // Long work runs (the view said so): opens, saves and drops wait.
    bool working_ = false;
    // Exit or close was asked for while work ran: end once it has stopped.
    bool exitWhenIdle_ = false;
};
