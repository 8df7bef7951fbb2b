#include "render/raycast/ThreadLimit.h"

#include <gtest/gtest.h>
#include <vtkSMPTools.h>

#include <chrono>
#include <condition_variable>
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

// Whether a second thread takes part in a parallel loop run with the given
// limit. The first piece waits (asleep, not spinning) until another thread
// picks up a piece, so a loaded machine only makes the answer slower, never
// different; only a loop that really has one thread waits the whole timeout.
bool aSecondThreadJoins(int limit)
{
    std::mutex guard;
    std::condition_variable joined;
    std::set<std::thread::id> ids;
    bool gaveUp = false;
    ThreadLimit::run(limit, [&] {
        vtkSMPTools::For(0, 256, 1, [&](vtkIdType, vtkIdType) {
            std::unique_lock<std::mutex> lock(guard);
            ids.insert(std::this_thread::get_id());
            joined.notify_all();
            if (ids.size() == 1 && !gaveUp) {
                gaveUp = !joined.wait_for(lock, std::chrono::seconds(20),
                                          [&] { return ids.size() > 1; });
            }
        });
    });
    return ids.size() > 1;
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
        EXPECT_TRUE(aSecondThreadJoins(0)) << "the default count should use more than one core";
    }
}
