/*
 * Builds the main panel from the generated form and connects its controls to the widget's slots.
 * The constructor order matters: setupUi creates every child widget the later steps use, and
 * languageChange sets the texts before fitSettingsColumn measures the column. The width is
 * measured again on every show, once the style's fonts and margins apply. Each render method has
 * one check box on each of the five tabs, and all of a method's boxes toggle the same slot.
 */
#include "panel/viewWidget.h"

#include "ui_viewWidget.h"

#include <QGroupBox>
#include <QLayout>
#include <QScrollBar>
#include <QtGlobal>

namespace {

void warnNotImplemented(const char* slot)
{
    qWarning("viewWidget::%s: Not implemented yet", slot);
}

} // namespace

viewWidget::viewWidget(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags), ui(std::make_unique<Ui::viewWidget>())
{
    ui->setupUi(this);
    // A null or empty name leaves the object name that setupUi gave.
    if (name && *name)
        setObjectName(QString::fromUtf8(name));
    alignGroupBoxesTop();
    languageChange();
    fitSettingsColumn();
    // Shown only while a film or a depth-of-field render runs.
    ui->renderProgress->hide();
    // The default size grows to the layout's minimum when the form needs more room.
    resize(QSize(1002, 733).expandedTo(minimumSizeHint()));
    connectMethodBoxes();
    connectControls();
}

viewWidget::~viewWidget() = default;

void viewWidget::alignGroupBoxesTop()
{
    // Applies to every group box in the form that has a layout, including nested ones, so their
    // contents sit at the top instead of spreading out.
    for (QGroupBox* box : findChildren<QGroupBox*>()) {
        if (box->layout())
            box->layout()->setAlignment(Qt::AlignTop);
    }
}

void viewWidget::fitSettingsColumn()
{
    // As wide as the widest tab page and the five tab titles need (at the
    // font in use), with room for the scroll bar that appears when the
    // window is shorter than the column; the 3D view takes the rest.
    const int scrollBar = ui->settingsScroll->verticalScrollBar()->sizeHint().width();
    // A fixed width stops the column from growing when the window does; the extra space goes to
    // the 3D view.
    ui->settingsScroll->setFixedWidth(ui->settingsColumn->sizeHint().width() + scrollBar);
}

void viewWidget::showEvent(QShowEvent* event)
{
    // Only a shown widget has the style's fonts and margins that decide the
    // column's width.
    fitSettingsColumn();
    // The base class still handles the event after the width is set.
    QWidget::showEvent(event);
}

void viewWidget::connectMethodBoxes()
{
    // Each row lists one method's five boxes, one per tab (General, DOF, FC, Dithering, ML), and
    // the slot they share.
    const struct {
        QList<QCheckBox*> boxes;
        void (viewWidget::*slot)(bool);
    } methods[] = {
        {{ui->DOF_General, ui->DOF_DOF, ui->DOF_FC, ui->DOF_Dithering, ui->DOF_ML},
         &viewWidget::setDOF},
        {{ui->FC_General, ui->FC_DOF, ui->FC_FC, ui->FC_Dithering, ui->FC_ML}, &viewWidget::setFC},
        {{ui->Dith_General, ui->Dith_DOF, ui->Dith_FC, ui->Dith_Dithering, ui->Dith_ML},
         &viewWidget::setDith},
        {{ui->ML_General, ui->ML_DOF, ui->ML_FC, ui->ML_Dithering, ui->ML_ML}, &viewWidget::setML},
    };
    for (const auto& method : methods) {
        for (QCheckBox* box : method.boxes)
            connect(box, &QCheckBox::toggled, this, method.slot);
    }
}

void viewWidget::connectControls()
{
    // The render buttons on all five tabs lead to the same slot.
    for (QPushButton* render : {ui->renderButtonGeneral, ui->renderButtonDOF, ui->renderButtonFC,
                                ui->renderButtonDith, ui->renderButtonML})
        connect(render, &QPushButton::clicked, this, &viewWidget::renderButtonClicked);

    connect(ui->openEditorButton, &QPushButton::clicked, this, &viewWidget::openEditor);
    connect(ui->saveGFButton, &QPushButton::clicked, this, &viewWidget::saveGFButtonClicked);
    connect(ui->loadGFButton, &QPushButton::clicked, this, &viewWidget::loadGFButtonClicked);
    connect(ui->saveFCButton, &QPushButton::clicked, this, &viewWidget::saveFCButtonClicked);
    connect(ui->loadFCButton, &QPushButton::clicked, this, &viewWidget::loadFCButtonClicked);
    // The projection boxes are connected through toggled, which also fires when code calls
    // setChecked, not only when the user clicks.
    connect(ui->parallelView, &QCheckBox::toggled, this, &viewWidget::parallelViewClicked);
    connect(ui->perspectiveView, &QCheckBox::toggled, this, &viewWidget::perspectiveViewClicked);
    // valueChanged also fires when code calls setValue, so programmatic slider moves reach these
    // slots too.
    connect(ui->xSlider, &QSlider::valueChanged, this, &viewWidget::xRotationChanged);
    connect(ui->ySlider, &QSlider::valueChanged, this, &viewWidget::yRotationChanged);
    connect(ui->zSlider, &QSlider::valueChanged, this, &viewWidget::zRotationChanged);
    connect(ui->zoomSlider, &QSlider::valueChanged, this, &viewWidget::zoomChanged);
    connect(ui->backgroundColorButton, &QPushButton::clicked, this,
            &viewWidget::backgroundColorButtonClicked);
    connect(ui->lenseSlider, &QSlider::valueChanged, this, &viewWidget::lenseSliderChanged);
    connect(ui->samplePointsSlider, &QSlider::valueChanged, this,
            &viewWidget::samplePointsSliderChanged);
    connect(ui->setFocusButton, &QPushButton::clicked, this, &viewWidget::setFocusButtonPressed);
    connect(ui->setFocusContextButton, &QPushButton::clicked, this,
            &viewWidget::setFocusContextButtonClicked);
    connect(ui->contextColorButton, &QPushButton::clicked, this,
            &viewWidget::contextColorButtonClicked);
    connect(ui->Dith_distanceSlider, &QSlider::valueChanged, this,
            &viewWidget::DithDistanceSliderChanged);
    connect(ui->Dith_sizeSlider, &QSlider::valueChanged, this, &viewWidget::DithSizeSliderChanged);
    connect(ui->Dith_second_row, &QCheckBox::toggled, this, &viewWidget::DithSecondRowClicked);
    connect(ui->ML_directionButton, &QPushButton::clicked, this,
            &viewWidget::MLDirectionButtonClicked);
    connect(ui->ML_angleDiffSlider, &QSlider::valueChanged, this,
            &viewWidget::MLAngleSliderChanged);
    connect(ui->ML_transferFSlider, &QSlider::valueChanged, this,
            &viewWidget::MLTransferSliderChanged);
    connect(ui->DOFAnimationButton, &QPushButton::clicked, this, &viewWidget::DOFAnimation);
    connect(ui->FCAnimationButton, &QPushButton::clicked, this, &viewWidget::FCAnimation);
    connect(ui->DithAnimationButton, &QPushButton::clicked, this, &viewWidget::DithAnimation);
    connect(ui->MLAnimationButton, &QPushButton::clicked, this, &viewWidget::MLAnimation);
    // Status texts from the view's render reach the panel through this slot.
    connect(ui->VTKview, &VTKBox::setRenderStatus, this, &viewWidget::setRenderStatus);
}

void viewWidget::languageChange()
{
    // Retranslation rewrites every text set in the form, so labels set by code must be set after
    // it.
    ui->retranslateUi(this);
    // The value boxes of the "General" and "DOF" tabs show their sliders'
    // values (set by the controller), never a text of their own.
    ui->samplePointsLabel->setText(QString());
}

// clang-format off
void viewWidget::openEditor() { warnNotImplemented("openEditor()"); }
void viewWidget::setFocusButtonPressed() { warnNotImplemented("setFocusButtonPressed()"); }
void viewWidget::renewValues() { warnNotImplemented("renewValues()"); }
void viewWidget::DOFAnimation() { warnNotImplemented("DOFAnimation()"); }
void viewWidget::setRenderStatus(QString) { warnNotImplemented("setRenderStatus(QString)"); }
void viewWidget::setFileStatus(QString) { warnNotImplemented("setFileStatus(QString)"); }
void viewWidget::parallelViewClicked(bool) { warnNotImplemented("parallelViewClicked(bool)"); }
void viewWidget::perspectiveViewClicked(bool) { warnNotImplemented("perspectiveViewClicked(bool)"); }
void viewWidget::xRotationChanged(int) { warnNotImplemented("xRotationChanged(int)"); }
void viewWidget::yRotationChanged(int) { warnNotImplemented("yRotationChanged(int)"); }
void viewWidget::zRotationChanged(int) { warnNotImplemented("zRotationChanged(int)"); }
void viewWidget::zoomChanged(int) { warnNotImplemented("zoomChanged(int)"); }
void viewWidget::lenseSliderChanged(int) { warnNotImplemented("lenseSliderChanged(int)"); }
void viewWidget::samplePointsSliderChanged(int) { warnNotImplemented("samplePointsSliderChanged(int)"); }
void viewWidget::setFocusContextButtonClicked() { warnNotImplemented("setFocusContextButtonClicked()"); }
void viewWidget::saveGFButtonClicked() { warnNotImplemented("saveGFButtonClicked()"); }
void viewWidget::loadGFButtonClicked() { warnNotImplemented("loadGFButtonClicked()"); }
void viewWidget::saveFCButtonClicked() { warnNotImplemented("saveFCButtonClicked()"); }
void viewWidget::loadFCButtonClicked() { warnNotImplemented("loadFCButtonClicked()"); }
void viewWidget::setDOF(bool) { warnNotImplemented("setDOF(bool)"); }
void viewWidget::setFC(bool) { warnNotImplemented("setFC(bool)"); }
void viewWidget::contextColorButtonClicked() { warnNotImplemented("contextColorButtonClicked()"); }
void viewWidget::renderButtonClicked() { warnNotImplemented("renderButtonClicked()"); }
void viewWidget::FCAnimation() { warnNotImplemented("FCAnimation()"); }
void viewWidget::setML(bool) { warnNotImplemented("setML(bool)"); }
void viewWidget::setDith(bool) { warnNotImplemented("setDith(bool)"); }
void viewWidget::DithAnimation() { warnNotImplemented("DithAnimation()"); }
void viewWidget::MLAnimation() { warnNotImplemented("MLAnimation()"); }
void viewWidget::DithDistanceSliderChanged(int) { warnNotImplemented("DithDistanceSliderChanged(int)"); }
void viewWidget::DithSizeSliderChanged(int) { warnNotImplemented("DithSizeSliderChanged(int)"); }
void viewWidget::DithSecondRowClicked(bool) { warnNotImplemented("DithSecondRowClicked(bool)"); }
void viewWidget::MLDirectionButtonClicked() { warnNotImplemented("MLDirectionButtonClicked()"); }
void viewWidget::MLAngleSliderChanged(int) { warnNotImplemented("MLAngleSliderChanged(int)"); }
void viewWidget::MLTransferSliderChanged(int) { warnNotImplemented("MLTransferSliderChanged(int)"); }
void viewWidget::backgroundColorButtonClicked() { warnNotImplemented("backgroundColorButtonClicked()"); }
// clang-format on
