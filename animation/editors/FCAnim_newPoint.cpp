/*
 * Builds the focus-and-context new-point form. It connects the region button, the rotation, zoom
 * and sample sliders, the clockwise boxes and OK to virtual slots, so overrides in a subclass
 * receive the signals; cancel goes straight to QWidget::close.
 */
#include "animation/editors/FCAnim_newPoint.h"

#include "platform/FormSupport.h"
#include "ui_FCAnim_newPoint.h"

FCAnim_newPoint::FCAnim_newPoint(QWidget* parent, const char* name, bool modal,
                                 Qt::WindowFlags flags)
    : QDialog(parent, flags), ui(std::make_unique<Ui::FCAnim_newPoint>())
{
    // setupUi must come before languageChange, whose retranslateUi writes into the widgets that
    // setupUi creates.
    velmora::prepareForm(this, name, modal);
    ui->setupUi(this);
    languageChange();
    velmora::sizeForm(this, QSize(460, 560));

    // The connections follow setupUi, because only then are the widget pointers set.
    // setFocusContextButton feeds setFCRegionButtonClicked.
    connect(ui->setFocusContextButton, &QPushButton::clicked, this,
            &FCAnim_newPoint::setFCRegionButtonClicked);
    // valueChanged also reports keyboard and page-step moves, not only drags.
    connect(ui->xSlider, &QSlider::valueChanged, this, &FCAnim_newPoint::xRotSliderChanged);
    connect(ui->ySlider, &QSlider::valueChanged, this, &FCAnim_newPoint::yRotSliderChanged);
    connect(ui->zSlider, &QSlider::valueChanged, this, &FCAnim_newPoint::zRotSliderChanged);
    connect(ui->zoomSlider, &QSlider::valueChanged, this, &FCAnim_newPoint::zoomSliderChanged);
    connect(ui->samplesSlider, &QSlider::valueChanged, this,
            &FCAnim_newPoint::samplePointsSliderChanged);
    // toggled(bool) passes the new checked state, which matches the bool parameter of the
    // clockwise slots.
    connect(ui->xRotClockwise, &QCheckBox::toggled, this, &FCAnim_newPoint::xRotClockwiseClicked);
    connect(ui->yRotClockwise, &QCheckBox::toggled, this, &FCAnim_newPoint::yRotClockwiseClicked);
    connect(ui->zRotClockwise, &QCheckBox::toggled, this, &FCAnim_newPoint::zRotClockwiseClicked);
    connect(ui->okayButton, &QPushButton::clicked, this, &FCAnim_newPoint::okayButtonClicked);
    // Cancel closes the dialog directly, so no slot runs.
    connect(ui->cancelButton, &QPushButton::clicked, this, &QWidget::close);
}

// Defaulted here, where Ui::FCAnim_newPoint is complete, so the unique_ptr can delete it.
FCAnim_newPoint::~FCAnim_newPoint() = default;

void FCAnim_newPoint::xRotSliderChanged(int)
{
    velmora::warnNotImplemented("FCAnim_newPoint::xRotSliderChanged(int)");
}

void FCAnim_newPoint::yRotSliderChanged(int)
{
    velmora::warnNotImplemented("FCAnim_newPoint::yRotSliderChanged(int)");
}

void FCAnim_newPoint::zRotSliderChanged(int)
{
    velmora::warnNotImplemented("FCAnim_newPoint::zRotSliderChanged(int)");
}

void FCAnim_newPoint::zoomSliderChanged(int)
{
    velmora::warnNotImplemented("FCAnim_newPoint::zoomSliderChanged(int)");
}

void FCAnim_newPoint::setFCRegionButtonClicked()
{
    velmora::warnNotImplemented("FCAnim_newPoint::setFCRegionButtonClicked()");
}

void FCAnim_newPoint::okayButtonClicked()
{
    velmora::warnNotImplemented("FCAnim_newPoint::okayButtonClicked()");
}

void FCAnim_newPoint::samplePointsSliderChanged(int)
{
    velmora::warnNotImplemented("FCAnim_newPoint::samplePointsSliderChanged(int)");
}

void FCAnim_newPoint::xRotClockwiseClicked(bool)
{
    velmora::warnNotImplemented("FCAnim_newPoint::xRotClockwiseClicked(bool)");
}

void FCAnim_newPoint::yRotClockwiseClicked(bool)
{
    velmora::warnNotImplemented("FCAnim_newPoint::yRotClockwiseClicked(bool)");
}

void FCAnim_newPoint::zRotClockwiseClicked(bool)
{
    velmora::warnNotImplemented("FCAnim_newPoint::zRotClockwiseClicked(bool)");
}

void FCAnim_newPoint::languageChange()
{
    // Rewrites the caption and all texts, so it can be called again whenever the language changes.
    ui->retranslateUi(this);
}
