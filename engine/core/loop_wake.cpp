#include "engine/core/loop_wake.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace engine {
namespace {

class ConditionWaiter final : public LoopWaiter {
public:
    void Wake() override {
        {
            std::lock_guard lock(mutex_);
            woken_ = true;
        }
        cv_.notify_one();
    }
    bool Wait(std::chrono::nanoseconds timeout) override {
        std::unique_lock lock(mutex_);
        const bool woken = cv_.wait_for(lock, timeout, [this] { return woken_; });
        woken_ = false;
        return woken;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool woken_ = false;
};

// Never destroyed: the web thread and the loading threads, which are statics too, may still wake
// the loop while the process's statics go.
ConditionWaiter& Builtin() {
    static auto* waiter = new ConditionWaiter;
    return *waiter;
}

std::atomic<LoopWaiter*> current{nullptr};

LoopWaiter& Current() {
    LoopWaiter* w = current.load(std::memory_order_acquire);
    return w ? *w : Builtin();
}

}  // namespace

void WakeMainLoop() { Current().Wake(); }
bool WaitMainLoop(std::chrono::nanoseconds timeout) { return Current().Wait(timeout); }
void SetLoopWaiter(LoopWaiter* waiter) { current.store(waiter, std::memory_order_release); }

}  // namespace engine
