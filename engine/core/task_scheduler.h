#pragma once
// Owns every running task of a world and steps the due ones once per frame, in start order.
// Tasks waiting on game or real time sit in a heap by deadline and cost nothing until it comes;
// the other waits (a frame, a condition, a loader, another task) are checked every frame.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/task.h"
#include "engine/core/time.h"

namespace engine {

class Component;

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
    bool IsRunning(uint64_t id) const;
    std::size_t runningCount() const { return by_id_.size(); }

    // Resumes every task whose wait is over. Called by the frame loop.
    void Step();

    const Time& time() const { return time_; }

private:
    struct Record {
        uint64_t id = 0;
        Component* owner = nullptr;
        Task::Handle handle = nullptr;
        bool running = false;
        bool stop_requested = false;
        bool finished = false;
        enum class Parked : uint8_t { No, Polled, Timed } parked = Parked::No;
    };
    struct Timer {
        double until = 0.0;
        uint64_t id = 0;
        // Heap order: the earliest deadline on top, the earliest started among equals.
        bool operator<(const Timer& o) const { return until != o.until ? until > o.until : id > o.id; }
    };

    void Resume(Record& r);
    // Files a task that has just suspended under its wait: a timer heap or the polled list.
    void Park(Record& r);
    void Finish(Record& r);
    bool Due(const WaitState& w) const;
    // Moves the ids of the tasks whose deadline has come from `heap` to due_.
    void PopDue(std::vector<Timer>& heap, double now);
    void DropFinished();

    const Time& time_;
    uint64_t next_id_ = 1;
    std::vector<std::unique_ptr<Record>> records_;  // start order
    std::unordered_map<uint64_t, Record*> by_id_;
    // Tasks on the waits that are checked every frame, in start order; entries of tasks that
    // finished or moved to a timer are dropped at the end of each step.
    std::vector<Record*> polled_;
    std::vector<Record*> joining_;  // parked on such a wait since the last step
    std::vector<Timer> game_timers_;
    std::vector<Timer> real_timers_;
    std::vector<uint64_t> due_;  // scratch of Step
    std::size_t finished_ = 0;     // records finished since they were last dropped
    std::size_t left_polled_ = 0;  // entries of polled_ gone stale since it was last compacted
};

}  // namespace engine
