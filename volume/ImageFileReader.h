// Reads NIfTI, NRRD, MetaImage and VTK XML image data files. NRRD and
// MetaImage headers are read and checked here and their samples read by
// SampleBlock; NIfTI and VTK image data go through VTK's readers once their
// headers have passed checks of their own. A file another reader claims, a
// header refused, or dimensions beyond the volume limits are reported before
// any sample memory is allocated. The image is returned as the file holds
// it (sample type and spacing untouched); the caller maps the samples.
#pragma once

#include "volume/FileImage.h"
#include "volume/VolumeFormat.h"

#include <QString>

namespace velmora::imagefile {

// A null image with a one-line reason (no file name, no final period) in
// *error when the file is refused.
FileImage read(const QString& path, VolumeFormat format, QString* error);

} // namespace velmora::imagefile
