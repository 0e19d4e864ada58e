/*
 * Steps the world frame by frame, catches the pixels of each drawn frame through the render hook
 * and saves them as PNG files. The frame export lets playback run on a fixed clock and writes
 * every frame at full size. The sheet export seeks to the position after each shot, draws one
 * frame there, shrinks it and pastes the tiles into a grid. Both return false with a reason at the
 * first failure, and frames already written stay on disk.
 */
#include "src/viewer/replay_export.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "engine/core/world.h"
#include "engine/video/ui_renderer.h"
#include "engine/video/frame_image.h"
#include "engine/video/render_device.h"
#include "src/viewer/replay_playback.h"

namespace zintra {

namespace {

constexpr int kSheetColumns = 10;

// Draws every frame of `world` through the UI and keeps the pixels of the last one.
struct FrameGrabber {
    engine::UIRenderer ui;
    engine::FrameImage last;
    FrameGrabber(engine::World& world, engine::RenderDevice& device) {
        // The hook runs inside World::Frame, so after that call `last` holds the frame just drawn.
        // The pixels are read once the UI has drawn and before EndFrame closes the frame.
        world.render = [this, &device](engine::World& w) {
            ui.Render(w, device);
            last = device.ReadPixels();
            device.EndFrame();
        };
    }
};

// The mean of each source block: tiles stay legible where dropping pixels would alias.
engine::FrameImage Shrink(const engine::FrameImage& from, int width) {
    engine::FrameImage to;
    // Never enlarges: a source narrower than `width` keeps its size. 1280 x 720 at width 216
    // becomes 216 x 121, as the height 121.5 is rounded down.
    to.width = std::max(1, std::min(width, from.width));
    to.height = std::max(1, from.height * to.width / from.width);
    to.rgba.assign(static_cast<std::size_t>(to.width) * static_cast<std::size_t>(to.height) * 4, 0);
    for (int y = 0; y < to.height; ++y) {
        const int y0 = y * from.height / to.height, y1 = std::max(y0 + 1, (y + 1) * from.height / to.height);
        for (int x = 0; x < to.width; ++x) {
            // Neighbouring blocks share their bounds, so no source column is skipped or counted
            // twice. From 1280 to 216, tile column 0 averages source columns 0 to 4 and column 1
            // takes 5 to 10. The max keeps a block at least one pixel wide, so `count` cannot be
            // zero.
            const int x0 = x * from.width / to.width, x1 = std::max(x0 + 1, (x + 1) * from.width / to.width);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const engine::Rgba8 p = from.PixelAt(sx, sy);
                    sum[0] += p.r, sum[1] += p.g, sum[2] += p.b, sum[3] += p.a;
                }
            const unsigned count = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            std::uint8_t* out = &to.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(to.width) +
                                          static_cast<std::size_t>(x)) * 4];
            for (int c = 0; c < 4; ++c) out[c] = static_cast<std::uint8_t>(sum[c] / count);
        }
    }
    return to;
}

// Copies row by row without clipping or blending; the caller must place the tile wholly inside the
// sheet.
void Paste(engine::FrameImage& sheet, const engine::FrameImage& tile, int left, int top) {
    for (int y = 0; y < tile.height; ++y) {
        const std::size_t from = static_cast<std::size_t>(y) * static_cast<std::size_t>(tile.width) * 4;
        const std::size_t to =
            (static_cast<std::size_t>(top + y) * static_cast<std::size_t>(sheet.width) + static_cast<std::size_t>(left)) * 4;
        std::copy_n(tile.rgba.begin() + static_cast<std::ptrdiff_t>(from), tile.width * 4,
                    sheet.rgba.begin() + static_cast<std::ptrdiff_t>(to));
    }
}

bool Fail(std::string& error, std::string why) {
    error = std::move(why);
    return false;
}

}  // namespace

bool ExportReplayFrames(engine::World& world, ReplayPlayback& playback, engine::RenderDevice& device,
                        const std::filesystem::path& dir, int fps, int& written, std::string& error,
                        const std::function<void(int)>& progress) {
    written = 0;
    // Checked before the clock is made, since the step is 1.0 / fps.
    if (fps < 1 || fps > 240) return Fail(error, "the frame rate must be from 1 to 240");
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) return Fail(error, "cannot create the folder " + dir.string());

    // Each frame advances game time by one fixed step however long drawing and saving take, so the
    // images are evenly spaced.
    world.SetClock(std::make_unique<engine::FixedStepClock>(1.0 / fps));
    playback.SetSpeedIndex(kNormalSpeedIndex);
    playback.SetPaused(false);
    FrameGrabber grab(world, device);
    // A round cannot outlast its length, its last shot's flight and the end delays, nor can a
    // shot take more than a few dozen frames to resolve at any frame rate; this bound only
    // guards against a fault.
    const long limit = (static_cast<long>(playback.roundFrames()) / 60 + 120) * fps +
                       200 * static_cast<long>(playback.record().actions.size());
    // -1 while the round plays, then the number of frames still to write; 0 ends the loop. At 30
    // fps an ended round sets 30, so 30 more images follow the one on which the end was noticed.
    int tail = -1;
    while (tail != 0) {
        world.Frame();
        if (grab.last.empty()) return Fail(error, "no frame was drawn");
        char name[32];
        // Numbering starts at 1, and `written` rises only after a successful save, so on failure
        // it counts complete files.
        std::snprintf(name, sizeof name, "frame_%06d.png", written + 1);
        if (!grab.last.SavePng(dir / name, error)) return false;
        ++written;
        if (progress && written % 100 == 0) progress(written);
        if (tail > 0) --tail;
        // The end holds for a second so the final score shows; a stop for review is one frame.
        else if (tail < 0 && playback.finished()) tail = playback.ended() ? fps : 0;
        if (written >= limit) return Fail(error, "the round did not end");
    }
    return true;
}

bool ExportReplaySheet(engine::World& world, ReplayPlayback& playback, engine::RenderDevice& device,
                       const std::filesystem::path& file, int& tiles, std::string& error, int tileWidth) {
    tiles = 0;
    FrameGrabber grab(world, device);
    std::vector<engine::FrameImage> shots;
    const std::size_t n = playback.record().actions.size();
    for (std::size_t k = 1; k <= n; ++k) {
        // Seeking only moves the playback; the Frame call below draws the position it reached.
        playback.SeekTo(k);
        if (playback.shotsDone() != k) break;  // a rejected shot ends what can be shown
        world.Frame();
        if (grab.last.empty()) return Fail(error, "no frame was drawn");
        shots.push_back(Shrink(grab.last, tileWidth));
    }
    if (shots.empty()) {
        // Not even the first shot may be shown: the board it would have been fired at.
        playback.SeekTo(0);
        world.Frame();
        if (grab.last.empty()) return Fail(error, "no frame was drawn");
        shots.push_back(Shrink(grab.last, tileWidth));
    }
    const int columns = std::min<int>(kSheetColumns, static_cast<int>(shots.size()));
    // Rounds up: 23 shots in 10 columns take (23 + 9) / 10 = 3 rows. Fewer than ten shots use as
    // many columns as there are shots, so no empty column appears.
    const int rows = (static_cast<int>(shots.size()) + columns - 1) / columns;
    const int w = shots[0].width, h = shots[0].height, gap = 4;
    engine::FrameImage sheet;
    // A gap lies on both outer edges as well as between tiles: ten tiles of 216 need 10 * 216 + 11
    // * 4 = 2204 pixels.
    sheet.width = columns * w + (columns + 1) * gap;
    sheet.height = rows * h + (rows + 1) * gap;
    // Filling with 255 makes the gaps and the unused cells of the last row opaque white.
    sheet.rgba.assign(static_cast<std::size_t>(sheet.width) * static_cast<std::size_t>(sheet.height) * 4, 255);
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const int c = static_cast<int>(i) % columns, r = static_cast<int>(i) / columns;
        // Tile 12 of a ten-column sheet lands in column 2, row 1; at width 216 its left edge is 4
        // + 2 * 220 = 444.
        Paste(sheet, shots[i], gap + c * (w + gap), gap + r * (h + gap));
    }
    if (!sheet.SavePng(file, error)) return false;
    // Set only after the save, so a failed export reports 0 tiles.
    tiles = static_cast<int>(shots.size());
    return true;
}

}  // namespace zintra
