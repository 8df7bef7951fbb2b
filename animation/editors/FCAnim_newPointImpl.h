// The F+C new-point dialog: edits a copy of a further key point (coefficients,
// focus region, rotations with their sense, zoom, frames) and shows how far
// each rotation turns from the previous point.
#pragma once

#include "animation/editors/FCAnim_newPoint.h"
#include "animation/editors/PointDialog.h"
#include "animation/keys/FCAnimPoint.h"

class FCAnim_newPointImpl : public NewPointDialog<FCAnim_newPoint, FCAnimPoint> {
    Q_OBJECT

public:
    FCAnim_newPointImpl(QWidget* parent, const char* name, const FCAnimPoint& point,
                        const FCAnimPoint& previous);

public slots:
    void setFCRegionButtonClicked() override;
    void okayButtonClicked() override;
};
