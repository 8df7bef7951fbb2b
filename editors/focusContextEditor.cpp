/*
 * Builds the focus region editor's form, titles and sizes it, and wires its buttons. The radius
 * slider and the camera focal point button each drive both outline views, so the two views change
 * radius and centre together.
 */
#include "editors/focusContextEditor.h"

#include "platform/FormSupport.h"
#include "ui_focusContextEditor.h"

focusContextEditor::focusContextEditor(QWidget* parent, const char* name, bool modal,
                                       Qt::WindowFlags flags)
    : QDialog(parent, flags), ui(std::make_unique<Ui::focusContextEditor>())
{
    velmora::prepareForm(this, name, modal);
    ui->setupUi(this);
    // Called from the constructor, so this class's languageChange runs here, not a subclass's
    // override.
    languageChange();
    velmora::sizeForm(this, QSize(606, 411));

    connect(ui->cancelButton, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->okayButton, &QPushButton::clicked, this, &focusContextEditor::okayButtonPressed);
    OutlineView::pairViews(ui->frontView, ui->uprightView);
    for (focusContextWidget* view : {ui->frontView, ui->uprightView}) {
        // Each view converts the raw slider value into a radius itself.
        connect(ui->radiusSlider, &QSlider::valueChanged, view, &focusContextWidget::setRadius);
        connect(ui->resetFocalPoint, &QPushButton::clicked, view,
                &focusContextWidget::setCameraFocalPoint);
    }
}

focusContextEditor::~focusContextEditor() = default;

void focusContextEditor::okayButtonPressed()
{
    velmora::warnNotImplemented("focusContextEditor::okayButtonPressed()");
}

void focusContextEditor::languageChange()
{
    ui->retranslateUi(this);
}
