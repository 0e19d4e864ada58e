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

// Bounds worded for a person. CLI11's own NonNegativeNumber and PositiveNumber answer with the
// largest double written out in full, a 300-digit "range".
inline CLI::Validator LowerBound(double limit, bool inclusive, const std::string& words) {
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            double value = 0.0;
            if (!CLI::detail::lexical_cast(text, value)) return "'" + text + "' is not a number";
            const bool ok = inclusive ? value >= limit : value > limit;
            return ok ? std::string() : "must be " + words + ", not " + text;
        },
        words);
}
inline CLI::Validator ZeroOrMore() { return LowerBound(0.0, true, "0 or more"); }
inline CLI::Validator MoreThanZero() { return LowerBound(0.0, false, "more than 0"); }

}  // namespace zintra::app

// CLI11_PARSE with the exit codes above.
#define ZINTRA_CLI_PARSE(cli, argc, argv)                  \
    try {                                                  \
        (cli).parse((argc), (argv));                       \
    } catch (const CLI::ParseError& e) {                   \
        return zintra::app::UsageExit((cli), e);           \
    }
