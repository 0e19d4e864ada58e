/*
 * Keeps a component's live state in step with its enabled flag and its object's activity, and
 * passes its task calls to the world's scheduler with itself as owner.
 */
#include "engine/core/component.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

Component::~Component() {
    // Tasks started on a component after its own were stopped (by another's destroy hook)
    // outlive it, owned by nobody.
    if (tasks_.first) TaskScheduler::Disown(tasks_);
}


void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    bool want = enabled_ && !destroyed_ && object_->activeInHierarchy();
    if (want && !live_) {
        // Set before the hook runs, so an OnEnable that calls SetEnabled(false) finds the
        // component live and gets its OnDisable.
        live_ = true;
        object_->world().BecameLive(this);
        OnEnable();
    } else if (!want && live_) {
        live_ = false;
        OnDisable();
    }
}

TaskHandle Component::StartTask(Task task) { return world().tasks().Start(this, std::move(task)); }

namespace {
// `action` is taken by value so that the coroutine's frame owns it through the wait.
Task Delayed(float seconds, std::function<void()> action) {
    co_await WaitForSeconds{seconds};
    if (action) action();
}
}  // namespace

TaskHandle Component::StartDelayed(float seconds, std::function<void()> action) {
    return StartTask(Delayed(seconds, std::move(action)));
}
void Component::StopTask(TaskHandle handle) { world().tasks().Stop(handle); }
void Component::StopAllTasks() { world().tasks().StopAll(this); }

}  // namespace engine
