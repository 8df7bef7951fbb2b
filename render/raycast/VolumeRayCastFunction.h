// Base of the per-ray compositing kernels. Current VTK has no ray cast
// function class, so this small vtkObject stands in for it and keeps its
// class name, which callers may query through GetClassName/IsA.
#pragma once

#include "render/raycast/VolumeRayCastRecords.h"

#include <vtkObject.h>

class vtkRenderer;
class vtkVolume;
class VolumeRayCastMapper;

class VolumeRayCastFunction : public vtkObject {
public:
    vtkAbstractTypeMacroWithNewInstanceType(VolumeRayCastFunction, vtkObject, VolumeRayCastFunction,
                                            "vtkVolumeRayCastFunction");

    // Casts one ray. Must be re-entrant: it reads only its inputs and the
    // parameters, so many threads may cast rays of one image at once.
    virtual void CastRay(VolumeRayCastDynamicInfo* dynamicInfo,
                         const VolumeRayCastStaticInfo* staticInfo) const = 0;

    // Casts count rays, each exactly as CastRay would. A kernel may keep
    // several of them in flight at once; by default they are cast in turn.
    virtual void CastRays(VolumeRayCastDynamicInfo* rays, int count,
                          const VolumeRayCastStaticInfo* staticInfo) const
    {
        for (int n = 0; n < count; ++n)
            CastRay(rays + n, staticInfo);
    }

    // First scalar value at which the volume's scalar opacity is non-zero.
    virtual float GetZeroOpacityThreshold(vtkVolume* volume) = 0;

    // Called on the GUI thread once per image, before any ray is cast, after
    // the mapper has filled staticInfo. The only place where a kernel may
    // prepare per-image state (for example tabulating functions).
    virtual void SpecificFunctionInitialize(vtkRenderer* renderer, vtkVolume* volume,
                                            VolumeRayCastStaticInfo* staticInfo,
                                            VolumeRayCastMapper* mapper) = 0;

    // Whether the kernel asks for gradients block by block before reading
    // them (VolumeRayCastStaticInfo::GradientBlocksOnDemand); otherwise the
    // mapper computes every voxel before the first ray.
    virtual bool ReadsGradientsOnDemand() const { return false; }

protected:
    VolumeRayCastFunction() = default;
    ~VolumeRayCastFunction() override = default;

private:
    VolumeRayCastFunction(const VolumeRayCastFunction&) = delete;
    void operator=(const VolumeRayCastFunction&) = delete;
};
