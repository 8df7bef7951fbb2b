#include "editors/MagicLampDirection.h"

#include "editors/VolumeTurn.h"

#include <cmath>

namespace velmora {

void magicLampDirection(int sideAngle, int uprightAngle, float direction[3])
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
