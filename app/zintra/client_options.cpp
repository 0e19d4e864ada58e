#include "app/zintra/client_options.h"

#include <CLI/CLI.hpp>

#include "app/usage_exit.h"

namespace zintra::client {

std::optional<int> ParseClientOptions(int argc, char** argv, ClientOptions& o) {
#if ZINTRA_CLIENT_AUTOPLAY
    CLI::App cli{"Zintra, the bubble-shooter client (development build: it has the autoplay bot, --autoplay)"};
#else
    CLI::App cli{"Zintra, the bubble-shooter client"};
#endif
    cli.add_flag("--headless", o.headless, "run without a window (SDL's dummy drivers)");
    cli.add_option("--frames", o.frames, "stop after this many frames (0: run until quit)")->check(zintra::app::ZeroOrMore());
    cli.add_option("--fixed-step", o.fixedStep, "seconds per frame instead of the real clock (headless default 1/60)")
        ->check(zintra::app::MoreThanZero());
    // A folder that is not there is a mistake to say at once, not a game that starts with nothing.
    cli.add_option("--streaming", o.streaming, "folder of the shipped content")->check(CLI::ExistingDirectory);
    cli.add_option("--persistent", o.persistent, "folder of the player's data");
    cli.add_option("--cache", o.cache, "folder of the temporary cache");
    cli.add_flag("--diagnostics", o.diagnostics, "write error diagnostics to standard error");
    cli.add_option("--screenshot", o.screenshot, "save the last frame (see --frames) as this PNG file");
    cli.add_option("--width", o.width, "window width in points, or headless frame width in pixels")
        ->check(CLI::Range(16, 8192));
    cli.add_option("--height", o.height, "window height in points, or headless frame height in pixels")
        ->check(CLI::Range(16, 8192));
    cli.add_option("--layout", o.layout, "show this layout from the streaming folder (Layouts/NAME.layout.json)");
    RoundPlayOptions& r = o.roundOptions;
    cli.add_flag("--round", o.round, "play one round from the seeds below");
    cli.add_option("--stage", r.stage, "the round's stage seed");
    cli.add_option("--prepare", r.prepare, "the round's prepare seed");
    cli.add_option("--bullet", r.bullet, "the round's bullet seed");
    cli.add_option("--colors", r.colors, "the round's colour count")->check(CLI::Range(1, 7));
    // The bot is a development tool: a shipped client has neither the flags nor the code.
#if ZINTRA_CLIENT_AUTOPLAY
    cli.add_flag("--autoplay", r.autoplay,
                 "let the bot aim and fire; without --round, play the game through its screens unattended "
                 "(development builds only)");
    cli.add_option("--shots", o.shotsDir,
                   "with --autoplay and no --round: save lobby.png, round.png, result.png, history.png and watch.png here");
    cli.add_option("--autoplay-seed", r.autoplaySeed, "the bot's seed (default 1)");
#endif
    cli.add_option("--symbols", o.symbols, "colour symbols on the bubbles, kept as the player's setting")
        ->check(CLI::IsMember({"on", "off"}));
    cli.add_option("--exec", o.execFile,
                   "run this Lua file in the script environment once GameMain.Start() has run, then quit");
    AddReplayOptions(cli, o.replay);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return zintra::app::UsageExit(cli, e);
    }
    return std::nullopt;
}

}  // namespace zintra::client
