// The per-ray compositing kernel: samples the volume trilinearly along a ray,
// classifies, shades and composites front to back, and applies the three
// per-sample rendering methods (Focus+Context, 3D Dithering, Magic Lamp).
//
// CastRay is const and re-entrant: it reads its inputs, the parameters and
// what SpecificFunctionInitialize prepared for the image, so the mapper may
// cast the rays of one image on many threads. Setters run on the GUI thread
// between images.
#pragma once

#include "render/raycast/CompositeCastSettings.h"
#include "render/raycast/DitheringMask.h"
#include "render/raycast/EmptySpaceMap.h"
#include "render/raycast/InterleavedShading.h"
#include "render/raycast/VolumeRayCastFunction.h"
#include "scene/records/DitheringParameters.h"
#include "scene/records/FocusContextCoefficients.h"
#include "scene/records/FocusRegion.h"
#include "scene/records/MagicLampParameters.h"

#include <vtkSmartPointer.h>
#include <vtkTimeStamp.h>
#include <vtkType.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

class vtkColorTransferFunction;
class vtkPiecewiseFunction;

class VolumeRayCastCompositeFunction : public VolumeRayCastFunction {
public:
    static VolumeRayCastCompositeFunction* New();

    // Reports the base's class name, as callers of the ray cast function
    // expect; SafeDownCast still checks the real type.
    using Superclass = VolumeRayCastFunction;
    static vtkTypeBool IsTypeOf(const char* type) { return Superclass::IsTypeOf(type); }
    vtkTypeBool IsA(const char* type) override { return IsTypeOf(type); }
    static VolumeRayCastCompositeFunction* SafeDownCast(vtkObjectBase* o)
    {
        return dynamic_cast<VolumeRayCastCompositeFunction*>(o);
    }
    VolumeRayCastCompositeFunction* NewInstance() const { return New(); }

    void PrintSelf(ostream& os, vtkIndent indent) override;

    void CastRay(VolumeRayCastDynamicInfo* dynamicInfo,
                 const VolumeRayCastStaticInfo* staticInfo) const override;
    // Two rays in flight at a time; every ray's result is bit for bit that
    // of CastRay.
    void CastRays(VolumeRayCastDynamicInfo* rays, int count,
                  const VolumeRayCastStaticInfo* staticInfo) const override;
    float GetZeroOpacityThreshold(vtkVolume* volume) override;
    // Tabulates the context functions at the integer scalar indices and
    // resolves everything per image, so no worker thread calls into VTK.
    void SpecificFunctionInitialize(vtkRenderer* renderer, vtkVolume* volume,
                                    VolumeRayCastStaticInfo* staticInfo,
                                    VolumeRayCastMapper* mapper) override;
    // Gradients are read only after the sample's block was asked for.
    bool ReadsGradientsOnDemand() const override { return true; }

    int GetCompositeMethod() const { return this->CompositeMethod; }
    const char* GetCompositeMethodAsString() const;

    // Focus+Context. The positional setters pack their record.
    void SetFocusRegion(const FocusRegion& region);
    void SetFocusRegion(const float center[3], float radius)
    {
        this->SetFocusRegion(FocusRegion {{center[0], center[1], center[2]}, radius});
    }
    const FocusRegion& GetFocusRegion() const { return this->Region; }
    void SetContextFunctions(vtkColorTransferFunction* color, vtkPiecewiseFunction* opacity);
    vtkColorTransferFunction* GetContextColor() const;
    vtkPiecewiseFunction* GetContextOpacity() const;
    bool GetContextSet() const { return this->ContextSet; }
    void SetFocusContextCoefficients(const FocusContextCoefficients& coefficients);
    void SetFocusContextParameters(float transferCoefficient, float ksc, float kss, float kse,
                                   float reductionOffset, float reductionFactor)
    {
        this->SetFocusContextCoefficients(
            {transferCoefficient, ksc, kss, kse, reductionOffset, reductionFactor});
    }
    const FocusContextCoefficients& GetFocusContextCoefficients() const
    {
        return this->Coefficients;
    }
    void FocusContextOn();
    void FocusContextOff();
    bool GetFocusContext() const { return this->FocusContext; }

    // 3D Dithering. The record's switches say what the lattice shows; its
    // distance and size shape the mask built from it.
    void BuildDitheringStructure(const int dims[3], const float spacing[3],
                                 const DitheringParameters& dithering);
    void BuildDitheringStructure(const int dims[3], const float spacing[3], float distance,
                                 float size, bool context, bool structure, bool secondRow,
                                 bool secondRowStructure)
    {
        this->BuildDitheringStructure(
            dims, spacing,
            {false, distance, size, context, structure, secondRow, secondRowStructure});
    }
    void SetDitheringFlags(const DitheringParameters& dithering);
    void SetDitheringFlags(bool context, bool structure, bool secondRow, bool secondRowStructure)
    {
        this->SetDitheringFlags(
            {false, 1.0f, 1.0f, context, structure, secondRow, secondRowStructure});
    }
    void DitheringOn();
    void DitheringOff();
    bool GetDithering() const { return this->Dithering; }
    bool GetMaskReady() const { return this->MaskReady; }
    // How many masks were built so far.
    unsigned long GetMaskGeneration() const { return this->MaskGeneration; }
    // Null until a mask has been built.
    const DitheringMask* GetDitheringMask() const
    {
        return this->MaskReady ? &this->Mask : nullptr;
    }
    // The switches (and the distance and size of the last mask built); `on`
    // is the kernel's own switch.
    DitheringParameters GetDitheringParameters() const;

    // Magic Lamp. The record's direction is in the volume's frame; `on` is
    // not read (MagicLampOn/Off switch the method).
    void SetMagicLamp(const MagicLampParameters& lamp);
    void SetMagicLamp(const float direction[3], float angleDifference, float transferFactor,
                      bool backside)
    {
        MagicLampParameters lamp;
        std::copy(direction, direction + 3, lamp.direction);
        lamp.angleDifference = angleDifference;
        lamp.transferFactor = transferFactor;
        lamp.backside = backside;
        this->SetMagicLamp(lamp);
    }
    void SetMagicLampDirection(const float direction[3]);
    void MagicLampOn();
    void MagicLampOff();
    bool GetMagicLamp() const { return this->MagicLamp; }
    // `on` tells the kernel's switch.
    MagicLampParameters GetMagicLampParameters() const;
    const float* GetLampDirection() const { return this->Lamp.direction; }
    // What a sample's direction is compared against: the cosine of the cone's angle.
    float GetLampCosAngle() const { return this->LampCosAngle; }

protected:
    VolumeRayCastCompositeFunction();
    ~VolumeRayCastCompositeFunction() override;

    const char* GetClassNameInternal() const override { return "vtkVolumeRayCastFunction"; }

    vtkObjectBase* NewInstanceInternal() const override { return New(); }

private:
    VolumeRayCastCompositeFunction(const VolumeRayCastCompositeFunction&) = delete;
    void operator=(const VolumeRayCastCompositeFunction&) = delete;

    CompositeCastSettings Settings(const VolumeRayCastStaticInfo& info) const;
    // What rays of info are cast with (the prepared settings, or local
    // filled for an image not prepared); null when they are not cast.
    const CompositeCastSettings* CastSettings(const VolumeRayCastStaticInfo* info,
                                              CompositeCastSettings* local) const;
    bool NeedsContext() const;
    vtkMTimeType ContextFunctionsTime() const;
    void TabulateContext(int arraySize);
    void PrepareEmptySpace(vtkVolume* volume, const VolumeRayCastStaticInfo& info,
                           CompositeCastSettings* settings);
    void Switch(bool* method, bool on, bool ready);
    void Warn(const char* message, int line) const;

    int CompositeMethod = 1;
    bool ContextSet = false;
    bool MaskReady = false;
    DitheringMask Mask;
    unsigned long MaskGeneration = 0; // counts the masks built
    FocusRegion Region;
    bool FocusContext = false;
    bool Dithering = false;
    DitheringParameters DitherSwitches;
    bool MagicLamp = false;
    vtkSmartPointer<vtkColorTransferFunction> ContextColor;
    vtkSmartPointer<vtkPiecewiseFunction> ContextOpacity;
    FocusContextCoefficients Coefficients;
    MagicLampParameters Lamp;
    float LampCosAngle; // of Lamp.angleDifference

    // Context functions at the integer scalar indices, and what they were
    // built from (rebuilt only when a function or the table length changes).
    std::vector<float> ContextOpacityTable;
    std::vector<float> ContextColorTable;
    vtkTimeStamp ContextFunctionsChanged;
    vtkMTimeType ContextTableTime = 0;
    int ContextTableSize = 0;

    // Empty-space skipping: block ranges per volume, the blocks holding
    // dithering lines per mask, the visible blocks per image. Blocks of 4^3
    // cells: on CT data they hide clearly more samples than 8^3 blocks, for
    // little more work per volume and image.
    EmptySpaceMap Space {2};
    std::vector<unsigned char> LineBlocks;
    std::vector<int> GradientShowingBelow; // CompositeCastSettings::gradientShowingBelow
    unsigned long LineBlocksMask = 0; // MaskGeneration they were found in

    InterleavedShading ShadingTable;

    // What SpecificFunctionInitialize resolved, valid for that record while
    // no parameter changes (this object's MTime).
    CompositeCastSettings Prepared;
    const VolumeRayCastStaticInfo* PreparedFor = nullptr;
    const void* PreparedScalars = nullptr;
    vtkMTimeType PreparedTime = 0;

    // The unsupported-type warning is issued once per image, not per ray.
    mutable std::atomic<bool> TypeWarningIssued {false};
};
