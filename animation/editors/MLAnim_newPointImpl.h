// The Magic Lamp new-point dialog: edits a copy of a further key point's lamp
// direction, angle, transfer factor, rotations with their sense, zoom and frames.
#pragma once

#include "animation/editors/MLAnim_newPoint.h"
#include "animation/editors/PoseSlots.h"
#include "animation/keys/MLAnimPoint.h"

class MLAnim_newPointImpl : public NewPoseSlots<MLAnim_newPoint> {
    Q_OBJECT

public:
    MLAnim_newPointImpl(QWidget* parent, const char* name, const MLAnimPoint& point,
                        const MLAnimPoint& previous);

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
    MLAnimPoint previous_;
    PoseControls pose_;
    bool accepted_ = false;
};
