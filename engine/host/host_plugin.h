#pragma once
// The host plugin: the class of the application that does what only the device can (permissions,
// location, vibration, mail, toasts). The game reaches it by class name and calls one of three
// entry points with an action number and a parameter text; the plugin answers either at once
// (the "ret" entry point) or later with a message in its outbox, which the bridge that owns it
// drains on the main thread.
//
// Calls into a plugin come from the main thread only. A plugin may post messages from any thread.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Messages from a plugin to the game, in the order they were posted.
class HostMessageQueue {
public:
    void Post(std::string message);
    // Everything posted so far; later posts wait for the next call.
    std::vector<std::string> TakeAll();
    bool empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> pending_;
};

class HostPlugin {
public:
    HostPlugin() = default;
    virtual ~HostPlugin() = default;
    HostPlugin(const HostPlugin&) = delete;
    HostPlugin& operator=(const HostPlugin&) = delete;

    virtual void CallVoidAction(int action, const std::string& param) = 0;
    virtual std::string CallRetstrAction(int action, const std::string& param) = 0;
    // Like a void call, but the plugin answers with a message that carries the action number.
    virtual void CallCallbackAction(int action, const std::string& param) = 0;

    HostMessageQueue& outbox() { return outbox_; }

protected:
    void SendMessage(std::string_view value, int action);

private:
    HostMessageQueue outbox_;
};

// The plugins the application ships, by class name. Main thread only.
class HostPlugins {
public:
    // Replaces any plugin registered under the same name.
    static void Register(std::string className, std::shared_ptr<HostPlugin> plugin);
    static void Unregister(std::string_view className);
    // Empty when the application has no such class.
    static std::shared_ptr<HostPlugin> Find(std::string_view className);
};

}  // namespace engine
