// What of the volume is cut away, and how what is left is projected: a crop
// box in voxel indices (the box kept, bounds inclusive), up to six clip
// planes in millimetres of the volume's own frame (origin at voxel 0; the
// side the normal points to is kept) and the projection along each ray.
// Composite is today's shaded compositing and the only projection the
// illustrative methods apply to.
#pragma once

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class Projection { Composite, Maximum, Minimum, Average };

// The projections' names in sessions and on the command line.
inline constexpr std::array<std::pair<Projection, const char*>, 4> projectionNames = {
    {{Projection::Composite, "composite"},
     {Projection::Maximum, "mip"},
     {Projection::Minimum, "minip"},
     {Projection::Average, "average"}}};

inline const char* projectionName(Projection projection)
{
    for (const auto& [value, name] : projectionNames)
        if (value == projection)
            return name;
    return "composite";
}

inline std::optional<Projection> projectionNamed(std::string_view text)
{
    for (const auto& [value, name] : projectionNames)
        if (text == name)
            return value;
    return std::nullopt;
}

struct ClipPlane {
    std::array<double, 3> point {0, 0, 0};
    std::array<double, 3> normal {0, 0, 1};

    bool operator==(const ClipPlane& other) const
    {
        return point == other.point && normal == other.normal;
    }
};

struct CutAway {
    static constexpr int MostPlanes = 6;

    bool cropping = false;
    // x0 x1 y0 y1 z0 z1, voxel indices, inclusive.
    std::array<int, 6> crop {0, 0, 0, 0, 0, 0};
    std::vector<ClipPlane> planes;
    Projection projection = Projection::Composite;

    bool operator==(const CutAway& other) const
    {
        return cropping == other.cropping && crop == other.crop && planes == other.planes
            && projection == other.projection;
    }
    bool operator!=(const CutAway& other) const { return !(*this == other); }

    // The crop box of the whole volume of these dimensions.
    static std::array<int, 6> wholeBox(const int dimensions[3])
    {
        return {0, dimensions[0] - 1, 0, dimensions[1] - 1, 0, dimensions[2] - 1};
    }

    // Empty when the settings can give a picture of a volume of these
    // dimensions and spacing; otherwise what is wrong, naming the value.
    std::string problem(const int dimensions[3], const double spacing[3]) const
    {
        if (cropping) {
            const char* axes = "xyz";
            for (int i = 0; i < 3; ++i) {
                const int lower = crop[2 * i];
                const int upper = crop[2 * i + 1];
                if (lower < 0 || upper > dimensions[i] - 1 || lower > upper) {
                    return std::string("the crop bounds ") + axes[i] + " " + std::to_string(lower)
                        + " " + std::to_string(upper) + " are not within 0 to "
                        + std::to_string(dimensions[i] - 1) + " in increasing order";
                }
            }
        }
        if (planes.size() > static_cast<size_t>(MostPlanes)) {
            return "there are " + std::to_string(planes.size()) + " clip planes; at most "
                + std::to_string(MostPlanes) + " are allowed";
        }
        for (size_t p = 0; p < planes.size(); ++p) {
            if (const std::string wrong = planeProblem(planes[p], dimensions, spacing);
                !wrong.empty()) {
                return "clip plane " + std::to_string(p + 1) + ": " + wrong;
            }
        }
        return {};
    }

private:
    static std::string planeProblem(const ClipPlane& plane, const int dimensions[3],
                                    const double spacing[3])
    {
        const double length =
            std::sqrt(plane.normal[0] * plane.normal[0] + plane.normal[1] * plane.normal[1]
                      + plane.normal[2] * plane.normal[2]);
        for (double v : plane.point) {
            if (!std::isfinite(v)) {
                return "its point is not a finite position";
            }
        }
        if (!(length > 0.0) || !std::isfinite(length)) {
            return "its normal has no direction";
        }
        // A plane that keeps no corner of the volume keeps nothing of it.
        for (int corner = 0; corner < 8; ++corner) {
            double side = 0.0;
            for (int i = 0; i < 3; ++i) {
                const double at = (corner >> i & 1) ? (dimensions[i] - 1) * spacing[i] : 0.0;
                side += plane.normal[i] * (at - plane.point[i]);
            }
            if (side >= 0.0) {
                return {};
            }
        }
        return "it keeps nothing of the volume";
    }
};
