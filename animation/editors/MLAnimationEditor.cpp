/*
 * Builds the Magic Lamp animation editor form and wires its buttons: the start point, adding,
 * editing and deleting points, starting the animation, and saving or loading the points. Each slot
 * defined here only warns through velmora::warnNotImplemented. MLAnimationEditorImpl overrides
 * them, and because the connections name virtual members, the clicks reach those overrides.
 */
#include "animation/editors/MLAnimationEditor.h"

#include "editors/FormSupport.h"
#include "ui_MLAnimationEditor.h"

MLAnimationEditor::MLAnimationEditor(QWidget* parent, const char* name, bool modal,
                                     Qt::WindowFlags flags)
    : QDialog(parent, flags), ui(std::make_unique<Ui::MLAnimationEditor>())
{
    velmora::prepareForm(this, name, modal);
    ui->setupUi(this);
    // Comes after setupUi, since retranslateUi writes into the widgets it builds.
    languageChange();
    velmora::sizeForm(this, QSize(340, 420));

    connect(ui->startPointButton, &QPushButton::clicked, this,
            &MLAnimationEditor::startPointButtonClicked);
    // The add button feeds newPointButtonClicked; the two names differ.
    connect(ui->addPointButton, &QPushButton::clicked, this,
            &MLAnimationEditor::newPointButtonClicked);
    connect(ui->editPointButton, &QPushButton::clicked, this,
            &MLAnimationEditor::editPointButtonClicked);
    connect(ui->deletePointButton, &QPushButton::clicked, this,
            &MLAnimationEditor::deletePointButtonClicked);
    connect(ui->startAnimationButton, &QPushButton::clicked, this,
            &MLAnimationEditor::startAnimationButtonClicked);
    // Cancel closes the editor without calling any slot.
    connect(ui->cancelButton, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->savePointsButton, &QPushButton::clicked, this,
            &MLAnimationEditor::savePointsButtonClicked);
    connect(ui->loadPointsButton, &QPushButton::clicked, this,
            &MLAnimationEditor::loadPointsButtonClicked);
}

MLAnimationEditor::~MLAnimationEditor() = default;

// Runs only when not overridden, and then it only warns.
void MLAnimationEditor::startPointButtonClicked()
{
    velmora::warnNotImplemented("MLAnimationEditor::startPointButtonClicked()");
}

void MLAnimationEditor::newPointButtonClicked()
{
    velmora::warnNotImplemented("MLAnimationEditor::newPointButtonClicked()");
}

void MLAnimationEditor::editPointButtonClicked()
{
    velmora::warnNotImplemented("MLAnimationEditor::editPointButtonClicked()");
}

void MLAnimationEditor::deletePointButtonClicked()
{
    velmora::warnNotImplemented("MLAnimationEditor::deletePointButtonClicked()");
}

void MLAnimationEditor::startAnimationButtonClicked()
{
    velmora::warnNotImplemented("MLAnimationEditor::startAnimationButtonClicked()");
}

void MLAnimationEditor::savePointsButtonClicked()
{
    velmora::warnNotImplemented("MLAnimationEditor::savePointsButtonClicked()");
}

void MLAnimationEditor::loadPointsButtonClicked()
{
    velmora::warnNotImplemented("MLAnimationEditor::loadPointsButtonClicked()");
}

// Called once by the constructor to set the caption and texts.
void MLAnimationEditor::languageChange()
{
    ui->retranslateUi(this);
}
