// The scratch files the program has open at this moment (OutputFile writes
// every output into one first), so that a signal ending the program removes
// them instead of leaving ".velmora-XXXXXX" files behind.
#pragma once

#include <QByteArray>

namespace velmora {

class ScratchFiles {
public:
    // Remembers the file until forgotten; the slot to forget it by, or -1
    // when every slot is taken (the file is then only removed as usual).
    static int remember(const QByteArray& name);
    static void forget(int slot);
    // Removes every remembered file. Safe inside a signal handler.
    static void removeAll() noexcept;
};

} // namespace velmora
