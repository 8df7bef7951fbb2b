/*
 * Compositing kernel for trilinear, interpolate-first RGB ray casting of unsigned char or unsigned
 * short volumes. SpecificFunctionInitialize runs once per image: it tabulates the context
 * functions, resolves a CompositeCastSettings into Prepared, and adds empty-space, gradient-prefix
 * and shading data to it. It also records the static info record, scalar pointer and MTime that
 * Prepared was built for. CastRays reuses Prepared while all three still match, or else builds
 * local settings, and sends rays in pairs to loops specialised by scalar type, methods, shading
 * and step size. The setters call Modified, which changes MTime and so retires Prepared. Switch
 * keeps a method off until its inputs exist.
 */
#include "render/raycast/VolumeRayCastCompositeFunction.h"

#include "core/Units.h"

#include "render/raycast/CompositeRayLoop.h"

#include <vtkAbstractVolumeMapper.h>
#include <vtkColorTransferFunction.h>
#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkObjectFactory.h>
#include <vtkPiecewiseFunction.h>
#include <vtkPointData.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <sstream>

vtkStandardNewMacro(VolumeRayCastCompositeFunction);

namespace {

constexpr float kDegreesToRadians = static_cast<float>(velmora::kDegreesToRadians);
// CastSettings casts only with interpolation code 1 and composite method 1, and returns null for
// any other value.
constexpr int kLinearInterpolation = 1;
constexpr int kInterpolateFirst = 1;
constexpr const char* kUnsupportedType =
    "Unsigned char and unsigned short are the only supported datatypes for rendering";

// The flags are template arguments, so each combination gets its own loop. A null second casts
// first alone with the single-ray loop.
template <typename T, bool AnyMethod, bool Shaded, bool FineSteps = false>
void castOneOrTwo(const CompositeCastSettings& c, const T* samples, VolumeRayCastDynamicInfo* first,
                  VolumeRayCastDynamicInfo* second)
{
    if (second)
        compositeloop::castRayPair<T, AnyMethod, Shaded, FineSteps>(c, samples, first, second);
    else
        compositeloop::castRay<T, AnyMethod, Shaded, FineSteps>(c, samples, first);
}

// The plain loop, the one for fine steps when the first ray (and so, in
// one view, nearly always the second) takes them.
template <typename T, bool Shaded>
void castPlain(const CompositeCastSettings& c, const T* samples, VolumeRayCastDynamicInfo* first,
               VolumeRayCastDynamicInfo* second)
{
    // Only the first ray's increment chooses the loop. The second ray of the pair runs in that
    // same loop.
    if (compositeloop::fineSteps(first->TransformedIncrement))
        castOneOrTwo<T, false, Shaded, true>(c, samples, first, second);
    else
        castOneOrTwo<T, false, Shaded>(c, samples, first, second);
}

// Casts first, and second too unless it is null, with the loop for the
// settings' combination.
template <typename T>
void castWith(const CompositeCastSettings& c, const void* data, VolumeRayCastDynamicInfo* first,
              VolumeRayCastDynamicInfo* second)
{
    // The caller picks T from the record's ScalarDataType. The fine-step form exists only for the
    // plain loop, where no method is on.
    const T* samples = static_cast<const T*>(data);
    if (c.anyMethod) {
        if (c.shaded)
            castOneOrTwo<T, true, true>(c, samples, first, second);
        else
            castOneOrTwo<T, true, false>(c, samples, first, second);
    } else {
        if (c.shaded)
            castPlain<T, true>(c, samples, first, second);
        else
            castPlain<T, false>(c, samples, first, second);
    }
}

void castWith(const CompositeCastSettings& c, const VolumeRayCastStaticInfo& info,
              VolumeRayCastDynamicInfo* first, VolumeRayCastDynamicInfo* second)
{
    // Every type other than unsigned char is cast as unsigned short. CastSettings has already
    // rejected other types through supportedType.
    if (info.ScalarDataType == VTK_UNSIGNED_CHAR)
        castWith<unsigned char>(c, info.ScalarDataPointer, first, second);
    else
        castWith<unsigned short>(c, info.ScalarDataPointer, first, second);
}

bool supportedType(int type)
{
    return type == VTK_UNSIGNED_CHAR || type == VTK_UNSIGNED_SHORT;
}

// Modification time of the scalars being cast, when they are the volume's
// mapper input (the normal pipeline); 0 when that cannot be told.
unsigned long long scalarsVersion(vtkVolume* volume, const void* samples)
{
    vtkAbstractVolumeMapper* mapper = volume ? volume->GetMapper() : nullptr;
    vtkDataSet* input = mapper ? mapper->GetDataSetInput() : nullptr;
    vtkDataArray* scalars = input ? input->GetPointData()->GetScalars() : nullptr;
    // Comparing the buffer pointer makes sure the MTime belongs to the very buffer being cast, not
    // to some other scalars on the mapper's input.
    if (!scalars || scalars->GetVoidPointer(0) != samples)
        return 0;
    return scalars->GetMTime();
}

} // namespace

// LampCosAngle starts from the default lamp angle. Stamping ContextFunctionsChanged makes
// ContextFunctionsTime nonzero, so it cannot match the initial ContextTableTime of 0.
VolumeRayCastCompositeFunction::VolumeRayCastCompositeFunction()
    : ContextColor(vtkSmartPointer<vtkColorTransferFunction>::New()),
      ContextOpacity(vtkSmartPointer<vtkPiecewiseFunction>::New()),
      LampCosAngle(std::cos(MagicLampParameters().angleDifference * kDegreesToRadians))
{
    this->ContextFunctionsChanged.Modified();
}

VolumeRayCastCompositeFunction::~VolumeRayCastCompositeFunction() = default;

void VolumeRayCastCompositeFunction::PrintSelf(ostream& os, vtkIndent indent)
{
    this->Superclass::PrintSelf(os, indent);
    os << indent << "Composite Method: " << this->GetCompositeMethodAsString() << "\n";
}

const char* VolumeRayCastCompositeFunction::GetCompositeMethodAsString() const
{
    // Both names can be reported, but rays are cast only with method 1.
    switch (this->CompositeMethod) {
    case 0:
        return "Classify First";
    case 1:
        return "Interpolate First";
    default:
        return "Unknown";
    }
}

float VolumeRayCastCompositeFunction::GetZeroOpacityThreshold(vtkVolume* volume)
{
    // Reads the first non-zero value of scalar opacity component 0. It returns 0 when the volume,
    // its property or that function is missing.
    vtkVolumeProperty* property = volume ? volume->GetProperty() : nullptr;
    vtkPiecewiseFunction* opacity = property ? property->GetScalarOpacity(0) : nullptr;
    return opacity ? static_cast<float>(opacity->GetFirstNonZeroValue()) : 0.0f;
}

// ---------------------------------------------------------------- casting

const CompositeCastSettings*
VolumeRayCastCompositeFunction::CastSettings(const VolumeRayCastStaticInfo* info,
                                             CompositeCastSettings* local) const
{
    // This runs on worker threads. exchange lets only the one thread that flips the flag from
    // false issue the warning.
    if (!info)
        return nullptr;
    if (!supportedType(info->ScalarDataType)) {
        if (!this->TypeWarningIssued.exchange(true))
            this->Warn(kUnsupportedType, __LINE__);
        return nullptr;
    }
    // Only the trilinear interpolate-first RGB loops exist; the render view
    // never asks for another combination, and such a ray is left as it is.
    if (info->InterpolationType != kLinearInterpolation
        || this->CompositeMethod != kInterpolateFirst || info->ColorChannels != 3)
        return nullptr;

    // Prepared is reused only for the same record pointer, no parameter change since it was built,
    // the same scalar buffer, and equal dimensions and table length. Otherwise local gets Settings
    // alone, without the empty-space, gradient-prefix and shading data that
    // SpecificFunctionInitialize adds.
    const bool prepared = this->PreparedFor == info && this->PreparedTime == this->MTime.GetMTime()
        && this->PreparedScalars == info->ScalarDataPointer
        && std::equal(info->DataSize, info->DataSize + 3, this->Prepared.size)
        && this->Prepared.arraySize == info->ArraySize;
    if (prepared)
        return &this->Prepared;
    *local = this->Settings(*info);
    return local;
}

void VolumeRayCastCompositeFunction::CastRay(VolumeRayCastDynamicInfo* ray,
                                             const VolumeRayCastStaticInfo* info) const
{
    // A single ray takes the CastRays path. It ends up as the waiting ray and is cast with a null
    // partner.
    this->CastRays(ray, 1, info);
}

void VolumeRayCastCompositeFunction::CastRays(VolumeRayCastDynamicInfo* rays, int count,
                                              const VolumeRayCastStaticInfo* info) const
{
    // local lives on this call's stack, so concurrent calls share nothing they write.
    CompositeCastSettings local;
    const CompositeCastSettings* c = rays ? this->CastSettings(info, &local) : nullptr;
    if (!c)
        return;
    // Castable rays are paired in order of appearance. For example, with five rays where ray 2 has
    // no steps, the pairs are (0,1) and (3,4). Ray 2 gets colour 0 and 0 steps taken. With three
    // castable rays, (0,1) is cast as a pair and ray 2 alone.
    VolumeRayCastDynamicInfo* waiting = nullptr;
    for (int n = 0; n < count; ++n) {
        VolumeRayCastDynamicInfo* ray = rays + n;
        // When the settings are not castable, every ray is cleared this way.
        if (!c->castable || ray->NumberOfStepsToTake <= 0) {
            std::fill(ray->Color, ray->Color + 4, 0.0f);
            ray->NumberOfStepsTaken = 0;
        } else if (!waiting) {
            waiting = ray;
        } else {
            castWith(*c, *info, waiting, ray);
            waiting = nullptr;
        }
    }
    if (waiting)
        castWith(*c, *info, waiting, nullptr);
}

void VolumeRayCastCompositeFunction::SpecificFunctionInitialize(vtkRenderer*, vtkVolume* volume,
                                                                VolumeRayCastStaticInfo* info,
                                                                VolumeRayCastMapper*)
{
    // Clearing PreparedFor first means an early return leaves no stale Prepared for CastSettings
    // to pick up. Resetting the flag allows one warning per image.
    this->PreparedFor = nullptr;
    this->TypeWarningIssued = false;
    if (!info)
        return;
    if (!supportedType(info->ScalarDataType)) {
        // Warned here, on the GUI thread, once for the whole image.
        this->Warn(kUnsupportedType, __LINE__);
        this->TypeWarningIssued = true;
        return;
    }
    // This must come before Settings, which treats the context tables as usable only when their
    // size and time are current.
    if (this->NeedsContext())
        this->TabulateContext(info->ArraySize);
    this->Prepared = this->Settings(*info);
    // This fills fields of the Prepared just built, so it has to follow Settings.
    this->PrepareEmptySpace(volume, *info, &this->Prepared);
    if (this->Prepared.useGradientOpacityTable) {
        this->GradientShowingBelow =
            EmptySpaceMap::prefixOfPositive(this->Prepared.gradientOpacity, 256);
        // The pointer refers into a member vector. It stays valid until the next initialize
        // reassigns that vector.
        this->Prepared.gradientShowingBelow = this->GradientShowingBelow.data();
    }
    // When update reports false, Prepared is left without the interleaved tables.
    if (this->Prepared.castable && this->Prepared.shaded && this->ShadingTable.update(*info)) {
        this->Prepared.shading = this->ShadingTable.table();
        this->Prepared.greyShading = this->ShadingTable.greyTable();
    }
    // Recorded last, so Prepared is only ever matched once it is complete.
    this->PreparedFor = info;
    this->PreparedScalars = info->ScalarDataPointer;
    this->PreparedTime = this->MTime.GetMTime();
}

void VolumeRayCastCompositeFunction::PrepareEmptySpace(vtkVolume* volume,
                                                       const VolumeRayCastStaticInfo& info,
                                                       CompositeCastSettings* c)
{
    // When updateRanges returns false, the settings keep the empty-space fields that Settings
    // left.
    if (!c->castable
        || !this->Space.updateRanges(info.ScalarDataPointer, info.ScalarDataType, info.DataSize,
                                     scalarsVersion(volume, info.ScalarDataPointer)))
        return;
    const std::vector<unsigned char>* lines = nullptr;
    if (c->dithering) {
        const int* counts = this->Space.blockCounts();
        const std::size_t blocks = static_cast<std::size_t>(counts[0]) * counts[1] * counts[2];
        // The line blocks are rebuilt when a new mask was built since, or when the block grid
        // changed size. For example, 10*10*5 blocks means 500 entries.
        if (this->LineBlocksMask != this->MaskGeneration || this->LineBlocks.size() != blocks) {
            this->LineBlocks = this->Space.lineBlocks(this->Mask.data());
            this->LineBlocksMask = this->MaskGeneration;
        }
        lines = &this->LineBlocks;
    }
    // Passing null when the gradient opacity table is unused makes block classification ignore
    // gradients.
    if (info.GradientBlocksOnDemand)
        this->Space.useGradientBlocks(c->useGradientOpacityTable ? info.GradientBlocksOnDemand
                                                                 : nullptr);
    else
        this->Space.updateGradientRanges(
            c->useGradientOpacityTable ? c->gradientMagnitudes : nullptr, info.GradientDataVersion);
    EmptySpaceMap::Visibility v;
    v.opacity = c->scalarOpacity;
    v.arraySize = c->arraySize;
    // Each optional opacity enters the visibility test only when the loop will apply it.
    v.gradientOpacity = c->useGradientOpacityTable ? c->gradientOpacity : nullptr;
    v.gradientOpacityConstant = c->gradientOpacityConstant;
    v.contextOpacity = c->needQuantities ? c->contextOpacity : nullptr;
    v.lines = lines;
    v.linesVersion = this->LineBlocksMask;
    this->Space.classify(v);
    c->emptyRadius = this->Space.emptyRadius();
    c->showingBelow = this->Space.showingBelow();
    c->blockShift = this->Space.blockShift();
    std::copy(this->Space.blockCounts(), this->Space.blockCounts() + 3, c->blockCounts);
    const GradientBlocks* blocks = c->gradientBlocks;
    // True only when gradient blocks exist, skipping is active (the empty radius is nonzero), and
    // both block grids have the same shift and counts. Then one block index serves both maps.
    c->gradientBlocksShareEmptySpaceBlocks = blocks && c->emptyRadius
        && c->blockShift == GradientBlocks::kShift
        && std::equal(c->blockCounts, c->blockCounts + 3, blocks->cellBlockCounts());
}

bool VolumeRayCastCompositeFunction::NeedsContext() const
{
    // Context tables are needed by Focus+Context, by Magic Lamp, and by dithering only when its
    // context switch is set.
    return this->FocusContext || this->MagicLamp
        || (this->Dithering && this->DitherSwitches.context);
}

vtkMTimeType VolumeRayCastCompositeFunction::ContextFunctionsTime() const
{
    // Taking the maximum catches both a replaced function (ContextFunctionsChanged) and a function
    // edited in place (its own MTime).
    return std::max({this->ContextFunctionsChanged.GetMTime(), this->ContextColor->GetMTime(),
                     this->ContextOpacity->GetMTime()});
}

void VolumeRayCastCompositeFunction::TabulateContext(int arraySize)
{
    const vtkMTimeType time = this->ContextFunctionsTime();
    // Rebuilt when the length differs in either direction or when any context function changed.
    if (arraySize <= 0 || (arraySize == this->ContextTableSize && time == this->ContextTableTime))
        return;
    this->ContextOpacityTable.resize(arraySize);
    this->ContextColorTable.resize(3 * static_cast<std::size_t>(arraySize));
    // Samples at the integer indices 0 to arraySize-1. Colours are interleaved, so with 256
    // entries index 255 fills 765 to 767.
    for (int index = 0; index < arraySize; ++index) {
        this->ContextOpacityTable[index] =
            static_cast<float>(this->ContextOpacity->GetValue(index));
        double rgb[3];
        this->ContextColor->GetColor(index, rgb);
        for (int ch = 0; ch < 3; ++ch)
            this->ContextColorTable[3 * index + ch] = static_cast<float>(rgb[ch]);
    }
    this->ContextTableSize = arraySize;
    this->ContextTableTime = time;
}

CompositeCastSettings
VolumeRayCastCompositeFunction::Settings(const VolumeRayCastStaticInfo& info) const
{
    CompositeCastSettings c;
    std::copy(info.DataSize, info.DataSize + 3, c.size);
    // Casting one factor makes the product 64-bit, so later multiplication by z does not overflow
    // int.
    c.sliceSize = static_cast<std::int64_t>(c.size[0]) * c.size[1];
    c.arraySize = info.ArraySize;
    c.scalarOpacity = info.CorrectedScalarOpacityArray;
    c.rgb = info.RGBArray;
    // Trilinear sampling needs a neighbour on every axis, hence at least 2 samples per axis.
    c.castable = info.ScalarDataPointer && c.scalarOpacity && c.rgb && c.arraySize > 0
        && c.size[0] >= 2 && c.size[1] >= 2 && c.size[2] >= 2;

    // Without a table or magnitudes the gradient opacity cannot apply: 1.
    c.useGradientOpacityTable =
        info.GradientOpacityConstant < 0.0f && info.GradientOpacityArray && info.GradientMagnitudes;
    c.gradientOpacityConstant =
        info.GradientOpacityConstant >= 0.0f ? info.GradientOpacityConstant : 1.0f;
    c.gradientOpacity = info.GradientOpacityArray;
    c.gradientMagnitudes = info.GradientMagnitudes;
    c.gradientBlocks = info.GradientBlocksOnDemand;

    c.normals = info.EncodedNormals;
    // Strides of the whole volume. Bricked gradients replace them with the brick's own strides.
    c.gradientDy = c.size[0];
    c.gradientDz = c.sliceSize;
    // Gradients on demand lie in bricks of their own.
    c.gradientBricks = c.gradientBlocks ? c.gradientBlocks->bricks() : nullptr;
    if (c.gradientBricks) {
        c.gradientMagnitudes = c.gradientBricks->magnitudes();
        c.normals = c.gradientBricks->normals();
        for (int a = 0; a < 3; ++a)
            c.gradientPart[a] = c.gradientBricks->axisPart(a);
        c.gradientDy = BrickedGradients::kDy;
        c.gradientDz = BrickedGradients::kDz;
    }
    c.diffuse[0] = info.RedDiffuseShadingTable;
    c.diffuse[1] = info.GreenDiffuseShadingTable;
    c.diffuse[2] = info.BlueDiffuseShadingTable;
    c.specular[0] = info.RedSpecularShadingTable;
    c.specular[1] = info.GreenSpecularShadingTable;
    c.specular[2] = info.BlueSpecularShadingTable;
    // Shading is on only when normals and all six colour tables are present. Otherwise the
    // unshaded loop is used.
    c.shaded = info.Shading && c.normals && c.diffuse[0] && c.diffuse[1] && c.diffuse[2]
        && c.specular[0] && c.specular[1] && c.specular[2];

    // A mask built for other dimensions cannot be looked up: dithering is
    // then left out rather than read out of bounds.
    c.focusContext = this->FocusContext;
    c.dithering = this->Dithering && this->MaskReady && this->Mask.fits(c.size);
    c.mask = c.dithering ? this->Mask.data() : nullptr;
    c.ditherContext = this->DitherSwitches.context;
    c.magicLamp = this->MagicLamp;
    c.anyMethod = c.focusContext || c.dithering || c.magicLamp;
    c.needQuantities = c.focusContext || c.magicLamp || (c.dithering && c.ditherContext);
    // Tables from a different function state, or shorter than arraySize, are not used. The context
    // pointers are then null.
    const bool tabulated = this->ContextTableSize >= c.arraySize && c.arraySize > 0
        && this->ContextTableTime == this->ContextFunctionsTime();
    c.contextOpacity = tabulated ? this->ContextOpacityTable.data() : nullptr;
    c.contextColor = tabulated ? this->ContextColorTable.data() : nullptr;

    const FocusContextCoefficients& k = this->Coefficients;
    c.focus = FocusWeights(this->Region.center, this->Region.radius, k.transferCoefficient,
                           k.reductionOffset, k.reductionFactor);
    c.gradientRange = GradientMagnitudeRange(info.ScalarDataType);
    // Ksc and Kss are relative weights; with both 0 neither dominates.
    const float weights = k.ksc + k.kss;
    // For example, ksc 3 and kss 1 give a constant of 0.75 and a slope of 0.25.
    c.silhouetteConstant = weights != 0.0f ? k.ksc / weights : 0.5f;
    c.silhouetteSlope = weights != 0.0f ? k.kss / weights : 0.5f;
    c.silhouetteExponent = k.kse;

    std::copy(this->Lamp.direction, this->Lamp.direction + 3, c.lampDirection);
    // The cosine cached in SetMagicLamp, so no trigonometry happens per image.
    c.lampCosAngle = this->GetLampCosAngle();
    c.lampTransferFactor = this->Lamp.transferFactor;
    c.lampBackside = this->Lamp.backside;
    return c;
}

void VolumeRayCastCompositeFunction::Warn(const char* message, int line) const
{
    // Says nothing when VTK's global warning display is off. The file name and line passed in are
    // reported with the text.
    if (!vtkObject::GetGlobalWarningDisplay())
        return;
    std::ostringstream text;
    text << this->GetClassName() << " (" << static_cast<const void*>(this) << "): " << message;
    vtkOutputWindowDisplayWarningText("VolumeRayCastCompositeFunction.cpp", line,
                                      text.str().c_str(),
                                      const_cast<VolumeRayCastCompositeFunction*>(this));
}

// ---------------------------------------------------------- Focus+Context

void VolumeRayCastCompositeFunction::SetFocusRegion(const FocusRegion& region)
{
    this->Region = region;
    this->Modified();
}

void VolumeRayCastCompositeFunction::SetContextFunctions(vtkColorTransferFunction* color,
                                                         vtkPiecewiseFunction* opacity)
{
    // A missing function reads as an empty one: no context there.
    this->ContextColor = color ? color : vtkSmartPointer<vtkColorTransferFunction>::New().Get();
    this->ContextOpacity = opacity ? opacity : vtkSmartPointer<vtkPiecewiseFunction>::New().Get();
    this->ContextSet = true;
    this->ContextFunctionsChanged.Modified();
    this->Modified();
}

vtkColorTransferFunction* VolumeRayCastCompositeFunction::GetContextColor() const
{
    return this->ContextColor;
}

vtkPiecewiseFunction* VolumeRayCastCompositeFunction::GetContextOpacity() const
{
    return this->ContextOpacity;
}

void VolumeRayCastCompositeFunction::SetFocusContextCoefficients(
    const FocusContextCoefficients& coefficients)
{
    this->Coefficients = coefficients;
    this->Modified();
}

void VolumeRayCastCompositeFunction::FocusContextOn()
{
    // Focus+Context turns on only after SetContextFunctions has run once.
    this->Switch(&this->FocusContext, true, this->ContextSet);
}

void VolumeRayCastCompositeFunction::FocusContextOff()
{
    // Turning a method off always succeeds.
    this->Switch(&this->FocusContext, false, true);
}

void VolumeRayCastCompositeFunction::Switch(bool* method, bool on, bool ready)
{
    // A method whose inputs are missing stays off. Nothing is said: ticking a
    // method before a volume is open is no fault, and films ask every frame.
    if (on && !ready)
        return;
    *method = on;
    this->Modified();
}

// ------------------------------------------------------------ 3D Dithering

void VolumeRayCastCompositeFunction::BuildDitheringStructure(const int dims[3],
                                                             const float spacing[3],
                                                             const DitheringParameters& dithering)
{
    // The switches and Modified take effect even when dims or spacing are null and no mask is
    // built.
    this->SetDitheringFlags(dithering);
    if (!dims || !spacing)
        return;
    const DitheringMask::Pattern pattern =
        DitheringMask::pattern(dithering.distance, dithering.size, dithering.structure,
                               dithering.secondRow, dithering.secondRowStructure);
    // The old mask is dropped and MaskReady cleared before building, so a failed build leaves no
    // mask at all. Only a successful build advances MaskGeneration, which makes PrepareEmptySpace
    // rebuild the line blocks.
    this->Mask = DitheringMask();
    this->MaskReady = false;
    try {
        this->Mask = DitheringMask::build(dims, spacing, pattern);
        this->MaskReady = true;
        ++this->MaskGeneration;
        this->DitherSwitches.distance = dithering.distance;
        this->DitherSwitches.size = dithering.size;
    } catch (const std::bad_alloc&) {
        // A failed build also switches dithering off. A successful build does not switch it on;
        // DitheringOn does that.
        this->Dithering = false;
        vtkErrorMacro(<< "Not enough memory for the dithering mask.");
    }
    this->Modified();
}

void VolumeRayCastCompositeFunction::SetDitheringFlags(const DitheringParameters& dithering)
{
    this->DitherSwitches.context = dithering.context;
    this->DitherSwitches.structure = dithering.structure;
    this->DitherSwitches.secondRow = dithering.secondRow;
    this->DitherSwitches.secondRowStructure = dithering.secondRowStructure;
    this->Modified();
}

DitheringParameters VolumeRayCastCompositeFunction::GetDitheringParameters() const
{
    // Distance and size come from the last mask built. The other switches come from the last
    // setter call.
    DitheringParameters dithering = this->DitherSwitches;
    dithering.on = this->Dithering;
    return dithering;
}

void VolumeRayCastCompositeFunction::DitheringOn()
{
    // Dithering turns on only while a mask is ready.
    this->Switch(&this->Dithering, true, this->MaskReady);
}

void VolumeRayCastCompositeFunction::DitheringOff()
{
    this->Switch(&this->Dithering, false, true);
}

// -------------------------------------------------------------- Magic Lamp

void VolumeRayCastCompositeFunction::SetMagicLamp(const MagicLampParameters& lamp)
{
    this->Lamp = lamp;
    // Once per setting, not once per image or ray.
    this->LampCosAngle = std::cos(lamp.angleDifference * kDegreesToRadians);
    this->Modified();
}

void VolumeRayCastCompositeFunction::SetMagicLampDirection(const float direction[3])
{
    // The angle is unchanged, so LampCosAngle stays valid.
    std::copy(direction, direction + 3, this->Lamp.direction);
    this->Modified();
}

MagicLampParameters VolumeRayCastCompositeFunction::GetMagicLampParameters() const
{
    MagicLampParameters lamp = this->Lamp;
    lamp.on = this->MagicLamp;
    return lamp;
}

void VolumeRayCastCompositeFunction::MagicLampOn()
{
    // The lamp has no inputs to wait for, so it always switches.
    this->Switch(&this->MagicLamp, true, true);
}

void VolumeRayCastCompositeFunction::MagicLampOff()
{
    this->Switch(&this->MagicLamp, false, true);
}
