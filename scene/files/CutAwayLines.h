// The cut-away's lines of a session file, each written only when it differs
// from the default, so sessions without a cut read as before:
//
//   crop X0 X1 Y0 Y1 Z0 Z1          the box kept, voxel indices, inclusive
//   clip-plane PX PY PZ NX NY NZ    a point (mm from voxel 0) and the normal
//                                   of the side kept; up to six lines
//   projection mip                  composite, mip, minip or average
#pragma once

#include "scene/records/CutAway.h"

#include <QByteArray>
#include <QString>

namespace velmora::session {

class CutAwayLines {
public:
    // Whether the key names one of the cut-away's lines.
    static bool holds(const QByteArray& key);
    // Whether the key may be given on more than one line.
    static bool repeats(const QByteArray& key);
    // Reads one line's value into *cutAway; false with a message naming the
    // value. Whether the cut fits the volume is CutAway::problem's to say.
    static bool take(const QByteArray& key, const QByteArray& value, CutAway* cutAway,
                     QString* error);
    // The lines for the settings that differ from the defaults.
    static QByteArray format(const CutAway& cutAway);
};

} // namespace velmora::session
