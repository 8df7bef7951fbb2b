#include "platform/QtDialogService.h"

#include <QColorDialog>
#include <QFileDialog>

namespace {

// Runs a file dialog; returns the first selected path or "" when cancelled.
QString runFileDialog(QWidget* parent, const QString& caption, const QString& start,
                      const QString& filter, const QString& objectName,
                      QFileDialog::AcceptMode acceptMode, QFileDialog::FileMode fileMode)
{
    QFileDialog dialog(parent, caption, start, filter);
    if (!objectName.isEmpty())
        dialog.setObjectName(objectName);
    dialog.setAcceptMode(acceptMode);
    dialog.setFileMode(fileMode);
    dialog.setOption(QFileDialog::ShowDirsOnly, fileMode == QFileDialog::Directory);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

} // namespace

void QtDialogService::information(QWidget* parent, const QString& caption, const QString& text)
{
    QMessageBox::information(parent, caption, text);
}

void QtDialogService::warning(QWidget* parent, const QString& caption, const QString& text)
{
    QMessageBox::warning(parent, caption, text);
}

void QtDialogService::critical(QWidget* parent, const QString& caption, const QString& text)
{
    QMessageBox::critical(parent, caption, text);
}

QMessageBox::StandardButton QtDialogService::question(QWidget* parent, const QString& caption,
                                                      const QString& text,
                                                      QMessageBox::StandardButtons buttons,
                                                      QMessageBox::StandardButton defaultButton)
{
    return QMessageBox::question(parent, caption, text, buttons, defaultButton);
}

QString QtDialogService::getOpenFileName(QWidget* parent, const QString& caption,
                                         const QString& startPath, const QString& filter,
                                         const QString& objectName)
{
    return runFileDialog(parent, caption, startPath, filter, objectName, QFileDialog::AcceptOpen,
                         QFileDialog::ExistingFile);
}

QString QtDialogService::getSaveFileName(QWidget* parent, const QString& caption,
                                         const QString& startPath, const QString& filter,
                                         const QString& objectName)
{
    return runFileDialog(parent, caption, startPath, filter, objectName, QFileDialog::AcceptSave,
                         QFileDialog::AnyFile);
}

QString QtDialogService::getExistingDirectory(QWidget* parent, const QString& caption,
                                              const QString& startDirectory,
                                              const QString& objectName)
{
    return runFileDialog(parent, caption, startDirectory, QString(), objectName,
                         QFileDialog::AcceptOpen, QFileDialog::Directory);
}

QColor QtDialogService::getColor(QWidget* parent, const QColor& initial, const QString& objectName)
{
    QColorDialog dialog(initial, parent);
    if (!objectName.isEmpty())
        dialog.setObjectName(objectName);
    if (dialog.exec() != QDialog::Accepted)
        return QColor();
    return dialog.selectedColor();
}
