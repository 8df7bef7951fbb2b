/*
 * Builds the 3D dithering new-point form: it prepares the dialog, creates its widgets and texts,
 * sizes it and connects its sliders, clockwise boxes and buttons to virtual slots. Because the
 * connections use pointers to virtual members, overrides in a subclass such as
 * DithAnim_newPointImpl receive the signals. Cancel is connected straight to QWidget::close and
 * does not pass through any slot.
 */
#include "animation/editors/DithAnim_newPoint.h"

#include "platform/FormSupport.h"
#include "ui_DithAnim_newPoint.h"

// setupUi must come before languageChange, whose retranslateUi writes into the widgets that
// setupUi creates.
DithAnim_newPoint::DithAnim_newPoint(QWidget* parent, const char* name, bool modal,
                                     Qt::WindowFlags flags)
    : QDialog(parent, flags), ui(std::make_unique<Ui::DithAnim_newPoint>())
{
    velmora::prepareForm(this, name, modal);
    ui->setupUi(this);
    languageChange();
    velmora::sizeForm(this, QSize(460, 480));

    // The connections follow setupUi, because the widget pointers are only set there. valueChanged
    // also reports keyboard and page-step moves, not only drags.
    connect(ui->xSlider, &QSlider::valueChanged, this, &DithAnim_newPoint::xRotSliderChanged);
    connect(ui->ySlider, &QSlider::valueChanged, this, &DithAnim_newPoint::yRotSliderChanged);
    connect(ui->zSlider, &QSlider::valueChanged, this, &DithAnim_newPoint::zRotSliderChanged);
    connect(ui->zoomSlider, &QSlider::valueChanged, this, &DithAnim_newPoint::zoomSliderChanged);
    connect(ui->samplesSlider, &QSlider::valueChanged, this,
            &DithAnim_newPoint::samplePointsSliderChanged);
    // toggled(bool) passes the new checked state, which matches the bool parameter of the
    // clockwise slots.
    connect(ui->xRotClockwise, &QCheckBox::toggled, this, &DithAnim_newPoint::xRotClockwiseClicked);
    connect(ui->yRotClockwise, &QCheckBox::toggled, this, &DithAnim_newPoint::yRotClockwiseClicked);
    connect(ui->zRotClockwise, &QCheckBox::toggled, this, &DithAnim_newPoint::zRotClockwiseClicked);
    connect(ui->okayButton, &QPushButton::clicked, this, &DithAnim_newPoint::okayButtonClicked);
    // Cancel closes the dialog directly, so no slot of this form or of a subclass runs.
    connect(ui->cancelButton, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->distanceSlider, &QSlider::valueChanged, this,
            &DithAnim_newPoint::distanceSliderChanged);
    connect(ui->sizeSlider, &QSlider::valueChanged, this, &DithAnim_newPoint::sizeSliderChanged);
}

// Defaulted here, where Ui::DithAnim_newPoint is complete, so the unique_ptr can delete it.
DithAnim_newPoint::~DithAnim_newPoint() = default;

void DithAnim_newPoint::xRotSliderChanged(int)
{
    velmora::warnNotImplemented("DithAnim_newPoint::xRotSliderChanged(int)");
}

void DithAnim_newPoint::yRotSliderChanged(int)
{
    velmora::warnNotImplemented("DithAnim_newPoint::yRotSliderChanged(int)");
}

void DithAnim_newPoint::zRotSliderChanged(int)
{
    velmora::warnNotImplemented("DithAnim_newPoint::zRotSliderChanged(int)");
}

void DithAnim_newPoint::zoomSliderChanged(int)
{
    velmora::warnNotImplemented("DithAnim_newPoint::zoomSliderChanged(int)");
}

void DithAnim_newPoint::okayButtonClicked()
{
    velmora::warnNotImplemented("DithAnim_newPoint::okayButtonClicked()");
}

void DithAnim_newPoint::samplePointsSliderChanged(int)
{
    velmora::warnNotImplemented("DithAnim_newPoint::samplePointsSliderChanged(int)");
}

void DithAnim_newPoint::xRotClockwiseClicked(bool)
{
    velmora::warnNotImplemented("DithAnim_newPoint::xRotClockwiseClicked(bool)");
}

void DithAnim_newPoint::yRotClockwiseClicked(bool)
{
    velmora::warnNotImplemented("DithAnim_newPoint::yRotClockwiseClicked(bool)");
}

void DithAnim_newPoint::zRotClockwiseClicked(bool)
{
    velmora::warnNotImplemented("DithAnim_newPoint::zRotClockwiseClicked(bool)");
}

void DithAnim_newPoint::distanceSliderChanged(int)
{
    velmora::warnNotImplemented("DithAnim_newPoint::distanceSliderChanged(int)");
}

void DithAnim_newPoint::sizeSliderChanged(int)
{
    velmora::warnNotImplemented("DithAnim_newPoint::sizeSliderChanged(int)");
}

void DithAnim_newPoint::languageChange()
{
    // Rewrites the caption and all texts, so it can be called again whenever the language changes.
    ui->retranslateUi(this);
}
