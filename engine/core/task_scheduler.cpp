#include "engine/core/task_scheduler.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {
// Deadlines are sums of float seconds on a double clock; a hair of slack keeps a 0.1 s wait at
// 60 frames per second at 6 frames instead of 7.
constexpr double kDeadlineSlack = 1e-6;
}  // namespace

TaskScheduler::~TaskScheduler() {
    for (auto& r : records_)
        if (!r->finished && r->handle) r->handle.destroy();
}

TaskHandle TaskScheduler::Start(Component* owner, Task task) {
    Task::Handle h = task.Release();
    if (!h) return {};
    h.promise().scheduler = this;
    auto rec = std::make_unique<Record>();
    rec->id = next_id_++;
    rec->owner = owner;
    rec->handle = h;
    Record& r = *rec;
    records_.push_back(std::move(rec));
    by_id_[r.id] = &r;
    TaskHandle handle{r.id};
    Resume(r);
    return handle;
}

bool TaskScheduler::IsRunning(uint64_t id) const { return by_id_.contains(id); }

void TaskScheduler::Stop(TaskHandle handle) {
    auto it = by_id_.find(handle.id);
    if (it == by_id_.end()) return;
    Record& r = *it->second;
    if (r.running) {
        r.stop_requested = true;
        return;
    }
    Finish(r);
}

void TaskScheduler::StopAll(const Component* owner) {
    // Collect first: finishing a task destroys its frame, whose destructors may start or stop
    // other tasks.
    std::vector<uint64_t> ids;
    for (auto& r : records_)
        if (!r->finished && r->owner == owner) ids.push_back(r->id);
    for (uint64_t id : ids) Stop(TaskHandle{id});
}

void TaskScheduler::Resume(Record& r) {
    r.running = true;
    r.handle.resume();
    r.running = false;
    if (r.handle.done() || r.stop_requested) Finish(r);
}

void TaskScheduler::Finish(Record& r) {
    if (r.finished) return;
    r.finished = true;
    by_id_.erase(r.id);
    Task::Handle h = r.handle;
    r.handle = nullptr;
    if (h.done() && h.promise().error) {
        try {
            std::rethrow_exception(h.promise().error);
        } catch (const std::exception& e) {
            LogInfo(std::string("error: task ended by an exception: ") + e.what());
        } catch (...) {
            LogInfo("error: task ended by an unknown exception");
        }
    }
    h.destroy();
    if (!stepping_) {
        std::erase_if(records_, [](const std::unique_ptr<Record>& x) { return x->finished; });
    }
}

bool TaskScheduler::Due(const WaitState& w) const {
    if (time_.frameCount <= w.sinceFrame) return false;
    switch (w.kind) {
        case WaitState::Kind::None:
        case WaitState::Kind::Frame: return true;
        case WaitState::Kind::GameTime: return time_.time + kDeadlineSlack >= w.until;
        case WaitState::Kind::RealTime: return time_.unscaledTime + kDeadlineSlack >= w.until;
        case WaitState::Kind::Predicate: return w.predicate();
        case WaitState::Kind::Waitable: return w.waitable->IsDone();
        case WaitState::Kind::Task: return !IsRunning(w.task);
    }
    return false;
}

void TaskScheduler::Step() {
    stepping_ = true;
    // Tasks started during this pass suspend in this frame and are not due until the next, so
    // walking the growing list is safe and fair.
    for (std::size_t i = 0; i < records_.size(); ++i) {
        Record& r = *records_[i];
        if (r.finished || r.running) continue;
        if (Due(r.handle.promise().wait)) Resume(r);
    }
    stepping_ = false;
    std::erase_if(records_, [](const std::unique_ptr<Record>& x) { return x->finished; });
}

}  // namespace engine
