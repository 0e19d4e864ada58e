// zintra: the game client. Opens a window (or, with --headless, draws offscreen with SDL's
// software renderer), runs the frame loop and prints a one-line summary of what ran. Without a
// mode flag it runs the launch sequence up to the game scripts; with --round it plays one round
// from the given seeds; with --layout it shows one layout.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

#include "app/zintra/client_startup.h"
#include "app/zintra/game_autoplay.h"
#include "app/zintra/round_play.h"
#include "engine/assets/asset_source.h"
#include "engine/core/folders.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/layout/layout_loader.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/camera.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_renderer.h"
#include "engine/video/video_backend.h"
#include "src/launch/launch_scene.h"
#include "src/scripting/script_exec.h"

namespace {

// Asks the kernel's link to the running binary first, so the answer does not depend on the working
// directory or on how the command was typed; argv[0], made absolute, serves only when that link
// cannot be read. Both calls take an error_code, so a failure leaves a path to work with instead
// of throwing before main has set anything up.
std::filesystem::path ExecutableDir(const char* argv0) {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) self = std::filesystem::absolute(argv0, ec);
    return self.parent_path();
}

}  // namespace

int main(int argc, char** argv) {
    // Taken before the command line is parsed, so that the "ms after start" line printed at the
    // hand-over to the scripts includes the setup of folders, video and packages.
    const auto started = std::chrono::steady_clock::now();
    CLI::App cli{"Zintra, the bubble-shooter client"};
    bool headless = false;
    long frames = 0;
    double fixedStep = 0.0;
    std::string streaming, persistent, cache;
    bool diagnostics = false;
    std::string screenshot, layout;
    int width = 0, height = 0;
    cli.add_flag("--headless", headless, "run without a window (SDL's dummy drivers)");
    cli.add_option("--frames", frames, "stop after this many frames (0: run until quit)")->check(CLI::NonNegativeNumber);
    cli.add_option("--fixed-step", fixedStep, "seconds per frame instead of the real clock (headless default 1/60)")
        ->check(CLI::PositiveNumber);
    cli.add_option("--streaming", streaming, "folder of the shipped content");
    cli.add_option("--persistent", persistent, "folder of the player's data");
    cli.add_option("--cache", cache, "folder of the temporary cache");
    cli.add_flag("--diagnostics", diagnostics, "write error diagnostics to standard error");
    cli.add_option("--screenshot", screenshot, "save the last frame (see --frames) as this PNG file");
    cli.add_option("--width", width, "window width in points, or headless frame width in pixels")
        ->check(CLI::Range(16, 8192));
    cli.add_option("--height", height, "window height in points, or headless frame height in pixels")
        ->check(CLI::Range(16, 8192));
    cli.add_option("--layout", layout, "show this layout from the streaming folder (Layouts/NAME.layout.json)");
    bool round = false;
    zintra::client::RoundPlayOptions roundOptions;
    std::string symbols;
    cli.add_flag("--round", round, "play one round from the seeds below");
    cli.add_option("--stage", roundOptions.stage, "the round's stage seed");
    cli.add_option("--prepare", roundOptions.prepare, "the round's prepare seed");
    cli.add_option("--bullet", roundOptions.bullet, "the round's bullet seed");
    cli.add_option("--colors", roundOptions.colors, "the round's colour count")->check(CLI::Range(1, 7));
    cli.add_flag("--autoplay", roundOptions.autoplay,
                 "let the bot aim and fire; without --round, play the game through its screens unattended");
    std::string shotsDir;
    cli.add_option("--shots", shotsDir, "with --autoplay and no --round: save lobby.png, round.png and result.png here");
    cli.add_option("--autoplay-seed", roundOptions.autoplaySeed, "the bot's seed (default 1)");
    cli.add_option("--symbols", symbols, "colour symbols on the bubbles, kept as the player's setting")
        ->check(CLI::IsMember({"on", "off"}));
    std::string execFile;
    cli.add_option("--exec", execFile, "run this Lua file in the script environment once GameMain.Start() has run, then quit");
    // The macro returns from main itself on a bad option or on --help, with CLI11's exit code.
    // Nothing before this point touches the disk or opens a window, so such a run leaves no
    // traces.
    CLI11_PARSE(cli, argc, argv);

    if (diagnostics) engine::SetDiagnostics(true);
    engine::Folders folders = engine::Folders::Defaults(ExecutableDir(argv[0]));
    // Each flag replaces just its own folder, and has to do so before EnsureWritable and
    // SetAppFolders below: the rest of the program takes the folders from there.
    if (!streaming.empty()) folders.streaming = streaming;
    if (!persistent.empty()) folders.persistent = persistent;
    if (!cache.empty()) folders.temporaryCache = cache;
    std::string error;
    if (!folders.EnsureWritable(error)) {
        std::fprintf(stderr, "zintra: %s\n", error.c_str());
        return 1;
    }
    engine::SetAppFolders(folders);
    // The shared store has to be in place before the two colour-symbol calls that follow, since
    // both go through it. It lives in the persistent folder, which is why EnsureWritable comes
    // first.
    engine::PreferenceStore::SetShared(
        std::make_unique<engine::PreferenceStore>(folders.persistent / "prefs.sqlite"));

    // With --symbols the choice is written and then read back on the next line, so it holds for
    // this run and for later ones. Without the flag the stored setting is left as it is and merely
    // read.
    if (!symbols.empty()) zintra::client::SetColourSymbolsSetting(symbols == "on");
    roundOptions.colourSymbols = zintra::client::ColourSymbolsSetting();

    // The unattended game runs until it is through a round (or --frames ends it).
    const bool unattendedGame = roundOptions.autoplay && !round && layout.empty();
    // A headless run has no window to close, and a screenshot is taken on a frame known in advance
    // to be the last, so both need a limit: 120 frames, which is 2 s of game time at the headless
    // step of 1/60 s. A --frames value above 0 is kept, and --exec and the unattended game are
    // left out because they end by themselves.
    if ((headless || !screenshot.empty()) && frames == 0 && execFile.empty() && !unattendedGame) frames = 120;

    engine::VideoSettings video;
    // Sets width, height, title and vsync in that order; --width and --height then override the
    // size one by one, so giving just one of them keeps the other's default.
    if (headless) video = {1080, 1920, "Zintra", false};
    if (width > 0) video.width = width;
    if (height > 0) video.height = height;
    std::unique_ptr<engine::VideoBackend> backend =
        headless ? engine::CreateHeadlessBackend() : engine::CreateWindowBackend();
    // A window that cannot be opened is not fatal: the run goes on with the headless backend,
    // keeping the size chosen above. If headless was asked for in the first place, or fails as
    // well, there is nothing left to try and the exit code is 1.
    if (!backend->Open(video, error)) {
        if (headless) {
            std::fprintf(stderr, "zintra: %s\n", error.c_str());
            return 1;
        }
        engine::LogInfo("zintra: " + error + "; running headless");
        // Has to be set before the services, the clock, the pacing and the summary line below are
        // reached, because they all read this flag and must follow the backend really in use.
        headless = true;
        video.vsync = false;
        backend = engine::CreateHeadlessBackend();
        if (!backend->Open(video, error)) {
            std::fprintf(stderr, "zintra: %s\n", error.c_str());
            return 1;
        }
    }
    engine::LogInfo("zintra: video " + backend->describe());
    zintra::client::InstallClientServices(headless);
    engine::FolderAssetSource content(folders.streaming);
    engine::RenderDevice& device = backend->device();
    device.fonts().SetAssetSource(&content);

    engine::World world;
    // --fixed-step wins with or without a window: 0.02 advances the game 0.02 s per frame however
    // long the frame took. Headless without it uses 1/60 s, so 120 frames are the same 2 s on a
    // fast or a slow machine. Only a windowed run without the option follows real time.
    if (fixedStep > 0.0 || headless)
        world.SetClock(std::make_unique<engine::FixedStepClock>(fixedStep > 0.0 ? fixedStep : 1.0 / 60.0));
    else
        world.SetClock(std::make_unique<engine::SteadyClock>());

    // The launch sequence starts the package manager itself, as one of its steps.
    const bool launchMode = !round && layout.empty();
    // Must come before LoadScene below, since StartRoundPlay asks PackagesStarted() to decide
    // where the round's sprites come from.
    if (!launchMode) zintra::client::StartPackages();

    // The event system and the UI camera live for the whole run, like everything on "Boot".
    engine::SceneObject* eventObject = world.CreateObject("EventSystem");
    // The object is created ahead of LoadScene("Launch"), so it needs this mark to still be there
    // in that scene and in those after it.
    eventObject->SetSurvivesSceneChange(true);
    eventObject->AddComponent<engine::EventSystem>();
    // A round brings its own camera; everything else is drawn through this one.
    if (!round) {
        engine::SceneObject* cameraObject = world.CreateObject("UICamera");
        cameraObject->SetSurvivesSceneChange(true);
        cameraObject->AddComponent<engine::Camera>();
    }

    // The unattended game: the driver taps through the screens while the bot plays the round.
    zintra::client::GameAutoplayReport autoplayReport;
    // One slot between the driver and the render callback: the driver's request puts a path here,
    // the next drawn frame is saved to it and the slot is emptied. A second request before that
    // frame is drawn replaces the first.
    std::filesystem::path pendingShot;
    const bool gameAutoplay = launchMode && roundOptions.autoplay;
    engine::LayoutLoader layouts(&content);
    // The scene builder returns nothing, so it reports failure through this flag, which is read
    // right after LoadScene. Despite the name it also covers a round that could not start.
    bool layoutFailed = false;
    int execExit = -1;  // set when the file has run
    zintra::client::RoundPlayState roundState;
    // Builds the first scene for one of three modes and ignores other scene names. The round is
    // tested first, so it wins when --round and --layout are given together. The lambda captures
    // main's locals by reference; they have to stay declared ahead of the frame loop and outlive
    // it.
    world.sceneBuilder = [&](engine::World& w, const std::string& scene) {
        if (scene != "Launch") return;
        if (round) {
            // False here means a failure known at once, such as refused seeds. When packages are
            // in use the call returns true before the round exists, and a later failure to begin
            // ends the loop through world.Quit() instead.
            if (!zintra::client::StartRoundPlay(w, roundOptions, roundState, error)) {
                std::fprintf(stderr, "zintra: %s\n", error.c_str());
                layoutFailed = true;
            }
            return;
        }
        if (launchMode) {
            // Attached with the scene, as the round's bot is, so that they run with it.
            if (gameAutoplay)
                zintra::client::AttachGameAutoplay(w, {shotsDir, roundOptions.autoplaySeed}, autoplayReport,
                                                   [&pendingShot](const std::filesystem::path& file) { pendingShot = file; });
            zintra::BuildLaunchScene(w, [&](zintra::GameLaunch& launch) {
                launch.onGameStarted = [&w, &execFile, &execExit, started] {
                    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
                    std::printf("zintra: launch handed over to the scripts at frame %lld, %.1f ms after start\n",
                                static_cast<long long>(w.time.frameCount), ms);
                    // The run goes on after this line, possibly for long, and standard output is
                    // buffered when it goes to a pipe or a file; flushing lets a waiting reader
                    // see the hand-over as it happens.
                    std::fflush(stdout);
                    if (execFile.empty()) return;
                    // Runs inside the callback, so the exit value is stored before Quit() is
                    // called; the frame loop sees the request when it next tests its condition.
                    execExit = zintra::scripting::RunExecFile(execFile);
                    w.Quit();
                };
            });
            return;
        }
        engine::LayoutResult shown = layouts.Instantiate(layout, w);
        if (!shown) {
            std::fprintf(stderr, "zintra: %s\n", shown.error.c_str());
            layoutFailed = true;
        }
    };
    world.pollInput = [&](engine::World& w) {
        backend->PumpEvents(w);
        // Pointer events reach their handlers before any component's Update of this frame.
        if (engine::EventSystem* es = engine::EventSystem::current()) es->Process();
    };
    if (gameAutoplay && !shotsDir.empty()) {
        std::error_code madeShots;
        std::filesystem::create_directories(shotsDir, madeShots);
    }
    engine::UIRenderer ui;
    engine::FrameImage shot;
    long ran = 0;
    world.render = [&](engine::World& w) {
        // Both pictures are read after the UI is drawn and before EndFrame and Present pass the
        // frame on, so they show exactly this frame.
        ui.Render(w, device);
        if (!pendingShot.empty()) {
            if (!device.ReadPixels().SavePng(pendingShot, error))
                std::fprintf(stderr, "zintra: screenshot not saved: %s\n", error.c_str());
            pendingShot.clear();
        }
        // The loop counts a frame after world.Frame() returns, so during drawing ran holds the
        // number of frames already finished. With --frames 120 the picture is taken while ran is
        // 119. A run that quits earlier never gets here with a match and leaves shot empty.
        if (!screenshot.empty() && ran + 1 == frames) shot = device.ReadPixels();
        device.EndFrame();
        backend->Present();
    };
    // Comes after sceneBuilder, pollInput and render are set, as loading the scene calls for the
    // builder.
    world.LoadScene("Launch");
    if (layoutFailed) return 1;
    // The launch runs the file itself once the scripts started; the other modes start the
    // scripts for it.
    if (!execFile.empty() && !launchMode)
        zintra::scripting::StartExec(world, zintra::client::PackagesStartTask(), execFile, &execExit);

    // Without vsync (a software renderer in a window) the loop would spin: sleep out the rest of
    // each frame at the target frame rate. Headless and fixed-step runs go as fast as they can.
    const bool paced = !headless && fixedStep == 0.0;
    auto frameStart = std::chrono::steady_clock::now();
    while (!world.quitRequested() && (frames == 0 || ran < frames)) {
        world.Frame();
        ++ran;
        // The rate is read anew each frame because it may change during the run; zero or less
        // means no pacing, which also keeps the division below valid.
        if (paced && world.time.targetFrameRate > 0) {
            const auto budget = std::chrono::duration<double>(1.0 / world.time.targetFrameRate);
            const auto used = std::chrono::steady_clock::now() - frameStart;
            // At a target of 60 the budget is about 16.7 ms, so a frame that used 5 ms sleeps for
            // some 11.7 ms, while one that waited for vsync or ran over does not sleep at all.
            if (used < budget) std::this_thread::sleep_for(budget - used);
        }
        // Restarted after the sleep, so each frame gets a full budget and the overrun of a slow
        // one is not taken from the next.
        frameStart = std::chrono::steady_clock::now();
    }
    if (!screenshot.empty()) {
        if (shot.empty() || !shot.SavePng(screenshot, error)) {
            std::fprintf(stderr, "zintra: screenshot not saved: %s\n", shot.empty() ? "no frame was drawn" : error.c_str());
            return 1;
        }
        engine::LogInfo("zintra: screenshot of frame " + std::to_string(ran) + " saved to " + screenshot);
    }
    std::printf("zintra: %ld frames %s, %.3f s game time, %zu objects, %zu components, %zu tasks\n", ran,
                headless ? "headless" : "windowed", world.time.time, world.objectCount(), world.componentCount(),
                world.tasks().runningCount());
    // This result goes ahead of the --exec one: the exit code is 0 only if the driver came back to
    // the lobby, and the verdict line is then the last thing on standard output.
    if (gameAutoplay) {
        if (!autoplayReport.finished) {
            std::fprintf(stderr, "zintra: --autoplay: the game did not get through a round in %ld frames\n", ran);
            return 1;
        }
        std::printf("%s\n", autoplayReport.verdictLine.c_str());
        return 0;
    }
    // execExit still at its starting -1 tells a file that never ran from one that ran and failed.
    // Both end in exit code 1, as does any other non-zero result: a file that returns 2 also gives
    // 1.
    if (!execFile.empty() && execExit < 0) std::fprintf(stderr, "zintra: --exec: the scripts did not start in %ld frames\n", ran);
    return execFile.empty() ? 0 : (execExit == 0 ? 0 : 1);
}
