// What the key-point file's writer and reader agree on.
//
// Line 1: the kind of film and the number of points, e.g. "FocusContext 3".
// Depth-of-field files then have one line of film settings
// "startThickness%endThickness%frames%samplePoints%fixedPoint%". Then one line
// per point with its fields (KeyPointFields.h), each followed by "%". Numbers
// are written with up to 6 significant digits and "." as decimal point,
// switches as 0 or 1.
#pragma once

#include "animation/keys/KeyPoints.h"

#include <QByteArray>

#include <optional>

namespace velmora::keys {

// Lines may be longer than in the other text files: an F+C point has 24 fields.
constexpr int kKeyPointLineLength = 1023;

// The file extension offered by the save and load dialogs.
constexpr const char* kKeyPointExtension = ".vkp";

// The first word of the file for each kind of film.
QByteArray kindKeyword(FilmKind kind);
std::optional<FilmKind> kindFromKeyword(const QByteArray& keyword);

} // namespace velmora::keys
