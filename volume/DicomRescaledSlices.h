// Reads a sorted DICOM series whose slices carry different rescale slopes or
// intercepts (MR scanners often write one per slice). GDCM's VTK reader takes
// the first slice's rescale to choose the volume's type and maps every slice
// into it, which changes the values of the others; here each slice's stored
// values are read as they are and rescaled with its own slope and intercept
// into one type for the whole volume (SampleRescale).
#pragma once

#include "volume/SampleRescale.h"

#include <QString>

#include <vtkSmartPointer.h>

#include <string>
#include <vector>

class vtkImageData;

namespace velmora::dicomrescaledslices {

// `files` in stack order, one rescale per file; the slice spacing from
// their positions. Null with a reason (no final period) in *error.
vtkSmartPointer<vtkImageData> read(const std::vector<std::string>& files,
                                   const std::vector<velmora::samplerescale::Rescale>& rescales,
                                   double sliceSpacing, QString* error);

} // namespace velmora::dicomrescaledslices
