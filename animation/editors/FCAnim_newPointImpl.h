// The F+C new-point dialog: edits a copy of a further key point (coefficients,
// focus region, rotations with their sense, zoom, frames) and shows how far
// each rotation turns from the previous point.
#pragma once

#include "animation/editors/FCAnim_newPoint.h"
#include "animation/editors/PoseSlots.h"
#include "animation/keys/FCAnimPoint.h"

class FCAnim_newPointImpl : public NewPoseSlots<FCAnim_newPoint> {
    Q_OBJECT

public:
    FCAnim_newPointImpl(QWidget* parent, const char* name, const FCAnimPoint& point,
                        const FCAnimPoint& previous);

    bool wasAccepted() const { return accepted_; }
    FCAnimPoint point() const { return point_; }

public slots:
    void setFCRegionButtonClicked() override;
    void okayButtonClicked() override;

private:
    PoseControls& pose() override { return pose_; }
    FCAnimPoint point_;
    FCAnimPoint previous_;
    PoseControls pose_;
    bool accepted_ = false;
};
