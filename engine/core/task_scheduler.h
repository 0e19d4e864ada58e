#pragma once
// Owns every running task of a world and steps the due ones once per frame, in start order.
#include <cstddef>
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
    };

    void Resume(Record& r);
    void Finish(Record& r);
    bool Due(const WaitState& w) const;

    const Time& time_;
    uint64_t next_id_ = 1;
    std::vector<std::unique_ptr<Record>> records_;
    std::unordered_map<uint64_t, Record*> by_id_;
    bool stepping_ = false;
};

}  // namespace engine
