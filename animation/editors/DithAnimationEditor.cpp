/*
 * Builds the dithering animation editor form and connects its eight buttons: the start point, add,
 * edit, delete, start animation, save and load go to virtual slots, and cancel goes straight to
 * QWidget::close. Overrides in DithAnimationEditorImpl receive the button clicks through those
 * virtual slots.
 */
#include "animation/editors/DithAnimationEditor.h"

#include "editors/FormSupport.h"
#include "ui_DithAnimationEditor.h"

DithAnimationEditor::DithAnimationEditor(QWidget* parent, const char* name, bool modal,
                                         Qt::WindowFlags flags)
    : QDialog(parent, flags), ui(std::make_unique<Ui::DithAnimationEditor>())
{
    // setupUi must come before languageChange, which writes the texts into the widgets that
    // setupUi creates.
    velmora::prepareForm(this, name, modal);
    ui->setupUi(this);
    languageChange();
    velmora::sizeForm(this, QSize(340, 420));

    // The connections follow setupUi, because only then are the button pointers set.
    connect(ui->startPointButton, &QPushButton::clicked, this,
            &DithAnimationEditor::startPointButtonClicked);
    // The add button feeds newPointButtonClicked.
    connect(ui->addPointButton, &QPushButton::clicked, this,
            &DithAnimationEditor::newPointButtonClicked);
    connect(ui->editPointButton, &QPushButton::clicked, this,
            &DithAnimationEditor::editPointButtonClicked);
    connect(ui->deletePointButton, &QPushButton::clicked, this,
            &DithAnimationEditor::deletePointButtonClicked);
    connect(ui->startAnimationButton, &QPushButton::clicked, this,
            &DithAnimationEditor::startAnimationButtonClicked);
    // Cancel closes the dialog without passing through any slot.
    connect(ui->cancelButton, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->savePointsButton, &QPushButton::clicked, this,
            &DithAnimationEditor::savePointsButtonClicked);
    connect(ui->loadPointsButton, &QPushButton::clicked, this,
            &DithAnimationEditor::loadPointsButtonClicked);
}

// Defaulted here, where Ui::DithAnimationEditor is complete, so the unique_ptr can delete it.
DithAnimationEditor::~DithAnimationEditor() = default;

void DithAnimationEditor::startPointButtonClicked()
{
    velmora::warnNotImplemented("DithAnimationEditor::startPointButtonClicked()");
}

void DithAnimationEditor::newPointButtonClicked()
{
    velmora::warnNotImplemented("DithAnimationEditor::newPointButtonClicked()");
}

void DithAnimationEditor::editPointButtonClicked()
{
    velmora::warnNotImplemented("DithAnimationEditor::editPointButtonClicked()");
}

void DithAnimationEditor::deletePointButtonClicked()
{
    velmora::warnNotImplemented("DithAnimationEditor::deletePointButtonClicked()");
}

void DithAnimationEditor::startAnimationButtonClicked()
{
    velmora::warnNotImplemented("DithAnimationEditor::startAnimationButtonClicked()");
}

void DithAnimationEditor::savePointsButtonClicked()
{
    velmora::warnNotImplemented("DithAnimationEditor::savePointsButtonClicked()");
}

void DithAnimationEditor::loadPointsButtonClicked()
{
    velmora::warnNotImplemented("DithAnimationEditor::loadPointsButtonClicked()");
}

void DithAnimationEditor::languageChange()
{
    // Rewrites the caption and all texts of the form.
    ui->retranslateUi(this);
}
