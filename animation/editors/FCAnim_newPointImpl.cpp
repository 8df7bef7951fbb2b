/*
 * Binds the F+C new-point form to the copy point_. The constructor shows its coefficients and
 * pose, the region button edits its region directly, and OK reads the coefficient boxes back
 * before acceptPoint().
 */
#include "animation/editors/FCAnim_newPointImpl.h"

#include "animation/editors/FocusContextFields.h"
#include "animation/editors/PointDialogChoices.h"
#include "ui_FCAnim_newPoint.h"

FCAnim_newPointImpl::FCAnim_newPointImpl(QWidget* parent, const char* name,
                                         const FCAnimPoint& point, const FCAnimPoint& previous)
    : NewPointDialog<FCAnim_newPoint, FCAnimPoint>(parent, name, point, previous)
{
    velmora::showFloats(coefficientFields(*ui, point_));
    showPose(newPointWidgets(*ui));
}

void FCAnim_newPointImpl::setFCRegionButtonClicked()
{
    // The record's own centre and radius are passed, so a chosen region is written into point_
    // without waiting for OK.
    velmora::chooseFocusRegion(this, point_, point_.region.center, point_.region.radius);
}

void FCAnim_newPointImpl::okayButtonClicked()
{
    // A box that fails to read stops here, which leaves the dialog open and the point not
    // accepted.
    if (!velmora::readFloats(this, coefficientFields(*ui, point_)))
        return;
    acceptPoint();
}
