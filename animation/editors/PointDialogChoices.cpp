/*
 * Opens the focus region and lamp direction editors modally, and copies their results back into
 * the caller's values only when the user accepted.
 */
#include "animation/editors/PointDialogChoices.h"

#include "core/MagicLampDirection.h"
#include "editors/FocusRegionUnits.h"
#include "editors/MLDirectionEditorImpl.h"
#include "editors/focusContextEditorImpl.h"

#include <memory>

namespace velmora {

bool chooseFocusRegion(QWidget* parent, const FCAnimPoint& point, float centre[3], float& radius)
{
    const float orientation[3] = {float(point.xRot), float(point.yRot), float(point.zRot)};
    const double cameraFocalPoint[3] = {point.viewFocalPoint[0], point.viewFocalPoint[1],
                                        point.viewFocalPoint[2]};
    // The points hold the region in voxels, the editor draws extent units.
    const FocusRegionUnits units(point.voxelSpacing);
    float shownCentre[3];
    // The editor works in extent units, so the centre is converted out of voxels before it is
    // shown.
    units.centreToExtent(centre, shownCentre);
    auto editor = std::make_unique<focusContextEditorImpl>(
        parent, "Renderer - Set Focus Region", point.volumeSize, orientation, cameraFocalPoint,
        shownCentre, units.radiusToExtent(radius));
    editor->exec();
    // On cancel, centre and radius stay exactly as passed in.
    if (!editor->wasAccepted())
        return false;
    // Results go back to voxels, the unit the points hold.
    units.centreToVoxels(editor->focalPoint(), centre);
    radius = units.radiusToVoxels(editor->radius());
    return true;
}

bool chooseLampDirection(QWidget* parent, MLAnimPoint& point)
{
    auto editor = std::make_unique<MLDirectionEditorImpl>(
        parent, "MLDirEditor", point.lamp.sideAngle, point.lamp.uprightAngle);
    editor->exec();
    if (!editor->wasAccepted())
        return false;
    point.lamp.uprightAngle = editor->uprightAngle();
    point.lamp.sideAngle = editor->sideAngle();
    // The direction is recomputed from the two new angles, so point.lamp keeps all three in
    // agreement.
    magicLampDirection(point.lamp.sideAngle, point.lamp.uprightAngle, point.lamp.direction);
    return true;
}

} // namespace velmora
