/*
 * Binds the command line to the caller's ClientOptions and runs one parse over it. Each binding
 * keeps a reference to a field, so values arrive during the parse, and an option that is not given
 * leaves the struct's default in place. The checks belong to the same parse, so a refused value
 * ends the same way as an unknown flag: as an exit code for the caller to return.
 */
#include "app/zintra/client_options.h"

#include <CLI/CLI.hpp>

#include "app/usage_exit.h"
#if ZINTRA_DEVELOPMENT
#include <regex>

#include "app/zintra/development_flags.h"
#endif

namespace zintra::client {

#if ZINTRA_DEVELOPMENT
namespace {
// The form the build settings ask of a server URL: https anywhere, plain http only to this
// machine, the path ending in /api/.
std::string ServerUrlCheck(const std::string& url) {
    // Built once, on the first check. The middle path group is optional, so a path of /api/ or
    // /v2/api/ matches, while /api lacks the last slash and /myapi/ has no slash right before api.
    static const std::regex form(R"(^(https://[A-Za-z0-9.-]+|http://(127\.0\.0\.1|localhost))(:[0-9]+)?/([^ ]*/)?api/$)");
    // CLI11 takes an empty string from a check as a pass and any other text as the error to show.
    if (std::regex_match(url, form)) return {};
    return "a server URL is https://HOST[:PORT]/.../api/ (plain http only to 127.0.0.1 or localhost)";
}
}  // namespace
#endif

std::optional<int> ParseClientOptions(int argc, char** argv, ClientOptions& o) {
#if ZINTRA_DEVELOPMENT
    CLI::App cli{"Zintra, the bubble-shooter client (development build: it has the developer's tools and the "
                 "autoplay bot, --autoplay)"};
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
    // The range holds only for a value that is given: the default 0 stays and means that the video
    // settings keep their own size, but 0 on the command line is refused.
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
    cli.add_flag("--verbose", o.verbose, "also log one line per event (each vibration, each sound)");
#if ZINTRA_DEVELOPMENT
    // The developer's tools: a shipped client has neither the flags nor the code.
    cli.add_option(kContentDirFlag.name, o.contentDir, kContentDirFlag.help)->check(CLI::ExistingDirectory);
    cli.add_option(kServerUrlFlag.name, o.serverUrl, kServerUrlFlag.help)->check(ServerUrlCheck);
    cli.add_option(kExecFlag.name, o.execFile, kExecFlag.help)->check(CLI::ExistingFile);
    cli.add_flag(kAutoplayFlag.name, r.autoplay, kAutoplayFlag.help);
    cli.add_option(kShotsFlag.name, o.shotsDir, kShotsFlag.help);
    cli.add_option(kAutoplaySeedFlag.name, r.autoplaySeed, kAutoplaySeedFlag.help);
#endif
    // Text instead of a flag, because there are three cases: empty leaves the stored setting
    // alone, and "off" has to differ from that.
    cli.add_option("--symbols", o.symbols, "colour symbols on the bubbles, kept as the player's setting")
        ->check(CLI::IsMember({"on", "off"}));
    AddReplayOptions(cli, o.replay);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A request for help is thrown as a ParseError too, so help and mistakes both leave here.
        return zintra::app::UsageExit(cli, e);
    }
    // No value means go on. The exit code 0 is a value, so the caller must test for presence, not
    // for zero.
    return std::nullopt;
}

}  // namespace zintra::client
