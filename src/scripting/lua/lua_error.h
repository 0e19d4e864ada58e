#pragma once
// The outcome of running script code from C++: nothing on success, else the error's message and
// the Lua stack trace at the point it was raised (the trace is empty when the error did not come
// from running code, e.g. a syntax error or an environment that is gone).
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <string>

namespace zintra::scripting {

struct ScriptError {
    std::string message;
    std::string traceback;
};

// Empty on success.
using ScriptStatus = std::optional<ScriptError>;

// Every script error the host catches and swallows ends here, whatever the build: it goes to
// standard error (the message names the file and line, the traceback follows) and to the
// listener, and it is counted. A layout that cannot be built is reported the same way.
void ReportScriptErrorText(std::string_view text);
// Hears every reported error, after it was written (the development client's error panel).
// An empty function removes it. Main thread only.
void SetScriptErrorListener(std::function<void(std::string_view)> listener);
// Errors reported since the process started (a --frames run that hit one exits 1).
std::size_t ScriptErrorCount();

}  // namespace zintra::scripting
