// The program's one top-level window: the "&File" menu above a frame that
// holds the main panel. The menu's "&Open..." and "&Save Image..." reach the
// panel; "Exit" ends the program. The caption names the open volume.
#pragma once

#include <QWidget>

class viewWidgetImpl;

class velmoraMainWindow : public QWidget {
    Q_OBJECT

public:
    explicit velmoraMainWindow(QWidget* parent = nullptr, const char* name = nullptr,
                               Qt::WindowFlags flags = Qt::Window);
    ~velmoraMainWindow() override;

    viewWidgetImpl* panel() const { return viewWidget_; }

    // The menu icon: icons/file_open64x64.png of the working directory when
    // that file exists, else the copy built into the program.
    static QIcon openIcon();

private:
    void buildMenu();

    viewWidgetImpl* viewWidget_ = nullptr;
};
