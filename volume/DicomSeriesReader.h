// Reads the DICOM series of a folder with GDCM: the files of the chosen
// file's series (or the folder's only series), sorted by their position
// along the slice normal, the slice spacing taken from those positions. The
// files' tags are checked before any sample is read: one series whose slices
// agree on their size, bits and samples per pixel (one, grey), evenly spaced
// slices (none missing), a volume within the limits (frames of multi-frame
// files counted) and uncompressed pixel data that is all there. Compressed
// pixel data is decoded once before the reader runs, as GDCM's reader
// leaves a slice it fails to decode empty without saying so. The samples are
// the modality values (after the rescale slope and intercept: Hounsfield
// units for CT), rows in file order.
#pragma once

#include "volume/FileImage.h"

#include <QString>

namespace velmora::dicomseries {

// `path` is a file of the series or its folder. A null image with a
// one-line reason (no final period) in *error when it is refused; the files
// are the series' slices.
FileImage read(const QString& path, QString* error);

} // namespace velmora::dicomseries
