// SIGTERM, SIGINT and SIGHUP end the program without leaving scratch files
// (ScratchFiles) behind, and ask a running film to stop instead: the film
// then ends its log with the line saying how far it got, and the program
// fails as after any stopped film. A second signal ends the program at once.
#pragma once

namespace velmora {

class TerminationSignals {
public:
    // Installs the handlers; once per process, before any output is written.
    static void install();

    // While one lives, a signal only asks for a stop (stopRequested()).
    class StopInstead {
    public:
        StopInstead();
        ~StopInstead();
        StopInstead(const StopInstead&) = delete;
        StopInstead& operator=(const StopInstead&) = delete;
    };

    static bool stopRequested();
};

} // namespace velmora
