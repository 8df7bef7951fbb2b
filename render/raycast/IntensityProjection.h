// Maximum, minimum and average intensity projection: the extreme or the mean
// of the interpolated scalar along each ray, classified once by the colour
// and the (uncorrected) scalar opacity tables, as VTK's blend modes define
// them. No shading, no gradient opacity: the projections show values, not
// surfaces. The rays are the composite kernel's, so crop and clip planes
// apply alike.
#pragma once

#include "render/raycast/VolumeRayCastRecords.h"
#include "scene/records/CutAway.h"

class IntensityProjection {
public:
    // mode: Maximum, Minimum or Average (Composite is the kernel's).
    // staticInfo and scalarOpacity (ArraySize entries) must outlive the
    // projection; nothing else is read.
    IntensityProjection(Projection mode, const VolumeRayCastStaticInfo& staticInfo,
                        const float* scalarOpacity);

    // Sets the ray's premultiplied colour; re-entrant.
    void castRay(VolumeRayCastDynamicInfo* ray) const;

private:
    template <typename Sample>
    float project(const Sample* data, const VolumeRayCastDynamicInfo& ray) const;
    template <typename Sample>
    float sampleAt(const Sample* data, const float position[3]) const;

    Projection mode_;
    const VolumeRayCastStaticInfo& info_;
    const float* scalarOpacity_;
};
