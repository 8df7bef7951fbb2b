// The 3D dithering new-point dialog: edits a copy of a further key point's
// distance, size, rotations with their sense, zoom and frames.
#pragma once

#include "animation/editors/DithAnim_newPoint.h"
#include "animation/editors/PointDialog.h"
#include "animation/keys/DithAnimPoint.h"

class DithAnim_newPointImpl : public NewPointDialog<DithAnim_newPoint, DithAnimPoint> {
    Q_OBJECT

public:
    DithAnim_newPointImpl(QWidget* parent, const char* name, const DithAnimPoint& point,
                          const DithAnimPoint& previous);

public slots:
    void okayButtonClicked() override;
    void distanceSliderChanged(int value) override;
    void sizeSliderChanged(int value) override;
};
