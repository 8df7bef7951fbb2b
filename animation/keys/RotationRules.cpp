/*
 * Computes the signed and the unsigned turn about one axis between two key-point angles.
 */
#include "animation/keys/RotationRules.h"

#include <cstdlib>

namespace velmora::keys {

int rotationAmount(int previousAngle, int targetAngle, bool clockwise)
{
    const int d = targetAngle - previousAngle;
    int amount = d;
    if (clockwise && d < 0)
        amount = d + 360;
    else if (!clockwise && d > 0)
        amount = d - 360;
    // A d of 360 or -360 arises only from -180 and 180, which are the same pose. Clockwise -180 ->
    // 180 gives d = 360, and that becomes 0.
    return amount == 360 || amount == -360 ? 0 : amount;
}

int rotationDifference(int previousAngle, int targetAngle, bool clockwise)
{
    return std::abs(rotationAmount(previousAngle, targetAngle, clockwise));
}

} // namespace velmora::keys
