#include "render/raycast/ThreadLimit.h"

#include <gtest/gtest.h>
#include <vtkSMPTools.h>

#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace {

// Distinct threads that took part in a parallel loop of short busy pieces.
int threadsUsedBy(int limit)
{
    std::set<std::thread::id> ids;
    std::mutex guard;
    ThreadLimit::run(limit, [&] {
        vtkSMPTools::For(0, 256, 1, [&](vtkIdType, vtkIdType) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(300);
            while (std::chrono::steady_clock::now() < until) { }
            std::lock_guard<std::mutex> lock(guard);
            ids.insert(std::this_thread::get_id());
        });
    });
    return static_cast<int>(ids.size());
}

} // namespace

// The order that broke VTK's own scope: a limited run, a run with the default
// count, then a limited run again, which then used every core.
TEST(ThreadLimit, OneThreadHoldsAfterRunsWithTheDefaultCount)
{
    const int cores = vtkSMPTools::GetEstimatedNumberOfThreads();
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(threadsUsedBy(1), 1) << "round " << round;
        EXPECT_LE(threadsUsedBy(0), cores) << "round " << round;
        EXPECT_EQ(vtkSMPTools::GetEstimatedNumberOfThreads(), cores) << "round " << round;
    }
}

TEST(ThreadLimit, TheCountInEffectComesBackWhenTheWorkThrows)
{
    const int cores = vtkSMPTools::GetEstimatedNumberOfThreads();
    EXPECT_THROW(ThreadLimit::run(1, [] { throw std::runtime_error("failed"); }),
                 std::runtime_error);
    EXPECT_EQ(vtkSMPTools::GetEstimatedNumberOfThreads(), cores);
    if (std::thread::hardware_concurrency() > 1) {
        EXPECT_GT(threadsUsedBy(0), 1) << "the default count should use more than one core";
    }
}
