// The F+C new-point dialog: edits a copy of a further key point (coefficients,
// focus region, rotations with their sense, zoom, frames) and shows how far
// each rotation turns from the previous point.
#pragma once

#include "animation/editors/FCAnim_newPoint.h"
#include "animation/editors/PoseControls.h"
#include "animation/keys/FCAnimPoint.h"

class FCAnim_newPointImpl : public FCAnim_newPoint {
    Q_OBJECT

public:
    FCAnim_newPointImpl(QWidget* parent, const char* name, const FCAnimPoint& point,
                        const FCAnimPoint& previous);

    bool wasAccepted() const { return accepted_; }
    FCAnimPoint point() const { return point_; }

public slots:
    void xRotSliderChanged(int value) override;
    void yRotSliderChanged(int value) override;
    void zRotSliderChanged(int value) override;
    void zoomSliderChanged(int value) override;
    void setFCRegionButtonClicked() override;
    void okayButtonClicked() override;
    void samplePointsSliderChanged(int value) override;
    void xRotClockwiseClicked(bool on) override;
    void yRotClockwiseClicked(bool on) override;
    void zRotClockwiseClicked(bool on) override;

private:
    FCAnimPoint point_;
    FCAnimPoint previous_;
    PoseControls pose_;
    bool accepted_ = false;
};
