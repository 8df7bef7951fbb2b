// What opening a volume gives: the samples, and the scene they start with
// (the companions' transfer functions and curves, or their defaults, and the
// methods' defaults for this volume).
#pragma once

#include "scene/model/Scene.h"
#include "volume/VolumeOpener.h"

#include <QString>
#include <QStringList>

struct LoadedVolume {
    OpenedVolume volume;
    Scene scene;
    // The transfer function companion looked for, and whether it was read
    // (when not, the scene holds the default transfer functions); why it
    // was refused when it exists but breaks a limit of the format.
    QString transferFunctionFile;
    bool transferFunctionsRead = false;
    QString transferFunctionProblem;
    // The built-in preset that stands in for a missing transfer function
    // file of a volume known to hold CT values; empty when none does.
    QString presetName;
    // The files the volume was read from (its file, each slice of a series,
    // a detached data file) and every companion name it may be read from:
    // no output may replace one of them (VolumeLoader::protectInputs).
    QStringList inputFiles;
    QStringList companionFiles;
};
