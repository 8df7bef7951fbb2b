/*
 * Builds the 256-bin display histogram and the scalar scale from a volume's 8- or 16-bit samples.
 * Each compute() counts every representable value in one pass. The 16-bit variant then folds those
 * counts into 256 bins by value times scale, and compressHistogram() flattens the bins and clears
 * bin 0. scaleOf() gives the same scale without counting, and the vtkDataArray overloads pick the
 * typed variant by downcast.
 */
#include "volume/VolumeHistogram.h"

#include <vtkDataArray.h>
#include <vtkUnsignedCharArray.h>
#include <vtkUnsignedShortArray.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <vector>

namespace velmora::volumehistogram {

namespace {

// Counts how often every possible sample value occurs.
template <typename Sample>
std::vector<std::int64_t> countValues(const Sample* samples, std::int64_t count)
{
    // One counter per representable value: 256 for unsigned char, 65536 for unsigned short, so
    // every sample indexes in range without a check.
    std::vector<std::int64_t> counts(std::size_t(1) << (8 * sizeof(Sample)), 0);
    for (std::int64_t n = 0; n < count; ++n)
        ++counts[samples[n]];
    return counts;
}

// Square-root compression of the bins (each count h becomes sqrt(P/h)*h for
// the peak count P), with bin 0, the background, cleared.
void compressHistogram(const std::int64_t bins[256], int histogram[256])
{
    // The peak is taken before bin 0 is cleared, so a large background sets P. Example: P = 100
    // and h = 25 give sqrt(4) * 25 = 50, while h = 100 stays 100, so small bins gain the most.
    const std::int64_t peak = *std::max_element(bins, bins + 256);
    for (int b = 0; b < 256; ++b) {
        const std::int64_t h = bins[b];
        const double compressed = h > 0 ? std::sqrt(double(peak) / double(h)) * double(h) : 0.0;
        // Results at or above INT_MAX are clamped so the conversion to int stays in range.
        histogram[b] = compressed >= double(INT_MAX) ? INT_MAX : int(compressed);
    }
    histogram[0] = 0;
}

// 256 / the largest sample; 1.0 when all are 0 (no division by zero).
double scaleForLargest(int largest)
{
    return largest > 0 ? 256.0 / largest : 1.0;
}

} // namespace

double compute(const unsigned char* samples, std::int64_t count, int histogram[256])
{
    const std::vector<std::int64_t> counts = countValues(samples, count);
    compressHistogram(counts.data(), histogram);
    return 1.0;
}

double compute(const unsigned short* samples, std::int64_t count, int histogram[256])
{
    const std::vector<std::int64_t> counts = countValues(samples, count);
    const auto top =
        std::find_if(counts.rbegin(), counts.rend(), [](std::int64_t c) { return c > 0; });
    // Index of the highest value that occurs; -1 when there are no samples, which scaleForLargest
    // turns into 1.0 and the loop below skips.
    const int largest = int(counts.rend() - top) - 1;
    const double scale = scaleForLargest(largest);
    std::int64_t bins[256] = {};
    for (int value = 0; value <= largest; ++value)
        bins[std::min(255, int(value * scale))] += counts[value];
    compressHistogram(bins, histogram);
    return scale;
}

double scaleOf(const unsigned char*, std::int64_t)
{
    return 1.0;
}

double scaleOf(const unsigned short* samples, std::int64_t count)
{
    // A plain loop without an early exit: the compiler vectorises it.
    unsigned short largest = 0;
    for (std::int64_t n = 0; n < count; ++n)
        largest = std::max(largest, samples[n]);
    return scaleForLargest(largest);
}

double compute(vtkDataArray* samples, int histogram[256])
{
    if (auto* bytes = vtkUnsignedCharArray::SafeDownCast(samples))
        return compute(bytes->GetPointer(0), bytes->GetNumberOfValues(), histogram);
    if (auto* words = vtkUnsignedShortArray::SafeDownCast(samples))
        return compute(words->GetPointer(0), words->GetNumberOfValues(), histogram);
    std::fill(histogram, histogram + 256, 0);
    return 1.0;
}

double scaleOf(vtkDataArray* samples)
{
    if (auto* words = vtkUnsignedShortArray::SafeDownCast(samples))
        return scaleOf(words->GetPointer(0), words->GetNumberOfValues());
    return 1.0;
}

} // namespace velmora::volumehistogram
