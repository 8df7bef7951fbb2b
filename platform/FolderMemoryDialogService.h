// A dialog seam in front of another one that remembers folders between runs:
// a file or directory dialog opened without a start (an empty start path)
// starts in the folder last chosen in a dialog of its kind, kept in the
// user's settings (QSettings, group "folders"). The kind is the first file
// pattern of the filter ("*.vsession": sessions, so opening and saving share
// one folder), else the dialog's object name, else its caption. Every other
// call passes through unchanged; the wrapped service shows the dialogs.
#pragma once

#include "platform/DialogService.h"

class FolderMemoryDialogService : public DialogService {
public:
    // `shown` is not owned and must outlive this service.
    explicit FolderMemoryDialogService(DialogService& shown) : shown_(shown) { }

    // The settings key of a dialog's remembered folder (for tests and resets).
    static QString folderKey(const QString& caption, const QString& filter,
                             const QString& objectName);

    void information(QWidget* parent, const QString& caption, const QString& text) override;
    void warning(QWidget* parent, const QString& caption, const QString& text) override;
    void critical(QWidget* parent, const QString& caption, const QString& text) override;
    QMessageBox::StandardButton question(QWidget* parent, const QString& caption,
                                         const QString& text, QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton) override;
    QString getOpenFileName(QWidget* parent, const QString& caption, const QString& startPath,
                            const QString& filter, const QString& objectName) override;
    QString getSaveFileName(QWidget* parent, const QString& caption, const QString& startPath,
                            const QString& filter, const QString& objectName) override;
    QString getExistingDirectory(QWidget* parent, const QString& caption,
                                 const QString& startDirectory, const QString& objectName) override;
    QString getExistingDirectoryWithChoice(QWidget* parent, const QString& caption,
                                           const QString& startDirectory, const QString& objectName,
                                           DirectoryChoice* choice) override;
    int getItem(QWidget* parent, const QString& caption, const QString& label,
                const QStringList& items, int current, const QString& objectName) override;
    QColor getColor(QWidget* parent, const QColor& initial, const QString& objectName) override;

private:
    using FileDialog = QString (DialogService::*)(QWidget*, const QString&, const QString&,
                                                  const QString&, const QString&);
    // An open or save dialog of the shown service, started and remembered.
    QString fileDialog(FileDialog dialog, QWidget* parent, const QString& caption,
                       const QString& startPath, const QString& filter, const QString& objectName);

    DialogService& shown_;
};
