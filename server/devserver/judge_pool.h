#pragma once
// JudgePool: the threads that judge submitted rounds, a fixed number of them, so that however
// many submissions arrive at once the verifier never runs on more threads than the pool has, and
// the server's answering threads stay free for every other call.
//
// Waiting work is taken in order of the judging time its player has used (fair queuing): a
// player whose records cost the verifier much waits behind those whose records cost little, so
// an honest round is judged next however many costly records are queued. A player's account
// starts at the time of the work that began last, so that one who was idle for long does not
// jump ahead of everyone for as long. Thread-safe; Run blocks its caller until the work has run.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace zintra::dev {

class JudgePool {
public:
    // threads 0: one per core.
    explicit JudgePool(int threads);
    ~JudgePool();
    JudgePool(const JudgePool&) = delete;
    JudgePool& operator=(const JudgePool&) = delete;

    // Runs `work` on one of the pool's threads, charged to `player`; returns once it has run.
    // `work` must not throw.
    void Run(int64_t player, const std::function<void()>& work);

    int threads() const { return static_cast<int>(threads_.size()); }
    // Work queued and not begun.
    std::size_t waiting() const;

private:
    struct Job {
        int64_t player = 0;
        uint64_t arrival = 0;
        const std::function<void()>* work = nullptr;
        bool done = false;
    };
    void Work();

    mutable std::mutex mutex_;
    std::condition_variable queued_, finished_;
    std::vector<Job*> waiting_;
    std::unordered_map<int64_t, double> used_;  // seconds of judging per player, from `floor_` up
    double floor_ = 0.0;                         // the account of the work that began last
    uint64_t arrivals_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace zintra::dev
