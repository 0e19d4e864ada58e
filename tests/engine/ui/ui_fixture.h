/*
 * Tests place boxes under the canvas, drive input frame by frame and read drawn pixels back.
 * Frame() parks its callback in feed, and the pollInput hook set by the constructor hands it to
 * the world's input between pumping the backend and letting the current event system process the
 * result. Render() stands apart from this: it draws the world as it is now, without running a
 * frame. PixelNear and the colours check what Render() returns.
 */
#pragma once
// A headless screen with one canvas, for tests that draw, hit test and click. Canvas units are
// screen pixels unless a test changes the screen or the reference resolution.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/video/ui_renderer.h"
#include "engine/base/screen.h"
#include "engine/video/video_backend.h"

namespace engine::test {

class UIFixture {
public:
    explicit UIFixture(int width = 100, int height = 100) {
        backend = CreateHeadlessBackend();
        std::string error;
        VideoSettings settings;
        settings.width = width;
        settings.height = height;
        // A constructor cannot use ASSERT_*, which returns from the function, so a failed open is
        // recorded as a test failure here.
        if (!backend->Open(settings, error)) ADD_FAILURE() << error;
        SceneObject* c = world.CreateObject("Canvas");
        canvas = c->AddComponent<Canvas>();
        canvas->referenceResolution = {static_cast<float>(width), static_cast<float>(height)};
        canvas->Refresh();
        SceneObject* es = world.CreateObject("EventSystem");
        events = es->AddComponent<EventSystem>();
        // The hook captures this, so the fixture must stay at the address where it was built. Fed
        // input comes after the pump and before Process(), so it is handled in the same frame.
        world.pollInput = [this](World& w) {
            backend->PumpEvents(w);
            if (feed) feed(w.input);
            // Cleared after one use, or a press would be repeated in each later frame.
            feed = nullptr;
            if (EventSystem* s = EventSystem::current()) s->Process();
        };
    }

    // An element centred at `center` (canvas units from the canvas centre) of the given size.
    SceneObject* AddBox(const std::string& name, Vec2 center, Vec2 size, Color color = Color::White(),
                        SceneObject* parent = nullptr) {
        SceneObject* o = world.CreateObject(name, parent ? parent : &canvas->sceneObject());
        o->transform().sizeDelta = size;
        o->transform().SetAnchoredPosition(center);
        o->AddComponent<Image>()->color = color;
        return o;
    }

    FrameImage Render() {
        RenderDevice& device = backend->device();
        ui.Render(world, device);
        // Read before EndFrame(), because a presented back buffer has no defined contents.
        FrameImage frame = device.ReadPixels();
        device.EndFrame();
        return frame;
    }

    // Runs one frame whose input is fed by `input`.
    void Frame(std::function<void(Input&)> input = nullptr) {
        feed = std::move(input);
        world.Frame();
    }
    // Press and release go into separate frames, so the event system processes the press before
    // the release arrives.
    void Tap(Vec2 p) {
        Frame([p](Input& in) { in.PointerDown(p); });
        Frame([p](Input& in) { in.PointerUp(p); });
    }

    // Declared before the world and the renderer, so it is destroyed after both.
    std::unique_ptr<VideoBackend> backend;
    World world;
    UIRenderer ui;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
    std::function<void(Input&)> feed;
};

// The tolerance is inclusive and applies to each channel: with 2, a red of 253 passes for 255 and
// 252 does not. Alpha is not compared.
inline ::testing::AssertionResult PixelNear(const FrameImage& f, int x, int yFromTop, Rgba8 want, int tolerance = 2) {
    const Rgba8 got = f.PixelAt(x, yFromTop);
    auto near = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (near(got.r, want.r) && near(got.g, want.g) && near(got.b, want.b))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << yFromTop << ") is (" << int(got.r) << ", "
                                         << int(got.g) << ", " << int(got.b) << "), expected (" << int(want.r)
                                         << ", " << int(want.g) << ", " << int(want.b) << ")";
}

constexpr Rgba8 kBlack{0, 0, 0, 255};
constexpr Rgba8 kWhite{255, 255, 255, 255};
constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kGreen{0, 255, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};

}  // namespace engine::test
