#pragma once
// The game's logging facade. Log lines go to the engine's info log; error, assert and stack-trace
// lines are built (callers format their texts either way) but reach the log only while the
// engine's diagnostics are on, so the shipped game stays quiet.
#include <cstdint>
#include <string>
#include <string_view>

#include "src/common/composite_format.h"

namespace zintra {

class Logger {
public:
    // Context kept for the log and for scripts.
    static inline std::string loginUid;
    static inline std::string localIP;
    static inline std::string platName;
    static inline std::string sceneName = "Launch";
    static inline std::string DEBUG_BUILD_VER = "DEV";  // replaced from the build settings at start-up
    static inline std::string platChannel = "outnet";

    template <class... P> static void Log(std::string_view s, const P&... p) {
        WriteInfo(sizeof...(P) > 0 ? Format(s, p...) : std::string(s));
    }
    // The text form of any object.
    template <class T>
        requires(!std::is_convertible_v<const T&, std::string_view>)
    static void Log(const T& o) {
        WriteInfo(ToText(o));
    }

    template <class... P> static void LogError(std::string_view s, const P&... p) {
        WriteError(sizeof...(P) > 0 ? Format(s, p...) : std::string(s));
    }

    template <class... P> static void Assert(bool condition, std::string_view s, const P&... p) {
        if (!condition) WriteError("Assert failed! Message:\n" + (sizeof...(P) > 0 ? Format(s, p...) : std::string(s)));
    }

    // str + "\r\n", then one "{0} {1}\r\n" line (frame number, symbol) per frame of the stack.
    static std::string LogStackTrace(std::string_view str);

    static void Watch() {}
    static int useTime() { return 0; }
    // The heap in use, whole mebibytes, as "<n> mb".
    static std::string useMemory();

private:
    static void WriteInfo(const std::string& text);
    static void WriteError(const std::string& text);
};

}  // namespace zintra
