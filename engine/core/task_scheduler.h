#pragma once
// Owns every running task of a world and steps the due ones once per frame, in start order.
// Tasks waiting on game or real time sit in a heap by deadline and cost nothing until it comes;
// the other waits (a frame, a condition, a loader, another task) are checked every frame.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/task.h"
#include "engine/core/time.h"

namespace engine {

namespace detail {
// One task's bookkeeping. Records live in the scheduler's pool and are reused once their task
// has ended and nothing points at them any more.
struct TaskRecord {
    enum class Parked : uint8_t { No, Polled, Timed };
    uint64_t id = 0;   // the handle: slot in the pool below, generation of the slot above
    uint64_t seq = 0;  // start order
    Task::Handle handle = nullptr;
    TaskList* list = nullptr;  // its owner's, while it runs and no stop was asked for
    TaskRecord* prev = nullptr;
    TaskRecord* next = nullptr;
    uint32_t generation = 0;
    bool running = false;
    bool stop_requested = false;
    bool finished = false;
    Parked parked = Parked::No;
};
}  // namespace detail

class TaskScheduler {
public:
    explicit TaskScheduler(const Time& time) : time_(time) {}
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // Runs the task's first step at once. The handle stays valid (and IsRunning false) after the
    // task has ended.
    TaskHandle Start(Component* owner, Task task);
    // Ends a task. A task that stops itself ends at its next suspension point.
    void Stop(TaskHandle handle);
    void StopAll(const Component* owner);
    bool IsRunning(TaskHandle handle) const { return IsRunning(handle.id); }
    bool IsRunning(uint64_t id) const { return Find(id) != nullptr; }
    std::size_t runningCount() const { return running_; }

    // Resumes every task whose wait is over. Called by the frame loop.
    void Step();
    // Between frames: a task would go on in the next frame without any more time passing (it
    // waits for a frame, or for a condition, loader or task that is already over). A loop that
    // follows the work starts that frame at once instead of waiting out the frame's time.
    bool AnyReadyWithoutTime() const { return AnyReady(true); }
    // Between frames: a task waits for work that is now done (a condition, loader or task over):
    // what a worker's wake of the loop is for.
    bool AnyWorkDone() const { return AnyReady(false); }

    const Time& time() const { return time_; }

    // Leaves the tasks of a component that goes before they end without an owner.
    static void Disown(detail::TaskList& list);

private:
    using Record = detail::TaskRecord;
    struct Timer {
        double until = 0.0;
        uint64_t seq = 0;
        uint64_t id = 0;
        int64_t sinceFrame = 0;  // of the wait it times; a timer lives exactly as long as that wait
        // Heap order: the earliest deadline on top, the earliest started among equals.
        bool operator<(const Timer& o) const { return until != o.until ? until > o.until : seq > o.seq; }
    };
    struct DueTask {
        uint64_t seq;
        Record* record;
    };

    bool AnyReady(bool frameWaits) const;
    // The record of a running task, or null.
    Record* Find(uint64_t id) const {
        const auto slot = static_cast<uint32_t>(id);
        if (slot >= pool_.size()) return nullptr;
        Record& r = const_cast<Record&>(pool_[slot]);
        return r.id == id && !r.finished ? &r : nullptr;
    }
    Record& Allocate();
    static void Link(detail::TaskList& list, Record& r);
    static void Unlink(Record& r);
    // Runs the task to its next suspension and files it under its wait: a timer heap or the
    // polled list.
    void Resume(Record& r);
    [[gnu::noinline]] void ParkTimed(Record& r);
    [[gnu::noinline]] void ParkPolled(Record& r);
    void Finish(Record& r);
    // Resumes a task listed in polled_ when its wait is over.
    void ResumeIfDue(Record& r);
    // Brings the tasks parked on a polled wait since the last step into polled_, in start order.
    void MergeJoining();
    bool Due(const WaitState& w) const;
    // Whether the work a predicate, waitable or task wait is for is done (false for other waits).
    bool WorkDone(const WaitState& w) const;
    // Moves the tasks whose deadline has come from `heap` to due_.
    void PopDue(std::vector<Timer>& heap, double now);
    void DropFinished();

    const Time& time_;
    uint64_t next_seq_ = 1;
    std::size_t running_ = 0;
    std::deque<Record> pool_;          // stable addresses; index = slot
    std::vector<uint32_t> free_slots_;  // of records no list points at any more
    detail::TaskList unowned_;          // tasks started without an owner
    // Tasks on the waits that are checked every frame, in start order; entries of tasks that
    // finished or moved to a timer are dropped at the end of each step.
    std::vector<Record*> polled_;
    std::vector<Record*> joining_;  // parked on such a wait since the last step
    std::vector<Timer> game_timers_;
    std::vector<Timer> real_timers_;
    std::vector<DueTask> due_;    // scratch of Step
    std::vector<Timer> early_;    // scratch of PopDue
    std::vector<Record*> ended_;  // finished since the last step; freed at its end
    std::size_t left_polled_ = 0;  // entries of polled_ gone stale since it was last compacted
};

}  // namespace engine
