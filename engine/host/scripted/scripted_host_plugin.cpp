/*
 * Logs calls of all three kinds in one list, in the order they arrive, and looks up text answers
 * by action number.
 */
#include "engine/host/scripted/scripted_host_plugin.h"

namespace engine {

void ScriptedHostPlugin::CallVoidAction(int action, const std::string& param) {
    calls_.push_back({CallKind::Void, action, param});
}

std::string ScriptedHostPlugin::CallRetstrAction(int action, const std::string& param) {
    calls_.push_back({CallKind::Retstr, action, param});
    auto it = answers_.find(action);
    return it == answers_.end() ? std::string{} : it->second;
}

void ScriptedHostPlugin::CallCallbackAction(int action, const std::string& param) {
    // Posts no answer by itself; the test must supply the message through Send or SendRaw.
    calls_.push_back({CallKind::Callback, action, param});
}

std::vector<ScriptedHostPlugin::Call> ScriptedHostPlugin::CallsOf(int action) const {
    std::vector<Call> out;
    for (const Call& call : calls_)
        if (call.action == action) out.push_back(call);
    return out;
}

}  // namespace engine
