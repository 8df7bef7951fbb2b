/*
 * Casts one ray of a maximum, minimum or average projection. castRay picks 8- or 16-bit samples,
 * project walks the ray's steps and keeps the extreme or the mean of what sampleAt interpolates,
 * and castRay then turns that single value into a colour through the lookup tables. Casting
 * changes no state, so castRay is re-entrant.
 */
#include "render/raycast/IntensityProjection.h"

#include <vtkSystemIncludes.h>
#include <vtkType.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

IntensityProjection::IntensityProjection(Projection mode, const VolumeRayCastStaticInfo& staticInfo,
                                         const float* scalarOpacity)
    : mode_(mode), info_(staticInfo), scalarOpacity_(scalarOpacity)
{ }

template <typename Sample>
float IntensityProjection::sampleAt(const Sample* data, const float position[3]) const
{
    const int* size = info_.DataSize;
    const int* step = info_.DataIncrement;
    int cell[3];
    float fraction[3];
    for (int i = 0; i < 3; ++i) {
        // The ray set-up keeps every position inside the cells; the clamp
        // only guards the last corner of a dimension of exactly the edge.
        cell[i] = std::min(static_cast<int>(position[i]), size[i] - 2);
        // The offset into the cell, in [0, 1]: at position n - 1 the clamp gives cell n - 2 with
        // fraction 1, which weights the far corner fully.
        fraction[i] = position[i] - static_cast<float>(cell[i]);
    }
    const Sample* corner = data + cell[0] * step[0] + cell[1] * step[1] + cell[2] * step[2];
    // Nearest takes the corner each fraction rounds to: position 2.7 gives cell 2, fraction 0.7,
    // and so the sample of voxel 3 along that axis.
    if (info_.InterpolationType == VTK_NEAREST_INTERPOLATION) {
        return static_cast<float>(
            corner[(fraction[0] >= 0.5f ? step[0] : 0) + (fraction[1] >= 0.5f ? step[1] : 0)
                   + (fraction[2] >= 0.5f ? step[2] : 0)]);
    }
    const float x = fraction[0];
    const float y = fraction[1];
    const float z = fraction[2];
    auto at = [&](int dx, int dy, int dz) {
        return static_cast<float>(corner[dx * step[0] + dy * step[1] + dz * step[2]]);
    };
    // Trilinear: blends along x, then along y on the front and back z faces, then between the two
    // faces along z.
    const float front = (at(0, 0, 0) * (1 - x) + at(1, 0, 0) * x) * (1 - y)
        + (at(0, 1, 0) * (1 - x) + at(1, 1, 0) * x) * y;
    const float back = (at(0, 0, 1) * (1 - x) + at(1, 0, 1) * x) * (1 - y)
        + (at(0, 1, 1) * (1 - x) + at(1, 1, 1) * x) * y;
    return front * (1 - z) + back * z;
}

template <typename Sample>
float IntensityProjection::project(const Sample* data, const VolumeRayCastDynamicInfo& ray) const
{
    float position[3] = {ray.TransformedStart[0], ray.TransformedStart[1], ray.TransformedStart[2]};
    // The samples are unsigned, so the first one always replaces -1; the minimum starts at the
    // largest float for the same reason.
    float extreme = mode_ == Projection::Minimum ? std::numeric_limits<float>::max() : -1.0f;
    double sum = 0.0;
    for (int k = 0; k < ray.NumberOfStepsToTake; ++k) {
        const float value = sampleAt(data, position);
        switch (mode_) {
        case Projection::Composite: // never cast here
        case Projection::Maximum:
            extreme = std::max(extreme, value);
            break;
        case Projection::Minimum:
            extreme = std::min(extreme, value);
            break;
        case Projection::Average:
            sum += value;
            break;
        }
        for (int i = 0; i < 3; ++i) {
            position[i] += ray.TransformedIncrement[i];
        }
    }
    if (mode_ == Projection::Average) {
        // The sum is kept in double so long rays lose less precision; castRay has already ruled
        // out zero steps.
        return static_cast<float>(sum / ray.NumberOfStepsToTake);
    }
    return extreme;
}

void IntensityProjection::castRay(VolumeRayCastDynamicInfo* ray) const
{
    // Cleared first, so a ray that returns early leaves a fully transparent pixel.
    std::fill(ray->Color, ray->Color + 4, 0.0f);
    if (ray->NumberOfStepsToTake <= 0 || info_.ArraySize <= 0) {
        return;
    }
    // Unsigned-short scalars are read as 16-bit, and every other type as 8-bit.
    const float value = info_.ScalarDataType == VTK_UNSIGNED_SHORT
        ? project(static_cast<const std::uint16_t*>(info_.ScalarDataPointer), *ray)
        : project(static_cast<const std::uint8_t*>(info_.ScalarDataPointer), *ray);
    // The value is truncated to a table index and clamped: an average of 12.8 uses entry 12, and
    // any value past the table uses the last entry.
    const int index = std::clamp(static_cast<int>(value), 0, info_.ArraySize - 1);
    const float opacity = scalarOpacity_[index];
    for (int c = 0; c < 3; ++c) {
        const float colour =
            info_.ColorChannels == 1 ? info_.GrayArray[index] : info_.RGBArray[3 * index + c];
        // Premultiplied by the opacity; one-channel tables give the grey value to all three
        // channels.
        ray->Color[c] = colour * opacity;
    }
    ray->Color[3] = opacity;
    // Every step is sampled, because projections have no early termination.
    ray->NumberOfStepsTaken = ray->NumberOfStepsToTake;
}
