// The editors the key-point dialogs open: the focus region editor for F+C
// points and the lamp direction editor for Magic Lamp points.
#pragma once

#include "animation/keys/FCAnimPoint.h"
#include "animation/keys/MLAnimPoint.h"

class QWidget;

namespace velmora {

// Opens the focus region editor on the point's volume, pose and camera focal
// point with the given centre and radius; true when the user accepted, with
// the chosen centre and radius written back.
bool chooseFocusRegion(QWidget* parent, const FCAnimPoint& point, float centre[3], float& radius);

// Opens the lamp direction editor on the point's two angles; when the user
// accepted a change, the point takes the new angles and the direction that
// follows from them (true).
bool chooseLampDirection(QWidget* parent, MLAnimPoint& point);

} // namespace velmora
