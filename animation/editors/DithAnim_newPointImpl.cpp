#include "animation/editors/DithAnim_newPointImpl.h"

#include "animation/editors/ValueText.h"
#include "ui_DithAnim_newPoint.h"

DithAnim_newPointImpl::DithAnim_newPointImpl(QWidget* parent, const char* name,
                                             const DithAnimPoint& point,
                                             const DithAnimPoint& previous)
    : NewPoseSlots<DithAnim_newPoint>(parent, name), point_(point), previous_(previous),
      pose_(newPointWidgets(*ui), point_, &previous_)
{
    velmora::showOnSlider(ui->distanceSlider, ui->distanceLabel, point_.distance, 0.01);
    velmora::showOnSlider(ui->sizeSlider, ui->sizeLabel, point_.size, 0.01);
    pose_.show();
}

void DithAnim_newPointImpl::okayButtonClicked()
{
    pose_.readBack();
    accepted_ = true;
    accept();
}

void DithAnim_newPointImpl::distanceSliderChanged(int value)
{
    point_.distance = velmora::sliderValue(ui->distanceLabel, value, 0.01);
}

void DithAnim_newPointImpl::sizeSliderChanged(int value)
{
    point_.size = velmora::sliderValue(ui->sizeLabel, value, 0.01);
}
