#include "platform/QtDialogService.h"

#include <QColorDialog>
#include <QFileDialog>

namespace {

// Builds and runs a file dialog; returns the first selected path or "".
QString runFileDialog(QFileDialog& dialog, const QString& objectName)
{
    if (!objectName.isEmpty())
        dialog.setObjectName(objectName);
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
    QFileDialog dialog(parent, caption, startPath, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return runFileDialog(dialog, objectName);
}

QString QtDialogService::getSaveFileName(QWidget* parent, const QString& caption,
                                         const QString& startPath, const QString& filter,
                                         const QString& objectName)
{
    QFileDialog dialog(parent, caption, startPath, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    return runFileDialog(dialog, objectName);
}

QString QtDialogService::getExistingDirectory(QWidget* parent, const QString& caption,
                                              const QString& startDirectory,
                                              const QString& objectName)
{
    QFileDialog dialog(parent, caption, startDirectory);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    return runFileDialog(dialog, objectName);
}

QColor QtDialogService::getColor(QWidget* parent, const QColor& initial,
                                 const QString& objectName)
{
    QColorDialog dialog(initial, parent);
    if (!objectName.isEmpty())
        dialog.setObjectName(objectName);
    if (dialog.exec() != QDialog::Accepted)
        return QColor();
    return dialog.selectedColor();
}
