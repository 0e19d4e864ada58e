// zintra-verify FILE.json: replays a submitted round with the game's own board and says whether
// its record is genuine. Prints one JSON object {"verdict", "score", "gameScore",
// "timeBonusScore", "clearBoardScore", "action", "reason", then the fair-play fields
// (docs/verification.md)}. The file may name the lives the round began with as "lifeNum"
// (default 4). Exit 0 for valid, 1 for suspicious
// or invalid, 2 (with a one-line message on standard error) for a file that is not a round.
//
// zintra-verify --jsonl [--jobs N]: one record per line on standard input, one verdict per line
// on standard output in the same order (src/replay/verify_stream.h). Exit 0 once the input has
// ended, whatever the verdicts; 2 when the output cannot be written.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <thread>

#include "app/usage_exit.h"
#include "src/replay/replay_file.h"
#include "src/replay/replay_verifier.h"
#include "src/replay/verify_stream.h"

int main(int argc, char** argv) {
    CLI::App cli{"Replays a submitted round and judges its record"};
    std::string path;
    bool noSearch = false, jsonl = false;
    int jobs = 1;
    auto* fileOption = cli.add_option("file", path, "the round: seeds, colors, settings, scene and gameVideo (JSON)");
    cli.add_flag("--no-search", noSearch, "skip the search for an aim into every landing cell");
    auto* stream = cli.add_flag("--jsonl", jsonl, "read one round per line on standard input, write one verdict per line");
    cli.add_option("--jobs", jobs, "with --jsonl: verify on this many threads (0: one per core)")
        ->check(CLI::Range(0, 1024))
        ->needs(stream);
    fileOption->excludes(stream);
    ZINTRA_CLI_PARSE(cli, argc, argv);

    zintra::VerifyOptions options;
    options.searchReachability = !noSearch;
    if (jsonl) {
        std::ios::sync_with_stdio(false);
        zintra::StreamOptions streamOptions;
        streamOptions.verify = options;
        streamOptions.jobs = jobs > 0 ? jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        if (!zintra::VerifyStream(std::cin, std::cout, streamOptions)) {
            std::fprintf(stderr, "zintra-verify: cannot write the verdicts\n");
            return 2;
        }
        return 0;
    }
    if (path.empty()) {
        std::fprintf(stderr, "zintra-verify: a file or --jsonl is required\n");
        return 2;
    }

    zintra::ReplayRecord record;
    std::string error;
    if (!zintra::LoadReplayFile(path, record, error)) {
        std::fprintf(stderr, "zintra-verify: %s\n", error.c_str());
        return 2;
    }

    zintra::ReplayVerifier verifier;
    const zintra::VerifyResult result = verifier.Verify(record, options);
    const std::string json = result.ToJson();
    std::fwrite(json.data(), 1, json.size(), stdout);
    std::fputc('\n', stdout);
    return result.verdict == zintra::Verdict::Valid ? 0 : 1;
}
