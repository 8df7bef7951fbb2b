// Large arrays that are written for the first time in one go (per-voxel
// gradients, a volume's samples) fault in one 4 KiB page after another; on
// a 512^3 volume that is a hundred thousand faults and, in a virtual
// machine, a large share of the time to the first picture. Asking for huge
// pages on such an array, before anything is written to it, turns those into
// a few hundred faults. A request the system refuses changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace velmora {

// Advises huge pages for the whole 2 MiB pages inside [data, data + bytes).
inline void adviseHugePages(void* data, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t end = (begin + bytes) & ~(kHuge - 1);
    if (data && end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

} // namespace velmora
