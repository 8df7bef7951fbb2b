// The 3D dithering start-point dialog: edits a copy of the first key point's
// distance, size, switches, rotations and zoom; point() hands it back after OK.
#pragma once

#include "animation/editors/DithAnim_startPoint.h"
#include "animation/editors/PoseSlots.h"
#include "animation/keys/DithAnimPoint.h"

class DithAnim_startPointImpl : public StartPoseSlots<DithAnim_startPoint> {
    Q_OBJECT

public:
    DithAnim_startPointImpl(QWidget* parent, const char* name, const DithAnimPoint& point);

    bool wasAccepted() const { return accepted_; }
    DithAnimPoint point() const { return point_; }

public slots:
    void okayButtonClicked() override;
    void distanceSliderChanged(int value) override;
    void sizeSliderChanged(int value) override;
    void secRowClicked(bool on) override;

private:
    PoseControls& pose() override { return pose_; }
    DithAnimPoint point_;
    PoseControls pose_;
    bool accepted_ = false;
};
