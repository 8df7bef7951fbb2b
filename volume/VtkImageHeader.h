// Checks a VTK XML image data file (".vti") before VTK's reader sees it:
// the file ends as a complete file does (a cut file would otherwise read
// the missing samples from uninitialised memory), every point and cell
// array has a numeric type and a positive component count (VTK's reader
// dereferences null for a string array as scalars and aborts on a negative
// count), the scalars (the array PointData names, else its first) hold one
// value per voxel, every appended array starts inside the appended data, and
// the extent stays within the sample limit.
#pragma once

#include <QString>

namespace velmora::vtkimageheader {

// The whole file at `path`; false with a reason (no file name, no period).
bool check(const QString& path, QString* error);

} // namespace velmora::vtkimageheader
