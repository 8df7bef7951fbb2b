/*
 * Validates the three dimension fields when OK is pressed and keeps the values only if all pass.
 * setDimensions fills the fields but leaves the stored values alone, so they stay zero until a
 * press is accepted.
 */
#include "volume/dialog/DimDialog.h"

#include "platform/DialogService.h"
#include "ui_DimDialogForm.h"

#include <algorithm>

namespace {
const char* const MessageCaption = "Velmora";
}

DimDialog::DimDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : DimDialogForm(parent, name, modal, flags)
{ }

void DimDialog::getDimensions(int dimensions[3]) const
{
    std::copy(dimensions_, dimensions_ + 3, dimensions);
}

void DimDialog::setDimensions(const int dimensions[3])
{
    ui->xdim->setText(QString::number(dimensions[0]));
    ui->ydim->setText(QString::number(dimensions[1]));
    ui->zdim->setText(QString::number(dimensions[2]));
}

void DimDialog::okayAction()
{
    const QString texts[3] = {ui->xdim->text(), ui->ydim->text(), ui->zdim->text()};
    // Empty fields are reported before any parsing, so one message covers every blank.
    if (std::any_of(texts, texts + 3, [](const QString& t) { return t.isEmpty(); })) {
        DialogService::instance().information(this, tr(MessageCaption),
                                              tr("Please fill in all values!"));
        return;
    }
    int values[3];
    for (int axis = 0; axis < 3; ++axis) {
        bool ok = false;
        // Parsing is base 10 only, so "0x10" is refused while a leading sign is accepted.
        values[axis] = texts[axis].toInt(&ok, 10);
        if (!ok) {
            DialogService::instance().information(this, tr(MessageCaption),
                                                  tr("Just use Integer values!"));
            return;
        }
    }
    // Values are stored only after all three parse, so a refused press keeps the previous values.
    std::copy(values, values + 3, dimensions_);
    accepted_ = true;
    accept();
}
