// zintra: the game client. Opens a window (or, with --headless, draws offscreen with SDL's
// software renderer), runs the frame loop and prints a one-line summary of what ran. Without a
// mode flag it runs the launch sequence up to the game scripts; with --round it plays one round
// from the given seeds; with --layout it shows one layout.
//
// main runs the stages in order: the command line, the folders and the preference store, the
// video backend, the world and what its first scene builds, the frame loop, the summary.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/zintra/client_options.h"
#include "src/client/client_startup.h"
#include "src/client/game_autoplay.h"
#include "src/client/replay_play.h"
#include "src/client/round_play.h"
#include "engine/assets/asset_source.h"
#include "engine/core/folders.h"
#include "engine/core/frame_pacing.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/layout/layout_loader.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/camera.h"
#include "engine/ui/event_system.h"
#include "engine/video/ui_renderer.h"
#include "engine/video/video_backend.h"
#include "src/launch/launch_scene.h"
#include "src/net/game_const.h"
#include "src/scripting/lua/lua_error.h"
#include "src/scripting/script_exec.h"
#include "src/viewer/replay_host.h"
#if ZINTRA_DEVELOPMENT
#include "src/client/dev/content_folder.h"
#include "src/client/dev/error_panel.h"
#include "src/client/dev/exec_driver.h"
#include "src/client/dev/script_reload.h"
#endif

namespace {

using zintra::client::ClientOptions;
using Clock = std::chrono::steady_clock;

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

// The folders (defaults beside the executable, overridden by the command line), the player's
// preference store in the persistent folder and the settings kept there.
bool PrepareFolders(ClientOptions& o, const char* argv0, engine::Folders& folders, std::string& error) {
    folders = engine::Folders::Defaults(ExecutableDir(argv0));
    if (!o.streaming.empty()) folders.streaming = o.streaming;
    if (!o.persistent.empty()) folders.persistent = o.persistent;
    if (!o.cache.empty()) folders.temporaryCache = o.cache;
    if (!folders.EnsureWritable(error)) return false;
    engine::SetAppFolders(folders);
    engine::PreferenceStore::SetShared(std::make_unique<engine::PreferenceStore>(folders.persistent / "prefs.sqlite"));
    if (!o.symbols.empty()) zintra::client::SetColourSymbolsSetting(o.symbols == "on");
    o.roundOptions.colourSymbols = zintra::client::ColourSymbolsSetting();
    return true;
}

// A headless run or a screenshot stops after 120 frames unless told otherwise; the unattended
// game runs until it is through a round (or --frames ends it).
void DefaultFrames(ClientOptions& o) {
    if ((o.headless || !o.screenshot.empty()) && o.frames == 0 && o.execFile.empty() && !o.gameAutoplay()) o.frames = 120;
}

// The window, or the headless backend when asked or when no window can be opened (then
// o.headless becomes true). Null with the reason when neither opens.
std::unique_ptr<engine::VideoBackend> OpenVideo(ClientOptions& o, std::string& error) {
    engine::VideoSettings video;
    if (o.headless) video = {1080, 1920, "Zintra", false};
    if (o.width > 0) video.width = o.width;
    if (o.height > 0) video.height = o.height;
    std::unique_ptr<engine::VideoBackend> backend =
        o.headless ? engine::CreateHeadlessBackend() : engine::CreateWindowBackend();
    if (backend->Open(video, error)) return backend;
    if (o.headless) return nullptr;
    engine::LogInfo("zintra: " + error + "; running headless");
    o.headless = true;
    video.vsync = false;
    backend = engine::CreateHeadlessBackend();
    return backend->Open(video, error) ? std::move(backend) : nullptr;
}

// Everything one run of the client holds, from the world's start to the summary.
struct Run {
    Run(ClientOptions& options, engine::VideoBackend& video, const engine::Folders& folders)
        : o(options), backend(video), content(folders.streaming), layouts(&content) {}

    // Destroyed bottom up: the frame's helpers and the loader before the world, the world before
    // the content it was built from.
    ClientOptions& o;
    engine::VideoBackend& backend;
    engine::FolderAssetSource content;
    engine::World world;
    engine::LayoutLoader layouts;
    engine::UIRenderer ui;
    engine::FrameImage shot;
    zintra::client::RoundPlayState roundState;
    zintra::client::GameAutoplayReport autoplayReport;
    std::filesystem::path pendingShot;  // the unattended game's next screenshot
    Clock::time_point started;
    std::string error;
    bool sceneFailed = false;
    int execExit = -1;  // set when the --exec file has run
    long ran = 0;
#if ZINTRA_DEVELOPMENT
    zintra::client::dev::ScriptReload* reload = nullptr;
    zintra::client::dev::ExecDriver* exec = nullptr;
#endif
};

void StartWorld(Run& r) {
    const auto makeClock = [fixedStep = r.o.fixedStep, headless = r.o.headless]() -> std::unique_ptr<engine::Clock> {
        if (fixedStep > 0.0 || headless) return std::make_unique<engine::FixedStepClock>(fixedStep > 0.0 ? fixedStep : 1.0 / 60.0);
        return std::make_unique<engine::SteadyClock>();
    };
    r.world.SetClock(makeClock());
    // "Watch" in the game: the viewer gives the world this clock back after each seek.
    zintra::ReplayHost::SetClockFactory(makeClock);
    // The launch sequence starts the package manager itself, as one of its steps.
    if (!r.o.launchMode()) zintra::client::StartPackages();
    // The event system and the UI camera live for the whole run, like everything on "Boot".
    engine::SceneObject* eventObject = r.world.CreateObject("EventSystem");
    eventObject->SetSurvivesSceneChange(true);
    eventObject->AddComponent<engine::EventSystem>();
    // A round brings its own camera; everything else is drawn through this one.
    if (!r.o.round) {
        engine::SceneObject* cameraObject = r.world.CreateObject("UICamera");
        cameraObject->SetSurvivesSceneChange(true);
        cameraObject->AddComponent<engine::Camera>();
    }
}

// What the first scene shows: the round, the launch (which hands over to the scripts and runs
// the --exec file), or one layout.
void BuildFirstScene(Run& r, engine::World& w) {
    if (r.o.round) {
        if (!zintra::client::StartRoundPlay(w, r.o.roundOptions, r.roundState, r.error)) {
            std::fprintf(stderr, "zintra: %s\n", r.error.c_str());
            r.sceneFailed = true;
        }
        return;
    }
    if (r.o.launchMode()) {
#if ZINTRA_CLIENT_AUTOPLAY
        // Attached with the scene, as the round's bot is, so that they run with it.
        if (r.o.gameAutoplay()) {
            zintra::client::GameAutoplayOptions autoplay{r.o.shotsDir, r.o.roundOptions.autoplaySeed};
            autoplay.started = r.started;
            zintra::client::AttachGameAutoplay(w, autoplay, r.autoplayReport,
                                               [&r](const std::filesystem::path& file) { r.pendingShot = file; });
        }
#endif
        zintra::BuildLaunchScene(w, [&r, &w](zintra::GameLaunch& launch) {
#if ZINTRA_DEVELOPMENT
            launch.onScriptsStarting = [&r] {
                if (r.reload) r.reload->ScriptsStarted();
                if (r.exec) zintra::client::dev::ExecScriptsStarted(*r.exec);
            };
#endif
            launch.onGameStarted = [&r, &w] {
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - r.started).count();
                std::printf("zintra: launch handed over to the scripts at frame %lld, %.1f ms after start\n",
                            static_cast<long long>(w.time.frameCount), ms);
                std::fflush(stdout);
            };
        });
        return;
    }
    engine::LayoutResult shown = r.layouts.Instantiate(r.o.layout, w);
    if (!shown) {
        std::fprintf(stderr, "zintra: %s\n", shown.error.c_str());
        r.sceneFailed = true;
    }
}

void WireWorld(Run& r) {
    r.world.sceneBuilder = [&r](engine::World& w, const std::string& scene) {
        if (scene == "Launch") BuildFirstScene(r, w);
    };
    r.world.pollInput = [&r](engine::World& w) {
        r.backend.PumpEvents(w);
        // Pointer events reach their handlers before any component's Update of this frame.
        if (engine::EventSystem* es = engine::EventSystem::current()) es->Process();
    };
    r.world.render = [&r](engine::World&) {
        engine::RenderDevice& device = r.backend.device();
        r.ui.Render(r.world, device);
        if (!r.pendingShot.empty()) {
            if (!device.ReadPixels().SavePng(r.pendingShot, r.error))
                std::fprintf(stderr, "zintra: screenshot not saved: %s\n", r.error.c_str());
            r.pendingShot.clear();
        }
        if (!r.o.screenshot.empty() && r.ran + 1 == r.o.frames) r.shot = device.ReadPixels();
        device.EndFrame();
        r.backend.SetPresentWaitsForRefresh(!r.world.framesFollowWork);
        r.backend.Present();
    };
}

void RunFrames(Run& r) {
    // Without vsync (a software renderer in a window) the loop would spin: it waits out the rest
    // of each frame at the target frame rate, or less while the world follows the work. Headless
    // and fixed-step runs go as fast as they can.
    const bool paced = !r.o.headless && r.o.fixedStep == 0.0;
    auto frameStart = Clock::now();
    while (!r.world.quitRequested() && (r.o.frames == 0 || r.ran < r.o.frames)) {
        r.world.Frame();
        ++r.ran;
        zintra::ReplayHost::BetweenFrames(r.world);
        if (paced) engine::WaitForNextFrame(r.world, frameStart);
        frameStart = Clock::now();
    }
}

// The screenshot, the summary line and the exit code.
int Finish(Run& r) {
    if (!r.o.screenshot.empty()) {
        if (r.shot.empty() || !r.shot.SavePng(r.o.screenshot, r.error)) {
            std::fprintf(stderr, "zintra: screenshot not saved: %s\n", r.shot.empty() ? "no frame was drawn" : r.error.c_str());
            return 1;
        }
        engine::LogInfo("zintra: screenshot of frame " + std::to_string(r.ran) + " saved to " + r.o.screenshot);
    }
    std::printf("zintra: %ld frames %s, %.3f s game time, %zu objects, %zu components, %zu tasks\n", r.ran,
                r.o.headless ? "headless" : "windowed", r.world.time.time, r.world.objectCount(),
                r.world.componentCount(), r.world.tasks().runningCount());
    if (r.o.gameAutoplay()) {
        if (!r.autoplayReport.finished) {
            std::fprintf(stderr, "zintra: --autoplay: the game did not get through a round in %ld frames\n", r.ran);
            return 1;
        }
        std::printf("%s\n", r.autoplayReport.verdictLine.c_str());
        return 0;
    }
    if (!r.o.execFile.empty()) {
        if (r.execExit < 0) std::fprintf(stderr, "zintra: --exec: the file did not run to its end in %ld frames\n", r.ran);
        return r.execExit == 0 ? 0 : 1;
    }
    // A run of a set length is a check: one that hit a script error failed it.
    if (const std::size_t errors = zintra::scripting::ScriptErrorCount(); r.o.frames > 0 && errors > 0) {
        std::fprintf(stderr, "zintra: %zu script error%s in %ld frames (see above)\n", errors, errors == 1 ? "" : "s", r.ran);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = Clock::now();
    ClientOptions options;
    if (auto exitCode = zintra::client::ParseClientOptions(argc, argv, options)) return *exitCode;
    if (options.diagnostics) engine::SetDiagnostics(true);
    if (options.verbose) engine::SetVerbose(true);
    if (!options.serverUrl.empty()) zintra::GameConst::serverUrlOverride = options.serverUrl;

    engine::Folders folders;
    std::string error;
    if (!PrepareFolders(options, argv[0], folders, error)) {
        std::fprintf(stderr, "zintra: %s\n", error.c_str());
        return 1;
    }
#if ZINTRA_DEVELOPMENT
    std::unique_ptr<zintra::client::dev::ContentFolder> contentFolder;
    std::string contentError;  // a content folder that does not pass the build's checks
    if (!options.contentDir.empty()) {
        contentFolder = std::make_unique<zintra::client::dev::ContentFolder>(options.contentDir, folders.temporaryCache);
        const std::string stamp = contentFolder->LookNow().stamp;
        if (!contentFolder->Prepare(stamp, contentError)) {
            // Started anyway, unchecked, so that the error comes up where the game meets it.
            std::string unchecked;
            if (!contentFolder->Prepare(stamp, unchecked, nullptr, /*check=*/false)) {
                std::fprintf(stderr, "zintra: --content-dir: %s\n", unchecked.c_str());
                return 1;
            }
        }
        folders.streaming = contentFolder->streaming();
        engine::SetAppFolders(folders);
    }
#endif
    if (!options.replay.file.empty())
        return zintra::client::RunReplay(options.replay, {options.headless, options.frames, options.fixedStep, options.width,
                                                          options.height, options.screenshot, folders.streaming});
    DefaultFrames(options);
    std::unique_ptr<engine::VideoBackend> backend = OpenVideo(options, error);
    if (!backend) {
        std::fprintf(stderr, "zintra: %s\n", error.c_str());
        return 1;
    }
    engine::LogInfo("zintra: video " + backend->describe());
    zintra::client::InstallClientServices(options.headless);

    Run run(options, *backend, folders);
    run.started = started;
    backend->device().fonts().SetAssetSource(&run.content);
    if (options.gameAutoplay() && !options.shotsDir.empty()) {
        std::error_code madeShots;
        std::filesystem::create_directories(options.shotsDir, madeShots);
    }
    StartWorld(run);
    WireWorld(run);
#if ZINTRA_DEVELOPMENT
    zintra::client::dev::ErrorPanel::Install(run.world);
    if (!contentError.empty()) zintra::scripting::ReportScriptErrorText("content build: " + contentError);
    if (contentFolder && options.launchMode()) {
        run.reload = zintra::client::dev::AttachScriptReload(run.world, *contentFolder);
    }
    if (!options.execFile.empty() && options.launchMode())
        run.exec = zintra::client::dev::AttachExecDriver(
            run.world, {options.execFile, [&run](const std::filesystem::path& file) { run.pendingShot = file; }},
            &run.execExit);
#endif
    run.world.LoadScene("Launch");
    if (run.sceneFailed) return 1;
#if ZINTRA_DEVELOPMENT
    // The other modes have no launch: the file runs once the scripts were started for it.
    if (!options.execFile.empty() && !options.launchMode())
        zintra::scripting::StartExec(run.world, zintra::client::PackagesStartTask(), options.execFile, &run.execExit);
#endif
    RunFrames(run);
    return Finish(run);
}
