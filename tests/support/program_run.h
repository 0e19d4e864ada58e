#pragma once
// Runs one of the built programs as a shell would, for tests of a command line: standard output
// and error together, and the exit code (-1 when it did not exit normally).
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace zintra::test {

struct ProgramOutcome {
    int exit = -1;
    std::string out;
};

// `commandLine` goes to /bin/sh as it stands: quote paths in it.
inline ProgramOutcome RunProgram(const std::string& commandLine) {
    ProgramOutcome run;
    FILE* pipe = popen((commandLine + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace zintra::test
