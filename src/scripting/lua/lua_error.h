#pragma once
// The outcome of running script code from C++: nothing on success, else the error's message and
// the Lua stack trace at the point it was raised (the trace is empty when the error did not come
// from running code, e.g. a syntax error or an environment that is gone).
#include <optional>
#include <string>

namespace zintra::scripting {

struct ScriptError {
    std::string message;
    std::string traceback;
};

// Empty on success.
using ScriptStatus = std::optional<ScriptError>;

}  // namespace zintra::scripting
