// The Magic Lamp tab: the lamp record (switch, direction from the direction
// editor's two angles, cone angle, transfer factor, backside).
#pragma once

#include "scene/records/MagicLampParameters.h"

struct PanelContext;

class MagicLampTab {
public:
    explicit MagicLampTab(PanelContext& context) : context_(context) { }

    // The record the controls show.
    MagicLampParameters parameters() const;

    void resetControls();
    // The controls showing the record (the switch of the method is the
    // panel's).
    void showParameters(const MagicLampParameters& lamp);
    // The view gets the record when it differs from the one it renders
    // with; true then.
    bool apply();
    // Hands the view the controls' record as it is.
    void sendToView();
    void setOn(bool on);
    bool isOn() const { return lamp_.on; }

    void directionButtonClicked();
    void angleSliderChanged(int value);
    void transferSliderChanged(int value);

private:
    // The controls' record with the switch the view has.
    MagicLampParameters pending() const;

    PanelContext& context_;
    MagicLampParameters lamp_; // backside as last applied
};
