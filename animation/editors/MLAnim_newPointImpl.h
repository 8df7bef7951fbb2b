// The Magic Lamp new-point dialog: edits a copy of a further key point's lamp
// direction, angle, transfer factor, rotations with their sense, zoom and frames.
#pragma once

#include "animation/editors/MLAnim_newPoint.h"
#include "animation/editors/PointDialog.h"
#include "animation/keys/MLAnimPoint.h"

class MLAnim_newPointImpl : public NewPointDialog<MLAnim_newPoint, MLAnimPoint> {
    Q_OBJECT

public:
    MLAnim_newPointImpl(QWidget* parent, const char* name, const MLAnimPoint& point,
                        const MLAnimPoint& previous);

public slots:
    void setMLButtonClicked() override;
    void okayButtonClicked() override;
    void angleDiffSliderChanged(int value) override;
    void transferFSliderChanged(int value) override;
};
