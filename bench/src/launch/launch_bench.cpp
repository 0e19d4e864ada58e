// The launch as a player meets it: from the moment the client process is started to the
// hand-over to the game scripts, headless, on the game's shipped content, with the local game
// server answering the update check with "nothing to do". The client is started as a process
// each time, so the figure includes loading the program, opening the video and audio, starting
// the package manager and every launch step.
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

// The game's content built once, and the local game server on the port the build settings name.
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
        zintra::dev::DevServerOptions options;
        options.port = PortOf(std::string(zintra::GameConst::SERVER_URL()));
        options.content = root / "out/server";
        server = std::make_unique<zintra::dev::DevServer>(options);
        if (!server->Start(&serverError)) serverError = "the game server's port is taken (" + serverError + ")";
    }
    ~LaunchSetup() {
        if (server) server->Stop();
        fs::remove_all(root);
    }

    static int PortOf(const std::string& url) {
        const auto colon = url.find(':', url.find("//") + 2);
        return colon == std::string::npos ? 80 : std::stoi(url.substr(colon + 1));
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

std::vector<std::string> ClientArgs(const LaunchSetup& setup, const char* frames) {
    return {ClientExe(), "--headless", "--frames", frames, "--streaming", (setup.root / "out/streaming").string(),
            "--persistent", (setup.root / "persistent").string(), "--cache", (setup.root / "cache").string()};
}

// Starts the client on SDL's dummy drivers with standard error silenced; standard output goes to
// `stdoutFd` (-1: silenced too), and the child closes `closeInChild` (the pipe's other end).
pid_t SpawnClient(const std::vector<std::string>& args, int stdoutFd, int closeInChild) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(stdoutFd >= 0 ? stdoutFd : null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    if (closeInChild >= 0) ::close(closeInChild);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

// Starts the client and returns the seconds until it reports the hand-over; negative when it
// ended or stopped talking first. The client is killed afterwards either way.
double TimeOneLaunch(const LaunchSetup& setup) {
    const std::vector<std::string> args = ClientArgs(setup, "600");
    int out[2];
    if (::pipe(out) != 0) return -1;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = SpawnClient(args, out[1], out[0]);
    ::close(out[1]);
    double seconds = -1;
    std::string line;
    char c;
    while (::read(out[0], &c, 1) == 1) {
        if (c != '\n') {
            line += c;
            continue;
        }
        if (line.find("launch handed over to the scripts") != std::string::npos) {
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            break;
        }
        line.clear();
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(out[0]);
    return seconds;
}

void BM_LaunchToScriptHandOver(benchmark::State& state) {
    LaunchSetup& setup = Setup();
    if (!setup.error.empty() || !setup.serverError.empty()) {
        state.SkipWithError((setup.error + setup.serverError).c_str());
        return;
    }
    for (auto _ : state) {
        const double seconds = TimeOneLaunch(setup);
        if (seconds < 0) {
            state.SkipWithError("the client ended without handing over to the scripts");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_LaunchToScriptHandOver)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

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
