/*
 * Counts the points of a film of any kind through std::visit, and gives each film kind the name a
 * user sees.
 */
#include "animation/keys/KeyPoints.h"

namespace velmora::keys {

namespace {

template <class Point>
size_t sizeOf(const std::vector<Point>& points)
{
    return points.size();
}

// For a depth-of-field film only the focal points are counted; its settings are not points.
size_t sizeOf(const DOFKeys& keys)
{
    return keys.focalPoints.size();
}

} // namespace

size_t pointCount(const KeyPoints& points)
{
    return std::visit([](const auto& list) { return sizeOf(list); }, points);
}

QString displayName(FilmKind kind)
{
    switch (kind) {
    case FilmKind::FocusContext:
        return QStringLiteral("F+C");
    case FilmKind::Dithering:
        return QStringLiteral("3D Dithering");
    case FilmKind::MagicLamp:
        return QStringLiteral("Magic Lamp");
    case FilmKind::DepthOfField:
        return QStringLiteral("Depth of Field");
    }
    // Reached only for a value outside the four enumerators, and then the name is empty.
    return QString();
}

} // namespace velmora::keys
