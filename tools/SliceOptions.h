// velmora-render --slice ORIENTATION INDEX: one slice of the volume as an
// 8-bit grey picture (slices/model), for scripts and reports. The slice's
// options are taken out of the argument list before the general ones; besides
// them only the volume, --dims and --output (which it needs) may be given.
#pragma once

#include "slices/model/SliceOrientation.h"
#include "tools/RenderOptions.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace velmora::cli {

struct SliceOptions {
    std::optional<SliceOrientation> orientation;
    int index = 0; // checked against the volume once it is read
    // Default: the whole sample range (0 to the volume's maximum value).
    std::optional<double> window;
    std::optional<double> level;

    bool enabled() const { return orientation.has_value(); }
};

// Bounds of --window and --level: far beyond any 16-bit sample.
constexpr double maxWindowLevel = 1e6;

namespace detail {

struct SliceOptionSpec {
    const char* name;
    const char* arguments; // shown in --help, also gives the argument count
    const char* help;
    bool (*apply)(SliceOptions&, const ValueReader&, QString*);
};

inline const std::array<SliceOptionSpec, 3>& sliceOptionTable()
{
    using S = SliceOptions;
    using R = ValueReader;
    static const std::array<SliceOptionSpec, 3> table = {{
        {"--slice", "ORIENTATION INDEX",
         "Write slice INDEX (from 0) of the volume instead of a rendering: axial (along z), "
         "coronal (along y) or sagittal (along x), drawn at the volume's spacing as the slice "
         "views show it; needs --output.",
         [](S& s, const R& r, QString* e) {
             s.orientation = slices::orientationNamed(r.text(0));
             if (!s.orientation) {
                 *e = QStringLiteral("--slice expects axial, coronal or sagittal, not \"%1\"")
                          .arg(r.text(0));
                 return false;
             }
             const std::optional<int> index = r.integer(1, 0, (1 << 30) - 1, e);
             s.index = index.value_or(0);
             return index.has_value();
         }},
        {"--window", "W",
         "Width of the sample range drawn from black to white, above 0 (default: the whole "
         "range).",
         [](S& s, const R& r, QString* e) {
             const std::optional<float> value = r.number(0, 0.0, maxWindowLevel, e, true);
             if (value)
                 s.window = *value;
             return value.has_value();
         }},
        {"--level", "L", "Sample value drawn as middle grey (default: the middle of the range).",
         [](S& s, const R& r, QString* e) {
             const std::optional<float> value = r.number(0, -maxWindowLevel, maxWindowLevel, e);
             if (value)
                 s.level = *value;
             return value.has_value();
         }},
    }};
    return table;
}

} // namespace detail

// Removes the slice options and their values from *arguments into *options.
// False with a one-line message when a value is wrong, when --window or
// --level come without --slice, or when --slice comes with options it does
// not take.
inline bool takeSliceOptions(QStringList* arguments, SliceOptions* options, QString* error)
{
    if (!detail::takeOptions(detail::sliceOptionTable(), arguments, options, error))
        return false;
    if (!options->enabled() && (options->window || options->level)) {
        *error = QStringLiteral("--window and --level are for --slice");
        return false;
    }
    if (!options->enabled())
        return true;
    const QString beyond = detail::firstArgumentBeyond(
        *arguments, {QStringLiteral("--dims"), QStringLiteral("--output")}, true);
    if (!beyond.isEmpty()) {
        *error = QStringLiteral("--slice takes only --window, --level, --dims and --output "
                                "besides, not \"%1\"")
                     .arg(beyond);
        return false;
    }
    if (!arguments->contains(QStringLiteral("--output"))) {
        *error = QStringLiteral("--slice expects --output FILE");
        return false;
    }
    return true;
}

// The --help lines of the slice options, in the general options' layout.
inline QString sliceUsage()
{
    return detail::tableUsage(detail::sliceOptionTable());
}

} // namespace velmora::cli
