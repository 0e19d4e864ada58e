#pragma once
// The engine's log: info lines go to standard error with a timestamp; error lines are written
// only while diagnostics are on (developer builds or the --diagnostics flag), because the shipped
// game keeps its error chatter to itself. Debug lines (one per event: a vibration, a sound) are
// written only while verbose is on (--verbose). Errors that the person running the game must see
// whatever the build (a script's or a layout's) go through LogErrorAlways. A sink lets tests and
// tools see every line, written or not.
#include <functional>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Error };

void LogInfo(std::string_view text);
void LogError(std::string_view text);
void LogDebug(std::string_view text);
void LogErrorAlways(std::string_view text);

void SetDiagnostics(bool on);
bool DiagnosticsEnabled();
void SetVerbose(bool on);

// Receives every line, errors included even with diagnostics off. Pass an empty function to
// remove. Main thread only, like the rest of the log.
using LogSink = std::function<void(LogLevel, std::string_view)>;
void SetLogSink(LogSink sink);

}  // namespace engine
