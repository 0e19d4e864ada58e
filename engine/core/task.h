#pragma once
// Resumable tasks: C++20 coroutines owned by a component and stepped by the frame loop.
//
//   engine::Task Blink(Image* img) {
//       for (;;) { img->visible = !img->visible; co_await engine::WaitForSeconds{0.5f}; }
//   }
//   handle = StartTask(Blink(img));   // the first step runs at once, inside StartTask
//
// Waits: NextFrame, WaitForSeconds (game time: stands still while the time scale is 0),
// WaitForRealSeconds, WaitUntil(predicate), WaitFor(waitable), and co_await of a TaskHandle
// (until that task ends). A task that suspends is never resumed in the frame it suspended in, so
// a zero-second wait lasts until the next frame. A predicate, waitable or task that is already
// done does not suspend at all.
//
// A task ends when its body returns, when it is stopped by handle, or when its owner component is
// destroyed; stopping destroys the coroutine frame, so its locals' destructors run.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>

#include "engine/core/time.h"

namespace engine {

class TaskScheduler;

// Something a task can wait on: loaders, requesters, downloads.
class Waitable {
public:
    virtual ~Waitable() = default;
    virtual bool IsDone() const = 0;
};

struct TaskHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const TaskHandle&) const = default;
};

// What a suspended task waits for; checked once per frame by the scheduler.
struct WaitState {
    enum class Kind { None, Frame, GameTime, RealTime, Predicate, Waitable, Task };
    Kind kind = Kind::None;
    int64_t sinceFrame = 0;  // the frame in which the task suspended
    double until = 0.0;      // GameTime / RealTime deadline
    std::function<bool()> predicate;
    const engine::Waitable* waitable = nullptr;
    uint64_t task = 0;
};

class Task {
public:
    struct promise_type {
        WaitState wait;
        TaskScheduler* scheduler = nullptr;
        const Time* time = nullptr;  // the scheduler's clock, read at every suspension
        std::exception_ptr error;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        // Frames are kept for reuse per thread and size: tasks start and end every frame, more of
        // one size at a time than the C library's own per-thread cache holds.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Task& operator=(Task&& o) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();

    // Hands the coroutine over to the scheduler.
    Handle Release() { Handle h = handle_; handle_ = nullptr; return h; }

private:
    Handle handle_ = nullptr;
};

// --- awaitables -----------------------------------------------------------------------------

namespace detail {
// Files a wait in the promise, stamped with the frame it began in. Written in place, field by
// field: a suspension is the commonest thing a task does. A predicate left from an earlier wait
// is dropped here, so its captures die when the task stops waiting on it.
inline WaitState& SuspendKeepingPredicate(Task::Handle h, WaitState::Kind kind, double until = 0.0) {
    Task::promise_type& p = h.promise();
    WaitState& w = p.wait;
    w.kind = kind;
    w.sinceFrame = p.time->frameCount;
    w.until = until;
    w.waitable = nullptr;
    w.task = 0;
    return w;
}
inline WaitState& Suspend(Task::Handle h, WaitState::Kind kind, double until = 0.0) {
    WaitState& w = SuspendKeepingPredicate(h, kind, until);
    if (w.predicate) w.predicate = nullptr;
    return w;
}
bool TaskRunning(Task::Handle h, uint64_t id);
}  // namespace detail

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const { detail::Suspend(h, WaitState::Kind::Frame); }
    void await_resume() const noexcept {}
};

struct WaitForSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const {
        detail::Suspend(h, WaitState::Kind::GameTime, h.promise().time->time + static_cast<double>(seconds));
    }
    void await_resume() const noexcept {}
};

struct WaitForRealSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const {
        detail::Suspend(h, WaitState::Kind::RealTime, h.promise().time->unscaledTime + static_cast<double>(seconds));
    }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    // Copies: the same awaiter may be awaited again.
    void await_suspend(Task::Handle h) const {
        detail::SuspendKeepingPredicate(h, WaitState::Kind::Predicate).predicate = predicate;
    }
    void await_resume() const noexcept {}
};

// Until `state.Step()` returns true: it runs at once, then once a frame in the scheduler's step,
// and the waiting task is not resumed in between. For waits that only carry a count of time
// forward; `state` must outlive the wait.
template <class State> WaitUntil UntilStepped(State& state) {
    return WaitUntil{[s = &state] { return s->Step(); }};
}

struct WaitFor {
    const Waitable& waitable;
    bool await_ready() const { return waitable.IsDone(); }
    void await_suspend(Task::Handle h) const {
        detail::Suspend(h, WaitState::Kind::Waitable).waitable = &waitable;
    }
    void await_resume() const noexcept {}
};

// co_await handle: until the task with that handle has ended (at once if it already has).
struct TaskEndAwaiter {
    TaskHandle target;
    Task::Handle self = nullptr;
    bool await_ready() const noexcept { return target.id == 0; }
    bool await_suspend(Task::Handle h) {
        if (!detail::TaskRunning(h, target.id)) return false;
        detail::Suspend(h, WaitState::Kind::Task).task = target.id;
        return true;
    }
    void await_resume() const noexcept {}
};
inline TaskEndAwaiter operator co_await(TaskHandle h) { return TaskEndAwaiter{h}; }

}  // namespace engine
