/*
 * Builds the F+C start-point form and routes its controls to virtual slots, so the overrides of a
 * derived dialog receive the clicks and slider moves. The constructor prepares the dialog with the
 * given name and modality, creates the widgets and sets their texts. It then sizes the form to 460
 * by 520 and connects the buttons and sliders.
 */
#include "animation/editors/FCAnim_startPoint.h"

#include "platform/FormSupport.h"
#include "ui_FCAnim_startPoint.h"

FCAnim_startPoint::FCAnim_startPoint(QWidget* parent, const char* name, bool modal,
                                     Qt::WindowFlags flags)
    : QDialog(parent, flags), ui(std::make_unique<Ui::FCAnim_startPoint>())
{
    velmora::prepareForm(this, name, modal);
    ui->setupUi(this);
    // The texts are set only after setupUi has created the widgets that retranslateUi writes to.
    languageChange();
    velmora::sizeForm(this, QSize(460, 520));

    connect(ui->setFocusContextButton, &QPushButton::clicked, this,
            &FCAnim_startPoint::setFCRegionButtonClicked);
    connect(ui->xSlider, &QSlider::valueChanged, this, &FCAnim_startPoint::xRotSliderChanged);
    connect(ui->ySlider, &QSlider::valueChanged, this, &FCAnim_startPoint::yRotSliderChanged);
    connect(ui->zSlider, &QSlider::valueChanged, this, &FCAnim_startPoint::zRotSliderChanged);
    connect(ui->zoomSlider, &QSlider::valueChanged, this, &FCAnim_startPoint::zoomSliderChanged);
    connect(ui->okayButton, &QPushButton::clicked, this, &FCAnim_startPoint::okayButtonClicked);
    // Cancel goes straight to QWidget::close, so no override can intercept it.
    connect(ui->cancelButton, &QPushButton::clicked, this, &QWidget::close);
}

FCAnim_startPoint::~FCAnim_startPoint() = default;

void FCAnim_startPoint::setFCRegionButtonClicked()
{
    velmora::warnNotImplemented("FCAnim_startPoint::setFCRegionButtonClicked()");
}

void FCAnim_startPoint::xRotSliderChanged(int)
{
    velmora::warnNotImplemented("FCAnim_startPoint::xRotSliderChanged(int)");
}

void FCAnim_startPoint::yRotSliderChanged(int)
{
    velmora::warnNotImplemented("FCAnim_startPoint::yRotSliderChanged(int)");
}

void FCAnim_startPoint::zRotSliderChanged(int)
{
    velmora::warnNotImplemented("FCAnim_startPoint::zRotSliderChanged(int)");
}

void FCAnim_startPoint::zoomSliderChanged(int)
{
    velmora::warnNotImplemented("FCAnim_startPoint::zoomSliderChanged(int)");
}

void FCAnim_startPoint::okayButtonClicked()
{
    velmora::warnNotImplemented("FCAnim_startPoint::okayButtonClicked()");
}

void FCAnim_startPoint::languageChange()
{
    ui->retranslateUi(this);
}
