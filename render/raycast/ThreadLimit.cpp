/*
 * Sets the vtkSMPTools thread count outright for the work, then restores the earlier estimated
 * count, also when work throws.
 */
#include "render/raycast/ThreadLimit.h"

#include <vtkSMPTools.h>

void ThreadLimit::run(int threads, const std::function<void()>& work)
{
    if (threads <= 0) {
        work();
        return;
    }
    const int before = vtkSMPTools::GetEstimatedNumberOfThreads();
    vtkSMPTools::Initialize(threads);
    struct Restore {
        int count;
        ~Restore() { vtkSMPTools::Initialize(count); }
    } restore {before};
    work();
}
