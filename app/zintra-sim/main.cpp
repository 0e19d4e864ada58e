// zintra-sim SCENARIO.json: runs one round headless at a fixed step and prints the result as one
// JSON object; --verify-file OUT.json also writes the round as the file zintra-verify and
// zintra --replay read. Exit 0 when the round ran; 2, with a one-line message on standard error,
// when the scenario or its seeds are malformed or the file cannot be written.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/input_file.h"
#include "app/usage_exit.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/sim/round_runner.h"
#include "tools/sim/scenario.h"
#include "tools/sim/verify_file.h"

int main(int argc, char** argv) {
    CLI::App cli{"Runs one round headless from a scenario file and prints the result as JSON"};
    std::string path;
    cli.add_option("scenario", path, "the scenario file (JSON)")->required();
    std::string verifyFile;
    cli.add_option("--verify-file", verifyFile,
                   "also write the round as the file zintra-verify and zintra --replay read");
    ZINTRA_CLI_PARSE(cli, argc, argv);

    // A scenario is a few kilobytes; 8 MiB is far beyond any.
    constexpr std::size_t kMaxScenarioBytes = 8u << 20;
    std::string error;
    const std::optional<std::string> text = engine::ReadInputFile(path, kMaxScenarioBytes, error);
    if (!text) {
        std::fprintf(stderr, "zintra-sim: %s\n", error.c_str());
        return 2;
    }

    zintra::sim::Scenario scenario;
    if (!zintra::sim::ParseScenarioText(*text, scenario, error)) {
        std::fprintf(stderr, "zintra-sim: malformed scenario: %s\n", error.c_str());
        return 2;
    }
    std::string report, gameVideo;
    if (!zintra::sim::RunScenario(scenario, report, error, &gameVideo)) {
        std::fprintf(stderr, "zintra-sim: %s\n", error.c_str());
        return 2;
    }
    if (!verifyFile.empty()) {
        const nlohmann::ordered_json record = zintra::sim::VerifyRecord(*text, gameVideo);
        if (!zintra::sim::WriteVerifyFile(record, verifyFile, error)) {
            std::fprintf(stderr, "zintra-sim: %s\n", error.c_str());
            return 2;
        }
    }
    std::fwrite(report.data(), 1, report.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}
