#include "engine/core/task.h"

#include "engine/core/task_scheduler.h"

namespace engine {

namespace {
// The sanitizer build hands every frame to the allocator, so that it sees each one's life.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepFrames = false;
#else
constexpr bool kKeepFrames = true;
#endif
constexpr std::size_t kGrain = 64;      // size classes of 64 bytes ...
constexpr std::size_t kClasses = 16;    // ... up to 1 KiB; larger frames go straight through
constexpr std::size_t kKeepPerClass = 256;

struct FramePool {
    struct Free {
        Free* next;
    };
    Free* head[kClasses] = {};
    std::size_t count[kClasses] = {};
    ~FramePool();
};

// Set once this thread's pool is gone: frames freed later (by objects that outlive it) go back
// to the allocator.
thread_local bool pool_gone = false;
thread_local FramePool pool;

FramePool::~FramePool() {
    pool_gone = true;
    for (Free*& h : head)
        while (h) {
            Free* next = h->next;
            ::operator delete(h);
            h = next;
        }
}

// The class of a frame of `size` bytes, or kClasses when it is not kept.
std::size_t ClassOf(std::size_t size) { return kKeepFrames && size > 0 ? (size - 1) / kGrain : kClasses; }
}  // namespace

void* Task::promise_type::operator new(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c >= kClasses || pool_gone) return ::operator new(c < kClasses ? (c + 1) * kGrain : size);
    if (FramePool::Free* f = pool.head[c]) {
        pool.head[c] = f->next;
        --pool.count[c];
        return f;
    }
    return ::operator new((c + 1) * kGrain);
}

void Task::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = ClassOf(size);
    if (c >= kClasses || pool_gone || pool.count[c] >= kKeepPerClass) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FramePool::Free*>(frame);
    f->next = pool.head[c];
    pool.head[c] = f;
    ++pool.count[c];
}

Task& Task::operator=(Task&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

Task::~Task() {
    if (handle_) handle_.destroy();
}

namespace detail {

bool TaskRunning(Task::Handle h, uint64_t id) { return h.promise().scheduler->IsRunning(id); }

}  // namespace detail

}  // namespace engine
