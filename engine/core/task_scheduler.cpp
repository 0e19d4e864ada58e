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
    if (r.handle.done() || r.stop_requested)
        Finish(r);
    else
        Park(r);
}

void TaskScheduler::Park(Record& r) {
    const WaitState& w = r.handle.promise().wait;
    if (w.kind == WaitState::Kind::GameTime || w.kind == WaitState::Kind::RealTime) {
        auto& heap = w.kind == WaitState::Kind::GameTime ? game_timers_ : real_timers_;
        heap.push_back({w.until, r.id});
        std::push_heap(heap.begin(), heap.end());
        if (r.parked == Record::Parked::Polled) ++left_polled_;
        r.parked = Record::Parked::Timed;
        return;
    }
    // Still listed in polled_ when it was there before; a task resumed from a timer was dropped
    // from it at the end of the step in which it left.
    if (r.parked != Record::Parked::Polled) joining_.push_back(&r);
    r.parked = Record::Parked::Polled;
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
    ++finished_;
    if (r.parked == Record::Parked::Polled) ++left_polled_;
    // The record itself goes at the end of the next step, with the lists that point at it.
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

void TaskScheduler::PopDue(std::vector<Timer>& heap, double now) {
    std::vector<Timer> early;  // deadline met, but suspended in this very frame
    while (!heap.empty() && now + kDeadlineSlack >= heap.front().until) {
        std::pop_heap(heap.begin(), heap.end());
        const Timer t = heap.back();
        heap.pop_back();
        auto it = by_id_.find(t.id);
        if (it == by_id_.end()) continue;  // stopped meanwhile
        const Record& r = *it->second;
        if (r.running || time_.frameCount <= r.handle.promise().wait.sinceFrame)
            early.push_back(t);
        else
            due_.push_back(t.id);
    }
    for (const Timer& t : early) {
        heap.push_back(t);
        std::push_heap(heap.begin(), heap.end());
    }
}

void TaskScheduler::Step() {
    if (!joining_.empty()) {
        auto byId = [](const Record* a, const Record* b) { return a->id < b->id; };
        std::sort(joining_.begin(), joining_.end(), byId);
        const std::size_t mid = polled_.size();
        polled_.insert(polled_.end(), joining_.begin(), joining_.end());
        std::inplace_merge(polled_.begin(), polled_.begin() + static_cast<std::ptrdiff_t>(mid), polled_.end(), byId);
        joining_.clear();
    }
    due_.clear();
    PopDue(game_timers_, time_.time);
    PopDue(real_timers_, time_.unscaledTime);
    std::sort(due_.begin(), due_.end());
    // In start order across both kinds, as one walk over every task would go. Tasks started or
    // parked during this walk suspended in this frame and are not due until the next.
    std::size_t i = 0, j = 0;
    const std::size_t polledCount = polled_.size();
    while (i < polledCount || j < due_.size()) {
        if (j == due_.size() || (i < polledCount && polled_[i]->id < due_[j])) {
            Record& r = *polled_[i++];
            if (r.finished || r.running || r.parked != Record::Parked::Polled) continue;
            if (Due(r.handle.promise().wait)) Resume(r);
        } else {
            auto it = by_id_.find(due_[j++]);
            if (it == by_id_.end()) continue;  // stopped by an earlier task of this step
            Resume(*it->second);
        }
    }
    DropFinished();
}

void TaskScheduler::DropFinished() {
    if (left_polled_ > 0) {
        std::erase_if(polled_, [](const Record* r) { return r->finished || r->parked != Record::Parked::Polled; });
        left_polled_ = 0;
    }
    if (finished_ == 0) return;
    std::erase_if(joining_, [](const Record* r) { return r->finished; });
    std::erase_if(records_, [](const std::unique_ptr<Record>& x) { return x->finished; });
    finished_ = 0;
}

}  // namespace engine
