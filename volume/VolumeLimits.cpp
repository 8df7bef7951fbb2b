/*
 * Checks a volume's dimensions against the sample and byte limits before any reader allocates, and
 * builds the user's message from the dimensions written as WxHxD.
 */
#include "volume/VolumeLimits.h"

namespace velmora::volumelimits {

std::int64_t checkedSampleCount(const int dimensions[3], int bytesPerSample, QString* error)
{
    const QString size =
        QStringLiteral("%1x%2x%3").arg(dimensions[0]).arg(dimensions[1]).arg(dimensions[2]);
    std::int64_t count = 1;
    for (int axis = 0; axis < 3; ++axis) {
        // A zero or negative axis is refused first, so the product below never counts a volume
        // that holds nothing.
        if (dimensions[axis] < 1) {
            *error = QStringLiteral("its dimensions %1 hold no samples").arg(size);
            return -1;
        }
        // Each factor is below 2^31 and the running product stays at most
        // MaxSamples, so this never overflows.
        count *= dimensions[axis];
        if (count > MaxSamples) {
            *error = QStringLiteral("its dimensions %1 are larger than the %2 samples that "
                                    "can be opened")
                         .arg(size)
                         .arg(MaxSamples);
            return -1;
        }
    }
    // Example: 1024x1024x1024 is exactly MaxSamples and passes; at 2 bytes per sample it is 2^31
    // bytes, within MaxBytes.
    if (count * bytesPerSample > MaxBytes) {
        *error = QStringLiteral("its %1 samples of %2 bytes each take more than the %3 bytes "
                                "that can be opened")
                     .arg(size)
                     .arg(bytesPerSample)
                     .arg(MaxBytes);
        return -1;
    }
    return count;
}

} // namespace velmora::volumelimits
