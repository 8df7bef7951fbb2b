/*
 * Gives the Magic Lamp new-point form its behaviour. The constructor shows the lamp fields and
 * then the pose, the lamp slots write straight into the copy held in point_, and OK reads the pose
 * back and accepts.
 */
#include "animation/editors/MLAnim_newPointImpl.h"

#include "animation/editors/PointDialogChoices.h"
#include "animation/editors/ValueText.h"
#include "ui_MLAnim_newPoint.h"

MLAnim_newPointImpl::MLAnim_newPointImpl(QWidget* parent, const char* name,
                                         const MLAnimPoint& point, const MLAnimPoint& previous)
    : NewPointDialog<MLAnim_newPoint, MLAnimPoint>(parent, name, point, previous)
{
    // If this moves the slider, angleDiffSliderChanged stores the whole number back, so 12.7
    // becomes 12.
    ui->angleDiffSlider->setValue(static_cast<int>(point_.lamp.angleDifference));
    ui->angleDiffLabel->setText(QString::number(static_cast<int>(point_.lamp.angleDifference)));
    velmora::showOnSlider(ui->transferFSlider, ui->transferFLabel, point_.lamp.transferFactor,
                          0.01);
    // This must be the last step: it emplaces pose_, which the rotation, zoom, clockwise and
    // frames slots dereference.
    showPose(newPointWidgets(*ui));
}

void MLAnim_newPointImpl::okayButtonClicked()
{
    acceptPoint();
}

void MLAnim_newPointImpl::setMLButtonClicked()
{
    velmora::chooseLampDirection(this, point_);
}

void MLAnim_newPointImpl::angleDiffSliderChanged(int value)
{
    point_.lamp.angleDifference = static_cast<float>(value);
    ui->angleDiffLabel->setText(QString::number(value));
}

void MLAnim_newPointImpl::transferFSliderChanged(int value)
{
    point_.lamp.transferFactor = velmora::sliderValue(ui->transferFLabel, value, 0.01);
}
