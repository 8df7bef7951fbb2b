// The Magic Lamp start-point dialog: edits a copy of the first key point's lamp
// direction, angle, transfer factor, backside, rotations and zoom.
#pragma once

#include "animation/editors/MLAnim_startPoint.h"
#include "animation/editors/PoseSlots.h"
#include "animation/keys/MLAnimPoint.h"

class MLAnim_startPointImpl : public StartPoseSlots<MLAnim_startPoint> {
    Q_OBJECT

public:
    MLAnim_startPointImpl(QWidget* parent, const char* name, const MLAnimPoint& point);

    bool wasAccepted() const { return accepted_; }
    MLAnimPoint point() const { return point_; }

public slots:
    void setMLButtonClicked() override;
    void okayButtonClicked() override;
    void angleDiffSliderChanged(int value) override;
    void transferFSliderChanged(int value) override;

private:
    PoseControls& pose() override { return pose_; }
    MLAnimPoint point_;
    PoseControls pose_;
    bool accepted_ = false;
};
