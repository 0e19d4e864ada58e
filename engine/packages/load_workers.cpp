#include "engine/packages/internal/load_workers.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/loop_wake.h"

namespace engine {
namespace {

class LoadWorkers {
public:
    // Two threads: enough to overlap inflating one package with decoding another, few enough
    // to leave a phone's other cores to the game.
    static constexpr int kThreads = 2;

    LoadWorkers() {
        for (int i = 0; i < kThreads; ++i) threads_.emplace_back([this] { Loop(); });
    }
    ~LoadWorkers() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            jobs_.clear();
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }

    void Push(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

private:
    void Loop() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (stopping_) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // A job that throws (out of memory) must not take the thread down with it; the
            // operations catch their own failures, this is the last guard.
            try {
                job();
            } catch (...) {
            }
            // Whatever the job finished, a loop that follows the work sees it now.
            WakeMainLoop();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace

void RunOnLoadWorker(std::function<void()> job) {
    static LoadWorkers workers;
    workers.Push(std::move(job));
}

}  // namespace engine
