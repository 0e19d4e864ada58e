#pragma once
// Helpers for the script tests: an environment, error capture from the game's log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "src/scripting/lua/lua_env.h"

namespace zintra::scripting::testing {

// Collects the error lines the game logs while it lives.
class ErrorLog {
public:
    ErrorLog() {
        engine::SetLogSink([this](engine::LogLevel level, std::string_view text) {
            if (level == engine::LogLevel::Error) errors.emplace_back(text);
            else infos.emplace_back(text);
        });
    }
    ~ErrorLog() { engine::SetLogSink({}); }
    std::vector<std::string> errors;
    std::vector<std::string> infos;
};

// Runs `code`, failing the test with the script's error when it raises one.
inline void RunLua(LuaEnv& env, const std::string& code) {
    if (auto err = env.DoString(code)) ADD_FAILURE() << err->message << "\n" << err->traceback << "\nin:\n" << code;
}

// The error `code` raises ("" when none).
inline std::string ErrorOf(LuaEnv& env, const std::string& code) {
    auto err = env.DoString(code);
    return err ? err->message : std::string();
}

}  // namespace zintra::scripting::testing
