// Turning points with the volume orientation (three angles in degrees).
//
// The volume turns about its centre exactly as the 3D view turns it: VTK
// builds a prop's matrix from its orientation by turning about y first, then
// about x, then about z (vtkProp3D::ComputeMatrix). The outline views draw
// the box turned this way, and the focus region editor moves its centre
// between the volume's own frame and the view; any other order shows the box
// and places the centre off where the view renders them as soon as the volume
// is turned about two axes.
#pragma once

#include "core/Units.h"
#include <array>

namespace velmora {

using Vector3 = std::array<double, 3>;

// Turns p about y by orientation[1], then about x by orientation[0], then
// about z by orientation[2] (degrees): the rotation of the volume's matrix.
Vector3 turnByOrientation(const Vector3& p, const float orientation[3]);

// Undoes turnByOrientation: about z by -orientation[2], then about x by
// -orientation[0], then about y by -orientation[1].
Vector3 turnBackByOrientation(const Vector3& p, const float orientation[3]);

} // namespace velmora
