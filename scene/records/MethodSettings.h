// The four illustrative methods' records together: what a picture needs
// beyond the pose and the classification.
#pragma once

#include "scene/records/DepthOfFieldParameters.h"
#include "scene/records/DitheringParameters.h"
#include "scene/records/FocusContextParameters.h"
#include "scene/records/MagicLampParameters.h"

struct MethodSettings {
    DepthOfFieldParameters depthOfField;
    FocusContextParameters focusContext;
    DitheringParameters dithering;
    MagicLampParameters magicLamp;

    bool operator==(const MethodSettings& other) const
    {
        return depthOfField == other.depthOfField && focusContext == other.focusContext
            && dithering == other.dithering && magicLamp == other.magicLamp;
    }
    bool operator!=(const MethodSettings& other) const { return !(*this == other); }
};
