// zintra-devserver: the client's backends as local stand-ins on 127.0.0.1.
//
//   zintra-devserver --port P --content DIR [--admin-port A] [--token T]... [--upgrade N]
//                    [--upgrade-url URL] [--state FILE] [game options] [fault options] [key options]
//
// Game server, payment centre and content on http://127.0.0.1:P/api/, the admin backend on
// http://127.0.0.1:A/ (A defaults to P + 1, as the development settings expect). Runs until
// interrupted. The game's players, rounds and balances live in the --state file (a temporary one,
// removed at the end, when none is named).
#include <CLI/CLI.hpp>

#include <cstdio>

#include "app/usage_exit.h"

#include <csignal>
#include <fstream>
#include <iostream>
#include <sstream>

#include "server/devserver/dev_server.h"

// Most options write straight into o. Those that need working out first (admin port, content
// folder, state file, review desk) go to locals and are copied after the parse. From there the
// order is fixed: complete o, block the signals, start the server, wait, stop. Bad arguments exit
// with 2, a review desk or start failure with 1, and a run ended by a signal with 0.
int main(int argc, char** argv) {
    using zintra::dev::DevServerOptions;
    CLI::App app{"Local stand-ins for the game server, payment centre, content server and admin backend"};
    DevServerOptions o;
    o.port = 18080;
    // -1 stands for "not given". The range check below refuses it on the command line, so 0 stays
    // free to mean any free port.
    int adminPort = -1;
    std::string content;
    app.add_option("--port", o.port, "port of the game server, payment centre and content (0: any free one)")
        ->check(CLI::Range(0, 65535));
    app.add_option("--admin-port", adminPort, "port of the admin backend (default: port + 1, or any free one with --port 0)")
        ->check(CLI::Range(0, 65535));
    app.add_option("--content", content, "folder served as the content server")->required()->check(CLI::ExistingDirectory);
    app.add_option("--token", o.tokens, "an \"authorization\" token the game server accepts (repeatable)");
    // default_str changes the help text alone; the list itself gets its default after the parse.
    app.add_option("--open-path", o.openPaths, "a game-server path that needs no token (repeatable)")
        ->default_str("upgrade/check");
    app.add_option("--pay-prefix", o.payPrefix, "payment-centre paths below /api/");
    app.add_option("--upgrade", o.upgrade.upgrade, "\"upgrade\" answered by upgrade/check");
    app.add_option("--upgrade-url", o.upgrade.url, "\"url\" answered by upgrade/check");
    std::string state;
    app.add_option("--state", state, "SQLite file of players, rounds and balances (default: a temporary one)");
    app.add_option("--colors", o.game.colors, "colour count of the rounds handed out")->check(CLI::Range(3, 7));
    app.add_option("--round-seconds", o.game.seconds, "a round's length")->check(CLI::Range(1.0, 3600.0));
    // Both bounds are spelled as int64_t because Range takes one type for the pair, and 1 << 31
    // would not fit a 32-bit int.
    app.add_option("--submit-grace", o.game.submitGrace,
                   "seconds after a round's length and intro within which its submission is paid")
        ->check(CLI::Range(int64_t{0}, int64_t{1} << 31));
    app.add_option("--judges", o.game.judges, "threads judging submitted rounds (0: one per core)")
        ->check(CLI::Range(0, 1024));
    app.add_option("--points-per-coin", o.game.pointsPerCoin, "a valid round pays its score divided by this")
        ->check(CLI::Range(int64_t{1}, int64_t{1} << 40));
    std::string reviewTokenFile, sheetProgram;
    int64_t sessionMinutes = 480;
    app.add_option("--review-token-file", reviewTokenFile,
                   "turns on the review desk at http://127.0.0.1:ADMIN_PORT/review/; its login token is this file's content")
        ->check(CLI::ExistingFile);
    app.add_option("--sheet-program", sheetProgram,
                   "the zintra client, run as zintra --replay --export-sheet to draw each reviewed round's contact sheet")
        ->check(CLI::ExistingFile);
    // The upper bound is one week: 7 * 24 * 60 = 10080 minutes.
    app.add_option("--review-session-minutes", sessionMinutes, "how long a review desk login lasts")
        ->check(CLI::Range(int64_t{1}, int64_t{7 * 24 * 60}));
    app.add_option("--server-key", o.serverKey, "game-server signing key (default: build settings)");
    app.add_option("--pay-key", o.payKey, "payment-centre app key");
    app.add_option("--pay-secret", o.paySecret, "payment-centre secret");
    app.add_option("--admin-key", o.adminKey, "admin app key");
    app.add_option("--admin-secret", o.adminSecret, "admin secret");
    // No upper limit is set here. A value of -5 is refused with "must be 0 or more, not -5".
    app.add_option("--delay-ms", o.faults.delayMs, "wait before every answer")->check(zintra::app::ZeroOrMore());
    app.add_option("--status", o.faults.status, "answer with this HTTP status")->check(CLI::Range(100, 599));
    app.add_flag("--drop", o.faults.drop, "close connections without answering");
    app.add_flag("--truncate", o.faults.truncate, "send half of every body, then close");
    app.add_flag("--non-json", o.faults.nonJson, "answer an HTML page instead of every body");
    bool quiet = false;
    app.add_flag("--quiet", quiet, "write no line per request on standard error");
    app.add_option("--fault-count", o.faults.count, "only the first N requests get the faults (default: all)");
    ZINTRA_CLI_PARSE(app, argc, argv);
    // Naming any path replaces this default instead of adding to it: after --open-path a/b,
    // upgrade/check is open only if it is named as well.
    if (app.count("--open-path") == 0) o.openPaths = {"upgrade/check"};
    // A given port wins, 0 included. Otherwise --port 0 gives 0 here too, and --port 18080 gives
    // 18081.
    o.adminPort = adminPort >= 0 ? adminPort : o.port == 0 ? 0 : o.port + 1;
    o.content = content;
    o.game.state = state;
    if (!quiet) {
        // One write per line, so that lines from the server's threads never interleave.
        o.onRequestLine = [](const std::string& line) {
            const std::string text = line + "\n";
            std::fwrite(text.data(), 1, text.size(), stderr);
        };
    }
    if (!reviewTokenFile.empty()) {
        std::ifstream in(reviewTokenFile, std::ios::binary);
        std::ostringstream text;
        // An empty file puts nothing into text and sets its fail bit, but str() still returns an
        // empty string, which the check below refuses.
        text << in.rdbuf();
        std::string token = text.str();
        // The file's last line ends as editors end it; the token itself is never printed.
        while (!token.empty() && (token.back() == '\n' || token.back() == '\r' || token.back() == ' ')) token.pop_back();
        // This test comes after the trimming, so a file of blank line ends counts as empty. "abc
        // \r\n" becomes "abc"; spaces before the token are kept and belong to it.
        if (!in.is_open() || token.empty()) {
            std::cerr << "zintra-devserver: the review token file " << reviewTokenFile << " is empty or cannot be read\n";
            return 1;
        }
        o.review.token = std::move(token);
        o.review.sheetProgram = sheetProgram;
        // The option is in minutes, the server's field in seconds: the default 480 becomes 28800.
        o.review.sessionSeconds = sessionMinutes * 60;
    } else if (!sheetProgram.empty()) {
        // The sheet program is copied into o only together with a token, so alone it would be
        // dropped without a word; the run is refused instead.
        std::cerr << "zintra-devserver: --sheet-program draws the review desk's sheets: give --review-token-file too\n";
        return 1;
    }

    // Signals are taken by this thread alone: block them before the server threads start.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // A new thread inherits its creator's mask, so the server's threads start with both signals
    // blocked, and sigwait below needs them blocked in this thread. Left unblocked, either signal
    // would end the process by default before Stop could run. One that arrives during Start stays
    // pending and is picked up by sigwait.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    zintra::dev::DevServer server(o);
    std::string error;
    if (!server.Start(&error)) {
        std::cerr << "zintra-devserver: " << error << "\n";
        return 1;
    }
    // The addresses are asked of the server, since o may hold just 0 for a port. std::endl
    // flushes, so a script reading through a pipe gets the line before this thread goes to sleep.
    std::cout << "zintra-devserver: game server, payment centre and content on " << server.baseUrl()
              << ", admin backend on " << server.adminUrl()
              << (o.review.token.empty() ? "" : ", review desk on " + server.adminUrl() + "review/") << std::endl;
    int received = 0;
    // sigwait takes the signal without a handler, so Stop runs as ordinary code and may lock or
    // join. Both signals remain blocked meanwhile: a second Ctrl-C does not cut the shutdown
    // short.
    sigwait(&signals, &received);
    server.Stop();
    return 0;
}
