/*
 * Builds File > Open Recent from the recent-files settings each time the menu is about to show.
 * Entries whose file has gone are pruned first and named in a disabled note, and "Clear Menu"
 * follows a separator. An entry's action passes its path to choose(), which checks the path once
 * more before emitting openRequested.
 */
#include "app/RecentFilesMenu.h"

#include "app/RecentFiles.h"
#include "panel/PanelTexts.h"
#include "platform/DialogService.h"

#include <QFileInfo>

namespace {

// "&1 name" … "1&0 name": the number is the entry's key.
QString entryText(int index, const QString& path)
{
    // The last digit becomes the accelerator: index 0 gives "1", then "&1 name"; index 9 gives
    // "10", then "1&0 name".
    const QString number = QString::number(index + 1);
    return number.left(number.size() - 1) + QLatin1Char('&') + number.right(1) + QLatin1Char(' ')
        + QFileInfo(path).fileName();
}

} // namespace

RecentFilesMenu::RecentFilesMenu(QWidget* parent) : QMenu(QStringLiteral("Open &Recent"), parent)
{
    setObjectName(QStringLiteral("openRecent"));
    setToolTipsVisible(true);
    // Built when it opens, so a missing file's note is seen where it is made.
    connect(this, &QMenu::aboutToShow, this, &RecentFilesMenu::rebuild);
}

void RecentFilesMenu::rebuild()
{
    // Removes the previous entries so that they are not listed twice.
    clear();
    // Pruning comes before reading the list, so the entries shown are those that still existed at
    // that moment.
    const QStringList missing = velmora::recent::dropMissing();
    const QStringList paths = velmora::recent::paths();
    for (int i = 0; i < paths.size(); ++i) {
        const QString path = paths.at(i);
        QAction* entry = addAction(entryText(i, path));
        entry->setToolTip(path);
        entry->setStatusTip(path);
        // The path is captured by value, so each entry opens its own path.
        connect(entry, &QAction::triggered, this, [this, path] { choose(path); });
    }
    // A disabled placeholder keeps an empty menu from showing nothing at all.
    if (paths.isEmpty())
        addAction(QStringLiteral("No recent files"))->setEnabled(false);
    if (!missing.isEmpty()) {
        QStringList names;
        for (const QString& path : missing)
            names << QFileInfo(path).fileName();
        QAction* note = addAction(QStringLiteral("Removed, no longer found: ") + names.join(", "));
        note->setObjectName(QStringLiteral("missingNote"));
        // The tip lists the full paths one per line, while the note itself shows only the file
        // names.
        note->setToolTip(missing.join(QLatin1Char('\n')));
        note->setEnabled(false);
    }
    addSeparator();
    QAction* clearAll = addAction(QStringLiteral("Clear Menu"));
    clearAll->setObjectName(QStringLiteral("clearRecent"));
    // Clearing is offered only when there is something to clear.
    clearAll->setEnabled(!paths.isEmpty());
    // The menu closes on the choice and is built anew when it opens next.
    connect(clearAll, &QAction::triggered, this, &velmora::recent::clear);
}

// The file may have gone since the menu was built. Such an entry is then removed and reported
// instead of being opened.
void RecentFilesMenu::choose(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        velmora::recent::remove(path);
        DialogService::instance().information(
            parentWidget(), velmora::panel::rendererCaption(),
            QStringLiteral("%1 no longer exists; it is removed from File > Open Recent.")
                .arg(path));
        return;
    }
    emit openRequested(path);
}
