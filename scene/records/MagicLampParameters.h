// Magic Lamp as one record. The direction is in the view's frame (towards
// the viewer is (0, 0, 1)) and follows from the editor's two angles, which
// are kept so the direction editor reopens on them.
#pragma once

struct MagicLampParameters {
    bool on = false;
    float direction[3] = {0.0f, 0.0f, 1.0f};
    float angleDifference = 15.0f; // cone half angle, degrees
    float transferFactor = 0.0f; // 0 to 1
    bool backside = false;
    int uprightAngle = 0;
    int sideAngle = 0;

    bool operator==(const MagicLampParameters& other) const
    {
        return on == other.on && direction[0] == other.direction[0]
            && direction[1] == other.direction[1] && direction[2] == other.direction[2]
            && angleDifference == other.angleDifference && transferFactor == other.transferFactor
            && backside == other.backside && uprightAngle == other.uprightAngle
            && sideAngle == other.sideAngle;
    }
    bool operator!=(const MagicLampParameters& other) const { return !(*this == other); }
};
