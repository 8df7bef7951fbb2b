// The program's one top-level window: the "&File" menu above a frame that
// holds the main panel. The menu's "&Open..." and "&Save Image..." reach the
// panel; "Exit" ends the program. The caption names the open volume.
#pragma once

#include <QWidget>

class QAction;
class QCloseEvent;

class viewWidgetImpl;

class velmoraMainWindow : public QWidget {
    Q_OBJECT

public:
    explicit velmoraMainWindow(QWidget* parent = nullptr, const char* name = nullptr,
                               Qt::WindowFlags flags = Qt::Window);
    ~velmoraMainWindow() override;

    viewWidgetImpl* panel() const { return viewWidget_; }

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
    // While long work runs, Open and Save Image wait (they would change the
    // view under the work).
    void setWorking(bool working);

    viewWidgetImpl* viewWidget_ = nullptr;
    QAction* openAction_ = nullptr;
    QAction* saveAction_ = nullptr;
    // Exit or close was asked for while work ran: end once it has stopped.
    bool exitWhenIdle_ = false;
};
