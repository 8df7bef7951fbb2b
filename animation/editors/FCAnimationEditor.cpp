/*
 * Builds the F+C animation editor form and connects its seven point and animation buttons to
 * virtual slots, which a derived editor overrides to act on its key points. The constructor
 * prepares the dialog with the given name and modality, creates and translates the widgets, then
 * sizes the form to 340 by 420. Cancel is wired straight to close().
 */
#include "animation/editors/FCAnimationEditor.h"

#include "editors/FormSupport.h"
#include "ui_FCAnimationEditor.h"

FCAnimationEditor::FCAnimationEditor(QWidget* parent, const char* name, bool modal,
                                     Qt::WindowFlags flags)
    : QDialog(parent, flags), ui(std::make_unique<Ui::FCAnimationEditor>())
{
    velmora::prepareForm(this, name, modal);
    ui->setupUi(this);
    // Texts are set after setupUi because retranslateUi writes into the widgets that setupUi
    // creates.
    languageChange();
    velmora::sizeForm(this, QSize(340, 420));

    connect(ui->startPointButton, &QPushButton::clicked, this,
            &FCAnimationEditor::startPointButtonClicked);
    // The add button is wired to newPointButtonClicked, the slot a derived editor overrides to
    // append a point.
    connect(ui->addPointButton, &QPushButton::clicked, this,
            &FCAnimationEditor::newPointButtonClicked);
    connect(ui->editPointButton, &QPushButton::clicked, this,
            &FCAnimationEditor::editPointButtonClicked);
    connect(ui->deletePointButton, &QPushButton::clicked, this,
            &FCAnimationEditor::deletePointButtonClicked);
    connect(ui->startAnimationButton, &QPushButton::clicked, this,
            &FCAnimationEditor::startAnimationButtonClicked);
    // Cancel closes the editor without passing through any overridable slot.
    connect(ui->cancelButton, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->savePointsButton, &QPushButton::clicked, this,
            &FCAnimationEditor::savePointsButtonClicked);
    connect(ui->loadPointsButton, &QPushButton::clicked, this,
            &FCAnimationEditor::loadPointsButtonClicked);
}

FCAnimationEditor::~FCAnimationEditor() = default;

void FCAnimationEditor::startPointButtonClicked()
{
    velmora::warnNotImplemented("FCAnimationEditor::startPointButtonClicked()");
}

void FCAnimationEditor::newPointButtonClicked()
{
    velmora::warnNotImplemented("FCAnimationEditor::newPointButtonClicked()");
}

void FCAnimationEditor::editPointButtonClicked()
{
    velmora::warnNotImplemented("FCAnimationEditor::editPointButtonClicked()");
}

void FCAnimationEditor::deletePointButtonClicked()
{
    velmora::warnNotImplemented("FCAnimationEditor::deletePointButtonClicked()");
}

void FCAnimationEditor::startAnimationButtonClicked()
{
    velmora::warnNotImplemented("FCAnimationEditor::startAnimationButtonClicked()");
}

void FCAnimationEditor::savePointsButtonClicked()
{
    velmora::warnNotImplemented("FCAnimationEditor::savePointsButtonClicked()");
}

void FCAnimationEditor::loadPointsButtonClicked()
{
    velmora::warnNotImplemented("FCAnimationEditor::loadPointsButtonClicked()");
}

void FCAnimationEditor::languageChange()
{
    ui->retranslateUi(this);
}
