// A key point of a Magic Lamp film. The direction always follows from the two
// editor angles (velmora::magicLampDirection); both are kept so the direction
// editor reopens on them. Only the start point's backside switch is used.
#pragma once

#include "animation/keys/KeyPose.h"

struct MLAnimPoint : KeyPose {
    float direction[3] = {0, 0, 1}; // unit vector
    float angle = 30.0f; // cone angle, 0 to 90 whole degrees
    float transferFactor = 0.0f; // 0 to 1
    bool backside = false;
    int uprightAngle = 0;
    int sideAngle = 0;
};
