// A key point of a Magic Lamp film. The direction always follows from the two
// editor angles (velmora::magicLampDirection); both are kept so the direction
// editor reopens on them. Only the start point's backside switch is used.
#pragma once

#include "animation/keys/KeyPose.h"
#include "scene/records/MagicLampParameters.h"

struct MLAnimPoint : KeyPose {
    // Direction a unit vector, cone angle 0 to 90 whole degrees, transfer
    // factor 0 to 1. `on` is not used: a Magic Lamp film always lights.
    MagicLampParameters lamp {false, {0, 0, 1}, 30.0f, 0.0f, false, 0, 0};
};
