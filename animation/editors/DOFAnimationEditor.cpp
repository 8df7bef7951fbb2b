/*
 * Builds the depth-of-field animation editor form. It prepares the dialog, creates the generated
 * widgets and their texts, sizes the window and connects every button and slider to a virtual
 * slot. Because connect() is given pointers to virtual members, a subclass that overrides a slot
 * (DOFAnimationEditorImpl overrides all ten) gets the call in place of the bodies here.
 */
#include "animation/editors/DOFAnimationEditor.h"

#include "platform/FormSupport.h"
#include "ui_DOFAnimationEditor.h"

// ui is created in the initializer list so the generated widgets can be built into it. setupUi
// must come before languageChange, because retranslateUi writes texts into the widgets that
// setupUi created.
DOFAnimationEditor::DOFAnimationEditor(QWidget* parent, const char* name, bool modal,
                                       Qt::WindowFlags flags)
    : QDialog(parent, flags), ui(std::make_unique<Ui::DOFAnimationEditor>())
{
    velmora::prepareForm(this, name, modal);
    ui->setupUi(this);
    languageChange();
    // The form is sized only after its texts are set.
    velmora::sizeForm(this, QSize(420, 520));

    // The connections follow setupUi: until then the ui widget pointers are not set.
    connect(ui->addPointButton, &QPushButton::clicked, this, &DOFAnimationEditor::addPointPressed);
    connect(ui->deletePointButton, &QPushButton::clicked, this,
            &DOFAnimationEditor::deletePointPressed);
    // valueChanged, not sliderMoved: the keyboard, page steps and clicks into
    // the groove change the film as much as a drag does.
    connect(ui->startSlider, &QSlider::valueChanged, this, &DOFAnimationEditor::startChanged);
    connect(ui->endSlider, &QSlider::valueChanged, this, &DOFAnimationEditor::endChanged);
    connect(ui->samplePointsSlider, &QSlider::valueChanged, this,
            &DOFAnimationEditor::samplePointsChanged);
    connect(ui->framesSlider, &QSlider::valueChanged, this, &DOFAnimationEditor::framesChanged);
    connect(ui->startButton, &QPushButton::clicked, this, &DOFAnimationEditor::startPressed);
    connect(ui->cancelButton, &QPushButton::clicked, this, &DOFAnimationEditor::cancelPressed);
    connect(ui->savePointsButton, &QPushButton::clicked, this,
            &DOFAnimationEditor::savePointsPressed);
    connect(ui->loadPointsButton, &QPushButton::clicked, this,
            &DOFAnimationEditor::loadPointsPressed);
}

// Defaulted here, where Ui::DOFAnimationEditor is a complete type, because std::unique_ptr needs
// the full type to delete it.
DOFAnimationEditor::~DOFAnimationEditor() = default;

void DOFAnimationEditor::addPointPressed()
{
    velmora::warnNotImplemented("DOFAnimationEditor::addPointPressed()");
}

void DOFAnimationEditor::deletePointPressed()
{
    velmora::warnNotImplemented("DOFAnimationEditor::deletePointPressed()");
}

void DOFAnimationEditor::startChanged(int)
{
    velmora::warnNotImplemented("DOFAnimationEditor::startChanged(int)");
}

void DOFAnimationEditor::endChanged(int)
{
    velmora::warnNotImplemented("DOFAnimationEditor::endChanged(int)");
}

void DOFAnimationEditor::framesChanged(int)
{
    velmora::warnNotImplemented("DOFAnimationEditor::framesChanged(int)");
}

void DOFAnimationEditor::startPressed()
{
    velmora::warnNotImplemented("DOFAnimationEditor::startPressed()");
}

void DOFAnimationEditor::cancelPressed()
{
    velmora::warnNotImplemented("DOFAnimationEditor::cancelPressed()");
}

void DOFAnimationEditor::samplePointsChanged(int)
{
    velmora::warnNotImplemented("DOFAnimationEditor::samplePointsChanged(int)");
}

void DOFAnimationEditor::savePointsPressed()
{
    velmora::warnNotImplemented("DOFAnimationEditor::savePointsPressed()");
}

void DOFAnimationEditor::loadPointsPressed()
{
    velmora::warnNotImplemented("DOFAnimationEditor::loadPointsPressed()");
}

void DOFAnimationEditor::languageChange()
{
    // Rewrites the caption and all texts from the generated form, so it can be called again
    // whenever the language changes.
    ui->retranslateUi(this);
}
