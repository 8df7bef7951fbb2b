/*
 * Wraps another dialog service so that open, save and directory dialogs started without a path
 * reopen where the user last went. folderKey turns a dialog into a settings key, startIn picks the
 * start folder from that key, the wrapped service shows the dialog, and remember stores the result
 * under the same key. File dialogs store the file's folder; directory dialogs store the directory
 * itself. The only shared state is the application's QSettings store, so the memory survives
 * restarts.
 */
#include "platform/FolderMemoryDialogService.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

namespace {

// The remembered folder, or `given` when the caller chose a start itself or
// the remembered folder is gone.
QString startIn(const QString& key, const QString& given)
{
    // A start given by the caller always wins; the remembered folder is looked up only for an
    // empty start.
    if (!given.isEmpty())
        return given;
    const QString remembered = QSettings().value(key).toString();
    // A remembered folder that was deleted or is now a file is ignored, and the empty start goes
    // on to the wrapped dialog.
    return !remembered.isEmpty() && QFileInfo(remembered).isDir() ? remembered : given;
}

void remember(const QString& key, const QString& folder)
{
    // A cancelled dialog gives an empty path and stores nothing, so the previous memory stays;
    // cleanPath stores "/data/scans/" as "/data/scans".
    if (!folder.isEmpty())
        QSettings().setValue(key, QDir::cleanPath(folder));
}

QString folderOf(const QString& file)
{
    // The file need not exist, as with a save dialog; its folder is taken from the path, and
    // relative names resolve against the current directory.
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

} // namespace

QString FolderMemoryDialogService::folderKey(const QString& caption, const QString& filter,
                                             const QString& objectName)
{
    // Takes the first "*.ext" pattern, dots allowed inside, so "Volumes (*.nii.gz *.nrrd)" gives
    // "nii.gz"; a filter without one falls back to the object name, then the caption.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9.]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    QString kind = match.hasMatch() ? match.captured(1).toLower()
        : !objectName.isEmpty()     ? objectName
                                    : caption;
    // A settings key is one path element: no separators of QSettings' own.
    kind.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9.]+")), QStringLiteral("-"));
    // Only an extension is lowercased; a caption such as "Choose Film Folder" becomes
    // "folders/Choose-Film-Folder" through the replacement above.
    return QStringLiteral("folders/") + kind;
}

QString FolderMemoryDialogService::fileDialog(FileDialog dialog, QWidget* parent,
                                              const QString& caption, const QString& startPath,
                                              const QString& filter, const QString& objectName)
{
    // One key serves both the lookup and the store, so open and save dialogs with the same first
    // pattern share one folder.
    const QString key = folderKey(caption, filter, objectName);
    // Calling through the member pointer dispatches virtually, so the wrapped service's own
    // override runs.
    const QString chosen =
        (shown_.*dialog)(parent, caption, startIn(key, startPath), filter, objectName);
    remember(key, folderOf(chosen));
    return chosen;
}

QString FolderMemoryDialogService::getOpenFileName(QWidget* parent, const QString& caption,
                                                   const QString& startPath, const QString& filter,
                                                   const QString& objectName)
{
    return fileDialog(&DialogService::getOpenFileName, parent, caption, startPath, filter,
                      objectName);
}

QString FolderMemoryDialogService::getSaveFileName(QWidget* parent, const QString& caption,
                                                   const QString& startPath, const QString& filter,
                                                   const QString& objectName)
{
    return fileDialog(&DialogService::getSaveFileName, parent, caption, startPath, filter,
                      objectName);
}

QString FolderMemoryDialogService::getExistingDirectory(QWidget* parent, const QString& caption,
                                                        const QString& startDirectory,
                                                        const QString& objectName)
{
    // Directory dialogs have no filter, so their kind is the object name or else the caption.
    const QString key = folderKey(caption, QString(), objectName);
    const QString chosen =
        shown_.getExistingDirectory(parent, caption, startIn(key, startDirectory), objectName);
    remember(key, chosen);
    return chosen;
}

QString FolderMemoryDialogService::getExistingDirectoryWithChoice(QWidget* parent,
                                                                  const QString& caption,
                                                                  const QString& startDirectory,
                                                                  const QString& objectName,
                                                                  DirectoryChoice* choice)
{
    const QString key = folderKey(caption, QString(), objectName);
    // The choice is passed through untouched; only the wrapped service reads and fills it.
    const QString chosen = shown_.getExistingDirectoryWithChoice(
        parent, caption, startIn(key, startDirectory), objectName, choice);
    remember(key, chosen);
    return chosen;
}

void FolderMemoryDialogService::information(QWidget* parent, const QString& caption,
                                            const QString& text)
{
    shown_.information(parent, caption, text);
}

void FolderMemoryDialogService::warning(QWidget* parent, const QString& caption,
                                        const QString& text)
{
    shown_.warning(parent, caption, text);
}

void FolderMemoryDialogService::critical(QWidget* parent, const QString& caption,
                                         const QString& text)
{
    shown_.critical(parent, caption, text);
}

QMessageBox::StandardButton
FolderMemoryDialogService::question(QWidget* parent, const QString& caption, const QString& text,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton)
{
    return shown_.question(parent, caption, text, buttons, defaultButton);
}

int FolderMemoryDialogService::getItem(QWidget* parent, const QString& caption,
                                       const QString& label, const QStringList& items, int current,
                                       const QString& objectName)
{
    return shown_.getItem(parent, caption, label, items, current, objectName);
}

QColor FolderMemoryDialogService::getColor(QWidget* parent, const QColor& initial,
                                           const QString& objectName)
{
    return shown_.getColor(parent, initial, objectName);
}
