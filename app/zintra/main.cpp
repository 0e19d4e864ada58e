// zintra: the game client. Until the window backend lands it runs the frame loop headless and
// prints a one-line summary of what ran.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/core/folders.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"

namespace {

std::filesystem::path ExecutableDir(const char* argv0) {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) self = std::filesystem::absolute(argv0, ec);
    return self.parent_path();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Zintra, the bubble-shooter client"};
    bool headless = false;
    long frames = 0;
    double fixedStep = 0.0;
    std::string streaming, persistent, cache;
    bool diagnostics = false;
    cli.add_flag("--headless", headless, "run without a window (SDL's dummy drivers)");
    cli.add_option("--frames", frames, "stop after this many frames (0: run until quit)")->check(CLI::NonNegativeNumber);
    cli.add_option("--fixed-step", fixedStep, "seconds per frame instead of the real clock (headless default 1/60)")
        ->check(CLI::PositiveNumber);
    cli.add_option("--streaming", streaming, "folder of the shipped content");
    cli.add_option("--persistent", persistent, "folder of the player's data");
    cli.add_option("--cache", cache, "folder of the temporary cache");
    cli.add_flag("--diagnostics", diagnostics, "write error diagnostics to standard error");
    CLI11_PARSE(cli, argc, argv);

    if (diagnostics) engine::SetDiagnostics(true);
    engine::Folders folders = engine::Folders::Defaults(ExecutableDir(argv[0]));
    if (!streaming.empty()) folders.streaming = streaming;
    if (!persistent.empty()) folders.persistent = persistent;
    if (!cache.empty()) folders.temporaryCache = cache;
    std::string error;
    if (!folders.EnsureWritable(error)) {
        std::fprintf(stderr, "zintra: %s\n", error.c_str());
        return 1;
    }
    engine::SetAppFolders(folders);
    engine::PreferenceStore::SetShared(
        std::make_unique<engine::PreferenceStore>(folders.persistent / "prefs.sqlite"));

    if (!headless) {
        engine::LogInfo("zintra: this build has no window backend yet; running headless");
        headless = true;
    }
    if (headless && frames == 0) frames = 120;

    engine::World world;
    if (fixedStep > 0.0 || headless)
        world.SetClock(std::make_unique<engine::FixedStepClock>(fixedStep > 0.0 ? fixedStep : 1.0 / 60.0));
    else
        world.SetClock(std::make_unique<engine::SteadyClock>());
    world.LoadScene("Launch");

    long ran = 0;
    while (!world.quitRequested() && (frames == 0 || ran < frames)) {
        world.Frame();
        ++ran;
    }
    std::printf("zintra: %ld frames headless, %.3f s game time, %zu objects, %zu components, %zu tasks\n", ran,
                world.time.time, world.objectCount(), world.componentCount(), world.tasks().runningCount());
    return 0;
}
