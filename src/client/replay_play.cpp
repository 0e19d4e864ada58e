/*
 * Plays a recorded round back from a file, on screen or into PNG files. RunReplay reads the record
 * before it opens any video, then sets up the backend, client services, sprites and world in that
 * order, and opens the viewer on them. The two export branches drive the viewer's playback
 * themselves and return; without them a frame loop steps the world until it is asked to quit or
 * the frame count is reached. The exit code is 2 for a file that cannot be loaded, 1 for a later
 * failure and 0 otherwise.
 */
#include "src/client/replay_play.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <memory>

#include "src/client/client_startup.h"
#include "src/client/round_play.h"
#include "engine/assets/asset_source.h"
#include "engine/core/frame_pacing.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/event_system.h"
#include "engine/video/ui_renderer.h"
#include "engine/video/video_backend.h"
#include "src/replay/replay_file.h"
#include "src/round/scene/round_ui.h"
#include "src/viewer/replay_export.h"
#include "src/viewer/replay_playback.h"
#include "src/viewer/replay_view.h"

namespace zintra::client {

// CLI11 keeps references to these fields and fills them while parsing, so `command` must live
// until the parse is over. A flag that is not given leaves its field at the default from the
// struct.
void AddReplayOptions(CLI::App& cli, ReplayCommand& command) {
    cli.add_option("--replay", command.file, "show a submitted round (the file zintra-verify reads)");
    cli.add_option("--export", command.exportDir, "with --replay: write every frame as a PNG into this folder");
    cli.add_option("--fps", command.fps, "with --export: frames per second of game time (default 10)")
        ->check(CLI::Range(1, 240));
    cli.add_option("--export-sheet", command.sheet, "with --replay: write the board after every shot as one PNG");
}

int RunReplay(const ReplayCommand& command, const ReplayRunSettings& settings) {
    ReplayRecord record;
    std::string loadError;
    if (!LoadReplayFile(command.file, record, loadError)) {
        std::fprintf(stderr, "zintra: %s\n", loadError.c_str());
        return 2;
    }
    // Exports read their pictures from the render device and need no window, so either one forces
    // a headless run whatever the settings say.
    const bool exporting = !command.exportDir.empty() || !command.sheet.empty();
    bool headless = settings.headless || exporting;
    engine::VideoSettings video{540, 1080, "Zintra replay", !headless};
    if (settings.width > 0) video.width = settings.width;
    if (settings.height > 0) video.height = settings.height;
    std::string error;
    std::unique_ptr<engine::VideoBackend> backend =
        headless ? engine::CreateHeadlessBackend() : engine::CreateWindowBackend();
    // A window that cannot open is not fatal: the run goes on headless, without vsync. A headless
    // backend that fails has nothing to fall back on and ends the run with 1. `headless` is
    // updated here because the services, the clock and the default frame count below depend on it.
    if (!backend->Open(video, error)) {
        if (headless) {
            std::fprintf(stderr, "zintra: %s\n", error.c_str());
            return 1;
        }
        engine::LogInfo("zintra: " + error + "; running headless");
        headless = true;
        video.vsync = false;
        backend = engine::CreateHeadlessBackend();
        if (!backend->Open(video, error)) {
            std::fprintf(stderr, "zintra: %s\n", error.c_str());
            return 1;
        }
    }
    InstallClientServices(headless);
    engine::FolderAssetSource content(settings.streaming);
    engine::RenderDevice& device = backend->device();
    device.fonts().SetAssetSource(&content);
    InstallRoundSprites(GeneratedRoundSprites(ColourSymbolsSetting()));

    // Worked out after the fallback above, so a run that lost its window gets fixed steps too. At
    // the default step of 1/60 s, 120 frames cover two seconds of game time however fast the
    // machine draws them.
    const bool realTime = !headless && settings.fixedStep == 0.0;
    const double step = settings.fixedStep > 0.0 ? settings.fixedStep : 1.0 / 60.0;
    // A factory rather than one clock, because the world takes a clock here and OpenReplay is
    // handed the means to make its own. It captures by value, so copies of it do not depend on
    // this function's locals.
    auto makeClock = [realTime, step]() -> std::unique_ptr<engine::Clock> {
        if (realTime) return std::make_unique<engine::SteadyClock>();
        return std::make_unique<engine::FixedStepClock>(step);
    };
    engine::World world;
    world.SetClock(makeClock());
    world.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
    // The backend's events go in first, so that the event system works on this frame's input and
    // not on the last one's.
    world.pollInput = [&](engine::World& w) {
        backend->PumpEvents(w);
        if (engine::EventSystem* es = engine::EventSystem::current()) es->Process();
    };
    StartPackages();
    engine::LogInfo("zintra: judging the round");
    ReplayView view = OpenReplay(world, record, makeClock);
    engine::LogInfo(std::string("zintra: replay of ") + std::to_string(record.actions.size()) + " shots, verdict " +
                    VerdictName(view.verdict.verdict) + (view.verdict.reason.empty() ? "" : ": " + view.verdict.reason));

    if (!command.sheet.empty()) {
        int tiles = 0;
        std::string problem;
        if (!ExportReplaySheet(world, *view.playback, device, command.sheet, tiles, problem)) {
            std::fprintf(stderr, "zintra: contact sheet not written: %s\n", problem.c_str());
            return 1;
        }
        std::printf("zintra: contact sheet of %d boards written to %s\n", tiles, command.sheet.c_str());
        if (command.exportDir.empty()) return 0;
        // The sheet has moved the playback along the round; rewind it so that the frame export
        // starts from the beginning.
        view.playback->SeekTo(0);
    }
    if (!command.exportDir.empty()) {
        int written = 0;
        // Progress goes to stderr, which leaves stdout to the closing line.
        auto progress = [](int n) { std::fprintf(stderr, "zintra: %d frames written\n", n); };
        std::string problem;
        if (!ExportReplayFrames(world, *view.playback, device, command.exportDir, command.fps, written, problem, progress)) {
            std::fprintf(stderr, "zintra: export stopped after %d frames: %s\n", written, problem.c_str());
            return 1;
        }
        std::printf("zintra: %d frames written to %s\n", written, command.exportDir.c_str());
        return 0;
    }

    engine::UIRenderer ui;
    engine::FrameImage shot;
    long ran = 0;
    // A count from the settings wins. Without one a headless run stops after 120 frames, since
    // nobody can close it, and a window runs until quit (0 means no limit).
    const long frames = settings.frames > 0 ? settings.frames : headless ? 120 : 0;
    world.render = [&](engine::World& w) {
        ui.Render(w, device);
        // `ran` goes up only after world.Frame() returns, so the last of 120 frames is drawn while
        // it is still 119. The pixels are read before the frame is ended and presented.
        if (!settings.screenshot.empty() && ran + 1 == frames) shot = device.ReadPixels();
        device.EndFrame();
        backend->Present();
    };
    auto frameStart = std::chrono::steady_clock::now();
    while (!world.quitRequested() && (frames == 0 || ran < frames)) {
        world.Frame();
        ++ran;
        // Called outside world.Frame(), so that what the viewer has put off is applied between two
        // frames and not in the middle of one.
        view.playback->ApplyPending();
        // Only a real-time run is paced; fixed-step runs go as fast as they can. The next frame's
        // start is taken after the wait, so the wait does not count towards it.
        if (realTime) engine::WaitForNextFrame(world, frameStart);
        frameStart = std::chrono::steady_clock::now();
    }
    if (!settings.screenshot.empty()) {
        if (shot.empty() || !shot.SavePng(settings.screenshot, error)) {
            std::fprintf(stderr, "zintra: screenshot not saved: %s\n", shot.empty() ? "no frame was drawn" : error.c_str());
            return 1;
        }
    }
    std::printf("zintra: replay shown for %ld frames, shot %zu of %zu, %s\n", ran, view.playback->shotsDone(),
                record.actions.size(), view.playback->ended() ? "round over" : "round not over");
    return 0;
}

}  // namespace zintra::client
