// The key points of one film of any kind, as the editors hand them over and
// the key-point file stores them.
#pragma once

#include "animation/keys/DOFKeys.h"
#include "animation/keys/DithAnimPoint.h"
#include "animation/keys/FCAnimPoint.h"
#include "animation/keys/MLAnimPoint.h"

#include <QString>

#include <algorithm>
#include <variant>
#include <vector>

namespace velmora::keys {

// The point lists hold the start point first and at least one point.
using KeyPoints = std::variant<std::vector<FCAnimPoint>, std::vector<DithAnimPoint>,
                               std::vector<MLAnimPoint>, DOFKeys>;

// The kind of film, in the order of the alternatives above.
enum class FilmKind { FocusContext, Dithering, MagicLamp, DepthOfField };

inline FilmKind kindOf(const KeyPoints& points)
{
    return static_cast<FilmKind>(points.index());
}

// Points of the list (focal points of a depth-of-field film).
size_t pointCount(const KeyPoints& points);

// The name a user knows the kind by ("F+C", "3D Dithering", ...).
QString displayName(FilmKind kind);

// A point read from a file takes over what belongs to the open volume rather
// than to the file (an F+C point's voxel spacing).
inline void keepVolumeFields(FCAnimPoint& point, const FCAnimPoint& current)
{
    std::copy(current.voxelSpacing, current.voxelSpacing + 3, point.voxelSpacing);
}
template <class Point>
void keepVolumeFields(Point&, const Point&)
{ }

} // namespace velmora::keys
