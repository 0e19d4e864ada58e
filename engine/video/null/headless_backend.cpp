// The headless backend: SDL's dummy video driver (so the event queue, quit and injected events
// work) and the software renderer drawing into an offscreen surface of a fixed size. Nothing is
// shown; ReadPixels gives the frame.
#include <SDL.h>

#include <memory>

#include "engine/core/world.h"
#include "engine/video/event_pump.h"
#include "engine/base/screen.h"
#include "engine/video/video_backend.h"

namespace engine {

namespace {

// Owns the SDL objects behind the frame. Open must succeed before device() or Present() is used,
// since both dereference device_.
class HeadlessBackend final : public VideoBackend {
public:
    // Frees in reverse order of creation: the device's textures belong to the renderer, and the
    // renderer draws into the surface. Each step is guarded because Open can stop halfway.
    ~HeadlessBackend() override {
        device_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
        if (subsystem_) SDL_QuitSubSystem(subsystem_);
    }

    bool Open(const VideoSettings& settings, std::string& error) override {
        if (settings.width <= 0 || settings.height <= 0) {
            error = "headless frame size must be positive";
            return false;
        }
        // A normal-priority hint: SDL_VIDEODRIVER=offscreen in the environment still wins.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        // Without a video driver the event subsystem alone is tried. If that fails too, subsystem_
        // stays 0 and PumpEvents polls nothing, but frames still render, because a software
        // renderer on a surface needs no window.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) subsystem_ = SDL_INIT_VIDEO;
        else if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) subsystem_ = SDL_INIT_EVENTS;
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, settings.width, settings.height, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface_) {
            error = std::string("cannot make the offscreen surface: ") + SDL_GetError();
            return false;
        }
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) {
            error = std::string("cannot create the software renderer: ") + SDL_GetError();
            return false;
        }
        device_ = std::make_unique<RenderDevice>(renderer_, DrawShortcuts{.prescaledCopies = true});
        size_ = {settings.width, settings.height};
        // Points and pixels are the same here, so event positions convert at scale 1.
        pump_.SetGeometry(size_, size_);
        Screen::SetSize(size_.width, size_.height);
        return true;
    }

    RenderDevice& device() override { return *device_; }
    PixelSize pixelSize() const override { return size_; }

    void PumpEvents(World& world) override {
        // The screen size is global state, so it is set again before each round of events in case
        // something else changed it.
        Screen::SetSize(size_.width, size_.height);
        if (!subsystem_) return;
        SDL_Event e;
        while (SDL_PollEvent(&e)) pump_.Handle(e, world);
    }

    void Present() override {
        // A frame the device found unchanged was not drawn, so there is nothing new to present.
        if (!device_->frameUnchanged()) SDL_RenderPresent(renderer_);
    }
    bool headless() const override { return true; }

    std::string describe() const override {
        // SDL returns null here when only the event subsystem was started.
        const char* driver = SDL_GetCurrentVideoDriver();
        return std::string(driver ? driver : "no video driver") + ", software";
    }

private:
    Uint32 subsystem_ = 0;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<RenderDevice> device_;
    PixelSize size_;
    EventPump pump_;
};

}  // namespace

std::unique_ptr<VideoBackend> CreateHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace engine
