#include "animation/editors/DithAnim_startPoint.h"

#include "platform/FormSupport.h"
#include "ui_DithAnim_startPoint.h"

// Builds the 3D dithering start-point form. It connects its rotation, zoom, distance and size
// sliders, the OK button and the "Second Row" box to virtual slots, so overrides in a subclass
// such as DithAnim_startPointImpl receive the signals. Cancel goes straight to QWidget::close.
DithAnim_startPoint::DithAnim_startPoint(QWidget* parent, const char* name, bool modal,
                                         Qt::WindowFlags flags)
    : QDialog(parent, flags), ui(std::make_unique<Ui::DithAnim_startPoint>())
{
    // setupUi must come before languageChange, which writes texts into the widgets that setupUi
    // creates.
    velmora::prepareForm(this, name, modal);
    ui->setupUi(this);
    languageChange();
    velmora::sizeForm(this, QSize(460, 440));

    // The connections follow setupUi, because only then are the widget pointers set.
    connect(ui->xSlider, &QSlider::valueChanged, this, &DithAnim_startPoint::xRotSliderChanged);
    connect(ui->ySlider, &QSlider::valueChanged, this, &DithAnim_startPoint::yRotSliderChanged);
    connect(ui->zSlider, &QSlider::valueChanged, this, &DithAnim_startPoint::zRotSliderChanged);
    connect(ui->zoomSlider, &QSlider::valueChanged, this, &DithAnim_startPoint::zoomSliderChanged);
    connect(ui->okayButton, &QPushButton::clicked, this, &DithAnim_startPoint::okayButtonClicked);
    // Cancel bypasses every slot and only closes the dialog.
    connect(ui->cancelButton, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->distanceSlider, &QSlider::valueChanged, this,
            &DithAnim_startPoint::distanceSliderChanged);
    connect(ui->sizeSlider, &QSlider::valueChanged, this, &DithAnim_startPoint::sizeSliderChanged);
    // Only sec_row is connected; the other switches send no signal to this form.
    connect(ui->sec_row, &QCheckBox::toggled, this, &DithAnim_startPoint::secRowClicked);
}

// Defaulted here, where Ui::DithAnim_startPoint is complete, so the unique_ptr can delete it.
DithAnim_startPoint::~DithAnim_startPoint() = default;

void DithAnim_startPoint::xRotSliderChanged(int)
{
    velmora::warnNotImplemented("DithAnim_startPoint::xRotSliderChanged(int)");
}

void DithAnim_startPoint::yRotSliderChanged(int)
{
    velmora::warnNotImplemented("DithAnim_startPoint::yRotSliderChanged(int)");
}

void DithAnim_startPoint::zRotSliderChanged(int)
{
    velmora::warnNotImplemented("DithAnim_startPoint::zRotSliderChanged(int)");
}

void DithAnim_startPoint::zoomSliderChanged(int)
{
    velmora::warnNotImplemented("DithAnim_startPoint::zoomSliderChanged(int)");
}

void DithAnim_startPoint::okayButtonClicked()
{
    velmora::warnNotImplemented("DithAnim_startPoint::okayButtonClicked()");
}

void DithAnim_startPoint::distanceSliderChanged(int)
{
    velmora::warnNotImplemented("DithAnim_startPoint::distanceSliderChanged(int)");
}

void DithAnim_startPoint::sizeSliderChanged(int)
{
    velmora::warnNotImplemented("DithAnim_startPoint::sizeSliderChanged(int)");
}

void DithAnim_startPoint::secRowClicked(bool)
{
    velmora::warnNotImplemented("DithAnim_startPoint::secRowClicked(bool)");
}

void DithAnim_startPoint::languageChange()
{
    // Rewrites the caption and all texts of the form.
    ui->retranslateUi(this);
}
