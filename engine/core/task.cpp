#include "engine/core/task.h"

#include "engine/core/task_scheduler.h"

namespace engine {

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

void Suspend(Task::Handle h, WaitState state) {
    WaitState& w = h.promise().wait;
    w.kind = state.kind;
    w.sinceFrame = h.promise().scheduler->time().frameCount;
    w.until = state.until;
    w.waitable = state.waitable;
    w.task = state.task;
    // Most waits are frames and timers: leave an empty predicate alone rather than move one in.
    if (state.predicate || w.predicate) w.predicate = std::move(state.predicate);
}

bool TaskRunning(Task::Handle h, uint64_t id) { return h.promise().scheduler->IsRunning(id); }

}  // namespace detail

void WaitForSeconds::await_suspend(Task::Handle h) const {
    WaitState s{WaitState::Kind::GameTime};
    s.until = h.promise().scheduler->time().time + static_cast<double>(seconds);
    detail::Suspend(h, std::move(s));
}

void WaitForRealSeconds::await_suspend(Task::Handle h) const {
    WaitState s{WaitState::Kind::RealTime};
    s.until = h.promise().scheduler->time().unscaledTime + static_cast<double>(seconds);
    detail::Suspend(h, std::move(s));
}

}  // namespace engine
