// How far the volume turns about one axis in the segment that ends at a key
// point.
#pragma once

namespace velmora::keys {

// The signed turn in degrees from the previous point's angle to the target's
// (both -180 to 180): clockwise turns by 0 to 359 in the positive sense, not
// clockwise by 0 to 359 in the negative sense, and a full turn is never made
// (170 -> -170 is +20 clockwise and -340 otherwise; -180 -> 180 is 0).
int rotationAmount(int previousAngle, int targetAngle, bool clockwise);

// The magnitude of that turn, as the point dialogs show it under "Difference:".
int rotationDifference(int previousAngle, int targetAngle, bool clockwise);

} // namespace velmora::keys
