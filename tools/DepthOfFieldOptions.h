// Depth-of-field options of velmora-render. They are taken out of the
// argument list before the general options are parsed, so the two sets stay
// independent; values are checked with the same rules and messages.
#pragma once

#include "tools/RenderOptions.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace velmora::cli {

struct DepthOfFieldOptions {
    // Lens thickness in world units; without it the image is rendered plainly.
    std::optional<double> lensThickness;
    int samplePoints = 8;
    bool random = false;
    bool samplePointsGiven = false;
    // World coordinates; the camera looks along z at it.
    std::optional<std::array<double, 3>> focalPoint;

    bool enabled() const { return lensThickness.has_value(); }
};

constexpr int maxDepthOfFieldSamples = 250;
constexpr double maxLensThickness = 1000.0;

namespace detail {

struct DepthOfFieldOptionSpec {
    const char* name;
    const char* arguments; // shown in --help, also gives the argument count
    const char* help;
    bool (*apply)(DepthOfFieldOptions&, const ValueReader&, QString*);
};

inline const std::array<DepthOfFieldOptionSpec, 4>& depthOfFieldOptionTable()
{
    using D = DepthOfFieldOptions;
    using R = ValueReader;
    static const std::array<DepthOfFieldOptionSpec, 4> table = {{
        {"--dof-lens", "T",
         "Depth of field with lens thickness T in world units, 0 to 1000; the average of "
         "several views around the focal point (default: off).",
         [](D& d, const R& r, QString* e) {
             const std::optional<float> value = r.number(0, 0.0, maxLensThickness, e);
             if (value)
                 d.lensThickness = *value;
             return value.has_value();
         }},
        {"--dof-samples", "N", "Depth-of-field sample points, 0 to 250 (default 8).",
         [](D& d, const R& r, QString* e) {
             const std::optional<int> value = r.integer(0, 0, maxDepthOfFieldSamples, e);
             if (value)
                 d.samplePoints = *value;
             return d.samplePointsGiven = value.has_value();
         }},
        {"--dof-random", "",
         "Random sample points within the lens instead of the ring around the view.",
         [](D& d, const R&, QString*) { return d.random = true; }},
        {"--focal-point", "X Y Z",
         "Focal point in world coordinates; the camera looks along z at it, keeping its "
         "distance plane (default: the volume's centre).",
         [](D& d, const R& r, QString* e) {
             std::array<double, 3> point {};
             for (int i = 0; i < 3; ++i) {
                 const std::optional<float> value = r.anyNumber(i, e);
                 if (!value)
                     return false;
                 point[i] = *value;
             }
             d.focalPoint = point;
             return true;
         }},
    }};
    return table;
}

} // namespace detail

// Removes the depth-of-field options and their values from *arguments and
// stores them in *options. On failure returns false with a one-line message.
inline bool takeDepthOfFieldOptions(QStringList* arguments, DepthOfFieldOptions* options,
                                    QString* error)
{
    return detail::takeOptions(detail::depthOfFieldOptionTable(), arguments, options, error);
}

// The --help lines of the depth-of-field options, in the general options' layout.
inline QString depthOfFieldUsage()
{
    return detail::tableUsage(detail::depthOfFieldOptionTable());
}

} // namespace velmora::cli
