/*
 * Binds the distance and size sliders of the new-point form to point_.dithering in steps of 0.01.
 * The pose widgets and accepting the point are left to NewPointDialog, through showPose and
 * acceptPoint.
 */
#include "animation/editors/DithAnim_newPointImpl.h"

#include "animation/editors/ValueText.h"
#include "ui_DithAnim_newPoint.h"

DithAnim_newPointImpl::DithAnim_newPointImpl(QWidget* parent, const char* name,
                                             const DithAnimPoint& point,
                                             const DithAnimPoint& previous)
    : NewPointDialog<DithAnim_newPoint, DithAnimPoint>(parent, name, point, previous)
{
    // The stored value is shown on the slider in hundredths before the slider's own changes start
    // writing back to it.
    velmora::showOnSlider(ui->distanceSlider, ui->distanceLabel, point_.dithering.distance, 0.01);
    velmora::showOnSlider(ui->sizeSlider, ui->sizeLabel, point_.dithering.size, 0.01);
    showPose(newPointWidgets(*ui));
}

void DithAnim_newPointImpl::okayButtonClicked()
{
    acceptPoint();
}

void DithAnim_newPointImpl::distanceSliderChanged(int value)
{
    // The slider position is read in hundredths, so position 25 gives a distance of 0.25.
    point_.dithering.distance = velmora::sliderValue(ui->distanceLabel, value, 0.01);
}

void DithAnim_newPointImpl::sizeSliderChanged(int value)
{
    point_.dithering.size = velmora::sliderValue(ui->sizeLabel, value, 0.01);
}
