// Focus+Context as one record: the switch, the focus region, the blending
// coefficients and the colour the context is drawn in (also used by the
// Magic Lamp and the dithering context).
#pragma once

#include "scene/records/FocusContextCoefficients.h"
#include "scene/records/FocusRegion.h"

struct FocusContextParameters {
    bool on = false;
    FocusRegion region;
    FocusContextCoefficients coefficients;
    int contextColor[3] = {255, 255, 255}; // RGB, 0 to 255

    bool operator==(const FocusContextParameters& other) const
    {
        return on == other.on && region == other.region && coefficients == other.coefficients
            && contextColor[0] == other.contextColor[0] && contextColor[1] == other.contextColor[1]
            && contextColor[2] == other.contextColor[2];
    }
    bool operator!=(const FocusContextParameters& other) const { return !(*this == other); }
};
