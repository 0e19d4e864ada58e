/*
 * Implements the two shared pieces between game and plugins: a mutex-guarded message queue and a
 * registry of plugins by class name. The queue may be filled from other threads, while the
 * registry has no lock.
 */
#include "engine/host/host_plugin.h"

#include <map>

#include "engine/host/host_actions.h"

namespace engine {

namespace {

std::map<std::string, std::shared_ptr<HostPlugin>, std::less<>>& Registry() {
    static std::map<std::string, std::shared_ptr<HostPlugin>, std::less<>> plugins;
    return plugins;
}

}  // namespace

void HostMessageQueue::Post(std::string message) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(message));
}

std::vector<std::string> HostMessageQueue::TakeAll() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> taken;
    // Swapping empties the queue and takes its contents in one step under the lock, so no message
    // is lost or delivered twice.
    taken.swap(pending_);
    return taken;
}

bool HostMessageQueue::empty() const {
    std::lock_guard lock(mutex_);
    return pending_.empty();
}

void HostPlugin::SendMessage(std::string_view value, int action) { outbox_.Post(FormatHostMessage(value, action)); }

void HostPlugins::Register(std::string className, std::shared_ptr<HostPlugin> plugin) {
    Registry()[std::move(className)] = std::move(plugin);
}

void HostPlugins::Unregister(std::string_view className) {
    auto& plugins = Registry();
    // The transparent comparator lets find take a string_view without building a string; erasing
    // goes through the iterator.
    if (auto it = plugins.find(className); it != plugins.end()) plugins.erase(it);
}

std::shared_ptr<HostPlugin> HostPlugins::Find(std::string_view className) {
    auto& plugins = Registry();
    auto it = plugins.find(className);
    return it == plugins.end() ? nullptr : it->second;
}

}  // namespace engine
