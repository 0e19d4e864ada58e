// The judge pool runs the waiting work of the player who has cost it least first.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "server/devserver/judge_pool.h"

namespace zintra::dev {
namespace {

// The pool gets a single thread, so jobs run one after another and the order they record
// themselves in is the order the pool chose them.
TEST(JudgePool, ACheapPlayersWorkOvertakesACostlyOnesQueuedBeforeIt) {
    JudgePool pool(1);
    // Player 1 has cost the pool some time.
    pool.Run(1, [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });

    // One mutex guards the two flags and the order list, since the jobs run outside the test's own
    // thread.
    std::mutex m;
    std::condition_variable cv;
    bool open = false, gateRunning = false;
    std::vector<int64_t> order;
    std::thread gate([&] {
        pool.Run(3, [&] {
            std::unique_lock lock(m);
            gateRunning = true;
            cv.notify_all();
            cv.wait(lock, [&] { return open; });
        });
    });
    {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return gateRunning; });
    }
    // While the pool's one thread is held: the costly player's work, then the cheap one's.
    const auto queue = [&](int64_t player) {
        return std::thread([&, player] {
            pool.Run(player, [&, player] {
                std::lock_guard lock(m);
                order.push_back(player);
            });
        });
    };
    // Each wait on waiting() proves that the job is queued before the next step. Without it the
    // two threads could queue in either order and the result would prove nothing.
    std::thread costly = queue(1);
    while (pool.waiting() < 1) std::this_thread::yield();
    std::thread cheap = queue(2);
    while (pool.waiting() < 2) std::this_thread::yield();
    {
        std::lock_guard lock(m);
        open = true;
    }
    cv.notify_all();
    gate.join();
    costly.join();
    cheap.join();
    // Plain first come, first served would give {1, 2}. Player 1 has already used about 20 ms, so
    // player 2 goes first.
    EXPECT_EQ(order, (std::vector<int64_t>{2, 1}));
}

TEST(JudgePool, WorkOfManyCallersAllRunsAndNoMoreAtOnceThanItsThreads) {
    JudgePool pool(3);
    EXPECT_EQ(pool.threads(), 3);
    std::atomic<int> running{0}, most{0}, done{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < 24; ++i)
        callers.emplace_back([&, i] {
            pool.Run(i % 5, [&] {
                const int now = ++running;
                // Raises the maximum without losing a race: a failed exchange reloads seen, and
                // the loop ends once another job has stored a value at least as high as now.
                for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                --running;
                ++done;
            });
        });
    for (auto& t : callers) t.join();
    EXPECT_EQ(done, 24);
    EXPECT_LE(most, 3);
}

}  // namespace
}  // namespace zintra::dev
