/*
 * Builds the Magic Lamp new-point form from its generated widgets and wires each slider, clockwise
 * box and button to a virtual slot. Every slot defined here only reports through
 * velmora::warnNotImplemented. A derived dialog such as MLAnim_newPointImpl overrides them, and
 * because the connections name virtual members, the signals reach those overrides. The constructor
 * keeps a fixed order: prepare the dialog, build the widgets, set their texts, size the window,
 * then connect.
 */
#include "animation/editors/MLAnim_newPoint.h"

#include "platform/FormSupport.h"
#include "ui_MLAnim_newPoint.h"

MLAnim_newPoint::MLAnim_newPoint(QWidget* parent, const char* name, bool modal,
                                 Qt::WindowFlags flags)
    : QDialog(parent, flags), ui(std::make_unique<Ui::MLAnim_newPoint>())
{
    velmora::prepareForm(this, name, modal);
    ui->setupUi(this);
    // retranslateUi writes into the widgets that setupUi has just made, so this call must come
    // after it.
    languageChange();
    velmora::sizeForm(this, QSize(460, 500));

    // Connections are made here, before any derived constructor runs. When that constructor later
    // sets slider values, the resulting valueChanged signals already reach its overrides, and that
    // keeps the record and the value boxes in step.
    connect(ui->setMLButton, &QPushButton::clicked, this, &MLAnim_newPoint::setMLButtonClicked);
    connect(ui->xSlider, &QSlider::valueChanged, this, &MLAnim_newPoint::xRotSliderChanged);
    connect(ui->ySlider, &QSlider::valueChanged, this, &MLAnim_newPoint::yRotSliderChanged);
    connect(ui->zSlider, &QSlider::valueChanged, this, &MLAnim_newPoint::zRotSliderChanged);
    connect(ui->zoomSlider, &QSlider::valueChanged, this, &MLAnim_newPoint::zoomSliderChanged);
    connect(ui->samplesSlider, &QSlider::valueChanged, this,
            &MLAnim_newPoint::samplePointsSliderChanged);
    connect(ui->xRotClockwise, &QCheckBox::toggled, this, &MLAnim_newPoint::xRotClockwiseClicked);
    connect(ui->yRotClockwise, &QCheckBox::toggled, this, &MLAnim_newPoint::yRotClockwiseClicked);
    connect(ui->zRotClockwise, &QCheckBox::toggled, this, &MLAnim_newPoint::zRotClockwiseClicked);
    connect(ui->okayButton, &QPushButton::clicked, this, &MLAnim_newPoint::okayButtonClicked);
    // Cancel goes straight to close, so no slot runs and nothing is copied back into a record.
    connect(ui->cancelButton, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->angleDiffSlider, &QSlider::valueChanged, this,
            &MLAnim_newPoint::angleDiffSliderChanged);
    connect(ui->transferFSlider, &QSlider::valueChanged, this,
            &MLAnim_newPoint::transferFSliderChanged);
}

MLAnim_newPoint::~MLAnim_newPoint() = default;

// Runs only when no derived dialog overrides it, and then it just warns.
void MLAnim_newPoint::xRotSliderChanged(int)
{
    velmora::warnNotImplemented("MLAnim_newPoint::xRotSliderChanged(int)");
}

void MLAnim_newPoint::yRotSliderChanged(int)
{
    velmora::warnNotImplemented("MLAnim_newPoint::yRotSliderChanged(int)");
}

void MLAnim_newPoint::zRotSliderChanged(int)
{
    velmora::warnNotImplemented("MLAnim_newPoint::zRotSliderChanged(int)");
}

void MLAnim_newPoint::zoomSliderChanged(int)
{
    velmora::warnNotImplemented("MLAnim_newPoint::zoomSliderChanged(int)");
}

void MLAnim_newPoint::setMLButtonClicked()
{
    velmora::warnNotImplemented("MLAnim_newPoint::setMLButtonClicked()");
}

void MLAnim_newPoint::okayButtonClicked()
{
    velmora::warnNotImplemented("MLAnim_newPoint::okayButtonClicked()");
}

void MLAnim_newPoint::samplePointsSliderChanged(int)
{
    velmora::warnNotImplemented("MLAnim_newPoint::samplePointsSliderChanged(int)");
}

void MLAnim_newPoint::xRotClockwiseClicked(bool)
{
    velmora::warnNotImplemented("MLAnim_newPoint::xRotClockwiseClicked(bool)");
}

void MLAnim_newPoint::yRotClockwiseClicked(bool)
{
    velmora::warnNotImplemented("MLAnim_newPoint::yRotClockwiseClicked(bool)");
}

void MLAnim_newPoint::zRotClockwiseClicked(bool)
{
    velmora::warnNotImplemented("MLAnim_newPoint::zRotClockwiseClicked(bool)");
}

void MLAnim_newPoint::angleDiffSliderChanged(int)
{
    velmora::warnNotImplemented("MLAnim_newPoint::angleDiffSliderChanged(int)");
}

void MLAnim_newPoint::transferFSliderChanged(int)
{
    velmora::warnNotImplemented("MLAnim_newPoint::transferFSliderChanged(int)");
}

// Called once by the constructor; it resets every caption and label the form defines.
void MLAnim_newPoint::languageChange()
{
    ui->retranslateUi(this);
}
