#pragma once
// zintra's command line, read into one struct before anything starts.
#include <optional>
#include <string>

#include "src/client/replay_play.h"
#include "src/client/round_play.h"

namespace zintra::client {

struct ClientOptions {
    bool headless = false;
    long frames = 0;         // 0: run until quit
    double fixedStep = 0.0;  // 0: the real clock (headless: 1/60)
    std::string streaming, persistent, cache;
    bool diagnostics = false;
    std::string screenshot;
    std::string layout;
    int width = 0, height = 0;
    bool round = false;
    RoundPlayOptions roundOptions;
    std::string symbols;  // "on", "off" or empty: keep the player's setting
    bool verbose = false;  // per-event log lines (each vibration, each sound)
    // Development clients only (development_flags.h):
    std::string execFile;
    std::string contentDir;  // run from this content folder
    std::string serverUrl;   // the game and content server for this run
    std::string shotsDir;  // --autoplay without --round: the game's screenshots go here
    ReplayCommand replay;  // --replay FILE: the viewer instead of the game

    // Neither a round nor a layout: the launch sequence runs up to the scripts.
    bool launchMode() const { return !round && layout.empty(); }
    // The whole game played unattended: the driver taps through its screens, the bot plays.
    bool gameAutoplay() const { return launchMode() && roundOptions.autoplay; }
};

// The options, or the exit code when the command line asked for help or was wrong (CLI11 has
// printed why).
std::optional<int> ParseClientOptions(int argc, char** argv, ClientOptions& out);

}  // namespace zintra::client
