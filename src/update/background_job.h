#pragma once
// One piece of the update's work run on a loading thread (hashing, checked writes, the durable
// install), so that no frame waits for the disk or for SHA-256. The main thread polls IsDone (a
// waitable) and then reads error(); the object is shared by both until the work ends.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/task.h"

namespace zintra {

class BackgroundJob final : public engine::Waitable {
public:
    // `work` returns "" on success, else what went wrong.
    static std::shared_ptr<BackgroundJob> Run(std::string name, std::function<std::string()> work);

    bool IsDone() const override { return done_.load(std::memory_order_acquire); }
    const std::string& error() const { return error_; }  // once done
    const std::string& name() const { return name_; }

private:
    std::string name_;
    std::string error_;  // written by the work's thread before done_ is set
    std::atomic<bool> done_{false};
};

}  // namespace zintra
