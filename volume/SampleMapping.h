// How the samples of any volume file become the samples the renderer takes:
// unsigned 8-bit and unsigned 16-bit as they are; signed 16-bit as CT data in
// Hounsfield units, shifted by +1024 and clamped to 0..4095 (the usual 12-bit
// CT range); every other signed, integer or floating-point type scaled
// linearly from its minimum..maximum onto 0..4095 (all 0 when the volume holds
// one value; NaN becomes 0) - unless the file says its values are Hounsfield
// units: then every type but the two unsigned ones is shifted and clamped as
// signed 16-bit data is. Only one value per voxel can be rendered.
#pragma once

#include <QString>

#include <vtkSmartPointer.h>

class vtkDataArray;

namespace velmora::samplemapping {

// Offset that takes Hounsfield units (air -1000, water 0) to 12-bit CT values.
constexpr int HounsfieldOffset = 1024;
// Largest value of the mapped range of signed and floating-point data.
constexpr int MappedMaximum = 4095;

// The scalars as unsigned char or unsigned short samples: the array itself
// for those two types, a new array otherwise. `hounsfield`: the file says
// its values are Hounsfield units (a CT series rescaled to 32-bit or
// floating-point values). Null with a one-line message in *error (no final
// period) for data with more than one component or of a type that is not a
// number.
vtkSmartPointer<vtkDataArray> toVolumeSamples(vtkDataArray* scalars, QString* error,
                                              bool hounsfield = false);

// True when toVolumeSamples maps `scalars` as Hounsfield units: signed
// 16-bit data, or any other type but the two unsigned ones when the file
// says so.
bool mapsAsHounsfield(vtkDataArray* scalars, bool hounsfield);

// The refusal of data with `values` values per voxel (no final period), for
// the readers that find it in a header.
QString manyValuesReason(long long values);

} // namespace velmora::samplemapping
