#include "transfer/presets/HistogramPreset.h"

#include <algorithm>
#include <array>

namespace velmora::presets {

namespace {

constexpr int kBins = 256;
// The background is looked for in the lowest quarter of the axis.
constexpr int kBackgroundSearch = kBins / 4;
// Shares of the samples past the background where the tissue ends and the
// dense part begins.
constexpr double kTissueShare = 0.6;
constexpr double kDenseShare = 0.97;

TransferFunction trapezoid(const char* name, const QColor& color, float opacity, int begin, int end,
                           int slopeLeft, int slopeRight)
{
    TransferFunction element;
    element.name = QString::fromLatin1(name);
    element.color = color;
    element.opacity = opacity;
    element.begin = float(begin);
    element.width = float(std::max(1, end - begin));
    element.slopeLeft = slopeLeft;
    element.slopeRight = slopeRight;
    return element;
}

// The first bin past the background peak where the histogram stops falling.
int backgroundEnd(const std::array<double, kBins>& counts)
{
    const int peak = int(std::max_element(counts.begin() + 1, counts.begin() + kBackgroundSearch)
                         - counts.begin());
    int valley = peak + 1;
    while (valley + 1 < kBins && counts[valley + 1] < counts[valley])
        ++valley;
    return std::min(valley, kBins - 1);
}

// The first bin at which the cumulative count from `start` reaches `share`.
int binAtShare(const std::array<double, kBins>& counts, int start, double share)
{
    double total = 0;
    for (int i = start; i < kBins; ++i)
        total += counts[i];
    double sum = 0;
    for (int i = start; i < kBins; ++i) {
        sum += counts[i];
        if (sum >= share * total)
            return i;
    }
    return kBins - 1;
}

} // namespace

TransferFunctionList histogramTransferFunctions(const int* histogram)
{
    std::array<double, kBins> counts {};
    double total = 0;
    for (int i = 1; histogram && i < kBins; ++i) {
        counts[i] = double(histogram[i]) * histogram[i]; // the bins hold square roots
        total += counts[i];
    }
    TransferFunctionList list;
    if (total <= 0) {
        list.append(trapezoid("volume", QColor(230, 220, 210), 0.05f, 1, kBins, 0, 0));
        return list;
    }
    const int start = backgroundEnd(counts);
    const int top =
        int(std::find_if(counts.rbegin(), counts.rend(), [](double c) { return c > 0; }).base()
            - counts.begin());
    const int tissueEnd = binAtShare(counts, start, kTissueShare);
    const int denseStart = std::max(tissueEnd + 1, binAtShare(counts, start, kDenseShare));
    list.append(trapezoid("tissue", QColor(220, 160, 130), 0.08f, start, tissueEnd, 20, 20));
    list.append(trapezoid("dense", QColor(255, 250, 240), 0.7f, std::min(denseStart, kBins - 1),
                          std::max(top, denseStart + 1), 10, 0));
    return list;
}

} // namespace velmora::presets
