/*
 * Puts the slices of a DICOM series in order along their normal and derives the slice spacing from
 * their positions. sort computes each slice's distance along the normal, orders the slices by it,
 * then holds each step between neighbours against the median step before returning the mean step.
 * parseNumbers splits DICOM's backslash-separated decimal strings into doubles. Each refusal
 * leaves a reason in *error and returns false or 0.
 */
#include "volume/DicomStack.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace velmora::dicomstack {

namespace {

QString nameOf(const std::string& file)
{
    return QFileInfo(QFile::decodeName(file.c_str())).fileName();
}

QString unevenReason(const QString& detail)
{
    return QStringLiteral("its slices do not form one evenly spaced stack (%1)").arg(detail);
}

} // namespace

// strtod skips white space before each value, and the loop skips spaces after it. Nothing after
// the last wanted value is checked, so "1\2\3\4" with count 3 succeeds.
bool parseNumbers(const char* text, int count, double* values)
{
    if (!text)
        return false;
    const char* next = text;
    for (int n = 0; n < count; ++n) {
        char* end = nullptr;
        values[n] = std::strtod(next, &end);
        if (end == next || !std::isfinite(values[n]))
            return false;
        while (*end == ' ')
            ++end;
        if (n + 1 < count && *end != '\\')
            return false;
        next = end + 1;
    }
    return true;
}

double sort(std::vector<Slice>* slices, const double orientation[6], QString* error)
{
    for (const Slice& slice : *slices) {
        if (!slice.hasPosition) {
            *error = unevenReason(QStringLiteral("%1 gives no position").arg(nameOf(slice.file)));
            return 0.0;
        }
    }
    const double* row = orientation;
    const double* column = orientation + 3;
    // The cross product of the row and column directions points along the stack, so a slice's dot
    // product with it orders it along the stack.
    const double normal[3] = {row[1] * column[2] - row[2] * column[1],
                              row[2] * column[0] - row[0] * column[2],
                              row[0] * column[1] - row[1] * column[0]};
    const auto distance = [&](const Slice& slice) {
        return slice.position[0] * normal[0] + slice.position[1] * normal[1]
            + slice.position[2] * normal[2];
    };
    // A stable sort keeps file order for slices at equal distance; the zero step this gives is
    // refused below.
    std::stable_sort(slices->begin(), slices->end(),
                     [&](const Slice& a, const Slice& b) { return distance(a) < distance(b); });
    const size_t count = slices->size();
    std::vector<double> steps;
    for (size_t n = 1; n < count; ++n)
        steps.push_back(distance((*slices)[n]) - distance((*slices)[n - 1]));
    // Steps are held against the median: one gap does not move it.
    std::vector<double> sorted = steps;
    // For an even number of steps this takes the upper middle one. Steps 2.5, 2.5, 5.0, 2.5 give a
    // median of 2.5, so the gap of 5.0 is found by its deviation and not hidden in the spacing.
    std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() / 2), sorted.end());
    const double median = sorted[sorted.size() / 2];
    // A median of zero means at least half the steps are zero, so slices are stacked on one
    // another. The negated test also refuses NaN.
    if (!(median > 0.0) || !std::isfinite(median)) {
        *error = unevenReason(QStringLiteral("several slices lie at one position"));
        return 0.0;
    }
    const auto deviation = [&](double step) { return std::fabs(step - median); };
    // max_element returns the first step with the largest deviation. Step n lies between slices n
    // and n+1, and those two files are the ones named.
    const size_t worst =
        size_t(std::max_element(steps.begin(), steps.end(),
                                [&](double a, double b) { return deviation(a) < deviation(b); })
               - steps.begin());
    // With a median of 2.5 the tolerance is 0.125 mm. A step of 5.0 deviates by 2.5 and is
    // refused.
    if (deviation(steps[worst]) > SpacingTolerance * median) {
        *error = unevenReason(
            QStringLiteral("a slice is missing or doubled: %1 lies %2 mm after %3, the "
                           "stack's step is %4 mm")
                .arg(nameOf((*slices)[worst + 1].file))
                .arg(steps[worst], 0, 'g', 6)
                .arg(nameOf((*slices)[worst].file))
                .arg(median, 0, 'g', 6));
        return 0.0;
    }
    // The mean step: rounding and jitter of single positions average out.
    return (distance(slices->back()) - distance(slices->front())) / double(count - 1);
}

} // namespace velmora::dicomstack
