// Command line of velmora-render: what to render and how, parsed from the
// arguments without touching any file. Every value is checked against the
// range the main panel's controls allow, so a typo gives a clear message
// instead of a degenerate render.
#pragma once

#include "core/text/NumberText.h"
#include "render/pipeline/RenderPipeline.h"
#include "scene/records/CutAway.h"
#include "scene/records/MethodSettings.h"
#include "scene/records/Pose.h"
#include "transfer/presets/TransferPresets.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace velmora::cli {

// Everything parseRenderOptions gathers from the command line; the initialisers are what a render
// uses when an option is absent. Only --help, --version and --list-presets let volumePath stay
// empty, and `size` is already multiplied by `scale` when parsing succeeds.
struct RenderOptions {
    bool help = false;
    bool version = false;
    bool listPresets = false;
    QString volumePath;
    // A built-in preset's name in place of the .TFF and .GOF companions; empty: none.
    QString preset;

    // Set only when --dims read all three values, each 1 to 2^30; otherwise dimensions stay 0 0 0.
    bool hasDimensions = false;
    int dimensions[3] = {0, 0, 0};

    // Empty: the volume's base name with ".tif", in the working directory.
    QString output;
    // Width then height. With --size 300 200 --scale 2, parsing leaves 600 400 here.
    int size[2] = {512, 512};
    // The picture at this many times the size, framed the same (1, 2 or 4);
    // `size` holds the scaled size once the options are parsed.
    int scale = 1;

    // The volume's pose: rotation in whole degrees, zoom, projection, sample
    // step and background.
    Pose pose;
    // Only --rotate and --zoom set this; --parallel, --sample-distance, --jitter and --background
    // also write into pose but leave it false.
    bool poseGiven = false; // --rotate or --zoom on the command line
    // The methods' switches and values. The focus region, the context colour
    // and the coefficients follow the volume and its .FCF companion unless
    // given here.
    MethodSettings methods;
    // Empty means not given on the command line, so the volume or its .FCF companion supplies the
    // value; each is set only once all of its values have been read.
    std::optional<std::array<float, 3>> focusCenter;
    std::optional<float> focusRadius;
    std::optional<std::array<int, 3>> contextColor;
    std::optional<FocusContextCoefficients> focusContextCoefficients;
    // The crop box, the clip planes and the projection; checked against the
    // volume once it is open.
    CutAway cutAway;
};

// Largest image side, the view's and the program's own.
constexpr int maxImageSide = RenderPipeline::largestPictureSide;

namespace detail {

// Reads the arguments of one option, one at a time, with range checks.
class ValueReader {
public:
    // values holds only this option's values, so index 0 is the first word after the option, and
    // the option's name is kept for messages.
    ValueReader(const QString& option, const QStringList& values) : option_(option), values_(values)
    { }

    // Text that is not a whole number and numbers outside the inclusive [low, high] give the same
    // message. For example, --rotate 200 0 0 fails with "--rotate expects whole numbers from -180
    // to 180, not \"200\"".
    std::optional<int> integer(int index, int low, int high, QString* error) const
    {
        // Precondition: index is below the number of values given to the constructor; the callers
        // pass exactly argumentCount(arguments) values, so the table's argument words must match
        // the indices read.
        const QByteArray text = values_.at(index).toUtf8();
        const std::optional<int> value = numbertext::wholeInteger(numbertext::view(text));
        if (!value || *value < low || *value > high) {
            *error = QStringLiteral("%1 expects whole numbers from %2 to %3, not \"%4\"")
                         .arg(option_)
                         .arg(low)
                         .arg(high)
                         .arg(values_.at(index));
            return std::nullopt;
        }
        return value;
    }

    // A finite number in [low, high]; with lowExclusive, above low.
    std::optional<float> number(int index, double low, double high, QString* error,
                                bool lowExclusive = false) const
    {
        const QByteArray text = values_.at(index).toUtf8();
        const std::optional<double> value = numbertext::wholeNumber(numbertext::view(text));
        // Above a low bound of 0 means a usable float: a value that turns
        // into 0 or a denormal on the way (1e-50) is as good as 0.
        const bool underflows = value && low == 0.0 && static_cast<float>(*value) < FLT_MIN;
        // With lowExclusive, low itself fails (--zoom 0); without it, low passes
        // (--dither-distance 0).
        const bool tooLow = value && (lowExclusive ? *value <= low || underflows : *value < low);
        // NaN and infinities fail here, and the high bound is checked in double before the cast to
        // float.
        if (!value || !std::isfinite(*value) || tooLow || *value > high) {
            *error =
                QStringLiteral("%1 expects numbers %2 %3 to %4, not \"%5\"")
                    .arg(option_, lowExclusive ? QStringLiteral("above") : QStringLiteral("from"),
                         formatBound(low), formatBound(high), values_.at(index));
            return std::nullopt;
        }
        // Every bound used in this header is at most 1e30 in size, so the cast to float stays
        // finite.
        return static_cast<float>(*value);
    }

    const QString& text(int index) const { return values_.at(index); }

    // Any finite number, bounded by ±1e30 so that it still fits a float.
    std::optional<float> anyNumber(int index, QString* error) const
    {
        return number(index, -1e30, 1e30, error);
    }

private:
    // The bound's text from numbertext::formatNumber, read as Latin-1.
    static QString formatBound(double bound)
    {
        return QString::fromLatin1(numbertext::formatNumber(bound));
    }

    QString option_;
    QStringList values_;
};

// One row of the option table. name must equal the argument exactly. apply writes into the options
// and returns false with a message when a value is wrong.
struct OptionSpec {
    const char* name;
    const char* arguments; // shown in --help, also gives the argument count
    const char* help;
    std::function<bool(RenderOptions&, const ValueReader&, QString*)> apply;
};

// Counts the words after trimming: "X Y Z" gives 3 and "" gives 0. The split is on single spaces,
// so the table's words must be one space apart.
inline int argumentCount(const char* arguments)
{
    const QString text = QString::fromLatin1(arguments).trimmed();
    return text.isEmpty() ? 0 : text.split(QLatin1Char(' ')).size();
}

// One line of the --help text: the option and its arguments, then the help
// from a fixed column (on a line of its own when the option is too long).
inline QString usageLine(const char* name, const char* arguments, const char* help)
{
    // Help begins at column 30. "  --crop X0 X1 Y0 Y1 Z0 Z1" is 26 characters and is padded to 30,
    // while "  --fc-parameters TC KSC KSS KSE RO RF" is 38 and gets a newline and 30 spaces first.
    constexpr int helpColumn = 30;
    QString head = QStringLiteral("  ") + QLatin1String(name);
    if (*arguments)
        head += QLatin1Char(' ') + QLatin1String(arguments);
    if (head.size() >= helpColumn)
        head += QLatin1Char('\n') + QString(helpColumn, QLatin1Char(' '));
    // In the wrapped case the head is already longer than the column, and leftJustified does not
    // truncate, so the help follows the indent directly.
    return head.leftJustified(helpColumn) + QLatin1String(help) + QLatin1Char('\n');
}

// Reads N values with read(index, error) into out; out is left alone on failure.
template <typename T, std::size_t N, typename Read>
bool readAll(Read read, T (&out)[N], QString* error)
{
    // Values are collected here and copied into out only after all N have been read, so a bad
    // third value leaves out unchanged and error holds that read's message.
    T values[N];
    for (std::size_t i = 0; i < N; ++i) {
        const auto value = read(static_cast<int>(i), error);
        if (!value)
            return false;
        // Reads stop at the first failing value, so later values are not checked and only one
        // message is given.
        values[i] = static_cast<T>(*value);
    }
    std::copy(values, values + N, out);
    return true;
}

template <std::size_t N>
bool readIntegers(const ValueReader& reader, int low, int high, int (&out)[N], QString* error)
{
    // N comes from the caller's array, so the array must have as many elements as the option has
    // argument words (--crop: six words, box[6]).
    return readAll([&](int i, QString* e) { return reader.integer(i, low, high, e); }, out, error);
}

template <std::size_t N>
bool readNumbers(const ValueReader& reader, double low, double high, float (&out)[N],
                 QString* error)
{
    // Each value is in the inclusive [low, high]; a zero low bound is allowed here because
    // lowExclusive is left false.
    return readAll([&](int i, QString* e) { return reader.number(i, low, high, e); }, out, error);
}

template <std::size_t N>
bool readAnyNumbers(const ValueReader& reader, float (&out)[N], QString* error)
{
    // Each of N values may be any finite number within ±1e30.
    return readAll([&](int i, QString* e) { return reader.anyNumber(i, e); }, out, error);
}

inline bool readFlag(const ValueReader& reader, int index, bool* out, QString* error)
{
    // Only 0 or 1 pass, so "2" or "yes" fails with the integer message.
    const std::optional<int> value = reader.integer(index, 0, 1, error);
    if (value)
        *out = *value == 1;
    return value.has_value();
}

inline bool readSingle(const ValueReader& reader, double low, double high, float* out,
                       QString* error, bool lowExclusive = false)
{
    // Writes *out only on success.
    const std::optional<float> value = reader.number(0, low, high, error, lowExclusive);
    if (value)
        *out = *value;
    return value.has_value();
}

// Three finite numbers, normalised to unit length with the length computed in double. For example,
// 0 3 4 has length 5 and becomes 0 0.6 0.8. A zero vector, or one no longer than 1e-6, fails
// because it has no direction.
inline bool readLampDirection(const ValueReader& reader, RenderOptions& o, QString* error)
{
    float direction[3];
    if (!readAnyNumbers(reader, direction, error))
        return false;
    const double length =
        std::sqrt(double(direction[0]) * direction[0] + double(direction[1]) * direction[1]
                  + double(direction[2]) * direction[2]);
    if (!(length > 1e-6) || !std::isfinite(length)) {
        *error = QStringLiteral("--lamp-direction expects a direction, not the zero vector");
        return false;
    }
    for (int i = 0; i < 3; ++i)
        o.methods.magicLamp.direction[i] = static_cast<float>(direction[i] / length);
    return true;
}

inline bool readProjection(const ValueReader& reader, RenderOptions& o, QString* error)
{
    // projectionNamed decides which names are accepted; the message lists the four that the help
    // names.
    const QByteArray name = reader.text(0).toUtf8();
    if (const std::optional<Projection> projection =
            projectionNamed(std::string_view(name.constData(), size_t(name.size())))) {
        o.cutAway.projection = *projection;
        return true;
    }
    *error = QStringLiteral("--mode expects composite, mip, minip or average, not \"%1\"")
                 .arg(reader.text(0));
    return false;
}

// Six numbers: the point PX PY PZ, then the normal NX NY NZ, kept as given and not normalised.
// Only a normal that is exactly 0 0 0 fails.
inline bool readClipPlane(const ValueReader& reader, RenderOptions& o, QString* error)
{
    float values[6];
    if (!readAnyNumbers(reader, values, error))
        return false;
    if (values[3] == 0.0f && values[4] == 0.0f && values[5] == 0.0f) {
        *error = QStringLiteral("--clip expects a normal with a direction, not 0 0 0");
        return false;
    }
    // The count is checked before pushing, so one --clip beyond CutAway::MostPlanes fails instead
    // of growing the list.
    if (o.cutAway.planes.size() == static_cast<size_t>(CutAway::MostPlanes)) {
        *error = QStringLiteral("--clip may be given at most %1 times").arg(CutAway::MostPlanes);
        return false;
    }
    ClipPlane plane;
    for (int i = 0; i < 3; ++i) {
        plane.point[i] = values[i];
        plane.normal[i] = values[3 + i];
    }
    o.cutAway.planes.push_back(plane);
    return true;
}

inline const std::vector<OptionSpec>& optionTable()
{
    using O = RenderOptions;
    using R = ValueReader;
    // Built once on first use and shared by parseRenderOptions, findOption, firstArgumentBeyond
    // and renderUsage; the row order is the --help order. The flag rows return the assigned true.
    static const std::vector<OptionSpec> table = {
        {"--help", "", "Show this help and exit.",
         [](O& o, const R&, QString*) { return o.help = true; }},
        {"--version", "", "Show the version and the licence and exit.",
         [](O& o, const R&, QString*) { return o.version = true; }},
        {"--list-presets", "", "List the built-in presets (short name and name) and exit.",
         [](O& o, const R&, QString*) { return o.listPresets = true; }},
        {"--preset", "NAME",
         "Start from a built-in preset's transfer functions and gradient curve instead of "
         "the .TFF and .GOF companions (a short name or a name, see --list-presets).",
         [](O& o, const R& r, QString* e) {
             // presets::nameFor takes a short name or a name; an empty result means no preset
             // matched, and this is how the row fails.
             o.preset = presets::nameFor(r.text(0));
             if (o.preset.isEmpty())
                 *e = QStringLiteral("--preset expects one of %1, not \"%2\"")
                          .arg(presets::shortNames().join(QStringLiteral(", ")), r.text(0));
             return !o.preset.isEmpty();
         }},
        {"--dims", "X Y Z",
         "Raw volume dimensions in voxels; needed when the file name carries none "
         "(as in head_256x256x109.raw) and wins over the name's.",
         [](O& o, const R& r, QString* e) {
             // The assignment makes hasDimensions follow the read; readIntegers leaves dimensions
             // alone when it fails.
             return o.hasDimensions = readIntegers(r, 1, 1 << 30, o.dimensions, e);
         }},
        {"--output", "FILE",
         "Image to write: PNG for .png, JPEG for .jpg/.jpeg, TIFF otherwise. "
         "Default: the volume's base name with .tif in the working directory.",
         [](O& o, const R& r, QString* e) {
             o.output = r.text(0);
             // Any non-empty text is accepted; the format follows from the extension later, as the
             // help says.
             if (o.output.isEmpty())
                 *e = QStringLiteral("--output expects a file name, not an empty text");
             return !o.output.isEmpty();
         }},
        {"--size", "W H", "Image width and height in pixels, 1 to 8192 (default 512 512).",
         [](O& o, const R& r, QString* e) { return readIntegers(r, 1, maxImageSide, o.size, e); }},
        {"--scale", "S",
         "Cast the picture at S times --size (1, 2 or 4) with the same framing: a snapshot "
         "larger than the view, cast whole in memory.",
         [](O& o, const R& r, QString* e) {
             const std::optional<int> scale = r.integer(0, 1, 4, e);
             // integer() already limits the value to 1..4, and 3 is then refused. Either failure
             // replaces the message with this one, which names the allowed values.
             if (!scale || *scale == 3) {
                 *e = QStringLiteral("--scale expects 1, 2 or 4, not \"%1\"").arg(r.text(0));
                 return false;
             }
             o.scale = *scale;
             return true;
         }},
        {"--rotate", "X Y Z",
         "Turn the volume by whole degrees about x, y and z, -180 to 180 (default 0 0 0).",
         [](O& o, const R& r, QString* e) {
             int rotation[3];
             // Read into a local array so that pose.rotation and poseGiven stay untouched when a
             // value is wrong.
             if (!readIntegers(r, -180, 180, rotation, e))
                 return false;
             std::copy(rotation, rotation + 3, o.pose.rotation);
             o.poseGiven = true;
             return true;
         }},
        {"--zoom", "Z", "Scale of the volume, above 0 up to 4 (default 1).",
         [](O& o, const R& r, QString* e) {
             float zoom = 1.0f;
             const bool ok = readSingle(r, 0.0, 4.0, &zoom, e, true);
             // pose is written even when ok is false, but on failure the parsers drop the whole
             // parsed RenderOptions.
             o.pose.zoom = zoom;
             o.poseGiven = true;
             return ok;
         }},
        {"--parallel", "", "Parallel projection (default: perspective).",
         [](O& o, const R&, QString*) { return o.pose.parallel = true; }},
        {"--sample-distance", "S",
         "Distance between samples along a ray in world units, above 0 up to 1000 (default 1).",
         [](O& o, const R& r, QString* e) {
             // Above 0, so neither 0 nor a value that underflows a float can give a zero step.
             return readSingle(r, 0.0, 1000.0, &o.pose.sampleStep, e, true);
         }},
        {"--jitter", "",
         "Start every ray at its own fraction of a sample step: no terraces on surfaces "
         "(default: off).",
         [](O& o, const R&, QString*) { return o.pose.rayStartJitter = true; }},
        {"--background", "R G B", "Background colour, each channel 0 to 1 (default 0 0 0).",
         [](O& o, const R& r, QString* e) {
             return readNumbers(r, 0.0, 1.0, o.pose.background, e);
         }},

        {"--crop", "X0 X1 Y0 Y1 Z0 Z1",
         "Keep only the box between these voxel indices (inclusive, within the volume).",
         [](O& o, const R& r, QString* e) {
             int box[6];
             // Only each index's range is checked here; the order of the bounds and their fit
             // inside the volume are checked once the volume is open. The indices are copied in
             // the order X0 X1 Y0 Y1 Z0 Z1.
             if (!readIntegers(r, 0, 1 << 30, box, e))
                 return false;
             std::copy(box, box + 6, o.cutAway.crop.begin());
             // The assignment switches cropping on and returns true.
             return o.cutAway.cropping = true;
         }},
        {"--clip", "PX PY PZ NX NY NZ",
         "Cut the volume at the plane through the point (millimetres from voxel 0) and keep "
         "the side the normal points to; up to 6 times.",
         [](O& o, const R& r, QString* e) { return readClipPlane(r, o, e); }},
        {"--mode", "MODE",
         "Projection along the rays: composite (default), mip, minip or average; the "
         "methods apply to composite only.",
         [](O& o, const R& r, QString* e) { return readProjection(r, o, e); }},

        {"--focus-context", "", "Switch Focus+Context on.",
         [](O& o, const R&, QString*) { return o.methods.focusContext.on = true; }},
        {"--focus-center", "X Y Z",
         "Centre of the focus region in voxel coordinates (default: the volume's centre).",
         [](O& o, const R& r, QString* e) {
             float c[3];
             // Each coordinate is within ±1e6 voxels and is not yet checked against the volume.
             if (!readNumbers(r, -1e6, 1e6, c, e))
                 return false;
             o.focusCenter = std::array<float, 3> {c[0], c[1], c[2]};
             return true;
         }},
        {"--focus-radius", "R",
         "Radius of the focus region in voxels, above 0 (default: a quarter of the x dimension).",
         [](O& o, const R& r, QString* e) {
             float radius = 0.0f;
             // The value must be above 0, so a zero or underflowing radius fails.
             if (!readSingle(r, 0.0, 1e6, &radius, e, true))
                 return false;
             o.focusRadius = radius;
             return true;
         }},
        {"--context-color", "R G B",
         "Context colour, each channel 0 to 255 (default: the .FCF companion's, else white).",
         [](O& o, const R& r, QString* e) {
             int c[3];
             // Each channel is a whole number from 0 to 255.
             if (!readIntegers(r, 0, 255, c, e))
                 return false;
             o.contextColor = std::array<int, 3> {c[0], c[1], c[2]};
             return true;
         }},
        {"--fc-parameters", "TC KSC KSS KSE RO RF",
         "Focus+Context transfer coefficient, k_sc, k_ss, k_se, reduction offset and "
         "reduction factor (default: the .FCF companion's, else 2 0.05 0.95 0.05 1 1).",
         [](O& o, const R& r, QString* e) {
             float p[6];
             // Any six finite numbers, stored in the order TC KSC KSS KSE RO RF as
             // FocusContextCoefficients' members.
             if (!readAnyNumbers(r, p, e))
                 return false;
             o.focusContextCoefficients =
                 FocusContextCoefficients {p[0], p[1], p[2], p[3], p[4], p[5]};
             return true;
         }},

        {"--dithering", "", "Switch 3D Dithering on.",
         [](O& o, const R&, QString*) { return o.methods.dithering.on = true; }},
        {"--dither-distance", "D", "Distance between the dithering blocks, 0 to 2 (default 1).",
         [](O& o, const R& r, QString* e) {
             // Both ends are inclusive, so 0 is accepted here, unlike the exclusive bounds of
             // --zoom.
             return readSingle(r, 0.0, 2.0, &o.methods.dithering.distance, e);
         }},
        {"--dither-size", "Z", "Size of the dithering blocks, 0 to 2 (default 1).",
         [](O& o, const R& r, QString* e) {
             return readSingle(r, 0.0, 2.0, &o.methods.dithering.size, e);
         }},
        {"--dither-flags", "C S R T",
         "Dithering switches Context, Structure, Second Row and Second Row Structure, "
         "each 0 or 1 (default 1 1 1 0).",
         [](O& o, const R& r, QString* e) {
             // All four flags are read before any is stored, so a bad fourth flag leaves the
             // dithering switches unchanged.
             bool f[4];
             for (int i = 0; i < 4; ++i)
                 if (!readFlag(r, i, &f[i], e))
                     return false;
             DitheringParameters& d = o.methods.dithering;
             d.context = f[0];
             d.structure = f[1];
             d.secondRow = f[2];
             d.secondRowStructure = f[3];
             return true;
         }},

        {"--magic-lamp", "", "Switch the Magic Lamp on.",
         [](O& o, const R&, QString*) { return o.methods.magicLamp.on = true; }},
        {"--lamp-direction", "X Y Z",
         "Lamp direction in the view's frame, normalised (default 0 0 1, towards the viewer).",
         [](O& o, const R& r, QString* e) { return readLampDirection(r, o, e); }},
        {"--lamp-angle", "A",
         "Angle difference of the lamp's cone in degrees, 0 to 90 (default 15).",
         [](O& o, const R& r, QString* e) {
             return readSingle(r, 0.0, 90.0, &o.methods.magicLamp.angleDifference, e);
         }},
        {"--lamp-transfer", "F", "Width of the lamp's soft edge, 0 to 1 (default 0).",
         [](O& o, const R& r, QString* e) {
             return readSingle(r, 0.0, 1.0, &o.methods.magicLamp.transferFactor, e);
         }},
        {"--lamp-backside", "", "The lamp also lights surfaces facing away from it.",
         [](O& o, const R&, QString*) { return o.methods.magicLamp.backside = true; }},
    };
    return table;
}

// Removes the options of `table` and their values from *arguments and
// applies them to *options. On failure returns false with a one-line message.
template <class Options, class Spec, std::size_t N>
bool takeOptions(const std::array<Spec, N>& table, QStringList* arguments, Options* options,
                 QString* error)
{
    // Works on a fresh Options, keeps the arguments no row names in their order in rest, and
    // replaces *arguments and *options only when every value succeeds. The words after an option
    // are always taken as its values, even when they start with '-' (--level -5).
    Options parsed;
    QStringList rest;
    for (int i = 0; i < arguments->size(); ++i) {
        const QString& argument = arguments->at(i);
        const Spec* spec = nullptr;
        for (const Spec& candidate : table)
            if (argument == QLatin1String(candidate.name))
                spec = &candidate;
        if (!spec) {
            rest << argument;
            continue;
        }
        const int count = argumentCount(spec->arguments);
        // The option sits at i and its values at i+1 to i+count. For {"--slice", "axial"}, i is 0
        // and count is 2, so 2 >= 2 fails for the missing INDEX.
        if (i + count >= arguments->size()) {
            *error = QStringLiteral("%1 expects %2").arg(argument, QLatin1String(spec->arguments));
            return false;
        }
        const ValueReader reader(argument, arguments->mid(i + 1, count));
        if (!spec->apply(parsed, reader, error))
            return false;
        // Skips the consumed values so they are not looked up as options or kept in rest.
        i += count;
    }
    *arguments = rest;
    *options = parsed;
    return true;
}

// The --help lines of a table, in the general options' layout.
template <class Spec, std::size_t N>
QString tableUsage(const std::array<Spec, N>& table)
{
    // Each row is laid out by usageLine, in the table's order.
    QString text;
    for (const Spec& spec : table)
        text += usageLine(spec.name, spec.arguments, spec.help);
    return text;
}

// Linear search of the general table. It returns nullptr for anything the table lacks, including
// -h and the session and slice options.
inline const OptionSpec* findOption(const QString& name)
{
    for (const OptionSpec& spec : optionTable())
        if (name == QLatin1String(spec.name))
            return &spec;
    return nullptr;
}

// The first of `arguments` that is not among the `allowed` options (their
// values skipped); a volume file counts as allowed only with `volumeAllowed`.
// Empty when every argument is allowed.
inline QString firstArgumentBeyond(const QStringList& arguments, const QStringList& allowed,
                                   bool volumeAllowed)
{
    // Example: with --size, --scale and --output allowed and volumeAllowed false, {"head.raw",
    // "--size", "640", "480"} gives "head.raw", while {"--size", "640", "480"} gives an empty
    // string.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // A lone "-" is a volume path and not an option, the same rule that parseRenderOptions
        // applies.
        const bool option = argument.startsWith(QLatin1Char('-')) && argument != QLatin1String("-");
        if (!allowed.contains(argument)) {
            if (option || !volumeAllowed)
                return argument;
            continue;
        }
        // The values are skipped only for options found in the general table; an allowed name
        // missing from it would have its values checked as arguments.
        if (const OptionSpec* spec = findOption(argument))
            i += argumentCount(spec->arguments);
    }
    return QString();
}

} // namespace detail

// Parses the arguments after the program name. On failure returns false and
// a one-line message in *error.
inline bool parseRenderOptions(const QStringList& arguments, RenderOptions* options, QString* error)
{
    // One pass over the arguments. -h is handled here because the table lacks it. Any word not
    // starting with '-', or a lone "-", is the volume path, and only one is allowed. Option values
    // are consumed by count, so --rotate -90 0 0 works.
    RenderOptions parsed;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("-h")) {
            parsed.help = true;
            continue;
        }
        if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            if (!parsed.volumePath.isEmpty()) {
                *error = QStringLiteral("only one volume file, got \"%1\" and \"%2\"")
                             .arg(parsed.volumePath, argument);
                return false;
            }
            parsed.volumePath = argument;
            continue;
        }
        // Options missing from the table fail at once, so --session and the slice options must
        // already be taken out of the arguments by their own take functions.
        const detail::OptionSpec* spec = detail::findOption(argument);
        if (!spec) {
            *error = QStringLiteral("unknown option \"%1\" (see --help)").arg(argument);
            return false;
        }
        const int count = detail::argumentCount(spec->arguments);
        // Same bound as in takeOptions: the option's values must all lie inside the list.
        if (i + count >= arguments.size()) {
            *error = QStringLiteral("%1 expects %2").arg(argument, QLatin1String(spec->arguments));
            return false;
        }
        if (!spec->apply(parsed, detail::ValueReader(argument, arguments.mid(i + 1, count)), error))
            return false;
        i += count;
    }
    // A volume is needed unless the run only prints help, the version or the presets.
    if (!parsed.help && !parsed.version && !parsed.listPresets && parsed.volumePath.isEmpty()) {
        *error = QStringLiteral("no volume file given (see --help)");
        return false;
    }
    // Checked before scaling, against the larger side. With a largest side of M, --scale 4 needs
    // both sides of --size to be at most M/4, and --size alone is already capped at M.
    if (std::max(parsed.size[0], parsed.size[1]) * parsed.scale > maxImageSide) {
        *error = QStringLiteral("--scale %1 makes the picture %2x%3 pixels, more than %4 a side")
                     .arg(parsed.scale)
                     .arg(parsed.size[0] * parsed.scale)
                     .arg(parsed.size[1] * parsed.scale)
                     .arg(maxImageSide);
        return false;
    }
    // From here on, size is the cast picture's size, while scale is kept for the framing.
    parsed.size[0] *= parsed.scale;
    parsed.size[1] *= parsed.scale;
    *options = parsed;
    return true;
}

// The --help text, generated from the option table so it cannot miss one.
inline QString renderUsage()
{
    // The header is followed by one line for each table row in order, and then the -h line, which
    // is padded by hand to the same 30-character column that usageLine uses.
    QString text = QStringLiteral(
        "Usage: velmora-render [options] VOLUME\n"
        "Renders a volume headless and writes the image. VOLUME is a raw file (8-bit for\n"
        ".raw/.RAW, 16-bit little-endian otherwise; dimensions and spacing from the name,\n"
        "as in head_256x256x109_1-1-2.5.raw), a NIfTI (.nii, .nii.gz), NRRD (.nrrd,\n"
        ".nhdr), MetaImage (.mha, .mhd) or VTK image data (.vti) file, or a DICOM series\n"
        "(its folder or any file of it). The companions base.TFF, base.GOF and base.FCF\n"
        "are loaded when present, otherwise defaults are used. base: for a raw file the\n"
        "path up to its dimensions (head_256x256x109_1-1-2.5.raw: head), the whole path\n"
        "when the name has none (chest.raw: chest.raw.TFF); for other files the path\n"
        "without its extension (brain.nii.gz: brain); for a series its folder's path.\n"
        "\nOptions:\n");
    for (const detail::OptionSpec& spec : detail::optionTable())
        text += detail::usageLine(spec.name, spec.arguments, spec.help);
    text += QStringLiteral("  -h                          Same as --help.\n");
    return text;
}

} // namespace velmora::cli
