// The largest volume any reader allocates, checked from a file's header
// before its samples are read, so a corrupt or hostile header cannot make
// the program ask for more memory than a desktop has.
#pragma once

#include <QString>

#include <cstdint>

namespace velmora::volumelimits {

// 2^30 samples (a 1024^3 volume).
constexpr std::int64_t MaxSamples = std::int64_t(1) << 30;
// Bytes of the samples as the file stores them (before the mapping).
constexpr std::int64_t MaxBytes = std::int64_t(4) << 30;

// Number of samples of the dimensions, or -1 with a message when a dimension
// is below 1 or the volume exceeds the limits at `bytesPerSample`.
std::int64_t checkedSampleCount(const int dimensions[3], int bytesPerSample, QString* error);

} // namespace velmora::volumelimits
