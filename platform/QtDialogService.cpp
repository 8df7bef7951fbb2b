/*
 * Shows the real modal Qt dialogs behind the dialog seam. Each call builds its dialog on the
 * stack, applies the object name when one is given, runs exec() and turns a cancel into the seam's
 * empty value: an empty path, an invalid colour or -1. Open, save and plain directory dialogs
 * share runFileDialog. The directory dialog with a choice builds its own dialog so that
 * addChoiceRow can add the check box and number before it is shown, and it copies their values
 * back only after an accepted choice.
 */
#include "platform/QtDialogService.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QSpinBox>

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
    // Directory mode lists folders only; open and save dialogs keep showing files.
    dialog.setOption(QFileDialog::ShowDirsOnly, fileMode == QFileDialog::Directory);
    // exec() blocks in a local event loop until the dialog closes; rejecting it, as with Cancel or
    // Escape, returns the empty string.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList files = dialog.selectedFiles();
    // The guard keeps an empty selection from reading past the end of the list.
    return files.isEmpty() ? QString() : files.first();
}

// The choice's check box and number as one row below the file dialog's list
// (Qt's own dialog: a platform dialog has no room for it). The number can be
// changed only while the box is checked.
void addChoiceRow(QFileDialog& dialog, DirectoryChoice& choice, QCheckBox** box, QSpinBox** number)
{
    // Qt's own dialog is forced before its layout is read, since the row is added to that layout.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    // Without a grid layout no row is built and both pointers stay null, so the caller leaves the
    // choice as it was.
    if (!grid)
        return;
    // The row is a child of the dialog and is deleted with it. The spin box gets its range before
    // its value, so a starting number outside the range is clamped: 0 with a range of 1 to 60
    // shows 1, and that 1 is what gets written back on accept.
    auto* row = new QWidget(&dialog);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    *box = new QCheckBox(choice.checkText, row);
    (*box)->setObjectName(QStringLiteral("choiceCheck"));
    (*box)->setChecked(choice.checked);
    *number = new QSpinBox(row);
    (*number)->setObjectName(QStringLiteral("choiceNumber"));
    (*number)->setRange(choice.minimum, choice.maximum);
    (*number)->setValue(choice.number);
    (*number)->setEnabled(choice.checked);
    auto* label = new QLabel(choice.numberText, row);
    label->setBuddy(*number);
    // Keeps the number enabled exactly while the box is checked, matching the starting state set
    // above.
    QObject::connect(*box, &QCheckBox::toggled, *number, &QSpinBox::setEnabled);
    line->addWidget(*box);
    line->addSpacing(12);
    line->addWidget(label);
    line->addWidget(*number);
    line->addStretch(1);
    // The row goes into a new grid row below all existing ones and spans every column.
    grid->addWidget(row, grid->rowCount(), 0, 1, grid->columnCount());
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
    // A cancelled colour dialog returns a default-constructed QColor, which is invalid, so callers
    // can tell it apart from any chosen colour.
    if (dialog.exec() != QDialog::Accepted)
        return QColor();
    return dialog.selectedColor();
}

QString QtDialogService::getExistingDirectoryWithChoice(QWidget* parent, const QString& caption,
                                                        const QString& startDirectory,
                                                        const QString& objectName,
                                                        DirectoryChoice* choice)
{
    QFileDialog dialog(parent, caption, startDirectory);
    if (!objectName.isEmpty())
        dialog.setObjectName(objectName);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    // Built here rather than in runFileDialog so that the choice row can be added before exec().
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    QCheckBox* box = nullptr;
    QSpinBox* number = nullptr;
    if (choice)
        addChoiceRow(dialog, *choice, &box, &number);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return QString();
    // Values are copied back only after an accepted choice with a built row; a cancel or an empty
    // selection returns above and leaves the caller's choice untouched.
    if (box && number) {
        choice->checked = box->isChecked();
        choice->number = number->value();
    }
    return files.first();
}

int QtDialogService::getItem(QWidget* parent, const QString& caption, const QString& label,
                             const QStringList& items, int current, const QString& objectName)
{
    QInputDialog dialog(parent);
    if (!objectName.isEmpty())
        dialog.setObjectName(objectName);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(label);
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    // Only a valid index preselects an item; any other current leaves the list's own default.
    if (current >= 0 && current < items.size())
        dialog.setTextValue(items[current]);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    // The index is found by text, so repeated items map to the first: picking the third of "A",
    // "B", "A" returns 0.
    return items.indexOf(dialog.textValue());
}
