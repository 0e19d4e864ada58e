#pragma once
// `zintra --autoplay` without --round: the game played unattended through its own screens. The
// driver taps the welcome screen's "Play as guest" (a new device), the lobby's "Play" and, once
// the server's verdict is shown, the result's "Back", then the lobby's "History", "Watch" on
// the round just played (the replay viewer, taken to its last shot through its timeline, then
// its "Back") and the history's "Back", with pointer events at the buttons' screen positions,
// exactly as a finger would; the autoplay bot plays the round in between. On every screen (the
// round's during its intro) it first presses the back key and answers the exit notice with
// "Cancel". It saves a screenshot of the lobby, of the round in play, of the result screen, of
// the history and of the viewer, hears the verdict the scripts announce ("GameRoundVerdict")
// and the submitted record ("GameRoundSubmitted"), and quits once the lobby is back.
//
// The driver finds the screens by the names the game's layouts give them: "Login" with
// "GuestButton", "Lobby" with "PlayButton", "HistoryButton" and "Avatar", "Result" with
// "BackButton", "History" with "BackButton" and its rows "Rows/Row1"... with their "Verdict"
// and "WatchButton"; the notice is "UINoticeTip" with "content/btn_one". The viewer it reaches
// through ReplayHost.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace zintra::client {

struct GameAutoplayOptions {
    // lobby.png, round.png, result.png, history.png, watch.png and submitted.json (the round id
    // and record as the game submitted them); empty: none of them.
    std::filesystem::path shotsDir;
    std::uint64_t botSeed = 1;
    double roundShotAfter = 8.0;     // seconds of play on the clock before the round's screenshot
    // When the process started: the first time the lobby takes taps, the driver prints
    // "lobby: takes taps at frame F, T ms after start" (what a player waits for at a launch).
    std::chrono::steady_clock::time_point started{};
};

struct GameAutoplayReport {
    std::string verdictLine;  // "verdict: V score: S prize: P" once the server answered
    std::string submitted;    // the round id and record as the scripts submitted them (JSON)
    std::string historyLine;  // "history: N rounds, newest V" as the history screen lists them
    std::string watchLine;    // "watch: " and the viewer's status and verdict at the last shot
    // The screens on which the back key brought up the exit notice and "Cancel" took it away.
    std::vector<std::string> exitNoticeScreens;
    bool finished = false;    // back in the lobby after the verdict, the history and the viewer
};

// Asks for the next drawn frame to be saved to a file; the program's renderer answers it.
using ScreenshotRequest = std::function<void(const std::filesystem::path& file)>;

// Attaches the driver and the bot to `world` (after its input polling is set up). `report`
// and `shoot` must outlive the world's frames.
void AttachGameAutoplay(engine::World& world, const GameAutoplayOptions& options, GameAutoplayReport& report,
                        ScreenshotRequest shoot);

}  // namespace zintra::client
