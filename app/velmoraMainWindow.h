// The program's one top-level window: the "&File" and "&View" menus above a
// frame that holds the main panel. The View menu chooses the layout: "3D
// only" (the 3D view alone, the start) or "3D and slices" (the axial,
// coronal and sagittal slice views beside it, and an orientation marker in
// the 3D view). The menu's "&Open..." and "&Save Image..." reach the
// panel; "Exit" ends the program. The caption names the open volume.
#pragma once

#include <QList>
#include <QWidget>

class QAction;
class QCloseEvent;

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

    // Ends the program; while a film or a depth-of-field render runs, it is
    // cancelled first and the program ends once it has stopped.
    void exitProgram();

    // The menu icon: icons/file_open64x64.png of the working directory when
    // that file exists, else the copy built into the program.
    static QIcon openIcon();

protected:
    // Closing the window during long work cancels it first, as Exit does.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenu();
    QMenu* buildViewMenu();
    // The orientation marker in the 3D view's corner, shown with the slices.
    void addOrientationMarker();
    // While long work runs, the File menu's opens and saves wait: an open
    // would change the view under the work, a save would keep a pose or a
    // picture the work is passing through.
    void setWorking(bool working);

    viewWidgetImpl* viewWidget_ = nullptr;
    SliceViews* sliceViews_ = nullptr;
    QList<QAction*> waitingActions_; // all but Exit
    // Exit or close was asked for while work ran: end once it has stopped.
    bool exitWhenIdle_ = false;
};
