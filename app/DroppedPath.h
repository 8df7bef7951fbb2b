// What a drop onto the main window may open: exactly one local file (a
// volume or a session) or folder (a DICOM series). Anything else (several
// items, web addresses, text) is refused, so the cursor says so before the
// drop.
#pragma once

#include <QString>

class QMimeData;

namespace velmora::app {

// The local path of the one file or folder `data` carries; empty when it
// carries anything else.
QString droppedPath(const QMimeData* data);

} // namespace velmora::app
