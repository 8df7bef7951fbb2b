/*
 * Turns the volume's three angles by a turn about the view axes, steps the zoom, and scales a drag
 * into degrees, all with plain rotation matrices and rounding. turnedAngles builds the volume's
 * orientation as z * x * y and multiplies the view's x turn and then its y turn on the left, so
 * they act in the world frame after the volume's own turn. anglesOf then reads the result back as
 * the angle triple nearest the old angles, and wholeDegrees rounds each angle. zoomedBy and
 * dragTurn are separate arithmetic that share no state.
 */
#include "render/view/ViewGestures.h"

#include "core/Units.h"

#include <algorithm>
#include <cmath>

namespace velmora::gestures {

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

Matrix multiply(const Matrix& a, const Matrix& b)
{
    // Starts at zero so that the triple loop can add up each row-by-column sum.
    Matrix product {};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            for (int k = 0; k < 3; ++k)
                product[row][column] += a[row][k] * b[k][column];
    return product;
}

Matrix aboutX(double degrees)
{
    const double c = std::cos(degrees * kDegreesToRadians);
    const double s = std::sin(degrees * kDegreesToRadians);
    return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}

Matrix aboutY(double degrees)
{
    const double c = std::cos(degrees * kDegreesToRadians);
    const double s = std::sin(degrees * kDegreesToRadians);
    return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}

Matrix aboutZ(double degrees)
{
    const double c = std::cos(degrees * kDegreesToRadians);
    const double s = std::sin(degrees * kDegreesToRadians);
    return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}

// The volume's turn for its angles, as VTK builds it (vtkProp3D): about y
// first, then x, then z.
Matrix orientationMatrix(const std::array<double, 3>& angles)
{
    return multiply(aboutZ(angles[2]), multiply(aboutX(angles[0]), aboutY(angles[1])));
}

// An angle in (-180, 180].
double wrapped(double degrees)
{
    // fmod keeps the sign of its first argument, so the angle lies in (-360, 360) and one fold
    // brings it into range: 190 becomes -170, and -180 becomes 180.
    double angle = std::fmod(degrees, 360.0);
    if (angle <= -180.0)
        angle += 360.0;
    else if (angle > 180.0)
        angle -= 360.0;
    return angle;
}

double distance(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    double sum = 0.0;
    for (int axis = 0; axis < 3; ++axis) {
        // The difference is wrapped, so 179 and -179 count as 2 degrees apart, not 358; the sum is
        // squared and has no root, which is enough for comparing.
        const double d = wrapped(a[axis] - b[axis]);
        sum += d * d;
    }
    return sum;
}

// The angles of a turn z * x * y: of its two triples the one nearest
// `near`; where x is at +-90 degrees and only the sum or difference of y and
// z is fixed, the one that keeps z.
std::array<double, 3> anglesOf(const Matrix& m, const std::array<double, 3>& near)
{
    constexpr double degrees = 1.0 / kDegreesToRadians;
    // For z * x * y the bottom row is (-cos x sin y, sin x, cos x cos y); the clamp stops rounding
    // past 1 from making asin return NaN.
    const double sinX = std::clamp(m[2][1], -1.0, 1.0);
    const double x = std::asin(sinX) * degrees;
    // With cos x near zero the bottom row's other entries vanish, and y and z can no longer be
    // told apart.
    if (std::abs(sinX) > 1.0 - 1e-12) {
        const double z = near[2];
        const double turn = std::atan2(m[1][0], m[0][0]) * degrees; // y + z, or z - y
        const double y = sinX > 0 ? turn - z : z - turn;
        return {x, wrapped(y), z};
    }
    // asin gives x in [-90, 90]; (180 - x, y + 180, z + 180) builds the same matrix, and a tie
    // keeps the first triple.
    const std::array<double, 3> first = {x, std::atan2(-m[2][0], m[2][2]) * degrees,
                                         std::atan2(-m[0][1], m[1][1]) * degrees};
    const std::array<double, 3> second = {wrapped(180.0 - x), wrapped(first[1] + 180.0),
                                          wrapped(first[2] + 180.0)};
    return distance(first, near) <= distance(second, near) ? first : second;
}

int wholeDegrees(double degrees)
{
    // lround rounds halves away from zero, so -179.6 wraps and rounds to -180, which is folded to
    // 180.
    const int whole = static_cast<int>(std::lround(wrapped(degrees)));
    return whole == -180 ? 180 : whole;
}

} // namespace

std::array<int, 3> turnedAngles(const std::array<double, 3>& angles, double aboutViewX,
                                double aboutViewY)
{
    const Matrix turned =
        multiply(aboutY(aboutViewY), multiply(aboutX(aboutViewX), orientationMatrix(angles)));
    // The angles before the turn choose between the two triples.
    const std::array<double, 3> result = anglesOf(turned, angles);
    return {wholeDegrees(result[0]), wholeDegrees(result[1]), wholeDegrees(result[2])};
}

double zoomedBy(double zoom, double notches)
{
    // Zoom is counted in whole hundredths: at 1.00 one notch gives 100 * 1.1 = 110, or 1.10. At
    // 0.04, 4 * 1.1 = 4.4 rounds back to 4, so the step below bumps it to 5.
    const long steps = std::lround(zoom * 100.0);
    long next = std::lround(steps * std::pow(1.1, notches));
    if (next == steps && notches != 0.0)
        next += notches > 0 ? 1 : -1;
    // A zoom that already lies outside the limits is also pulled back inside.
    next = std::clamp<long>(next, kSmallestZoomSteps, kLargestZoomSteps);
    return next / 100.0;
}

std::array<double, 2> dragTurn(int dx, int dy, int viewWidth, int viewHeight)
{
    // The max guards against a zero or negative view size. In a 400 x 300 view, dx = 150 gives 150
    // * 180 / 300 = 90 degrees about y. A vertical drag turns about x.
    const double side = std::max(1, std::min(viewWidth, viewHeight));
    return {dy * kDegreesPerViewSide / side, dx * kDegreesPerViewSide / side};
}

} // namespace velmora::gestures
