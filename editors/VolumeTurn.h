// Turning points with the volume orientation (three angles in degrees).
//
// The volume turns about its centre: first about x, then about y, then about
// z. The outline views draw the box turned this way, and the focus region
// editor moves its centre between the volume's own frame and the view.
#pragma once

#include "core/Units.h"
#include <array>

namespace velmora {

using Vector3 = std::array<double, 3>;

// Turns p about x by orientation[0], then about y by orientation[1], then
// about z by orientation[2] (degrees).
Vector3 turnByOrientation(const Vector3& p, const float orientation[3]);

// Undoes turnByOrientation: about z by -orientation[2], then about y by
// -orientation[1], then about x by -orientation[0].
Vector3 turnBackByOrientation(const Vector3& p, const float orientation[3]);

} // namespace velmora
