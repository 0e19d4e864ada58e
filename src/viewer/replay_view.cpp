#include "src/viewer/replay_view.h"

#include "engine/core/world.h"
#include "src/replay/replay_file.h"
#include "src/round/scene/round_fx.h"
#include "src/viewer/replay_overlay.h"
#include "src/viewer/replay_playback.h"

namespace zintra {

ReplayView OpenReplay(engine::World& world, const ReplayRecord& record,
                      std::function<std::unique_ptr<engine::Clock>()> makeClock, const VerifyOptions& options) {
    ReplayView view;
    {
        // The verifier plays the round in a world of its own and gives the instances back when
        // it goes, before the viewer's round is built. Its round shares this thread's sound and
        // vibration backends: unmuted, every burst of the round would sound and shake at once.
        const bool wasMuted = RoundFx::muted();
        RoundFx::SetMuted(true);
        ReplayVerifier verifier;
        view.verdict = verifier.Verify(record, options);
        RoundFx::SetMuted(wasMuted);
    }
    view.playback = ReplayPlayback::Attach(world, record, ShotVerdicts(view.verdict, record.actions.size()),
                                           std::move(makeClock));
    view.overlay = ReplayOverlay::Attach(*view.playback, view.verdict);
    return view;
}

std::optional<ReplayView> OpenReplayFile(engine::World& world, const std::filesystem::path& file,
                                         std::function<std::unique_ptr<engine::Clock>()> makeClock,
                                         std::string& error) {
    ReplayRecord record;
    if (!LoadReplayFile(file.string(), record, error)) return std::nullopt;
    return OpenReplay(world, record, std::move(makeClock));
}

}  // namespace zintra
