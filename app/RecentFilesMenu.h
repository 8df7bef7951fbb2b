// File > Open Recent: the volumes and sessions opened lately (RecentFiles),
// newest first, each shown by its name with its whole path as the tip, then
// "Clear Menu". The entries are built anew each time the menu opens: those
// whose file or folder is gone are dropped then, and a line at the end of the
// menu names them. Choosing an entry asks the window to open it; one that
// vanished since the menu opened is dropped with a message.
#pragma once

#include <QMenu>

class RecentFilesMenu : public QMenu {
    Q_OBJECT

public:
    explicit RecentFilesMenu(QWidget* parent);

    // The entries from the settings, as the menu shows them on opening.
    void rebuild();

signals:
    void openRequested(const QString& path);

private:
    void choose(const QString& path);
};
