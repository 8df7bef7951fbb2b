/*
 * Cuts one slice of a single-component 8- or 16-bit volume into an 8-bit grey picture. sliceImage
 * checks the volume with isSliceable and checks the index against the slice axis. offsetsOf then
 * turns each picture column and each picture row into a linear offset into the volume's samples,
 * so a pixel's sample sits at its row offset plus its column offset. fill walks those offsets in
 * picture order and looks each sample up in a grey table that GreyMapping builds with one entry
 * per possible sample value.
 */
#include "slices/model/SliceImage.h"

#include "slices/model/SliceGeometry.h"

#include <vtkImageData.h>
#include <vtkType.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace velmora::slices {

namespace {

// Offsets into the volume's samples of every column and every row.
struct SampleOffsets {
    std::vector<std::int64_t> columns;
    std::vector<std::int64_t> rows;
};

// Strides follow VTK's x-fastest layout: x moves by 1, y by one row of x, z by one plane. The
// slice index enters only the row offsets, so each pixel needs one addition. Example: dimensions
// 256x256x100, axial (normal z, horizontal x, vertical y), index 10, sample column 5 and sample
// row 3 give 5 + 3*256 + 10*65536.
SampleOffsets offsetsOf(const SliceGeometry& geometry, const int dimensions[3], int index)
{
    // The plane stride is computed in 64 bits so that a large x*y plane does not overflow int.
    const std::int64_t strides[3] = {1, dimensions[0], std::int64_t(dimensions[0]) * dimensions[1]};
    const SliceAxes& axes = geometry.axes();
    SampleOffsets offsets;
    offsets.columns.resize(static_cast<std::size_t>(geometry.width()));
    offsets.rows.resize(static_cast<std::size_t>(geometry.height()));
    for (int column = 0; column < geometry.width(); ++column)
        offsets.columns[std::size_t(column)] =
            geometry.sampleColumn(column) * strides[axes.horizontal];
    for (int row = 0; row < geometry.height(); ++row)
        offsets.rows[std::size_t(row)] =
            geometry.sampleRow(row) * strides[axes.vertical] + index * strides[axes.normal];
    return offsets;
}

// Rows form the outer loop, so pixels are written row by row starting with picture row 0, which is
// VTK's bottom row. `greys` must hold an entry for every value a Sample can take.
template <typename Sample>
void fill(const Sample* samples, const SampleOffsets& offsets, const unsigned char* greys,
          unsigned char* pixels)
{
    for (std::int64_t row : offsets.rows)
        for (std::int64_t column : offsets.columns)
            *pixels++ = greys[samples[row + column]];
}

} // namespace

bool isSliceable(vtkImageData* volume)
{
    if (!volume || volume->GetNumberOfScalarComponents() != 1 || !volume->GetScalarPointer())
        return false;
    const int type = volume->GetScalarType();
    return type == VTK_UNSIGNED_CHAR || type == VTK_UNSIGNED_SHORT;
}

vtkSmartPointer<vtkImageData> sliceImage(vtkImageData* volume, SliceOrientation orientation,
                                         int index, const GreyMapping& mapping)
{
    if (!isSliceable(volume))
        return nullptr;
    int dimensions[3];
    volume->GetDimensions(dimensions);
    const SliceGeometry geometry(dimensions, volume->GetSpacing(), orientation);
    // An index outside the slice axis returns null before any picture is allocated.
    if (index < 0 || index >= dimensions[axesOf(orientation).normal])
        return nullptr;

    auto picture = vtkSmartPointer<vtkImageData>::New();
    picture->SetDimensions(geometry.width(), geometry.height(), 1);
    // Both spacings are the same pixel size because the geometry resamples onto square pixels.
    picture->SetSpacing(geometry.pixelSize(), geometry.pixelSize(), 1.0);
    picture->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
    auto* pixels = static_cast<unsigned char*>(picture->GetScalarPointer());
    const SampleOffsets offsets = offsetsOf(geometry, dimensions, index);
    if (volume->GetScalarType() == VTK_UNSIGNED_CHAR) {
        // 256 entries cover every unsigned char sample, and the 16-bit branch builds 65536
        // entries, so the lookup in fill stays inside the table.
        const std::vector<unsigned char> greys = mapping.table(256);
        fill(static_cast<const unsigned char*>(volume->GetScalarPointer()), offsets, greys.data(),
             pixels);
    } else {
        const std::vector<unsigned char> greys =
            mapping.table(std::numeric_limits<unsigned short>::max() + 1);
        fill(static_cast<const unsigned short*>(volume->GetScalarPointer()), offsets, greys.data(),
             pixels);
    }
    return picture;
}

} // namespace velmora::slices
