/*
 * Builds the Magic Lamp start-point form. Unlike the new-point form, it has no clockwise boxes or
 * frames slider, so it wires only the lamp, rotation, zoom and button signals. Each slot here only
 * warns through velmora::warnNotImplemented. MLAnim_startPointImpl and StartPointDialog override
 * them, and the virtual connections deliver the signals to those overrides.
 */
#include "animation/editors/MLAnim_startPoint.h"

#include "platform/FormSupport.h"
#include "ui_MLAnim_startPoint.h"

MLAnim_startPoint::MLAnim_startPoint(QWidget* parent, const char* name, bool modal,
                                     Qt::WindowFlags flags)
    : QDialog(parent, flags), ui(std::make_unique<Ui::MLAnim_startPoint>())
{
    velmora::prepareForm(this, name, modal);
    ui->setupUi(this);
    // Must follow setupUi, because retranslateUi fills texts into the widgets it created.
    languageChange();
    velmora::sizeForm(this, QSize(460, 440));

    connect(ui->setMLButton, &QPushButton::clicked, this, &MLAnim_startPoint::setMLButtonClicked);
    connect(ui->xSlider, &QSlider::valueChanged, this, &MLAnim_startPoint::xRotSliderChanged);
    connect(ui->ySlider, &QSlider::valueChanged, this, &MLAnim_startPoint::yRotSliderChanged);
    connect(ui->zSlider, &QSlider::valueChanged, this, &MLAnim_startPoint::zRotSliderChanged);
    connect(ui->zoomSlider, &QSlider::valueChanged, this, &MLAnim_startPoint::zoomSliderChanged);
    connect(ui->okayButton, &QPushButton::clicked, this, &MLAnim_startPoint::okayButtonClicked);
    // Cancel closes directly and no slot runs, so the backside box and the sliders are never read
    // back.
    connect(ui->cancelButton, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->angleDiffSlider, &QSlider::valueChanged, this,
            &MLAnim_startPoint::angleDiffSliderChanged);
    connect(ui->transferFSlider, &QSlider::valueChanged, this,
            &MLAnim_startPoint::transferFSliderChanged);
}

MLAnim_startPoint::~MLAnim_startPoint() = default;

// Runs only when no derived dialog overrides it, and then it just warns.
void MLAnim_startPoint::setMLButtonClicked()
{
    velmora::warnNotImplemented("MLAnim_startPoint::setMLButtonClicked()");
}

void MLAnim_startPoint::xRotSliderChanged(int)
{
    velmora::warnNotImplemented("MLAnim_startPoint::xRotSliderChanged(int)");
}

void MLAnim_startPoint::yRotSliderChanged(int)
{
    velmora::warnNotImplemented("MLAnim_startPoint::yRotSliderChanged(int)");
}

void MLAnim_startPoint::zRotSliderChanged(int)
{
    velmora::warnNotImplemented("MLAnim_startPoint::zRotSliderChanged(int)");
}

void MLAnim_startPoint::zoomSliderChanged(int)
{
    velmora::warnNotImplemented("MLAnim_startPoint::zoomSliderChanged(int)");
}

void MLAnim_startPoint::okayButtonClicked()
{
    velmora::warnNotImplemented("MLAnim_startPoint::okayButtonClicked()");
}

void MLAnim_startPoint::angleDiffSliderChanged(int)
{
    velmora::warnNotImplemented("MLAnim_startPoint::angleDiffSliderChanged(int)");
}

void MLAnim_startPoint::transferFSliderChanged(int)
{
    velmora::warnNotImplemented("MLAnim_startPoint::transferFSliderChanged(int)");
}

// Called once from the constructor to set the caption and all texts.
void MLAnim_startPoint::languageChange()
{
    ui->retranslateUi(this);
}
