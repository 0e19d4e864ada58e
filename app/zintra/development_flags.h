#pragma once
// The development client's flags: the one list of what a client configured with
// ZINTRA_DEVELOPMENT=OFF (a shipped client) leaves out, code and all. client_options.cpp binds
// each; the shipped-client and release-client checks read the names from here (each written
// right after its brace, as they look for it) and make sure none is compiled in. Included only
// where ZINTRA_DEVELOPMENT is on.

namespace zintra::client {

struct DevelopmentFlag {
    const char* name;
    const char* help;
};

inline constexpr DevelopmentFlag kContentDirFlag{"--content-dir",
    "run straight from this content folder (the one zintra-pack reads), built into the cache folder "
    "when it changed; a saved script or layout restarts the scripts on it"};
inline constexpr DevelopmentFlag kServerUrlFlag{"--server-url",
    "base URL of the game server and the content server for this run (ends in /api/; plain http "
    "only to 127.0.0.1 or localhost)"};
inline constexpr DevelopmentFlag kExecFlag{"--exec",
    "run this Lua file as a coroutine from the first frame after the first screen is shown, with "
    "Wait, WaitUntil, Tap, Key and Screenshot; exit 0 when it returns, 1 when it fails"};
inline constexpr DevelopmentFlag kAutoplayFlag{"--autoplay",
    "let the bot aim and fire; without --round, play the game through its screens unattended"};
inline constexpr DevelopmentFlag kShotsFlag{"--shots",
    "with --autoplay and no --round: save lobby.png, round.png, result.png, history.png and watch.png here"};
inline constexpr DevelopmentFlag kAutoplaySeedFlag{"--autoplay-seed", "the bot's seed (default 1)"};

}  // namespace zintra::client
