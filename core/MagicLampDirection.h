// The Magic Lamp direction from the two angles of the direction editor. The
// main panel, the lamp direction editor and the Magic Lamp key points all
// derive the lamp direction this one way.
#pragma once

#include "core/Units.h"

#include <cmath>

namespace velmora {

// Writes the unit vector (-sin u * cos s, -sin s, cos u * cos s) for the side
// angle s and the upright angle u (whole degrees). The angles (0, 0) give
// (0, 0, 1), the renderer's initial lamp direction.
inline void magicLampDirection(int sideAngle, int uprightAngle, float direction[3])
{
    const double s = sideAngle * kDegreesToRadians;
    const double u = uprightAngle * kDegreesToRadians;
    const double x = -std::sin(u) * std::cos(s);
    const double y = -std::sin(s);
    const double z = std::cos(u) * std::cos(s);
    // Of unit length up to rounding; dividing keeps it so after the
    // conversion to radians with the truncated factor.
    const double length = std::sqrt(x * x + y * y + z * z);
    direction[0] = static_cast<float>(x / length);
    direction[1] = static_cast<float>(y / length);
    direction[2] = static_cast<float>(z / length);
}

} // namespace velmora
