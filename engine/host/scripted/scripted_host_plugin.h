#pragma once
// A host plugin for tests and the headless runner: it records every call, answers "ret" actions
// from a table (empty text for anything not in it) and sends the messages it is told to, so a
// test plays the device's side of the bridge exactly.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/host_plugin.h"

namespace engine {

class ScriptedHostPlugin final : public HostPlugin {
public:
    enum class CallKind { Void, Retstr, Callback };
    struct Call {
        CallKind kind;
        int action;
        std::string param;
        bool operator==(const Call&) const = default;
    };

    void CallVoidAction(int action, const std::string& param) override;
    std::string CallRetstrAction(int action, const std::string& param) override;
    void CallCallbackAction(int action, const std::string& param) override;

    // The answer of a "ret" action from now on.
    void Answer(int action, std::string text) { answers_[action] = std::move(text); }
    // Posts value#$#action, as a plugin answers later. Any thread.
    void Send(std::string_view value, int action) { SendMessage(value, action); }
    // Posts a message exactly as given, well-formed or not. Any thread.
    void SendRaw(std::string message) { outbox().Post(std::move(message)); }

    const std::vector<Call>& calls() const { return calls_; }
    // The calls with this action number, in order.
    std::vector<Call> CallsOf(int action) const;
    void ClearCalls() { calls_.clear(); }

private:
    std::map<int, std::string> answers_;
    std::vector<Call> calls_;
};

}  // namespace engine
