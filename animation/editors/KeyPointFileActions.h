// "Save Points ..." and "Load Points ..." of the animation editors: the file
// dialogs (through the dialog seam), the key-point file and the messages.
#pragma once

#include "animation/keys/KeyPoints.h"

#include <QString>

#include <optional>

class QWidget;

namespace velmora {

// Asks for a file name and writes the points there; a warning box with the
// given caption says so when the file cannot be written. Cancelling does nothing.
void saveKeyPoints(QWidget* parent, const QString& caption, const keys::KeyPoints& points);

// Asks for a file and reads it. A file that does not read, or holds another
// kind of film than `kind`, is reported in a warning box with the given
// caption and gives no value; so does cancelling (without a box).
std::optional<keys::KeyPoints> loadKeyPoints(QWidget* parent, const QString& caption,
                                             keys::FilmKind kind);

} // namespace velmora
