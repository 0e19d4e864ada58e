#pragma once
// The development client's flags: the one list of what a client configured with
// ZINTRA_DEVELOPMENT=OFF (a shipped client) leaves out, code and all. client_options.cpp binds
// them; the shipped-client check reads the names from here and makes sure none is compiled in.
// Included only where ZINTRA_DEVELOPMENT is on.

namespace zintra::client {

struct DevelopmentFlag {
    const char* name;
    const char* help;
};

inline constexpr DevelopmentFlag kDevelopmentFlags[] = {
    {"--content-dir", "run straight from this content folder (the one zintra-pack reads), built into the cache folder "
                      "when it changed; a saved script or layout restarts the scripts on it"},
    {"--server-url", "base URL of the game server and the content server for this run (ends in /api/; plain http "
                     "only to 127.0.0.1 or localhost)"},
    {"--exec", "run this Lua file as a coroutine from the first frame after the first screen is shown, with "
               "Wait, WaitUntil, Tap, Key and Screenshot; exit 0 when it returns, 1 when it fails"},
    {"--autoplay", "let the bot aim and fire; without --round, play the game through its screens unattended"},
    {"--shots", "with --autoplay and no --round: save lobby.png, round.png, result.png, history.png and watch.png here"},
    {"--autoplay-seed", "the bot's seed (default 1)"},
};

}  // namespace zintra::client
