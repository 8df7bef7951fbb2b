// The F+C start-point dialog: edits a copy of the first key point's focus
// region, coefficients, rotations and zoom; point() hands it back after OK.
#pragma once

#include "animation/editors/FCAnim_startPoint.h"
#include "animation/editors/PointDialog.h"
#include "animation/editors/ValueText.h"
#include "animation/keys/FCAnimPoint.h"

#include <vector>

class FCAnim_startPointImpl : public StartPointDialog<FCAnim_startPoint, FCAnimPoint> {
    Q_OBJECT

public:
    FCAnim_startPointImpl(QWidget* parent, const char* name, const FCAnimPoint& point);

public slots:
    void setFCRegionButtonClicked() override;
    void okayButtonClicked() override;

private:
    // The centre and radius boxes with the values they show or take.
    std::vector<velmora::FloatField> regionFields(float* centre, float& radius) const;
    // The values the focus region editor opens on: the boxes', or the
    // record's where a box does not hold a valid float.
    void typedRegion(float centre[3], float& radius) const;
};
