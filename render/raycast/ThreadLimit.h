// Runs work on at most a given number of vtkSMPTools threads.
//
// vtkSMPTools::LocalScope cannot be relied on for this with VTK 9.1's TBB
// back end: once work has run with the default number of threads, a later
// scope of one thread is silently ignored (the back end still believes that
// count to be in effect), so "one thread" ran on every core. Here the count
// is set outright and the count in effect before is set back afterwards,
// never "the default", which is what confuses the back end.
#pragma once

#include <functional>

class ThreadLimit {
public:
    // threads <= 0: the work runs with whatever count is in effect.
    static void run(int threads, const std::function<void()>& work);
};
