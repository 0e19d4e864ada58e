#pragma once
// The replay viewer in one call: judges a submitted round with the verifier, then shows it in
// a world with the playback and its overlay. This is the entry point for whatever offers
// "Watch" on a round: the command line (zintra --replay) and, later, the game's history screen
// through the script host. Main thread only; the round scene's static instances belong to the
// viewer from here on, so no other round may be live in the process.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/time.h"
#include "src/replay/replay_record.h"
#include "src/replay/replay_verifier.h"

namespace engine {
class World;
}

namespace zintra {

class ReplayPlayback;
class ReplayOverlay;

struct ReplayView {
    ReplayPlayback* playback = nullptr;  // owned by the world's scene
    ReplayOverlay* overlay = nullptr;
    VerifyResult verdict;
};

// `record` must have passed LoadReplayFile (or its parse and seed checks). `makeClock` hands the
// world its normal clock again after each seek. Call between frames.
ReplayView OpenReplay(engine::World& world, const ReplayRecord& record,
                      std::function<std::unique_ptr<engine::Clock>()> makeClock, const VerifyOptions& options = {});

// The same from a file; nullopt, with the one-line reason of LoadReplayFile, when it is not a
// round.
std::optional<ReplayView> OpenReplayFile(engine::World& world, const std::filesystem::path& file,
                                         std::function<std::unique_ptr<engine::Clock>()> makeClock,
                                         std::string& error);

}  // namespace zintra
