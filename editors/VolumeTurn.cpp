#include "editors/VolumeTurn.h"

#include <cmath>

namespace velmora {
namespace {

// Each turn keeps the axis it turns about and follows VTK's right-handed
// RotateX/RotateY/RotateZ, so the inverse is the same turn with the angle
// negated.
Vector3 aboutX(const Vector3& p, double degrees)
{
    const double a = degrees * kDegreesToRadians;
    const double c = std::cos(a), s = std::sin(a);
    return {p[0], p[1] * c - p[2] * s, p[1] * s + p[2] * c};
}

Vector3 aboutY(const Vector3& p, double degrees)
{
    const double a = degrees * kDegreesToRadians;
    const double c = std::cos(a), s = std::sin(a);
    return {p[0] * c + p[2] * s, p[1], p[2] * c - p[0] * s};
}

Vector3 aboutZ(const Vector3& p, double degrees)
{
    const double a = degrees * kDegreesToRadians;
    const double c = std::cos(a), s = std::sin(a);
    return {p[0] * c - p[1] * s, p[0] * s + p[1] * c, p[2]};
}

} // namespace

Vector3 turnByOrientation(const Vector3& p, const float orientation[3])
{
    return aboutZ(aboutX(aboutY(p, orientation[1]), orientation[0]), orientation[2]);
}

Vector3 turnBackByOrientation(const Vector3& p, const float orientation[3])
{
    return aboutY(aboutX(aboutZ(p, -orientation[2]), -orientation[0]), -orientation[1]);
}

} // namespace velmora
