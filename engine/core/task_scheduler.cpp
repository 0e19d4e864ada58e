#include "engine/core/task_scheduler.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {
// Deadlines are sums of float seconds on a double clock; a hair of slack keeps a 0.1 s wait at
// 60 frames per second at 6 frames instead of 7.
constexpr double kDeadlineSlack = 1e-6;
}  // namespace

TaskScheduler::~TaskScheduler() {
    // Owners still alive (a scheduler used without a world) must not point into the pool.
    for (Record& r : pool_)
        if (r.list) {
            r.list->first = r.list->last = nullptr;
            r.list = nullptr;
        }
    std::vector<Record*> live;
    for (Record& r : pool_)
        if (!r.finished && r.handle) live.push_back(&r);
    std::sort(live.begin(), live.end(), [](const Record* a, const Record* b) { return a->seq < b->seq; });
    for (Record* r : live)
        if (!r->finished && r->handle) r->handle.destroy();
}

void TaskScheduler::Disown(detail::TaskList& list) {
    for (Record* r = list.first; r;) {
        Record* next = r->next;
        r->list = nullptr;
        r->prev = r->next = nullptr;
        r = next;
    }
    list.first = list.last = nullptr;
}

void TaskScheduler::Link(detail::TaskList& list, Record& r) {
    r.list = &list;
    r.prev = list.last;
    r.next = nullptr;
    (list.last ? list.last->next : list.first) = &r;
    list.last = &r;
}

void TaskScheduler::Unlink(Record& r) {
    if (!r.list) return;
    (r.prev ? r.prev->next : r.list->first) = r.next;
    (r.next ? r.next->prev : r.list->last) = r.prev;
    r.list = nullptr;
    r.prev = r.next = nullptr;
}

TaskScheduler::Record& TaskScheduler::Allocate() {
    uint32_t slot;
    if (!free_slots_.empty()) {
        slot = free_slots_.back();
        free_slots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(pool_.size());
        pool_.emplace_back();
    }
    Record& r = pool_[slot];
    // A new generation, so that handles of the slot's earlier tasks stay ended.
    if (++r.generation == 0) r.generation = 1;
    r.id = (static_cast<uint64_t>(r.generation) << 32) | slot;
    r.running = r.stop_requested = r.finished = false;
    r.parked = Record::Parked::No;
    return r;
}

TaskHandle TaskScheduler::Start(Component* owner, Task task) {
    Task::Handle h = task.Release();
    if (!h) return {};
    h.promise().scheduler = this;
    h.promise().time = &time_;
    Record& r = Allocate();
    r.seq = next_seq_++;
    r.handle = h;
    Link(owner ? owner->tasks_ : unowned_, r);
    ++running_;
    TaskHandle handle{r.id};
    Resume(r);
    return handle;
}

void TaskScheduler::Stop(TaskHandle handle) {
    Record* r = Find(handle.id);
    if (!r) return;
    if (r->running) {
        r->stop_requested = true;
        Unlink(*r);  // its owner has nothing more to stop in it
        return;
    }
    Finish(*r);
}

void TaskScheduler::StopAll(const Component* owner) {
    const detail::TaskList& list = owner ? owner->tasks_ : unowned_;
    if (!list.first) return;
    // Collect first: finishing a task destroys its frame, whose destructors may start or stop
    // other tasks.
    std::array<uint64_t, 16> few;
    std::vector<uint64_t> many;
    std::size_t n = 0;
    for (const Record* r = list.first; r; r = r->next) {
        if (n < few.size()) few[n] = r->id;
        else {
            if (many.empty()) many.assign(few.begin(), few.end());
            many.push_back(r->id);
        }
        ++n;
    }
    const uint64_t* ids = many.empty() ? few.data() : many.data();
    for (std::size_t i = 0; i < n; ++i) Stop(TaskHandle{ids[i]});
}

// Inline: it is the whole cost of a resume that the walks of Step add to the task body.
[[gnu::always_inline]] inline void TaskScheduler::Resume(Record& r) {
    r.running = true;
    r.handle.resume();
    r.running = false;
    if (r.handle.done() || r.stop_requested) [[unlikely]] {
        Finish(r);
        return;
    }
    // Filed under its wait. A task that waits on a frame or a condition again, as most do every
    // frame, is still listed in polled_ and has nothing to file.
    const WaitState::Kind kind = r.handle.promise().wait.kind;
    if (kind == WaitState::Kind::GameTime || kind == WaitState::Kind::RealTime) [[unlikely]]
        ParkTimed(r);
    else if (r.parked != Record::Parked::Polled)
        ParkPolled(r);
}

void TaskScheduler::ParkTimed(Record& r) {
    const WaitState& w = r.handle.promise().wait;
    auto& heap = w.kind == WaitState::Kind::GameTime ? game_timers_ : real_timers_;
    heap.push_back({w.until, r.seq, r.id, w.sinceFrame});
    std::push_heap(heap.begin(), heap.end());
    if (r.parked == Record::Parked::Polled) ++left_polled_;
    r.parked = Record::Parked::Timed;
}

void TaskScheduler::ParkPolled(Record& r) {
    // A task resumed from a timer was dropped from polled_ at the end of the step in which it left.
    joining_.push_back(&r);
    r.parked = Record::Parked::Polled;
}

void TaskScheduler::Finish(Record& r) {
    if (r.finished) return;
    r.finished = true;
    --running_;
    Unlink(r);
    ended_.push_back(&r);
    if (r.parked == Record::Parked::Polled) ++left_polled_;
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
    // The record itself is reused after the end of the next step, with the lists that point at it.
}

bool TaskScheduler::WorkDone(const WaitState& w) const {
    switch (w.kind) {
        case WaitState::Kind::Predicate: return w.predicate();
        case WaitState::Kind::Waitable: return w.waitable->IsDone();
        case WaitState::Kind::Task: return !IsRunning(w.task);
        default: return false;
    }
}

bool TaskScheduler::Due(const WaitState& w) const {
    if (time_.frameCount <= w.sinceFrame) return false;
    switch (w.kind) {
        case WaitState::Kind::None:
        case WaitState::Kind::Frame: return true;
        case WaitState::Kind::GameTime: return time_.time + kDeadlineSlack >= w.until;
        case WaitState::Kind::RealTime: return time_.unscaledTime + kDeadlineSlack >= w.until;
        default: return WorkDone(w);
    }
}

void TaskScheduler::PopDue(std::vector<Timer>& heap, double now) {
    early_.clear();  // deadline met, but suspended in this very frame
    while (!heap.empty() && now + kDeadlineSlack >= heap.front().until) {
        std::pop_heap(heap.begin(), heap.end());
        const Timer t = heap.back();
        heap.pop_back();
        Record* r = Find(t.id);
        if (!r) continue;  // stopped meanwhile
        if (r->running || time_.frameCount <= t.sinceFrame)
            early_.push_back(t);
        else
            due_.push_back({t.seq, r});
    }
    for (const Timer& t : early_) {
        heap.push_back(t);
        std::push_heap(heap.begin(), heap.end());
    }
}

void TaskScheduler::MergeJoining() {
    // Merged from the back into the room at the end of polled_, with no buffer to allocate
    // (std::inplace_merge takes one on every call); the newcomers are mostly the latest started.
    std::sort(joining_.begin(), joining_.end(), [](const Record* a, const Record* b) { return a->seq < b->seq; });
    std::size_t i = polled_.size(), j = joining_.size();
    polled_.resize(i + j);
    for (std::size_t w = i + j; j > 0;) {
        if (i > 0 && polled_[i - 1]->seq > joining_[j - 1]->seq)
            polled_[--w] = polled_[--i];
        else
            polled_[--w] = joining_[--j];
    }
    joining_.clear();
}

inline void TaskScheduler::ResumeIfDue(Record& r) {
    if (r.finished || r.running || r.parked != Record::Parked::Polled) return;
    const WaitState& w = r.handle.promise().wait;
    // A frame's wait is the common one; the rest ask Due.
    if (w.kind == WaitState::Kind::Frame ? time_.frameCount > w.sinceFrame : Due(w)) Resume(r);
}

bool TaskScheduler::AnyReady(bool frameWaits) const {
    const auto ready = [this, frameWaits](const Record* r) {
        if (r->finished || r->parked != Record::Parked::Polled || !r->handle) return false;
        const WaitState& w = r->handle.promise().wait;
        if (w.kind == WaitState::Kind::Predicate || w.kind == WaitState::Kind::Waitable || w.kind == WaitState::Kind::Task)
            return WorkDone(w);
        return frameWaits;
    };
    return std::any_of(polled_.begin(), polled_.end(), ready) || std::any_of(joining_.begin(), joining_.end(), ready);
}

void TaskScheduler::Step() {
    if (!joining_.empty()) MergeJoining();
    // A frame usually has a handful of tasks: what has nothing to do costs no call.
    due_.clear();
    if (!game_timers_.empty() && time_.time + kDeadlineSlack >= game_timers_.front().until)
        PopDue(game_timers_, time_.time);
    if (!real_timers_.empty() && time_.unscaledTime + kDeadlineSlack >= real_timers_.front().until)
        PopDue(real_timers_, time_.unscaledTime);
    // Tasks started or parked during the walks below suspended in this frame and are not due
    // until the next; they join polled_ at the next step. Index loops: polled_ is only changed
    // between walks, but a step run from inside a task would do that.
    const std::size_t polledCount = polled_.size();
    if (due_.empty()) {
        // Most frames no deadline comes, and only the polled waits are looked at.
        for (std::size_t i = 0; i < polledCount; ++i) ResumeIfDue(*polled_[i]);
    } else {
        if (due_.size() > 1)
            std::sort(due_.begin(), due_.end(), [](const DueTask& a, const DueTask& b) { return a.seq < b.seq; });
        // In start order across both kinds, as one walk over every task would go.
        std::size_t i = 0, j = 0;
        while (i < polledCount || j < due_.size()) {
            if (j == due_.size() || (i < polledCount && polled_[i]->seq < due_[j].seq)) {
                ResumeIfDue(*polled_[i++]);
            } else {
                // Records are not reused within a step: a finished one was stopped by an earlier task.
                Record& r = *due_[j++].record;
                if (!r.finished) Resume(r);
            }
        }
    }
    if (left_polled_ > 0 || !ended_.empty()) DropFinished();
}

void TaskScheduler::DropFinished() {
    if (left_polled_ > 0) {
        std::erase_if(polled_, [](const Record* r) { return r->finished || r->parked != Record::Parked::Polled; });
        left_polled_ = 0;
    }
    if (ended_.empty()) return;
    if (!joining_.empty()) std::erase_if(joining_, [](const Record* r) { return r->finished; });
    for (Record* r : ended_) free_slots_.push_back(static_cast<uint32_t>(r->id));
    ended_.clear();
}

}  // namespace engine
