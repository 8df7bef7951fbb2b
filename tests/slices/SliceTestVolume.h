// Small volume images for the slice tests, and the samples a slice picture
// must show, read straight from the volume by voxel index.
#pragma once

#include <vtkImageData.h>
#include <vtkSmartPointer.h>
#include <vtkType.h>

#include <cmath>
#include <cstdint>

namespace velmora::test {

// Every voxel's sample a distinct value: x + 7 y + 37 z (times `step`),
// so a mixed-up axis or a reversed one shows in any slice.
inline int distinctSample(int x, int y, int z, int step)
{
    return (x + 7 * y + 37 * z) * step;
}

// A volume of unsigned 8-bit (eightBit) or 16-bit samples holding
// distinctSample, with the given spacing and origin 0.
inline vtkSmartPointer<vtkImageData>
distinctVolume(const int dimensions[3], const double spacing[3], bool eightBit, int step = 1)
{
    auto volume = vtkSmartPointer<vtkImageData>::New();
    volume->SetDimensions(dimensions[0], dimensions[1], dimensions[2]);
    volume->SetSpacing(spacing[0], spacing[1], spacing[2]);
    volume->AllocateScalars(eightBit ? VTK_UNSIGNED_CHAR : VTK_UNSIGNED_SHORT, 1);
    for (int z = 0; z < dimensions[2]; ++z)
        for (int y = 0; y < dimensions[1]; ++y)
            for (int x = 0; x < dimensions[0]; ++x)
                volume->SetScalarComponentFromDouble(
                    x, y, z, 0, distinctSample(x, y, z, step) % (eightBit ? 256 : 65536));
    return volume;
}

inline double sampleAt(vtkImageData* volume, const int voxel[3])
{
    return volume->GetScalarComponentAsDouble(voxel[0], voxel[1], voxel[2], 0);
}

// Window and level as written for users: clamp((v - (L - W/2)) / W, 0, 1)
// times 255, halves rounded up.
inline int expectedGrey(double sample, double window, double level)
{
    double fraction = (sample - (level - window / 2.0)) / window;
    fraction = fraction < 0.0 ? 0.0 : (fraction > 1.0 ? 1.0 : fraction);
    return static_cast<int>(std::floor(fraction * 255.0 + 0.5));
}

// The picture's grey at column, row (row 0 at the bottom).
inline int pixelAt(vtkImageData* picture, int column, int row)
{
    return static_cast<int>(picture->GetScalarComponentAsDouble(column, row, 0, 0));
}

} // namespace velmora::test
