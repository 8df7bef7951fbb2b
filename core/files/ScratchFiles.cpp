#include "core/files/ScratchFiles.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace velmora {

namespace {

// More than the program ever has open at once (an image, a video, a log).
// Each slot holds a copy of the name made with malloc, so the handler reads
// memory nobody frees under it: a slot is emptied before its name is freed.
std::array<std::atomic<char*>, 32> slots;

} // namespace

int ScratchFiles::remember(const QByteArray& name)
{
    char* copy = ::strdup(name.constData());
    if (!copy)
        return -1;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        char* empty = nullptr;
        if (slots[i].compare_exchange_strong(empty, copy))
            return static_cast<int>(i);
    }
    std::free(copy);
    return -1;
}

void ScratchFiles::forget(int slot)
{
    if (slot < 0 || slot >= static_cast<int>(slots.size()))
        return;
    std::free(slots[static_cast<std::size_t>(slot)].exchange(nullptr));
}

void ScratchFiles::removeAll() noexcept
{
    for (std::atomic<char*>& slot : slots)
        if (const char* name = slot.load())
            ::unlink(name);
}

} // namespace velmora
