/*
 * Checks how log texts are built from numbered placeholders, and which lines the Logger calls hand
 * to the engine's log sink. The sink is replaced by one that collects level and text, so the
 * results can be compared line by line.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "src/common/logger.h"

namespace zintra {
namespace {

// Doubled braces stand for literal ones, and an index without an argument or an unclosed brace
// stays as written. A format or width after the index, as in "{0:N2}" or "{0,5}", is accepted but
// has no effect.
TEST(Format, CompositePlaceholders) {
    struct Case { const char* format; std::vector<std::string> args; const char* want; };
    const Case cases[] = {
        {"path = {0} with err = {1}", {"a", "b"}, "path = a with err = b"},
        {"{1}{0}{1}", {"x", "y"}, "yxy"},
        {"{{0}} is {0}", {"z"}, "{0} is z"},
        {"{2} missing", {"a"}, "{2} missing"},
        {"{0:N2} and {0,5}", {"v"}, "v and v"},
        {"unclosed {0", {"a"}, "unclosed {0"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatComposite(c.format, c.args), c.want) << c.format;
    EXPECT_EQ(Format("{0} {1} {2} {3}", 3, 0.5f, true, std::string("s")), "3 0.5 True s");
}

TEST(Logger, LogFormatsOnlyWithArgumentsAndErrorsNeedDiagnostics) {
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    engine::SetLogSink([&](engine::LogLevel level, std::string_view text) { lines.emplace_back(level, std::string(text)); });
    Logger::Log("{0} stays");
    Logger::Log("{0} goes", 1);
    Logger::Log(42);
    Logger::LogError("bad {0}", "thing");
    Logger::Assert(false, "x = {0}", 3);
    Logger::Assert(true, "never");
    // Reset before the first ASSERT, which may leave the test early while the sink still refers to
    // the local lines.
    engine::SetLogSink({});
    // Six calls give five lines, because an assertion that holds logs nothing.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].second, "{0} stays");
    EXPECT_EQ(lines[1].second, "1 goes");
    EXPECT_EQ(lines[2].second, "42");
    EXPECT_EQ(lines[3], std::make_pair(engine::LogLevel::Error, std::string("bad thing")));
    EXPECT_EQ(lines[4].second, "Assert failed! Message:\nx = 3");
}

TEST(Logger, StackTraceAndMemoryTexts) {
    const std::string trace = Logger::LogStackTrace("here");
    EXPECT_EQ(trace.rfind("here\r\n0 ", 0), 0u);
    EXPECT_EQ(Logger::useTime(), 0);
    const std::string memory = Logger::useMemory();
    EXPECT_TRUE(memory.size() > 3 && memory.substr(memory.size() - 3) == " mb") << memory;
    EXPECT_EQ(Logger::sceneName, "Launch");
    EXPECT_EQ(Logger::platChannel, "outnet");
}

}  // namespace
}  // namespace zintra
