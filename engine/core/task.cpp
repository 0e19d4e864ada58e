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

bool TaskRunning(Task::Handle h, uint64_t id) { return h.promise().scheduler->IsRunning(id); }

}  // namespace detail

}  // namespace engine
