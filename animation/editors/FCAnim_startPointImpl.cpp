/*
 * Binds the F+C start-point form to the copy point_ and adds four focus-region boxes to the
 * coefficients and pose. The region editor opens on the values in the boxes and writes its result
 * only to the boxes. OK reads the region and coefficients into point_ before acceptPoint().
 */
#include "animation/editors/FCAnim_startPointImpl.h"

#include "animation/editors/FocusContextFields.h"
#include "animation/editors/PointDialogChoices.h"
#include "animation/editors/ValueText.h"
#include "ui_FCAnim_startPoint.h"

FCAnim_startPointImpl::FCAnim_startPointImpl(QWidget* parent, const char* name,
                                             const FCAnimPoint& point)
    : StartPointDialog<FCAnim_startPoint, FCAnimPoint>(parent, name, point)
{
    velmora::showFloats(regionFields(point_.region.center, point_.region.radius));
    velmora::showFloats(coefficientFields(*ui, point_));
    showPose(startPointWidgets(*ui));
}

std::vector<velmora::FloatField> FCAnim_startPointImpl::regionFields(float* centre,
                                                                     float& radius) const
{
    // Each pair binds a box to the float it shows or receives, so centre must point to three
    // floats.
    return {{ui->centerX, &centre[0]},
            {ui->centerY, &centre[1]},
            {ui->centerZ, &centre[2]},
            {ui->regionRadius, &radius}};
}

void FCAnim_startPointImpl::typedRegion(float centre[3], float& radius) const
{
    const QLineEdit* const edits[] = {ui->centerX, ui->centerY, ui->centerZ};
    for (int i = 0; i < 3; ++i)
        centre[i] = velmora::floatValue(edits[i]).value_or(point_.region.center[i]);
    radius = velmora::floatValue(ui->regionRadius).value_or(point_.region.radius);
}

void FCAnim_startPointImpl::setFCRegionButtonClicked()
{
    float centre[3];
    float radius;
    typedRegion(centre, radius);
    // When the editor returns false, the boxes keep their text.
    if (!velmora::chooseFocusRegion(this, point_, centre, radius))
        return;
    // Only the boxes change here, and point_ takes the region when OK reads them.
    velmora::showFloats(regionFields(centre, radius));
}

void FCAnim_startPointImpl::okayButtonClicked()
{
    // The centre and radius first, then the coefficients, all or none.
    std::vector<velmora::FloatField> fields =
        regionFields(point_.region.center, point_.region.radius);
    for (const velmora::FloatField& field : coefficientFields(*ui, point_))
        fields.push_back(field);
    if (!velmora::readFloats(this, fields))
        return;
    acceptPoint();
}
