/*
 * Builds the Magic Lamp direction form from its generated layout, fixes its initial size and
 * connects OK to MLOkayButtonClicked and Cancel to close. This base slot only reports that it does
 * nothing, so a subclass supplies the behaviour.
 */
#include "editors/MLDirectionEditor.h"

#include "platform/FormSupport.h"
#include "ui_MLDirectionEditor.h"

MLDirectionEditor::MLDirectionEditor(QWidget* parent, const char* name, bool modal,
                                     Qt::WindowFlags flags)
    : QDialog(parent, flags), ui(std::make_unique<Ui::MLDirectionEditor>())
{
    velmora::prepareForm(this, name, modal);
    ui->setupUi(this);
    languageChange();
    velmora::sizeForm(this, QSize(274, 213));

    connect(ui->ML_okayButton, &QPushButton::clicked, this,
            &MLDirectionEditor::MLOkayButtonClicked);
    connect(ui->ML_cancelButton, &QPushButton::clicked, this, &QWidget::close);
}

MLDirectionEditor::~MLDirectionEditor() = default;

void MLDirectionEditor::MLOkayButtonClicked()
{
    velmora::warnNotImplemented("MLDirectionEditor::MLOkayButtonClicked()");
}

void MLDirectionEditor::languageChange()
{
    ui->retranslateUi(this);
}
