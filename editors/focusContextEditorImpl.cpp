#include "editors/focusContextEditorImpl.h"

#include "ui_focusContextEditor.h"

#include <algorithm>

focusContextEditorImpl::focusContextEditorImpl(QWidget* parent, const char* name,
                                               const int extent[3], const float orientation[3],
                                               const double cameraFocalPoint[3],
                                               const float focusCentre[3], float radius)
    : focusContextEditor(parent, name, false, {})
{
    std::copy(extent, extent + 3, extent_);
    std::copy(orientation, orientation + 3, orientation_);
    for (int i = 0; i < 3; ++i) {
        cameraPoint_[i] = static_cast<float>(cameraFocalPoint[i] - extent_[i] * 0.5);
        focusPoint_[i] = static_cast<float>(focusCentre[i] - extent_[i] * 0.5);
    }
    ui->frontView->setup(extent_, orientation_, cameraPoint_, focusPoint_, radius,
                         QStringLiteral("front"));
    ui->uprightView->setup(extent_, orientation_, cameraPoint_, focusPoint_, radius,
                           QStringLiteral("upright"));
    setSliderFromRadius(radius);
}

// The slider spans radii 0 to half the x extent. Moving it away from its
// initial 500 hands the slider's radius to both views, so a radius that does
// not fall on a slider step comes back rounded down to one.
void focusContextEditorImpl::setSliderFromRadius(float radius)
{
    if (extent_[0] <= 0) {
        // No slider position stands for any radius: keep the one given and
        // leave the slider where it cannot change it.
        ui->radiusSlider->setEnabled(false);
        return;
    }
    double value = radius * 1000.0 / (extent_[0] * 0.5);
    if (!(value >= 0.0)) // negative or not a number
        value = 0.0;
    ui->radiusSlider->setValue(static_cast<int>(std::min(value, 1000.0)));
}

void focusContextEditorImpl::okayButtonPressed()
{
    const velmora::Vector3 centre = ui->frontView->getPoint();
    for (int i = 0; i < 3; ++i)
        cameraPoint_[i] = static_cast<float>(centre[i] + extent_[i] * 0.5);
    radius_ = static_cast<float>(ui->frontView->radius());
    accepted_ = true;
    accept();
}
