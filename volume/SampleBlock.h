// Reads the samples a NRRD or MetaImage header describes: raw bytes, a zlib
// or gzip stream (gzip members one after another read as one) or numbers as
// text, from the header's own file or a data
// file beside it. Everything is checked: the data file must be a regular
// file (never a FIFO, device or folder), raw data must be all there before
// the buffer is allocated, a compressed stream must inflate to exactly the
// announced size and text must hold every number. Data that is not all
// there is refused, never padded.
#pragma once

#include "volume/VolumeHeader.h"

#include <QString>

#include <vtkSmartPointer.h>

class vtkDataArray;

namespace velmora::sampleblock {

// The samples as one-component array of the layout's type, in host byte
// order; null with a reason (no final period) in *error.
vtkSmartPointer<vtkDataArray> read(const SampleLayout& layout, QString* error);

// Bytes per sample of a VTK scalar type (0 for types that are not numbers).
int sampleBytes(int vtkType);

} // namespace velmora::sampleblock
