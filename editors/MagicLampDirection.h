// The Magic Lamp direction from the two angles of the direction editor.
#pragma once

namespace velmora {

// Writes the unit vector (-sin u * cos s, -sin s, cos u * cos s) for the side
// angle s and the upright angle u (whole degrees). The angles (0, 0) give
// (0, 0, 1), the renderer's initial lamp direction.
void magicLampDirection(int sideAngle, int uprightAngle, float direction[3]);

} // namespace velmora
