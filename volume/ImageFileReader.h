// Reads NIfTI, NRRD, MetaImage and VTK XML image data files with VTK's own
// readers. The header is read first: a file another reader claims, a header
// VTK refuses, or dimensions beyond the volume limits are reported before
// any sample memory is allocated. The image is returned as the file holds
// it (sample type and spacing untouched); the caller maps the samples.
#pragma once

#include "volume/VolumeFormat.h"

#include <QString>

#include <vtkSmartPointer.h>

class vtkImageData;

namespace velmora::imagefile {

// Null with a one-line reason (no file name, no final period) in *error.
vtkSmartPointer<vtkImageData> read(const QString& path, VolumeFormat format, QString* error);

} // namespace velmora::imagefile
