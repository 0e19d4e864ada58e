#pragma once
// `zintra --replay FILE.json`: shows a submitted round with the replay viewer, in a window or
// headless; `--export DIR --fps N` writes its frames as PNGs, `--export-sheet FILE.png` one
// contact sheet of the board after every shot. A file that is not a round gets zintra-verify's
// one-line error and exit 2.
#include <filesystem>
#include <string>

namespace CLI {
class App;
}

namespace zintra::client {

struct ReplayCommand {
    std::string file;
    std::string exportDir;
    int fps = 10;
    std::string sheet;
};

// Adds --replay, --export, --fps and --export-sheet to the client's command line.
void AddReplayOptions(CLI::App& cli, ReplayCommand& command);

// What the client's other flags say, as far as a replay heeds them.
struct ReplayRunSettings {
    bool headless = false;
    long frames = 0;
    double fixedStep = 0.0;
    int width = 0, height = 0;
    std::string screenshot;
    std::filesystem::path streaming;
};

// Runs the replay command; the process exit code.
int RunReplay(const ReplayCommand& command, const ReplayRunSettings& settings);

}  // namespace zintra::client
