// The Dithering tab: the 3D Dithering record (switch, distance, size and the
// four switches of the lattice). The fourth switch counts only while "Second
// Row" is ticked.
#pragma once

#include "scene/records/DitheringParameters.h"

struct PanelContext;

class DitheringTab {
public:
    explicit DitheringTab(PanelContext& context) : context_(context) { }

    // The record the controls show.
    DitheringParameters parameters() const;

    void resetControls();
    // The sliders and switches showing the record (the switch of the
    // method is the panel's).
    void showParameters(const DitheringParameters& dithering);
    // The view gets the record when it differs from the one it renders
    // with; true then.
    bool apply();
    // Hands the view the controls' record as it is.
    void sendToView();
    void setOn(bool on);
    bool isOn() const { return on_; }

    void distanceSliderChanged(int value);
    void sizeSliderChanged(int value);
    void secondRowClicked(bool on);

private:
    // The controls' record with the switch the view has.
    DitheringParameters pending() const;

    PanelContext& context_;
    bool on_ = false;
    float distance_ = 1.0f;
    float size_ = 1.0f;
};
