// zintra-verify FILE.json: replays a submitted round with the game's own board and says whether
// its record is genuine. Prints one JSON object {"verdict", "score", "gameScore",
// "timeBonusScore", "clearBoardScore", "action", "reason", then the fair-play fields
// (docs/verification.md)}. The file may name the lives the round began with as "lifeNum"
// (default 4). Exit 0 for valid, 1 for suspicious
// or invalid, 2 (with a one-line message on standard error) for a file that is not a round.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "app/usage_exit.h"
#include "src/replay/replay_file.h"
#include "src/replay/replay_verifier.h"

int main(int argc, char** argv) {
    CLI::App cli{"Replays a submitted round and judges its record"};
    std::string path;
    bool noSearch = false;
    cli.add_option("file", path, "the round: seeds, colors, settings, scene and gameVideo (JSON)")->required();
    cli.add_flag("--no-search", noSearch, "skip the search for an aim into every landing cell");
    ZINTRA_CLI_PARSE(cli, argc, argv);

    zintra::ReplayRecord record;
    if (auto problem = zintra::LoadReplayFile(path, record)) {
        std::fprintf(stderr, "zintra-verify: %s\n", problem->c_str());
        return 2;
    }

    zintra::VerifyOptions options;
    options.searchReachability = !noSearch;
    zintra::ReplayVerifier verifier;
    const zintra::VerifyResult result = verifier.Verify(record, options);
    const std::string json = result.ToJson();
    std::fwrite(json.data(), 1, json.size(), stdout);
    std::fputc('\n', stdout);
    return result.verdict == zintra::Verdict::Valid ? 0 : 1;
}
