// The window backend: a resizable, high-DPI aware SDL window in portrait, drawn with SDL's
// accelerated renderer where the machine has one and its software renderer otherwise.
#include <SDL.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/video/event_pump.h"
#include "engine/base/screen.h"
#include "engine/video/video_backend.h"

namespace engine {

namespace {

class WindowBackend final : public VideoBackend {
public:
    ~WindowBackend() override {
        // The device goes first because its textures need a live renderer, and the renderer goes
        // before the window it draws to. Members still null after a failed Open are skipped.
        device_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Open(const VideoSettings& settings, std::string& error) override {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot start SDL video: ") + SDL_GetError();
            return false;
        }
        video_ = true;
        window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   settings.width, settings.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        vsync_ = vsyncOn_ = settings.vsync;
        Uint32 flags = SDL_RENDERER_ACCELERATED | (settings.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        renderer_ = SDL_CreateRenderer(window_, -1, flags);
        if (!renderer_) {
            LogInfo(std::string("video: no accelerated renderer (") + SDL_GetError() + "), using software");
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!renderer_) {
            error = std::string("cannot create a renderer: ") + SDL_GetError();
            return false;
        }
        device_ = std::make_unique<RenderDevice>(renderer_);
        // Whatever draws into this window goes through the device, so an unchanged frame can
        // stay on screen as it is.
        device_->SetSkipUnchangedFrames(true);
        UpdateGeometry();
        return true;
    }

    RenderDevice& device() override { return *device_; }
    PixelSize pixelSize() const override { return device_ ? device_->outputSize() : PixelSize{}; }

    void PumpEvents(World& world) override {
        UpdateGeometry();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateGeometry();
            // The window's pixels may be gone: the next frame is drawn whatever it holds.
            if (e.type == SDL_WINDOWEVENT &&
                (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                 e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED))
                device_->InvalidateFrame();
            if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) device_->InvalidateFrame();
            pump_.Handle(e, world);
        }
    }

    // An unchanged frame was not drawn: the window still shows it.
    void Present() override {
        if (!device_->frameUnchanged()) SDL_RenderPresent(renderer_);
    }
    void SetPresentWaitsForRefresh(bool wait) override {
        const bool on = wait && vsync_;
        if (on == vsyncOn_ || !renderer_) return;
        if (SDL_RenderSetVSync(renderer_, on ? 1 : 0) == 0) vsyncOn_ = on;
    }
    bool headless() const override { return false; }

    std::string describe() const override {
        SDL_RendererInfo info{};
        // If this fails, the zeroed info leaves the name null and "?" is printed.
        SDL_GetRendererInfo(renderer_, &info);
        const char* driver = SDL_GetCurrentVideoDriver();
        return std::string(driver ? driver : "?") + ", " + (info.name ? info.name : "?");
    }

private:
    void UpdateGeometry() {
        PixelSize points;
        // On a high-DPI display the two sizes differ: a window of 540x960 points may have
        // 1080x1920 pixels. SDL reports mouse positions in points while the frame is in pixels, so
        // the pump gets both.
        SDL_GetWindowSize(window_, &points.width, &points.height);
        PixelSize pixels = device_->outputSize();
        pump_.SetGeometry(points, pixels);
        Screen::SetSize(pixels.width, pixels.height);
        int display = SDL_GetWindowDisplayIndex(window_);
        float ddpi = 0.0f;
        // When the display or its DPI cannot be found, the last known value stays.
        if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0) Screen::SetDpi(ddpi);
    }

    bool video_ = false;
    bool vsync_ = false;    // asked for by the settings
    bool vsyncOn_ = false;  // as the renderer has it now
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<RenderDevice> device_;
    EventPump pump_;
};

}  // namespace

std::unique_ptr<VideoBackend> CreateWindowBackend() { return std::make_unique<WindowBackend>(); }

}  // namespace engine
