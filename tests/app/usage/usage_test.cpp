// A wrong command line is a malformed input like any other: exit 2 with a message, whichever
// program it was given to; asking for help is no error.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Programs() {
    std::vector<std::string> out;
    std::stringstream all(ZINTRA_PROGRAMS);
    for (std::string p; std::getline(all, p, '|');) out.push_back(p);
    return out;
}

int ExitOf(const std::string& program, const std::string& args) {
    const std::string command = "'" + program + "' " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Usage, AWrongCommandLineExitsWithTwoAndHelpWithZero) {
    const std::vector<std::string> programs = Programs();
    ASSERT_EQ(programs.size(), 6u);
    for (const std::string& program : programs) {
        EXPECT_EQ(ExitOf(program, "--no-such-option"), 2) << program;
        EXPECT_EQ(ExitOf(program, "--help"), 0) << program;
    }
    // A missing required argument and a surplus one.
    const std::string& sim = programs[1];
    const std::string& verify = programs[2];
    EXPECT_EQ(ExitOf(verify, ""), 2);
    EXPECT_EQ(ExitOf(verify, "a.json b.json"), 2);
    EXPECT_EQ(ExitOf(sim, ""), 2);
}

}  // namespace
