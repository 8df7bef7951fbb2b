/*
 * Builds the generated widgets, connects OK and Cancel, and applies the translated texts. The base
 * okayAction only warns, so a subclass overrides it.
 */
#include "volume/dialog/DimDialogForm.h"

#include "ui_DimDialogForm.h"

DimDialogForm::DimDialogForm(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags), ui(std::make_unique<Ui::DimDialogForm>())
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setModal(modal);
    ui->setupUi(this);
    connect(ui->okButton, &QPushButton::clicked, this, &DimDialogForm::okayAction);
    connect(ui->cancelButton, &QPushButton::clicked, this, &DimDialogForm::reject);
    languageChange();
}

// Defined here, where Ui::DimDialogForm is complete, because the unique_ptr needs the full type to
// delete it.
DimDialogForm::~DimDialogForm() = default;

void DimDialogForm::okayAction()
{
    qWarning("DimDialogForm::okayAction(): Not implemented yet");
}

void DimDialogForm::languageChange()
{
    ui->retranslateUi(this);
}
