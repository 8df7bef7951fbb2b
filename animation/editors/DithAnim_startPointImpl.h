// The 3D dithering start-point dialog: edits a copy of the first key point's
// distance, size, switches, rotations and zoom; point() hands it back after OK.
#pragma once

#include "animation/editors/DithAnim_startPoint.h"
#include "animation/editors/PointDialog.h"
#include "animation/keys/DithAnimPoint.h"

class DithAnim_startPointImpl : public StartPointDialog<DithAnim_startPoint, DithAnimPoint> {
    Q_OBJECT

public:
    DithAnim_startPointImpl(QWidget* parent, const char* name, const DithAnimPoint& point);

public slots:
    void okayButtonClicked() override;
    void distanceSliderChanged(int value) override;
    void sizeSliderChanged(int value) override;
    void secRowClicked(bool on) override;
};
