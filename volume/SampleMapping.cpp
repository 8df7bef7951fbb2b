/*
 * Turns scalars of any numeric VTK type into the unsigned 8- or 16-bit samples the renderer takes.
 * toVolumeSamples refuses null data, data with more than one component and types that are not
 * numbers, and passes unsigned char and unsigned short through. Any other type fills a new
 * unsigned short array by one of three maps, chosen by the type and the hounsfield flag.
 * mapsAsHounsfield makes the same choice, so callers can tell in advance which map applies.
 * vtkTemplateMacro dispatches the templated maps on the stored type.
 */
#include "volume/SampleMapping.h"

#include <vtkDataArray.h>
#include <vtkType.h>
#include <vtkUnsignedShortArray.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace velmora::samplemapping {

namespace {

// Maps -1000 (air) to 24 and 3071 to 4095; values above 3071 clamp to 4095 and values below -1024
// to 0.
unsigned short hounsfieldToSample(short value)
{
    return static_cast<unsigned short>(std::clamp(int(value) + HounsfieldOffset, 0, MappedMaximum));
}

// Smallest and largest finite value; (0, 0) when there is none.
template <typename T>
void finiteRange(const T* values, std::int64_t count, double range[2])
{
    // Starting at +inf and -inf lets the first finite value set both ends; when none is finite,
    // low stays above high.
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (std::int64_t n = 0; n < count; ++n) {
        const double v = double(values[n]);
        if (std::isfinite(v)) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    range[0] = low <= high ? low : 0.0;
    range[1] = low <= high ? high : 0.0;
}

template <typename T>
void scaleLinearly(const T* values, std::int64_t count, unsigned short* samples)
{
    double range[2];
    finiteRange(values, count, range);
    const double width = range[1] - range[0];
    // A volume of one value has width 0, and factor 0 maps every finite value to 0. For the range
    // -100..900, width is 1000 and factor is 4.095: 400 maps to 2047.5, which rounds to 2048.
    const double factor = width > 0.0 ? MappedMaximum / width : 0.0;
    for (std::int64_t n = 0; n < count; ++n) {
        const double v = double(values[n]);
        // NaN to 0; infinities to the ends of the range.
        const double mapped = std::isnan(v) ? 0.0 : (v - range[0]) * factor;
        samples[n] = static_cast<unsigned short>(
            std::lround(std::clamp(mapped, 0.0, double(MappedMaximum))));
    }
}

void mapHounsfield(const short* values, std::int64_t count, unsigned short* samples)
{
    // This is the same shift and clamp as mapAnyHounsfield, without rounding, since shorts are
    // whole.
    std::transform(values, values + count, samples, hounsfieldToSample);
}

// Hounsfield units of any type, rounded; NaN becomes 0.
template <typename T>
void mapAnyHounsfield(const T* values, std::int64_t count, unsigned short* samples)
{
    // Rounds before shifting, so -1000.4 becomes -1000 and then 24. Clamping in double before the
    // cast keeps values far outside the int range from overflowing the conversion.
    for (std::int64_t n = 0; n < count; ++n) {
        const double v = double(values[n]);
        samples[n] = std::isnan(v)
            ? 0
            : static_cast<unsigned short>(
                std::clamp(std::round(v) + HounsfieldOffset, 0.0, double(MappedMaximum)));
    }
}

// Lists the types read as numbers; any other VTK type code is refused by toVolumeSamples.
bool isNumberType(int type)
{
    switch (type) {
    case VTK_CHAR:
    case VTK_SIGNED_CHAR:
    case VTK_UNSIGNED_CHAR:
    case VTK_SHORT:
    case VTK_UNSIGNED_SHORT:
    case VTK_INT:
    case VTK_UNSIGNED_INT:
    case VTK_LONG:
    case VTK_UNSIGNED_LONG:
    case VTK_LONG_LONG:
    case VTK_UNSIGNED_LONG_LONG:
    case VTK_ID_TYPE:
    case VTK_FLOAT:
    case VTK_DOUBLE:
        return true;
    default:
        return false;
    }
}

} // namespace

QString manyValuesReason(long long values)
{
    return QStringLiteral("it holds %1 values per voxel (colour, vector or time series data); "
                          "only volumes of one value per voxel can be rendered")
        .arg(values);
}

bool mapsAsHounsfield(vtkDataArray* scalars, bool hounsfield)
{
    const int type = scalars->GetDataType();
    // Signed 16-bit data always counts as Hounsfield units. With the flag, every other number type
    // but the two unsigned ones does too, which follows the branch order of toVolumeSamples.
    return type == VTK_SHORT
        || (hounsfield && type != VTK_UNSIGNED_CHAR && type != VTK_UNSIGNED_SHORT
            && isNumberType(type));
}

vtkSmartPointer<vtkDataArray> toVolumeSamples(vtkDataArray* scalars, QString* error,
                                              bool hounsfield)
{
    if (!scalars) {
        *error = QStringLiteral("it holds no samples");
        return nullptr;
    }
    if (scalars->GetNumberOfComponents() != 1) {
        *error = manyValuesReason(scalars->GetNumberOfComponents());
        return nullptr;
    }
    const int type = scalars->GetDataType();
    // These two types return the input array itself, not a copy, so the caller shares it.
    if (type == VTK_UNSIGNED_CHAR || type == VTK_UNSIGNED_SHORT)
        return scalars;
    if (!isNumberType(type)) {
        *error = QStringLiteral("its samples are of the unsupported type %1")
                     .arg(QString::fromLatin1(scalars->GetDataTypeAsString()));
        return nullptr;
    }

    const std::int64_t count = scalars->GetNumberOfTuples();
    auto samples = vtkSmartPointer<vtkUnsignedShortArray>::New();
    samples->SetNumberOfTuples(count);
    unsigned short* out = samples->GetPointer(0);
    // VTK_SHORT takes the Hounsfield map even without the flag.
    if (type == VTK_SHORT) {
        mapHounsfield(static_cast<const short*>(scalars->GetVoidPointer(0)), count, out);
    } else if (hounsfield) {
        switch (type) {
            vtkTemplateMacro(mapAnyHounsfield(
                static_cast<const VTK_TT*>(scalars->GetVoidPointer(0)), count, out));
        }
    } else {
        switch (type) {
            vtkTemplateMacro(
                scaleLinearly(static_cast<const VTK_TT*>(scalars->GetVoidPointer(0)), count, out));
        }
    }
    samples->SetName(scalars->GetName());
    return samples;
}

} // namespace velmora::samplemapping
