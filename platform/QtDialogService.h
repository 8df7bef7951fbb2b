// The dialog seam's real implementation: Qt's message boxes, file dialogs,
// item list and colour dialog, run modally.
#pragma once

#include "platform/DialogService.h"

// Keeps no state between calls; each method builds, runs and discards its own dialog, so the
// single instance that DialogService::instance() falls back to can serve every widget.
class QtDialogService : public DialogService {
public:
    void information(QWidget* parent, const QString& caption, const QString& text) override;
    void warning(QWidget* parent, const QString& caption, const QString& text) override;
    void critical(QWidget* parent, const QString& caption, const QString& text) override;
    QMessageBox::StandardButton question(QWidget* parent, const QString& caption,
                                         const QString& text, QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton) override;
    // Open accepts only an existing file; save accepts any name.
    QString getOpenFileName(QWidget* parent, const QString& caption, const QString& startPath,
                            const QString& filter, const QString& objectName) override;
    QString getSaveFileName(QWidget* parent, const QString& caption, const QString& startPath,
                            const QString& filter, const QString& objectName) override;
    QString getExistingDirectory(QWidget* parent, const QString& caption,
                                 const QString& startDirectory, const QString& objectName) override;
    // Switches to Qt's own file dialog only when a choice is given, since the extra row needs its
    // layout; with a null choice it shows a plain directory dialog.
    QString getExistingDirectoryWithChoice(QWidget* parent, const QString& caption,
                                           const QString& startDirectory, const QString& objectName,
                                           DirectoryChoice* choice) override;
    // Returns the index found by matching the picked text, not by list position.
    int getItem(QWidget* parent, const QString& caption, const QString& label,
                const QStringList& items, int current, const QString& objectName) override;
    QColor getColor(QWidget* parent, const QColor& initial, const QString& objectName) override;
};
