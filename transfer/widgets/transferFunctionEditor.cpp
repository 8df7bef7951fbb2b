/*
 * Builds the transfer function editor dialog from its generated form and connects each control to
 * a slot. Construction runs in a fixed order: the form is prepared and built, its texts are set,
 * it is sized, and only then connected, so every ui member exists before connect() reads it.
 * Cancel goes to the dialog's reject, and each named slot passes its own signature text to
 * warnNotImplemented.
 */
#include "transfer/widgets/transferFunctionEditor.h"

#include "platform/FormSupport.h"
#include "ui_transferFunctionEditor.h"

using velmora::warnNotImplemented;

transferFunctionEditor::transferFunctionEditor(QWidget* parent, const char* name, bool modal,
                                               Qt::WindowFlags flags)
    : QDialog(parent, flags), ui(std::make_unique<Ui::transferFunctionEditor>())
{
    // name and modal go to prepareForm before setupUi builds the child widgets.
    velmora::prepareForm(this, name, modal);
    ui->setupUi(this);
    languageChange();
    velmora::sizeForm(this, QSize(574, 589));
    // Connected last, after setupUi has created every ui member the connections read.
    connectControls();
}

// Defaulted here, where Ui::transferFunctionEditor is a complete type, since std::unique_ptr needs
// the complete type to delete its object.
transferFunctionEditor::~transferFunctionEditor() = default;

void transferFunctionEditor::connectControls()
{
    // The connections use member-function pointers, so a signal and slot with mismatched
    // signatures fail at compile time rather than at run time.
    connect(ui->nameEdit, &QLineEdit::textChanged, this, &transferFunctionEditor::nameChanged);
    connect(ui->opacitySlider, &QSlider::valueChanged, this,
            &transferFunctionEditor::opacityChanged);
    connect(ui->beginSlider, &QSlider::valueChanged, this, &transferFunctionEditor::beginChanged);
    connect(ui->endSlider, &QSlider::valueChanged, this, &transferFunctionEditor::endChanged);
    connect(ui->slope_leftSlider, &QSlider::valueChanged, this,
            &transferFunctionEditor::slope_leftChanged);
    connect(ui->slope_rightSlider, &QSlider::valueChanged, this,
            &transferFunctionEditor::slope_rightChanged);
    // itemClicked passes the clicked item, and a click on empty list space emits nothing.
    connect(ui->functionSelector, &QListWidget::itemClicked, this,
            &transferFunctionEditor::functionSelectorPressed);
    connect(ui->deleteButton, &QPushButton::clicked, this,
            &transferFunctionEditor::deleteButtonPressed);
    connect(ui->newButton, &QPushButton::clicked, this, &transferFunctionEditor::newButtonPressed);
    connect(ui->saveButton, &QPushButton::clicked, this,
            &transferFunctionEditor::saveButtonPressed);
    connect(ui->loadButton, &QPushButton::clicked, this,
            &transferFunctionEditor::loadButtonPressed);
    connect(ui->okayButton, &QPushButton::clicked, this,
            &transferFunctionEditor::okayButtonPressed);
    connect(ui->changeColorButton, &QPushButton::clicked, this,
            &transferFunctionEditor::colorButtonPressed);
    // Closes the dialog with a rejected result, with no slot of this class in between.
    connect(ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // QOverload selects activated(int), which passes the chosen index and is emitted only for a
    // user's choice, not when the index is set in code.
    connect(ui->presetSelector, QOverload<int>::of(&QComboBox::activated), this,
            &transferFunctionEditor::presetChosen);
}

void transferFunctionEditor::nameChanged(const QString&)
{
    warnNotImplemented("transferFunctionEditor::nameChanged(const QString&)");
}

void transferFunctionEditor::opacityChanged(int)
{
    warnNotImplemented("transferFunctionEditor::opacityChanged(int)");
}

void transferFunctionEditor::beginChanged(int)
{
    warnNotImplemented("transferFunctionEditor::beginChanged(int)");
}

void transferFunctionEditor::endChanged(int)
{
    warnNotImplemented("transferFunctionEditor::endChanged(int)");
}

void transferFunctionEditor::slope_leftChanged(int)
{
    warnNotImplemented("transferFunctionEditor::slope_leftChanged(int)");
}

void transferFunctionEditor::slope_rightChanged(int)
{
    warnNotImplemented("transferFunctionEditor::slope_rightChanged(int)");
}

void transferFunctionEditor::functionSelectorPressed(QListWidgetItem*)
{
    warnNotImplemented("transferFunctionEditor::functionSelectorPressed(QListWidgetItem*)");
}

void transferFunctionEditor::deleteButtonPressed()
{
    warnNotImplemented("transferFunctionEditor::deleteButtonPressed()");
}

void transferFunctionEditor::newButtonPressed()
{
    warnNotImplemented("transferFunctionEditor::newButtonPressed()");
}

void transferFunctionEditor::saveButtonPressed()
{
    warnNotImplemented("transferFunctionEditor::saveButtonPressed()");
}

void transferFunctionEditor::loadButtonPressed()
{
    warnNotImplemented("transferFunctionEditor::loadButtonPressed()");
}

void transferFunctionEditor::okayButtonPressed()
{
    warnNotImplemented("transferFunctionEditor::okayButtonPressed()");
}

void transferFunctionEditor::colorButtonPressed()
{
    warnNotImplemented("transferFunctionEditor::colorButtonPressed()");
}

void transferFunctionEditor::cancelButtonPressed()
{
    warnNotImplemented("transferFunctionEditor::cancelButtonPressed()");
}

void transferFunctionEditor::presetChosen(int)
{
    warnNotImplemented("transferFunctionEditor::presetChosen(int)");
}

void transferFunctionEditor::languageChange()
{
    // Re-applies every text from the generated form. It is called once at construction and can be
    // called again to apply another language.
    ui->retranslateUi(this);
}
