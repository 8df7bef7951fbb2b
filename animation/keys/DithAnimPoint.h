// A key point of a 3D dithering film. Only the start point's four switches
// are used; later points carry copies.
#pragma once

#include "animation/keys/KeyPose.h"
#include "scene/records/DitheringParameters.h"

struct DithAnimPoint : KeyPose {
    // Distance and size 0 to 2; the switches start off. `on` is not used:
    // a dithering film always dithers.
    DitheringParameters dithering {false, 1.0f, 1.0f, false, false, false, false};
};
