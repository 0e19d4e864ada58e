/*
 * Forwards finished text to the engine's info and error logs, and builds two diagnostic strings
 * from glibc calls: the current call stack and the heap in use.
 */
#include "src/common/logger.h"

#include <execinfo.h>
#include <malloc.h>

#include <cstdlib>
#include <memory>

#include "engine/core/log.h"

namespace zintra {

void Logger::WriteInfo(const std::string& text) { engine::LogInfo(text); }

void Logger::WriteError(const std::string& text) { engine::LogError(text); }

std::string Logger::LogStackTrace(std::string_view str) {
    void* frames[64];
    const int count = backtrace(frames, 64);
    // The symbol array is one malloc block, so a single free releases it; if it is null, frames
    // print as "?".
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), std::free);
    std::string text(str);
    text += "\r\n";
    for (int i = 0; i < count; ++i)
        text += Format("{0} {1}\r\n", i, symbols ? symbols.get()[i] : "?");
    WriteError(text);
    return text;
}

std::string Logger::useMemory() {
    const struct mallinfo2 info = mallinfo2();
    return std::to_string(info.uordblks / 1048576) + " mb";
}

}  // namespace zintra
