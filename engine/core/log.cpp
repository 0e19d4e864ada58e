/*
 * Each log call hands its line to the sink, if one is set, and then to one shared writer that
 * stamps it and prints it to standard error. The two flags gate only the printing, so they are
 * tested after the sink has run.
 */
#include "engine/core/log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace engine {
namespace {

#ifdef ZINTRA_DIAGNOSTICS_DEFAULT
bool g_diagnostics = true;
#else
bool g_diagnostics = false;
#endif
bool g_verbose = false;
LogSink g_sink;
std::mutex g_write_mutex;  // background workers may log too; keep their lines whole

void Write(const char* tag, std::string_view text) {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t secs = system_clock::to_time_t(now);
    // Milliseconds within the second: 1234567 since the epoch gives 567, printed as ".567".
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    // Stamps are in UTC; gmtime_r fills the local tm, so threads share no buffer.
    gmtime_r(&secs, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    std::lock_guard lock(g_write_mutex);
    // The precision bounds the read, since a string_view need not end in a null.
    std::fprintf(stderr, "[%s.%03d]%s %.*s\n", stamp, static_cast<int>(ms), tag,
                 static_cast<int>(text.size()), text.data());
}

}  // namespace

void LogInfo(std::string_view text) {
    if (g_sink) g_sink(LogLevel::Info, text);
    Write("", text);
}

void LogError(std::string_view text) {
    if (g_sink) g_sink(LogLevel::Error, text);
    if (g_diagnostics) Write(" error:", text);
}

void LogDebug(std::string_view text) {
    if (g_sink) g_sink(LogLevel::Debug, text);
    if (g_verbose) Write(" debug:", text);
}

// The sink cannot tell this from LogError: both arrive as LogLevel::Error.
void LogErrorAlways(std::string_view text) {
    if (g_sink) g_sink(LogLevel::Error, text);
    Write(" error:", text);
}

void SetVerbose(bool on) { g_verbose = on; }
void SetDiagnostics(bool on) { g_diagnostics = on; }
bool DiagnosticsEnabled() { return g_diagnostics; }
void SetLogSink(LogSink sink) { g_sink = std::move(sink); }

}  // namespace engine
