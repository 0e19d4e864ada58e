#pragma once
// Writing a replay to image files, headless, for a support ticket: every frame of the playback
// as a numbered PNG, or one contact sheet with the board after every shot.
#include <filesystem>
#include <functional>
#include <string>

namespace engine {
class RenderDevice;
class World;
}  // namespace engine

namespace zintra {

class ReplayPlayback;

// Plays from where the playback stands at 1× with a frame every 1/fps s of game time and writes
// DIR/frame_000001.png, ...: until the round has ended and one second more, or until playback
// stops for review (that frame last). The world's clock and render hook are replaced for the
// run. `progress` hears the frames written now and then. False with the reason in `error` when
// it cannot.
bool ExportReplayFrames(engine::World& world, ReplayPlayback& playback, engine::RenderDevice& device,
                        const std::filesystem::path& dir, int fps, int& written, std::string& error,
                        const std::function<void(int)>& progress = {});

// One PNG of tiles, the board after shot 1, 2, ... as far as playback may go (the start when
// no shot may be shown), in rows of up to ten, each tile at most `tileWidth` pixels wide. False
// with the reason in `error` when it cannot.
bool ExportReplaySheet(engine::World& world, ReplayPlayback& playback, engine::RenderDevice& device,
                       const std::filesystem::path& file, int& tiles, std::string& error, int tileWidth = 216);

}  // namespace zintra
