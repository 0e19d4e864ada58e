#pragma once
// A place to draw frames and the source of the player's input. The window backend opens an SDL
// window; the headless backend draws with SDL's software renderer into an offscreen surface. Both
// hand the same RenderDevice to the UI, so a headless screenshot is the frame a player would see.
#include <memory>
#include <string>
#include <string_view>

#include "engine/video/render_device.h"

namespace engine {

class World;

struct VideoSettings {
    // Window size in screen points (portrait); the headless frame size in pixels.
    int width = 540;
    int height = 960;
    std::string title = "Zintra";
    bool vsync = true;
};

class VideoBackend {
public:
    virtual ~VideoBackend() = default;

    // False with the reason when no frame can be drawn at all.
    virtual bool Open(const VideoSettings& settings, std::string& error) = 0;
    virtual RenderDevice& device() = 0;
    // The frame's size in pixels (on a high-DPI window larger than the window in points).
    virtual PixelSize pixelSize() const = 0;
    // Feeds pending window, pointer, touch and key events into the world's input, focus and quit,
    // and keeps Screen's size current. Call once per frame from World::pollInput.
    virtual void PumpEvents(World& world) = 0;
    // Shows the frame drawn since the last Present (a no-op without a window).
    virtual void Present() = 0;
    // Whether Present waits for the display's refresh (where the settings asked for it): off
    // while the loop follows the work, so that a launch step shown is not a refresh waited.
    virtual void SetPresentWaitsForRefresh(bool) {}
    virtual bool headless() const = 0;
    // The video driver and renderer in use, for logs ("x11, opengl").
    virtual std::string describe() const = 0;
};

std::unique_ptr<VideoBackend> CreateWindowBackend();
std::unique_ptr<VideoBackend> CreateHeadlessBackend();

}  // namespace engine
