// The 3D dithering new-point dialog: edits a copy of a further key point's
// distance, size, rotations with their sense, zoom and frames.
#pragma once

#include "animation/editors/DithAnim_newPoint.h"
#include "animation/editors/PoseSlots.h"
#include "animation/keys/DithAnimPoint.h"

class DithAnim_newPointImpl : public NewPoseSlots<DithAnim_newPoint> {
    Q_OBJECT

public:
    DithAnim_newPointImpl(QWidget* parent, const char* name, const DithAnimPoint& point,
                          const DithAnimPoint& previous);

    bool wasAccepted() const { return accepted_; }
    DithAnimPoint point() const { return point_; }

public slots:
    void okayButtonClicked() override;
    void distanceSliderChanged(int value) override;
    void sizeSliderChanged(int value) override;

private:
    PoseControls& pose() override { return pose_; }
    DithAnimPoint point_;
    DithAnimPoint previous_;
    PoseControls pose_;
    bool accepted_ = false;
};
