#include "render/raycast/RayCastGeometry.h"

#include "render/raycast/VolumeRayCastRecords.h"

#include <vtkMatrix4x4.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Upper bound on the steps of one ray; only reached with absurd sample
// distances, and keeps the step count far from integer overflow.
constexpr double MaximumSteps = 1 << 28;

// Relative rounding of one float addition, doubled for safety.
constexpr double FloatRounding = 1.0 / (1 << 23);

void TransformVector(const double matrix[16], const double in[3], double out[3])
{
    for (int i = 0; i < 3; ++i) {
        out[i] = matrix[4 * i] * in[0] + matrix[4 * i + 1] * in[1] + matrix[4 * i + 2] * in[2];
    }
}

bool Invertible(const double matrix[16])
{
    const double det = vtkMatrix4x4::Determinant(matrix);
    return std::isfinite(det) && std::abs(det) > 1e-300;
}

} // namespace

bool RayCastGeometry::setUp(const double worldToNdc[16], const double voxelToWorld[16],
                            const int dimensions[3], const int viewportSize[2],
                            double sampleDistance)
{
    valid_ = false;
    boundsOrigin_[0] = boundsOrigin_[1] = 0;
    boundsSize_[0] = boundsSize_[1] = 0;
    for (int i = 0; i < 3; ++i) {
        dimensions_[i] = dimensions[i];
    }
    viewportSize_[0] = viewportSize[0];
    viewportSize_[1] = viewportSize[1];
    sampleDistance_ = sampleDistance;

    if (!(sampleDistance > 0.0) || !std::isfinite(sampleDistance) || viewportSize[0] <= 0
        || viewportSize[1] <= 0 || !Invertible(worldToNdc) || !Invertible(voxelToWorld)) {
        return false;
    }
    // A cell needs two samples along every axis.
    if (dimensions[0] < 2 || dimensions[1] < 2 || dimensions[2] < 2) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        keptLower_[i] = std::max(0.0, cutAway_.lower[i]);
        keptUpper_[i] = std::min(dimensions[i] - 1.0, cutAway_.upper[i]);
    }
    vtkMatrix4x4::DeepCopy(worldToNdc_, worldToNdc);
    vtkMatrix4x4::DeepCopy(voxelToWorld_, voxelToWorld);
    double ndcToWorld[16];
    vtkMatrix4x4::Invert(worldToNdc, ndcToWorld);
    double worldToVoxel[16];
    vtkMatrix4x4::Invert(voxelToWorld, worldToVoxel);
    vtkMatrix4x4::Multiply4x4(worldToVoxel, ndcToWorld, ndcToVoxel_);
    for (int i = 0; i < 4; ++i) {
        // Columns: x, y, z (near -1, far +1) and the constant.
        nearBase_[i] = ndcToVoxel_[4 * i + 3] - ndcToVoxel_[4 * i + 2];
        farBase_[i] = ndcToVoxel_[4 * i + 3] + ndcToVoxel_[4 * i + 2];
    }
    valid_ = true;
    computeImageBounds();
    return true;
}

bool RayCastGeometry::keepsAnything() const
{
    for (int i = 0; i < 3; ++i) {
        if (!(keptLower_[i] <= keptUpper_[i])) {
            return false;
        }
    }
    return true;
}

void RayCastGeometry::computeImageBounds()
{
    if (!keepsAnything()) {
        return;
    }
    double lo[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    double hi[2] = {-lo[0], -lo[1]};
    for (int corner = 0; corner < 8; ++corner) {
        const double voxel[4] = {(corner & 1) ? keptUpper_[0] : keptLower_[0],
                                 (corner & 2) ? keptUpper_[1] : keptLower_[1],
                                 (corner & 4) ? keptUpper_[2] : keptLower_[2], 1.0};
        double world[4];
        double ndc[4];
        vtkMatrix4x4::MultiplyPoint(voxelToWorld_, voxel, world);
        vtkMatrix4x4::MultiplyPoint(worldToNdc_, world, ndc);
        if (!(ndc[3] > 1e-12)) {
            // A corner behind the eye: its projection is meaningless, so every
            // pixel may see the volume.
            boundsOrigin_[0] = boundsOrigin_[1] = 0;
            boundsSize_[0] = viewportSize_[0];
            boundsSize_[1] = viewportSize_[1];
            return;
        }
        for (int i = 0; i < 2; ++i) {
            const double pixel = (ndc[i] / ndc[3] + 1.0) * 0.5 * viewportSize_[i];
            lo[i] = std::min(lo[i], pixel);
            hi[i] = std::max(hi[i], pixel);
        }
    }
    for (int i = 0; i < 2; ++i) {
        // One pixel of slack on each side; rays that miss cost almost nothing.
        const double first = std::max(0.0, std::floor(lo[i]) - 1.0);
        const double last = std::min(viewportSize_[i] - 1.0, std::ceil(hi[i]));
        boundsOrigin_[i] = last >= first ? static_cast<int>(first) : 0;
        boundsSize_[i] = last >= first ? static_cast<int>(last - first) + 1 : 0;
    }
    if (boundsSize_[0] == 0 || boundsSize_[1] == 0) {
        boundsSize_[0] = boundsSize_[1] = 0;
    }
}

void RayCastGeometry::imageBounds(int origin[2], int size[2]) const
{
    origin[0] = boundsOrigin_[0];
    origin[1] = boundsOrigin_[1];
    size[0] = valid_ ? boundsSize_[0] : 0;
    size[1] = valid_ ? boundsSize_[1] : 0;
}

bool RayCastGeometry::clipToVolume(const double start[3], const double increment[3], double* enter,
                                   double* exit) const
{
    double first = -std::numeric_limits<double>::infinity();
    double last = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 3; ++i) {
        const double lo = keptLower_[i];
        const double hi = keptUpper_[i];
        if (increment[i] == 0.0) {
            if (start[i] < lo || start[i] > hi) {
                return false;
            }
            continue;
        }
        const double inverse = 1.0 / increment[i];
        double a = (lo - start[i]) * inverse;
        double b = (hi - start[i]) * inverse;
        if (a > b) {
            std::swap(a, b);
        }
        first = std::max(first, a);
        last = std::min(last, b);
    }
    *enter = first;
    *exit = last;
    return first <= last && clipToPlanes(start, increment, enter, exit);
}

bool RayCastGeometry::clipToPlanes(const double start[3], const double increment[3], double* enter,
                                   double* exit) const
{
    for (int p = 0; p < cutAway_.planeCount; ++p) {
        const CutAwayPlane& plane = cutAway_.planes[p];
        const double atStart = plane.normal[0] * start[0] + plane.normal[1] * start[1]
            + plane.normal[2] * start[2] + plane.offset;
        const double perStep = plane.normal[0] * increment[0] + plane.normal[1] * increment[1]
            + plane.normal[2] * increment[2];
        if (perStep == 0.0) {
            if (atStart < 0.0) {
                return false;
            }
            continue;
        }
        // The kept side begins (or ends) where the plane's function crosses 0.
        const double crossing = -atStart / perStep;
        if (perStep > 0.0) {
            *enter = std::max(*enter, crossing);
        } else {
            *exit = std::min(*exit, crossing);
        }
    }
    return *enter <= *exit;
}

double RayCastGeometry::jitterOffset(int x, int y)
{
    // An integer hash of the pixel (a finaliser of a 64-bit mixer): no
    // pattern a viewer could pick out, the same value on every call.
    std::uint64_t h =
        static_cast<std::uint32_t>(x) | (std::uint64_t(static_cast<std::uint32_t>(y)) << 32);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return static_cast<double>(h >> 40) / static_cast<double>(1 << 24);
}

RaySegment RayCastGeometry::traceRay(int x, int y) const
{
    RaySegment segment;
    if (!valid_ || x < 0 || y < 0 || x >= viewportSize_[0] || y >= viewportSize_[1]) {
        return segment;
    }
    // The pixel centre on the near and the far plane, straight in voxel
    // coordinates: both are affine in the pixel's position before the divide.
    const double ndcX = 2.0 * (x + 0.5) / viewportSize_[0] - 1.0;
    const double ndcY = 2.0 * (y + 0.5) / viewportSize_[1] - 1.0;
    double nearPoint[4];
    double farPoint[4];
    for (int i = 0; i < 4; ++i) {
        const double across = ndcX * ndcToVoxel_[4 * i] + ndcY * ndcToVoxel_[4 * i + 1];
        nearPoint[i] = nearBase_[i] + across;
        farPoint[i] = farBase_[i] + across;
    }
    if (!(std::abs(nearPoint[3]) > 1e-300) || !(std::abs(farPoint[3]) > 1e-300)) {
        return segment;
    }
    double start[3];
    double direction[3];
    for (int i = 0; i < 3; ++i) {
        start[i] = nearPoint[i] / nearPoint[3];
        direction[i] = farPoint[i] / farPoint[3] - start[i];
    }
    // The sample distance is a world length.
    double world[3];
    TransformVector(voxelToWorld_, direction, world);
    const double length =
        std::sqrt(world[0] * world[0] + world[1] * world[1] + world[2] * world[2]);
    if (!(length > 0.0) || !std::isfinite(length)) {
        return segment;
    }
    double increment[3];
    for (int i = 0; i < 3; ++i) {
        increment[i] = direction[i] * (sampleDistance_ / length);
    }

    double enter = 0.0;
    double exit = 0.0;
    if (!clipToVolume(start, increment, &enter, &exit)) {
        return segment;
    }
    enter = std::max(enter, 0.0); // nothing in front of the near plane
    if (jitter_) {
        enter += jitterOffset(x, y);
    }
    if (!(exit >= enter)) {
        return segment;
    }
    const double span = std::min(exit - enter, MaximumSteps);
    segment.steps = static_cast<int>(std::floor(span)) + 1;
    for (int i = 0; i < 3; ++i) {
        segment.start[i] = start[i] + enter * increment[i];
        segment.increment[i] = increment[i];
    }
    return segment;
}

int RayCastGeometry::fillRayInfo(const RaySegment& segment, VolumeRayCastDynamicInfo* ray) const
{
    ray->NumberOfStepsToTake = 0;
    ray->NumberOfStepsTaken = 0;
    if (segment.steps <= 0) {
        return 0;
    }
    int steps = segment.steps;
    for (int i = 0; i < 3; ++i) {
        // The first sample is read exactly as given: keep it inside the cells.
        const float hi = static_cast<float>(dimensions_[i] - 1);
        float start = static_cast<float>(segment.start[i]);
        start = std::max(start, 0.0f);
        if (start >= hi) {
            start = std::nextafter(hi, 0.0f);
        }
        const float increment = static_cast<float>(segment.increment[i]);
        ray->TransformedStart[i] = start;
        ray->TransformedIncrement[i] = increment;
        if (increment == 0.0f) {
            continue;
        }
        // Each float addition may round by half an ulp of the running position;
        // bound the drift over the whole walk and keep every sample clear of
        // the data's edge by that much.
        const double first = start;
        const double stride = std::abs(static_cast<double>(increment));
        const double last = first + (steps - 1.0) * increment;
        const double drift =
            steps * FloatRounding * (std::max(std::abs(first), std::abs(last)) + stride) + 1e-6;
        const double room = increment > 0.0f ? hi - drift - first : first - drift;
        // Upwards the position must stay strictly below n - 1; downwards it
        // may reach 0 exactly. A vanishing stride leaves the ray as it is
        // (and must not overflow the conversion).
        const double ratio = room > 0.0 ? room / stride : 0.0;
        if (ratio >= steps) {
            continue;
        }
        const double maxIndex = increment > 0.0f ? std::ceil(ratio) - 1.0 : std::floor(ratio);
        steps = static_cast<int>(std::max(0.0, maxIndex)) + 1;
    }
    ray->NumberOfStepsToTake = steps;
    return steps;
}

int RayCastGeometry::computeRay(int x, int y, VolumeRayCastDynamicInfo* ray) const
{
    return fillRayInfo(traceRay(x, y), ray);
}
