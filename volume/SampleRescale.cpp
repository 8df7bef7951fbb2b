#include "volume/SampleRescale.h"

#include <vtkDataArray.h>
#include <vtkFloatArray.h>
#include <vtkShortArray.h>
#include <vtkUnsignedShortArray.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora::samplerescale {

namespace {

bool isWhole(double value)
{
    return std::isfinite(value) && std::floor(value) == value;
}

bool isIntegerType(int type)
{
    return type != VTK_FLOAT && type != VTK_DOUBLE;
}

const Rescale& rescaleOf(const std::vector<Rescale>& rescales, vtkIdType sample,
                         vtkIdType runLength)
{
    const size_t run = runLength > 0 ? size_t(sample / runLength) : 0;
    return rescales[std::min(run, rescales.size() - 1)];
}

// The type every result fits: VTK_SHORT, VTK_UNSIGNED_SHORT or VTK_FLOAT.
int commonType(vtkDataArray* samples, const std::vector<Rescale>& rescales, vtkIdType runLength)
{
    const bool wholeRescales = std::all_of(rescales.begin(), rescales.end(), [](const Rescale& r) {
        return isWhole(r.slope) && isWhole(r.intercept);
    });
    if (!isIntegerType(samples->GetDataType()) || !wholeRescales)
        return VTK_FLOAT;
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (vtkIdType n = 0; n < samples->GetNumberOfTuples(); ++n) {
        const Rescale& r = rescaleOf(rescales, n, runLength);
        const double value = samples->GetComponent(n, 0) * r.slope + r.intercept;
        low = std::min(low, value);
        high = std::max(high, value);
    }
    const bool storedUnsigned = samples->GetDataTypeMin() >= 0.0;
    if (storedUnsigned && low >= 0.0 && high <= 65535.0)
        return VTK_UNSIGNED_SHORT;
    if (low >= -32768.0 && high <= 32767.0)
        return VTK_SHORT;
    return VTK_FLOAT;
}

} // namespace

bool isIdentity(const Rescale& rescale)
{
    return rescale.slope == 1.0 && rescale.intercept == 0.0;
}

vtkSmartPointer<vtkDataArray> apply(vtkDataArray* samples, const std::vector<Rescale>& rescales,
                                    vtkIdType runLength)
{
    vtkSmartPointer<vtkDataArray> result;
    result.TakeReference(vtkDataArray::CreateDataArray(commonType(samples, rescales, runLength)));
    result->SetName(samples->GetName());
    result->SetNumberOfComponents(1);
    result->SetNumberOfTuples(samples->GetNumberOfTuples());
    for (vtkIdType n = 0; n < samples->GetNumberOfTuples(); ++n) {
        const Rescale& r = rescaleOf(rescales, n, runLength);
        result->SetComponent(n, 0, samples->GetComponent(n, 0) * r.slope + r.intercept);
    }
    return result;
}

} // namespace velmora::samplerescale
