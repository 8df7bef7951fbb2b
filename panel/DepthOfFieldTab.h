// The DOF tab: the lens thickness and the number of sample points, which
// reach the view at once, the random-sample-points switch, and the focal
// point editor.
#pragma once

#include "scene/records/DepthOfFieldParameters.h"

struct PanelContext;

class DepthOfFieldTab {
public:
    explicit DepthOfFieldTab(PanelContext& context) : context_(context) { }

    // The record the controls show; `on` is the method's switch.
    DepthOfFieldParameters parameters() const;
    // The switch reaches the view at once: it decides the view's full
    // picture, after Render and after a drag.
    void setOn(bool on);
    bool isOn() const { return on_; }

    void resetControls() { on_ = false; }
    // The sliders and the random switch showing the record (the switch of
    // the method is the panel's).
    void showParameters(const DepthOfFieldParameters& dof);
    // The view's depth of field as the controls and the switch stand.
    void applyToView();
    void lenseSliderChanged(int value);
    void samplePointsSliderChanged(int value);
    void setFocusButtonPressed();

private:
    PanelContext& context_;
    bool on_ = false;
};
