// The preset derived from a volume's display histogram: past the background
// (the first peak and the valley after it), a faint tissue trapezoid over the
// bulk of the remaining samples and an opaque one over the densest few
// percent. A start for volumes no written preset fits.
#pragma once

#include "transfer/model/TransferFunctionList.h"

namespace velmora::presets {

// histogram: the 256 display histogram bins (square roots of the counts per
// axis unit, bin 0 cleared); null or empty gives one faint trapezoid over
// the whole axis.
TransferFunctionList histogramTransferFunctions(const int* histogram);

} // namespace velmora::presets
