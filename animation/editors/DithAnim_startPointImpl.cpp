/*
 * Edits the first dithering key point. The distance and size sliders write point_ as they move, in
 * steps of 0.01. The four switches are only copied into point_ when OK is pressed, and the pose
 * widgets and accepting the point are left to StartPointDialog.
 */
#include "animation/editors/DithAnim_startPointImpl.h"

#include "animation/editors/ValueText.h"
#include "ui_DithAnim_startPoint.h"

DithAnim_startPointImpl::DithAnim_startPointImpl(QWidget* parent, const char* name,
                                                 const DithAnimPoint& point)
    : StartPointDialog<DithAnim_startPoint, DithAnimPoint>(parent, name, point)
{
    // The stored values are put on the sliders in hundredths.
    velmora::showOnSlider(ui->distanceSlider, ui->distanceLabel, point_.dithering.distance, 0.01);
    velmora::showOnSlider(ui->sizeSlider, ui->sizeLabel, point_.dithering.size, 0.01);
    ui->context->setChecked(point_.dithering.context);
    ui->structure->setChecked(point_.dithering.structure);
    ui->sec_row->setChecked(point_.dithering.secondRow);
    ui->sec_row_structure->setChecked(point_.dithering.secondRowStructure);
    // The fourth box is only usable while "Second Row" is ticked, which matches the rule applied
    // in okayButtonClicked.
    ui->sec_row_structure->setEnabled(point_.dithering.secondRow);
    showPose(startPointWidgets(*ui));
}

void DithAnim_startPointImpl::okayButtonClicked()
{
    // The switches are read only here, so ticking them and then cancelling leaves point_
    // unchanged.
    point_.dithering.context = ui->context->isChecked();
    point_.dithering.structure = ui->structure->isChecked();
    point_.dithering.secondRow = ui->sec_row->isChecked();
    // The fourth switch only counts while "Second Row" is ticked.
    point_.dithering.secondRowStructure =
        point_.dithering.secondRow && ui->sec_row_structure->isChecked();
    // acceptPoint runs after all four switches are stored, so the accepted point includes them.
    acceptPoint();
}

void DithAnim_startPointImpl::distanceSliderChanged(int value)
{
    point_.dithering.distance = velmora::sliderValue(ui->distanceLabel, value, 0.01);
}

void DithAnim_startPointImpl::sizeSliderChanged(int value)
{
    point_.dithering.size = velmora::sliderValue(ui->sizeLabel, value, 0.01);
}

void DithAnim_startPointImpl::secRowClicked(bool on)
{
    // Only enables or disables the fourth box. Its value counts only once OK is pressed.
    ui->sec_row_structure->setEnabled(on);
}
