// The launch as a player meets it: from the moment the client process is started to the
// hand-over to the game scripts, headless, on the game's shipped content, with the local game
// server answering the update check with "nothing to do". The client is started as a process
// each time, so the figure includes loading the program, opening the video and audio, starting
// the package manager and every launch step. The same from a content folder (zintra
// --content-dir, unchanged since its last build), and the script developer's loop: from saving
// a script to the scripts running on it.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/devserver/dev_server.h"
#include "tools/pack/content_build.h"
#include "engine/packages/ed25519.h"
#include "src/net/game_const.h"

namespace {

namespace fs = std::filesystem;

// The game's content built once (and copied as a content folder), and the local game server on a
// free port that the client is given with --server-url.
// `error` says why the content could not be built, `serverError` why the server did not start.
struct LaunchSetup {
    fs::path root = fs::temp_directory_path() / ("zintra-bench-launch-" + std::to_string(::getpid()));
    std::unique_ptr<zintra::dev::DevServer> server;
    std::string error;
    std::string serverError;

    LaunchSetup() {
        fs::remove_all(root);
        fs::create_directories(root);
        if (!engine::GenerateEd25519KeyPair((root / "key.pem").string(), (root / "key.pub").string(), error)) return;
        const auto built = zintra::pack::BuildContent({fs::path(ZINTRA_SOURCE_DIR) / "content", root / "out", root / "key.pem"});
        if (!built.ok()) {
            error = built.error;
            return;
        }
        fs::copy(fs::path(ZINTRA_SOURCE_DIR) / "content", root / "content", fs::copy_options::recursive);
        zintra::dev::DevServerOptions options;
        options.port = 0;
        options.content = root / "out/server";
        server = std::make_unique<zintra::dev::DevServer>(options);
        if (!server->Start(&serverError)) serverError = "the game server did not start (" + serverError + ")";
    }
    ~LaunchSetup() {
        if (server) server->Stop();
        fs::remove_all(root);
    }

};

LaunchSetup& Setup() {
    static LaunchSetup setup;
    return setup;
}

// The client this build made, or the one ZINTRA_BENCH_CLIENT names: another build of it timed
// against the same content and server.
std::string ClientExe() {
    const char* other = std::getenv("ZINTRA_BENCH_CLIENT");
    return other && *other ? other : ZINTRA_EXE;
}

enum class From { Packages, ContentFolder };

std::vector<std::string> ClientArgs(const LaunchSetup& setup, const char* frames, From from = From::Packages) {
    std::vector<std::string> args{ClientExe(), "--headless", "--frames", frames, "--persistent",
                                  (setup.root / "persistent").string(), "--cache", (setup.root / "cache").string()};
    if (from == From::Packages) args.insert(args.end(), {"--streaming", (setup.root / "out/streaming").string()});
    else args.insert(args.end(), {"--content-dir", (setup.root / "content").string()});
    if (setup.server) args.insert(args.end(), {"--server-url", setup.server->baseUrl()});
    return args;
}

// Starts the client on SDL's dummy drivers with standard error silenced (or, with withLog, sent
// where standard output goes); standard output goes to `stdoutFd` (-1: silenced too), and the
// child closes `closeInChild` (the pipe's other end).
pid_t SpawnClient(const std::vector<std::string>& args, int stdoutFd, int closeInChild, bool withLog = false) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(stdoutFd >= 0 ? stdoutFd : null, STDOUT_FILENO);
    ::dup2(withLog && stdoutFd >= 0 ? stdoutFd : null, STDERR_FILENO);
    if (closeInChild >= 0) ::close(closeInChild);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

// Reads the client's lines until one holds `text`; false when the client ended first.
bool ReadUntil(int fd, const char* text) {
    std::string line;
    char c;
    while (::read(fd, &c, 1) == 1) {
        if (c != '\n') {
            line += c;
            continue;
        }
        if (line.find(text) != std::string::npos) return true;
        line.clear();
    }
    return false;
}

// Starts the client and returns the seconds until it reports the hand-over; negative when it
// ended or stopped talking first. The client is killed afterwards either way.
double TimeOneLaunch(const LaunchSetup& setup, From from = From::Packages) {
    const std::vector<std::string> args = ClientArgs(setup, "600", from);
    int out[2];
    if (::pipe(out) != 0) return -1;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = SpawnClient(args, out[1], out[0]);
    ::close(out[1]);
    double seconds = -1;
    if (ReadUntil(out[0], "launch handed over to the scripts"))
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(out[0]);
    return seconds;
}

// Whether the set-up (content, keys, server) is there; the benchmark is skipped with why not.
bool Ready(const LaunchSetup& setup, benchmark::State& state) {
    if (setup.error.empty() && setup.serverError.empty()) return true;
    state.SkipWithError((setup.error + setup.serverError).c_str());
    return false;
}

// One timed launch per iteration.
void TimeLaunches(benchmark::State& state, const LaunchSetup& setup, From from) {
    for (auto _ : state) {
        const double seconds = TimeOneLaunch(setup, from);
        if (seconds < 0) {
            state.SkipWithError("the client ended without handing over to the scripts");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_LaunchToScriptHandOver(benchmark::State& state) {
    LaunchSetup& setup = Setup();
    if (!Ready(setup, state)) return;
    TimeLaunches(state, setup, From::Packages);
}
BENCHMARK(BM_LaunchToScriptHandOver)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The same launch from the content folder (zintra --content-dir) as a script developer starts it
// again and again: the folder is unchanged since its last build, which one run before the timed
// ones made. The goal: within 1.5 times the launch from packages above.
void BM_LaunchFromContentFolder(benchmark::State& state) {
    LaunchSetup& setup = Setup();
    if (!Ready(setup, state)) return;
    if (TimeOneLaunch(setup, From::ContentFolder) < 0) {
        state.SkipWithError("the client did not hand over to the scripts from the content folder");
        return;
    }
    TimeLaunches(state, setup, From::ContentFolder);
}
BENCHMARK(BM_LaunchFromContentFolder)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The developer's loop: a running client (--content-dir), a script saved with a change, and the
// seconds until the scripts run on the new file (the client's "scripts restarted" line; the next
// frame shows it). The goal: at most one second.
void BM_SaveToScriptsRestarted(benchmark::State& state) {
    LaunchSetup& setup = Setup();
    if (!Ready(setup, state)) return;
    int out[2];
    if (::pipe(out) != 0) return;
    const pid_t child = SpawnClient(ClientArgs(setup, "100000000", From::ContentFolder), out[1], out[0], true);
    ::close(out[1]);
    const fs::path script = setup.root / "content/Lua/Game/Lobby.lua";
    if (!ReadUntil(out[0], "launch handed over to the scripts")) {
        state.SkipWithError("the client did not hand over to the scripts");
    } else {
        int saves = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            {
                std::FILE* f = std::fopen(script.c_str(), "a");
                if (f) std::fprintf(f, "\n-- saved %d\n", ++saves);
                if (f) std::fclose(f);
            }
            if (!ReadUntil(out[0], "scripts restarted on the saved change")) {
                state.SkipWithError("the client did not restart its scripts");
                break;
            }
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(out[0]);
}
BENCHMARK(BM_SaveToScriptsRestarted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The whole life of `zintra --headless --frames 1` on the shipped content, wall clock: loading
// the program, opening video and audio, one frame of the launch, and quitting. No server is
// needed: one frame ends long before the update check could be answered.
double TimeOneFrameRun(const LaunchSetup& setup) {
    const std::vector<std::string> args = ClientArgs(setup, "1");
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = SpawnClient(args, -1, -1);
    int status = 0;
    ::waitpid(child, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

void BM_HeadlessOneFrameProcess(benchmark::State& state) {
    LaunchSetup& setup = Setup();
    if (!setup.error.empty()) {
        state.SkipWithError(setup.error.c_str());
        return;
    }
    for (auto _ : state) {
        const double seconds = TimeOneFrameRun(setup);
        if (seconds < 0) {
            state.SkipWithError("zintra --headless --frames 1 failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_HeadlessOneFrameProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
