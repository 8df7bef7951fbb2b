// Units shared by every layer of the program.
#pragma once

namespace velmora {

// Angles are entered and stored in degrees; the factor is the program's own
// (a few digits short of pi/180), so every conversion must use this one.
constexpr double kDegreesToRadians = 0.0174532925;

} // namespace velmora
