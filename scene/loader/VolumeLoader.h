// Opens a volume with its companions and defaults, the one way both the
// program and the command-line renderer do it, so both start from the same
// scene: the same transfer functions, curves, Focus+Context settings and
// focus region give the same picture.
#pragma once

#include "scene/loader/LoadedVolume.h"
#include "volume/VolumeOpener.h"

class QString;

namespace velmora {

class VolumeLoader {
public:
    // Reads the volume (for a raw file `dimensions`, when given, replaces the
    // name's), then its companions, each falling back to its default when it
    // is missing or does not read. Returns the opener's error, with its
    // message in *message; on an error nothing but *message is changed.
    // `histogram` as VolumeOpener::open takes it.
    static VolumeOpener::Error
    load(const QString& path, LoadedVolume* loaded, QString* message,
         const int* dimensions = nullptr,
         VolumeOpener::Histogram histogram = VolumeOpener::Histogram::Computed);

    // Opens the volume a session names as the session saw it: a raw file
    // whose name carries no dimensions or no spacing takes the session's;
    // then the volume's dimensions and spacing must be the session's
    // "dimensions" and "spacing" lines (an edited line names the mismatch).
    // On an error *sessionKey is the key of the session's line concerned
    // ("volume", "dimensions" or "spacing").
    static VolumeOpener::Error
    loadForSession(const Scene& session, LoadedVolume* loaded, QString* message,
                   const char** sessionKey,
                   VolumeOpener::Histogram histogram = VolumeOpener::Histogram::Computed);

    // The methods' start for a volume of these dimensions: the focus region
    // at the centre with a quarter of the x extent as radius (at least one
    // voxel, so that a tiny volume still gets a usable sphere), everything
    // else the records' defaults.
    static MethodSettings defaultMethods(const int dimensions[3]);
    // The preset's transfer functions and gradient curve in place of the
    // companions', on this volume's axis (the histogram is added first when
    // the preset is derived from it). With `keepGradientCompanion` a .GOF
    // beside the volume keeps its curve. False with the reason in *error
    // when the preset cannot be built.
    static bool applyPreset(const QString& name, LoadedVolume* loaded, bool keepGradientCompanion,
                            QString* error);
    // The volume's files and companions become the inputs no output may
    // replace (ProtectedInputs), in place of the previous scene's; no
    // session is protected until one is set.
    static void protectInputs(const LoadedVolume& loaded);
};

} // namespace velmora
