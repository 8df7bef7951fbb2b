// Reads the DICOM series of a folder with GDCM: the files of the chosen
// file's series (or the folder's only series), sorted by their position
// along the slice normal, the slice spacing taken from those positions. The
// files' tags are checked before any sample is read: one series, one slice
// size, evenly spaced slices (none missing), and a volume within the limits.
// The samples are the modality values (after the rescale slope and
// intercept: Hounsfield units for CT), rows in file order.
#pragma once

#include <QString>

#include <vtkSmartPointer.h>

class vtkImageData;

namespace velmora::dicomseries {

// `path` is a file of the series or its folder. Null with a one-line reason
// (no final period) in *error.
vtkSmartPointer<vtkImageData> read(const QString& path, QString* error);

} // namespace velmora::dicomseries
