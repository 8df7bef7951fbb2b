/*
 * Gives the Magic Lamp start-point form its behaviour. It fills the lamp widgets and the pose from
 * a copy of the first key point and writes slider moves into that copy. On OK it takes the
 * backside box and the pose back before accepting.
 */
#include "animation/editors/MLAnim_startPointImpl.h"

#include "animation/editors/PointDialogChoices.h"
#include "animation/editors/ValueText.h"
#include "ui_MLAnim_startPoint.h"

MLAnim_startPointImpl::MLAnim_startPointImpl(QWidget* parent, const char* name,
                                             const MLAnimPoint& point)
    : StartPointDialog<MLAnim_startPoint, MLAnimPoint>(parent, name, point)
{
    ui->angleDiffSlider->setValue(static_cast<int>(point_.lamp.angleDifference));
    ui->angleDiffLabel->setText(QString::number(static_cast<int>(point_.lamp.angleDifference)));
    velmora::showOnSlider(ui->transferFSlider, ui->transferFLabel, point_.lamp.transferFactor,
                          0.01);
    // Set before showPose; the box has no slot, so nothing writes it back yet.
    ui->backside->setChecked(point_.lamp.backside);
    showPose(startPointWidgets(*ui));
}

void MLAnim_startPointImpl::okayButtonClicked()
{
    // Backside is read only here, so a change made before Cancel never reaches point_.
    point_.lamp.backside = ui->backside->isChecked();
    acceptPoint();
}

void MLAnim_startPointImpl::setMLButtonClicked()
{
    velmora::chooseLampDirection(this, point_);
}

void MLAnim_startPointImpl::angleDiffSliderChanged(int value)
{
    point_.lamp.angleDifference = static_cast<float>(value);
    ui->angleDiffLabel->setText(QString::number(value));
}

void MLAnim_startPointImpl::transferFSliderChanged(int value)
{
    point_.lamp.transferFactor = velmora::sliderValue(ui->transferFLabel, value, 0.01);
}
