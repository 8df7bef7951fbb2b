/*
 * Builds the key-point editor form that several animation editors share, parameterised by a class
 * name and a window title kept for later use. The constructor creates the widgets, sets the object
 * name, prepares the dialog, sets the texts and size, and connects the seven point and animation
 * buttons to virtual slots. Cancel goes straight to close(). The accessors hand derived editors
 * the point list, the frame counter and the film-length label.
 */
#include "animation/editors/KeyPointEditorForm.h"

#include "platform/FormSupport.h"
#include "ui_KeyPointEditorForm.h"

KeyPointEditorForm::KeyPointEditorForm(const char* className, const char* title, QWidget* parent,
                                       const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags), ui(std::make_unique<Ui::KeyPointEditorForm>()), className_(className),
      title_(title)
{
    ui->setupUi(this);
    // Set before prepareForm, so a name passed to it can still replace the class name.
    setObjectName(QString::fromLatin1(className));
    velmora::prepareForm(this, name, modal);
    languageChange();
    velmora::sizeForm(this, QSize(340, 420));

    connect(ui->startPointButton, &QPushButton::clicked, this,
            &KeyPointEditorForm::startPointButtonClicked);
    connect(ui->addPointButton, &QPushButton::clicked, this,
            &KeyPointEditorForm::newPointButtonClicked);
    connect(ui->editPointButton, &QPushButton::clicked, this,
            &KeyPointEditorForm::editPointButtonClicked);
    connect(ui->deletePointButton, &QPushButton::clicked, this,
            &KeyPointEditorForm::deletePointButtonClicked);
    connect(ui->startAnimationButton, &QPushButton::clicked, this,
            &KeyPointEditorForm::startAnimationButtonClicked);
    connect(ui->cancelButton, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->savePointsButton, &QPushButton::clicked, this,
            &KeyPointEditorForm::savePointsButtonClicked);
    connect(ui->loadPointsButton, &QPushButton::clicked, this,
            &KeyPointEditorForm::loadPointsButtonClicked);
}

KeyPointEditorForm::~KeyPointEditorForm() = default;

QListWidget* KeyPointEditorForm::pointList() const
{
    return ui->pointBox;
}

QLineEdit* KeyPointEditorForm::frameCounter() const
{
    return ui->frameCounter;
}

QLabel* KeyPointEditorForm::filmLengthLabel() const
{
    return ui->filmLength;
}

void KeyPointEditorForm::warnNotImplemented(const char* slot) const
{
    // Builds the qualified slot name, e.g. "FCAnimationEditor" and "startPointButtonClicked()"
    // give "FCAnimationEditor::startPointButtonClicked()".
    velmora::warnNotImplemented((className_ + "::" + slot).constData());
}

void KeyPointEditorForm::startPointButtonClicked()
{
    warnNotImplemented("startPointButtonClicked()");
}

void KeyPointEditorForm::newPointButtonClicked()
{
    warnNotImplemented("newPointButtonClicked()");
}

void KeyPointEditorForm::editPointButtonClicked()
{
    warnNotImplemented("editPointButtonClicked()");
}

void KeyPointEditorForm::deletePointButtonClicked()
{
    warnNotImplemented("deletePointButtonClicked()");
}

void KeyPointEditorForm::startAnimationButtonClicked()
{
    warnNotImplemented("startAnimationButtonClicked()");
}

void KeyPointEditorForm::savePointsButtonClicked()
{
    warnNotImplemented("savePointsButtonClicked()");
}

void KeyPointEditorForm::loadPointsButtonClicked()
{
    warnNotImplemented("loadPointsButtonClicked()");
}

void KeyPointEditorForm::languageChange()
{
    ui->retranslateUi(this);
    // The title is set after retranslateUi, so it replaces whatever caption the texts of the
    // shared form give. Only the pointer title_ is kept, so the string it points to must outlive
    // the form.
    setWindowTitle(QCoreApplication::translate("KeyPointEditorForm", title_));
}
