// The Magic Lamp start-point dialog: edits a copy of the first key point's lamp
// direction, angle, transfer factor, backside, rotations and zoom.
#pragma once

#include "animation/editors/MLAnim_startPoint.h"
#include "animation/editors/PointDialog.h"
#include "animation/keys/MLAnimPoint.h"

class MLAnim_startPointImpl : public StartPointDialog<MLAnim_startPoint, MLAnimPoint> {
    Q_OBJECT

public:
    MLAnim_startPointImpl(QWidget* parent, const char* name, const MLAnimPoint& point);

public slots:
    void setMLButtonClicked() override;
    void okayButtonClicked() override;
    void angleDiffSliderChanged(int value) override;
    void transferFSliderChanged(int value) override;
};
