// One slice of the volume image as an 8-bit grey picture: the slice's
// samples laid out as SliceOrientation says, resampled onto SliceGeometry's
// square pixels and mapped through window and level (GreyMapping). A cheap
// resample of one slice, no ray cast: fast enough for every wheel step.
#pragma once

#include "slices/model/GreyMapping.h"
#include "slices/model/SliceOrientation.h"

#include <vtkSmartPointer.h>

class vtkImageData;

namespace velmora::slices {

// The picture as vtkImageData: one unsigned char component, dimensions
// (width, height, 1), row 0 at the bottom (VTK's order, which the image
// writers put at the bottom of the file's picture), spacing the pixel size
// in mm. Null when `volume` is not an image of one unsigned 8- or 16-bit
// component or `index` is not a slice of it.
vtkSmartPointer<vtkImageData> sliceImage(vtkImageData* volume, SliceOrientation orientation,
                                         int index, const GreyMapping& mapping);

// True when sliceImage can cut `volume`: one unsigned 8- or 16-bit component.
bool isSliceable(vtkImageData* volume);

} // namespace velmora::slices
