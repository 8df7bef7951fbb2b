/*
 * Turns a preset name into transfer functions and a gradient curve for a given volume. A fixed
 * table gives each preset its display name, its short name and the axis it is written on, and
 * lookups match either name in any letter case. File presets are read from built-in resources
 * named after the short name. CT presets are then stretched along the axis by a factor taken from
 * the volume's sample range and scale. The histogram entry skips the files and derives its
 * functions from the volume's bins.
 */
#include "transfer/presets/TransferPresets.h"

#include "core/Units.h"
#include "transfer/files/GradientFunctionReader.h"
#include "transfer/files/TransferFunctionReader.h"
#include "transfer/model/CurveRules.h"
#include "transfer/presets/HistogramPreset.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <vector>

// Resources of a static library are registered by hand (outside any namespace).
static void registerPresetResources()
{
    Q_INIT_RESOURCE(presets);
}

namespace velmora::presets {

namespace {

enum class Axis {
    CtSamples, // written for 12-bit CT samples, one axis unit per 16 samples
    Volume, // written on the axis itself
    Histogram // derived, no file
};

struct Entry {
    const char* name;
    const char* shortName; // also the files' base name
    Axis axis;
};

const std::vector<Entry>& entries()
{
    // The order here is the order names() and shortNames() return, and find() returns the first
    // entry that matches.
    static const std::vector<Entry> list = {
        {"CT: skin and bone", "ct-skin-and-bone", Axis::CtSamples},
        {"CT: bone", "ct-bone", Axis::CtSamples},
        {"CT: vessels with contrast", "ct-vessels-with-contrast", Axis::CtSamples},
        {"CT: lungs", "ct-lungs", Axis::CtSamples},
        {"MR: soft tissue", "mr-soft-tissue", Axis::Volume},
        {"From the histogram", "from-histogram", Axis::Histogram},
    };
    return list;
}

// Samples per axis unit of the CT presets' axis, and the maximum value the
// gradient files are written with.
constexpr double kCtSamplesPerAxisUnit = 16.0;
// 12-bit CT samples are Hounsfield units + 1024 (air 24, water 1024).
constexpr double kCtHounsfieldOffset = 1024.0;
constexpr float kPresetGradientMaxValue = 256.0f;

const Entry* find(const QString& nameOrShortName)
{
    for (const Entry& entry : entries())
        if (nameOrShortName.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0
            || nameOrShortName.compare(QLatin1String(entry.shortName), Qt::CaseInsensitive) == 0)
            return &entry;
    return nullptr;
}

QString resource(const Entry& entry, const char* extension)
{
    return QStringLiteral(":/presets/") + QLatin1String(entry.shortName) + QLatin1String(extension);
}

bool readFiles(const Entry& entry, TransferPreset* preset, QString* error)
{
    // Done before opening, since the :/presets/ paths only resolve once the preset resources are
    // registered.
    registerPresetResources();
    QFile tff(resource(entry, ".tff"));
    QFile gof(resource(entry, ".gof"));
    TransferFunctionReader tffReader(tff.fileName());
    GradientFunctionReader gofReader(gof.fileName());
    // Both files must open and parse. On any failure nothing has been written into the preset yet,
    // and error is written without a check, so it must point to a string.
    if (!tff.open(QIODevice::ReadOnly) || !tffReader.read(tff) || !gof.open(QIODevice::ReadOnly)
        || !gofReader.read(gof)) {
        *error = QStringLiteral("the preset \"%1\" is damaged in this build")
                     .arg(QLatin1String(entry.name));
        return false;
    }
    preset->transferFunctions = tffReader.list();
    // The gradient file is read against a maximum value of 256. When that yields no curve, the
    // default gradient curve is used and the preset still succeeds.
    const std::optional<QVector<CurvePoint>> curve = velmora::curverules::gradientCurveFromFunction(
        gofReader.function(), kPresetGradientMaxValue);
    preset->gradientCurve = curve.value_or(velmora::curverules::defaultGradientCurve());
    return true;
}

bool usableScale(const PresetVolume& volume)
{
    return std::isfinite(volume.scalarScale) && volume.scalarScale > 0;
}

// How much larger the volume's axis positions are than the CT presets' own.
double ctAxisFactor(const PresetVolume& volume)
{
    // A maximum above 256 counts as 16-bit. 8-bit volumes, and volumes with a zero, negative or
    // non-finite scale, keep factor 1. With scalarScale 1/16 the factor is 1, the presets' own
    // axis; with 1/8 it is 2.
    const bool sixteenBit = volume.maxValue > 256;
    return sixteenBit && usableScale(volume) ? kCtSamplesPerAxisUnit * volume.scalarScale : 1.0;
}

} // namespace

QStringList names()
{
    QStringList list;
    for (const Entry& entry : entries())
        list << QLatin1String(entry.name);
    return list;
}

QStringList shortNames()
{
    QStringList list;
    for (const Entry& entry : entries())
        list << QLatin1String(entry.shortName);
    return list;
}

QString nameFor(const QString& nameOrShortName)
{
    const Entry* entry = find(nameOrShortName);
    return entry ? QLatin1String(entry->name) : QString();
}

TransferFunction scaledAlongAxis(TransferFunction element, double factor)
{
    // The flank's steepness, the tan of its angle, is multiplied by the factor and turned back
    // into whole degrees in 0..89. For example, 45 degrees with factor 2 gives atan(2), about
    // 63.4, so 63; with factor 0.5 it gives 27; 0 stays 0.
    auto scaledAngle = [factor](int degrees) {
        const double flank = std::tan(degrees * velmora::kDegreesToRadians) * factor;
        return std::clamp(int(std::lround(std::atan(flank) / velmora::kDegreesToRadians)), 0, 89);
    };
    element.begin = float(element.begin * factor);
    element.width = float(element.width * factor);
    element.slopeLeft = scaledAngle(element.slopeLeft);
    element.slopeRight = scaledAngle(element.slopeRight);
    return element;
}

double ctSampleValue(double hounsfield, const PresetVolume& volume)
{
    // The presets' axis position, moved onto the volume's axis, in samples.
    const double presetPosition = (hounsfield + kCtHounsfieldOffset) / kCtSamplesPerAxisUnit;
    const double samplesPerAxisUnit = usableScale(volume) ? 1.0 / volume.scalarScale : 1.0;
    // On a 16-bit volume with a usable scale s the scale cancels: HU 0 gives 64 * 16 * s / s =
    // 1024, that is HU + 1024. Otherwise both factors are 1 and HU 0 gives 64.
    return presetPosition * ctAxisFactor(volume) * samplesPerAxisUnit;
}

bool usesHistogram(const QString& nameOrShortName)
{
    const Entry* entry = find(nameOrShortName);
    return entry && entry->axis == Axis::Histogram;
}

std::optional<TransferPreset> build(const QString& name, const PresetVolume& volume, QString* error)
{
    const Entry* entry = find(name);
    if (!entry) {
        *error = QStringLiteral("no preset \"%1\" (the presets: %2)")
                     .arg(name, shortNames().join(QStringLiteral(", ")));
        return std::nullopt;
    }
    TransferPreset preset;
    preset.name = QLatin1String(entry->name);
    // Reads no files. A null histogram still yields one faint trapezoid, and the gradient curve
    // here is always the default.
    if (entry->axis == Axis::Histogram) {
        preset.transferFunctions = histogramTransferFunctions(volume.histogram);
        preset.gradientCurve = velmora::curverules::defaultGradientCurve();
        return preset;
    }
    if (!readFiles(*entry, &preset, error))
        return std::nullopt;
    // Only CT presets are moved. Presets written on the axis itself keep their positions on every
    // volume.
    const double factor = entry->axis == Axis::CtSamples ? ctAxisFactor(volume) : 1.0;
    if (factor != 1.0)
        for (int i = 0; i < preset.transferFunctions.count(); ++i)
            preset.transferFunctions[i] = scaledAlongAxis(preset.transferFunctions[i], factor);
    return preset;
}

} // namespace velmora::presets
