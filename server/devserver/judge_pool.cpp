/*
 * Runs callers' work on the pool's threads, choosing the next piece by each player's account of
 * seconds. Run queues a pointer to a Job on its own stack and sleeps; Work takes the job with the
 * lowest account, runs it with mutex_ released, adds the time spent to that account and wakes the
 * callers. The queue, accounts and done flags are touched only under mutex_.
 */
#include "server/devserver/judge_pool.h"

#include <algorithm>
#include <chrono>

namespace zintra::dev {

namespace {
// Accounts at the floor say no more than a missing one; past this many they are dropped.
constexpr std::size_t kAccountsKept = 4096;
}  // namespace

JudgePool::JudgePool(int threads) {
    if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

JudgePool::~JudgePool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (auto& t : threads_) t.join();
}

void JudgePool::Run(int64_t player, const std::function<void()>& work) {
    Job job;
    job.player = player;
    job.work = &work;
    std::unique_lock lock(mutex_);
    job.arrival = arrivals_++;
    waiting_.push_back(&job);
    queued_.notify_one();
    finished_.wait(lock, [&] { return job.done; });
}

std::size_t JudgePool::waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_.size();
}

void JudgePool::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Work already queued is still run when stopping: its callers are waiting for it.
        queued_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty()) return;
        const auto account = [this](int64_t player) {
            const auto it = used_.find(player);
            return it == used_.end() ? floor_ : std::max(it->second, floor_);
        };
        const auto next = std::min_element(waiting_.begin(), waiting_.end(), [&](const Job* a, const Job* b) {
            const double ua = account(a->player), ub = account(b->player);
            return ua != ub ? ua < ub : a->arrival < b->arrival;
        });
        Job* job = *next;
        waiting_.erase(next);
        // An account below the floor is lifted to it: with the floor at 10, a player at 4 starts
        // at 10, so the floor never falls.
        const double start = floor_ = account(job->player);
        lock.unlock();
        const auto begun = std::chrono::steady_clock::now();
        (*job->work)();
        const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
        lock.lock();
        double& used = used_[job->player];
        // Another job of this player may have finished meanwhile, so its charge is kept: two jobs
        // started at 10 and taking 2 and 3 seconds end at 15.
        used = std::max(used, start) + spent;
        if (used_.size() > kAccountsKept)
            std::erase_if(used_, [this](const auto& entry) { return entry.second <= floor_; });
        job->done = true;
        // Callers share one condition variable, so waking just one could miss this job's owner.
        finished_.notify_all();
    }
}

}  // namespace zintra::dev
