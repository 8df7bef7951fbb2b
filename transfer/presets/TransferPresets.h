// The built-in presets: transfer functions and a gradient curve to start
// from, chosen by name. Most are ordinary .tff/.gof files built in as
// resources (transfer/presets/files); one is derived from the volume's
// histogram.
//
// The CT presets are written for 12-bit CT samples (Hounsfield units + 1024)
// on the axis of a volume whose largest sample is 4096, that is one axis unit
// per 16 samples. A 16-bit volume whose largest sample differs has another
// axis, so the presets are moved onto it and keep their Hounsfield units; on
// an 8-bit volume they stand as written. The other presets are written on
// the axis itself (0 to 256) and stand as written on every volume.
#pragma once

#include "transfer/model/CurvePoint.h"
#include "transfer/model/TransferFunctionList.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace velmora::presets {

// What a preset needs to know of the volume it is for.
struct PresetVolume {
    double scalarScale = 1.0; // samples to the axis (0 to 256)
    int maxValue = 256; // 256 for 8-bit, 4096 for 16-bit volumes
    const int* histogram = nullptr; // the 256 display histogram bins; null: none
};

struct TransferPreset {
    QString name;
    TransferFunctionList transferFunctions;
    QVector<CurvePoint> gradientCurve;
};

// The names in the order the editor lists them ("CT: skin and bone", ...).
QStringList names();
// The same presets by short name, for the command line ("ct-skin-and-bone", ...).
QStringList shortNames();

// The name for a name or short name (any letter case); empty when none matches.
QString nameFor(const QString& nameOrShortName);

// True when the named preset is derived from the volume's histogram (false
// for an unknown name).
bool usesHistogram(const QString& nameOrShortName);

// The preset for the volume; no value (and a message) for an unknown name.
std::optional<TransferPreset> build(const QString& name, const PresetVolume& volume,
                                    QString* error);

// The sample value a Hounsfield value has on the volume, by the rule the CT
// presets are placed with: HU + 1024 on a 16-bit volume (12-bit CT samples),
// (HU + 1024) / 16 on an 8-bit one, where the presets stand as written.
double ctSampleValue(double hounsfield, const PresetVolume& volume);

// A transfer function drawn for a volume of one axis moved onto another
// whose positions are `factor` times as large: begin and width scale, the
// flank angles change so the flanks do too.
TransferFunction scaledAlongAxis(TransferFunction element, double factor);

} // namespace velmora::presets
