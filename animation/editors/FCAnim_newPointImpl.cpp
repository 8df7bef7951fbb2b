#include "animation/editors/FCAnim_newPointImpl.h"

#include "animation/editors/FocusContextFields.h"
#include "animation/editors/PointDialogChoices.h"
#include "ui_FCAnim_newPoint.h"

FCAnim_newPointImpl::FCAnim_newPointImpl(QWidget* parent, const char* name,
                                         const FCAnimPoint& point, const FCAnimPoint& previous)
    : FCAnim_newPoint(parent, name, false, {}), point_(point), previous_(previous),
      pose_(newPointWidgets(*ui), point_, &previous_)
{
    velmora::showFloats(coefficientFields(*ui, point_));
    pose_.show();
}

void FCAnim_newPointImpl::xRotSliderChanged(int value)
{
    pose_.rotationMoved(0, value);
}

void FCAnim_newPointImpl::yRotSliderChanged(int value)
{
    pose_.rotationMoved(1, value);
}

void FCAnim_newPointImpl::zRotSliderChanged(int value)
{
    pose_.rotationMoved(2, value);
}

void FCAnim_newPointImpl::zoomSliderChanged(int value)
{
    pose_.zoomMoved(value);
}

void FCAnim_newPointImpl::setFCRegionButtonClicked()
{
    velmora::chooseFocusRegion(this, point_, point_.middle, point_.radius);
}

void FCAnim_newPointImpl::okayButtonClicked()
{
    if (!velmora::readFloats(this, coefficientFields(*ui, point_)))
        return;
    pose_.readBack();
    accepted_ = true;
    accept();
}

void FCAnim_newPointImpl::samplePointsSliderChanged(int value)
{
    pose_.framesMoved(value);
}

void FCAnim_newPointImpl::xRotClockwiseClicked(bool on)
{
    pose_.clockwiseToggled(0, on);
}

void FCAnim_newPointImpl::yRotClockwiseClicked(bool on)
{
    pose_.clockwiseToggled(1, on);
}

void FCAnim_newPointImpl::zRotClockwiseClicked(bool on)
{
    pose_.clockwiseToggled(2, on);
}
