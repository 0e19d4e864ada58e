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
#include <cstdint>
#include <exception>
#include <functional>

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
        std::exception_ptr error;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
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
// Fills the promise's wait state; the scheduler stamps the frame.
void Suspend(Task::Handle h, WaitState state);
bool TaskRunning(Task::Handle h, uint64_t id);
}  // namespace detail

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const { detail::Suspend(h, {WaitState::Kind::Frame}); }
    void await_resume() const noexcept {}
};

struct WaitForSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForRealSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Task::Handle h) const {
        WaitState s{WaitState::Kind::Predicate};
        s.predicate = predicate;
        detail::Suspend(h, std::move(s));
    }
    void await_resume() const noexcept {}
};

struct WaitFor {
    const Waitable& waitable;
    bool await_ready() const { return waitable.IsDone(); }
    void await_suspend(Task::Handle h) const {
        WaitState s{WaitState::Kind::Waitable};
        s.waitable = &waitable;
        detail::Suspend(h, std::move(s));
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
        WaitState s{WaitState::Kind::Task};
        s.task = target.id;
        detail::Suspend(h, std::move(s));
        return true;
    }
    void await_resume() const noexcept {}
};
inline TaskEndAwaiter operator co_await(TaskHandle h) { return TaskEndAwaiter{h}; }

}  // namespace engine
