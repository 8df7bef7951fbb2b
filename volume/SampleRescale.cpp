/*
 * Applies per-run slopes and intercepts to a one-component array and stores the results in the
 * narrowest of three types. commonType first checks that the input type is an integer type and
 * that every slope and intercept is whole. If so, it scans every rescaled value for its range to
 * pick unsigned short or short, and otherwise float. rescaleAll then makes a second pass, writing
 * value * slope + intercept into a new array of that type. Runs turns a run index into a sample
 * range, with the last run taking every remaining sample.
 */
#include "volume/SampleRescale.h"

#include <vtkDataArray.h>
#include <vtkSetGet.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora::samplerescale {

namespace {

// Infinity and NaN are not whole, so they force float.
bool isWhole(double value)
{
    return std::isfinite(value) && std::floor(value) == value;
}

bool isIntegerType(int type)
{
    // Every type except float and double counts as an integer type here.
    return type != VTK_FLOAT && type != VTK_DOUBLE;
}

// The run of samples each rescale holds for: [first, end) of run `run`.
struct Runs {
    // Holds a reference, so a Runs must not outlive the vector it was built from.
    const std::vector<Rescale>& rescales;
    vtkIdType runLength; // 0: one rescale for all
    vtkIdType count;

    size_t size() const { return runLength > 0 ? rescales.size() : 1; }
    vtkIdType first(size_t run) const { return runLength > 0 ? vtkIdType(run) * runLength : 0; }
    vtkIdType end(size_t run) const
    {
        // The last rescale's run reaches to count: 10 samples in runs of 4 with three rescales
        // give [0,4), [4,8) and [8,10).
        return runLength > 0 && run + 1 < rescales.size() ? first(run) + runLength : count;
    }
};

template <typename In>
void rangeOf(const In* in, const Runs& runs, double* low, double* high)
{
    for (size_t run = 0; run < runs.size(); ++run) {
        const Rescale& r = runs.rescales[run];
        for (vtkIdType n = runs.first(run); n < runs.end(run); ++n) {
            const double value = double(in[n]) * r.slope + r.intercept;
            *low = std::min(*low, value);
            *high = std::max(*high, value);
        }
    }
}

template <typename In, typename Out>
void rescaleInto(const In* in, Out* out, const Runs& runs)
{
    // For integer Out the cast truncates, but commonType picks an integer type only for whole
    // results within its range.
    for (size_t run = 0; run < runs.size(); ++run) {
        const Rescale& r = runs.rescales[run];
        for (vtkIdType n = runs.first(run); n < runs.end(run); ++n)
            out[n] = static_cast<Out>(double(in[n]) * r.slope + r.intercept);
    }
}

// The type every result fits: VTK_SHORT, VTK_UNSIGNED_SHORT or VTK_FLOAT.
int commonType(vtkDataArray* samples, const Runs& runs)
{
    const bool wholeRescales =
        std::all_of(runs.rescales.begin(), runs.rescales.end(),
                    [](const Rescale& r) { return isWhole(r.slope) && isWhole(r.intercept); });
    if (!isIntegerType(samples->GetDataType()) || !wholeRescales)
        return VTK_FLOAT;
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    switch (samples->GetDataType()) {
        vtkTemplateMacro(
            rangeOf(static_cast<const VTK_TT*>(samples->GetVoidPointer(0)), runs, &low, &high));
    }
    // Unsigned short needs an input type whose minimum is not negative. Shorts of 0..1000 with
    // slope 1 therefore stay VTK_SHORT, although every value is non-negative.
    const bool storedUnsigned = samples->GetDataTypeMin() >= 0.0;
    if (storedUnsigned && low >= 0.0 && high <= 65535.0)
        return VTK_UNSIGNED_SHORT;
    if (low >= -32768.0 && high <= 32767.0)
        return VTK_SHORT;
    // Whole results beyond both 16-bit ranges, such as 70000, become float.
    return VTK_FLOAT;
}

template <typename Out>
void rescaleAll(vtkDataArray* samples, Out* out, const Runs& runs)
{
    switch (samples->GetDataType()) {
        vtkTemplateMacro(
            rescaleInto(static_cast<const VTK_TT*>(samples->GetVoidPointer(0)), out, runs));
    }
}

} // namespace

bool isIdentity(const Rescale& rescale)
{
    return rescale.slope == 1.0 && rescale.intercept == 0.0;
}

vtkSmartPointer<vtkDataArray> apply(vtkDataArray* samples, const std::vector<Rescale>& rescales,
                                    vtkIdType runLength)
{
    // Uses the tuple count as the sample count, so samples must have one component.
    const Runs runs {rescales, runLength, samples->GetNumberOfTuples()};
    const int type = commonType(samples, runs);
    vtkSmartPointer<vtkDataArray> result;
    result.TakeReference(vtkDataArray::CreateDataArray(type));
    result->SetName(samples->GetName());
    result->SetNumberOfComponents(1);
    result->SetNumberOfTuples(samples->GetNumberOfTuples());
    void* out = result->GetVoidPointer(0);
    if (type == VTK_SHORT)
        rescaleAll(samples, static_cast<short*>(out), runs);
    else if (type == VTK_UNSIGNED_SHORT)
        rescaleAll(samples, static_cast<unsigned short*>(out), runs);
    else
        rescaleAll(samples, static_cast<float*>(out), runs);
    return result;
}

} // namespace velmora::samplerescale
