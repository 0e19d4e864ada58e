#pragma once
// The command-line parse of every program. A usage error (an unknown option, a missing or
// malformed argument) prints CLI11's message and exits with 2, as every malformed input of these
// programs does; --help and --version print and exit with 0. CLI11's own codes (105, 106, 109,
// ...) are not part of any program's contract.
#include <CLI/CLI.hpp>

namespace zintra::app {

inline constexpr int kUsageExit = 2;

// The exit code for a parse that threw.
inline int UsageExit(CLI::App& cli, const CLI::ParseError& e) {
    const int printed = cli.exit(e);
    return printed == static_cast<int>(CLI::ExitCodes::Success) ? printed : kUsageExit;
}

}  // namespace zintra::app

// CLI11_PARSE with the exit codes above.
#define ZINTRA_CLI_PARSE(cli, argc, argv)                  \
    try {                                                  \
        (cli).parse((argc), (argv));                       \
    } catch (const CLI::ParseError& e) {                   \
        return zintra::app::UsageExit((cli), e);           \
    }
