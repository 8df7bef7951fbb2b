#include "animation/editors/MLAnim_startPointImpl.h"

#include "animation/editors/PointDialogChoices.h"
#include "animation/editors/ValueText.h"
#include "ui_MLAnim_startPoint.h"

MLAnim_startPointImpl::MLAnim_startPointImpl(QWidget* parent, const char* name,
                                             const MLAnimPoint& point)
    : StartPointDialog<MLAnim_startPoint, MLAnimPoint>(parent, name, point)
{
    ui->angleDiffSlider->setValue(static_cast<int>(point_.angle));
    ui->angleDiffLabel->setText(QString::number(static_cast<int>(point_.angle)));
    velmora::showOnSlider(ui->transferFSlider, ui->transferFLabel, point_.transferFactor, 0.01);
    ui->backside->setChecked(point_.backside);
    showPose(startPointWidgets(*ui));
}

void MLAnim_startPointImpl::okayButtonClicked()
{
    point_.backside = ui->backside->isChecked();
    acceptPoint();
}

void MLAnim_startPointImpl::setMLButtonClicked()
{
    velmora::chooseLampDirection(this, point_);
}

void MLAnim_startPointImpl::angleDiffSliderChanged(int value)
{
    point_.angle = static_cast<float>(value);
    ui->angleDiffLabel->setText(QString::number(value));
}

void MLAnim_startPointImpl::transferFSliderChanged(int value)
{
    point_.transferFactor = velmora::sliderValue(ui->transferFLabel, value, 0.01);
}
