#include "core/files/TerminationSignals.h"

#include "core/files/ScratchFiles.h"

#include <atomic>
#include <csignal>

namespace velmora {

namespace {

std::atomic<int> stoppers {0};
volatile std::sig_atomic_t stopAsked = 0;

constexpr int handled[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onTerminationSignal(int signal)
{
    if (stoppers.load() > 0 && !stopAsked) {
        stopAsked = 1;
        return;
    }
    ScratchFiles::removeAll();
    // Ends the program as the signal would have, so its parent sees why.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

void TerminationSignals::install()
{
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : handled) {
        // A signal ignored by the parent (nohup) stays ignored.
        struct sigaction previous = {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

TerminationSignals::StopInstead::StopInstead()
{
    ++stoppers;
}

TerminationSignals::StopInstead::~StopInstead()
{
    --stoppers;
}

bool TerminationSignals::stopRequested()
{
    return stopAsked != 0;
}

} // namespace velmora
