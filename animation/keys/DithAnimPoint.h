// A key point of a 3D dithering film. Only the start point's four switches
// are used; later points carry copies.
#pragma once

#include "animation/keys/KeyPose.h"

struct DithAnimPoint : KeyPose {
    float distance = 1.0f; // 0 to 2
    float size = 1.0f; // 0 to 2
    bool context = false;
    bool structure = false;
    bool sec_row = false;
    bool sec_row_structure = false;
};
