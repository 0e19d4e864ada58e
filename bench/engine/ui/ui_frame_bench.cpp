// One UI frame of a full board at 1080x1920 in the headless (software) backend: a background,
// 11 x 22 bubbles with a sprite each (every third one half-filled), 40 aim dots and a few labels,
// about 300 elements. Draw and hit test are measured apart, and then a whole world frame with the
// event system delivering a moving pointer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/video/ui_renderer.h"
#include "engine/video/video_backend.h"

namespace engine {
namespace {

// Times drawing, hit testing and a complete world frame on the same fixed board. Each benchmark
// builds its own BoardScene ahead of its timed loop, so construction stays out of the figures. The
// first two call the renderer or the event system directly and run no world frame; the third puts
// both into the world's pollInput and render hooks and lets Frame() drive them. Each Render() is
// followed by EndFrame() on the same device.
std::shared_ptr<Sprite> BubbleSprite() {
    auto tex = std::make_shared<Texture>("bubble");
    tex->width = tex->height = 100;
    tex->rgba.resize(100 * 100 * 4);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            // The centre of pixels 0..99 is 49.5, which keeps the disc symmetric. On row 49, x = 0
            // is about 49.5 away and transparent, while x = 1 is about 48.5 away and opaque.
            const float d = std::hypot(x - 49.5f, y - 49.5f);
            std::uint8_t* p = tex->rgba.data() + (y * 100 + x) * 4;
            p[0] = 200, p[1] = static_cast<std::uint8_t>(2 * x), p[2] = 90, p[3] = d < 49.0f ? 255 : 0;
        }
    auto sprite = std::make_shared<Sprite>("bubble");
    sprite->texture = tex;
    sprite->rect = {0, 0, 100, 100};
    return sprite;
}

struct BoardScene {
    BoardScene() {
        backend = CreateHeadlessBackend();
        std::string error;
        backend->Open({1080, 1920, "bench", false}, error);
        SceneObject* c = world.CreateObject("Canvas");
        c->AddComponent<Canvas>();
        world.CreateObject("EventSystem")->AddComponent<EventSystem>();
        SceneObject* bg = world.CreateObject("BubbleBg", c);
        bg->transform().sizeDelta = {1150, 1920};
        bg->AddComponent<Image>()->color = Color(0.1f, 0.15f, 0.25f);
        auto sprite = BubbleSprite();
        SceneObject* board = world.CreateObject("board", c);
        board->transform().localPosition = {0, 900, 0};
        for (int r = 0; r < 22; ++r)
            for (int col = 0; col < 11; ++col) {
                SceneObject* b = world.CreateObject("bubble", board);
                b->transform().sizeDelta = {100, 100};
                // Odd rows shift by half a bubble and rows lie 86.6 apart, so diagonal neighbours
                // are also 100 apart (50² + 86.6² ≈ 100²). Even rows run from x = -525 to 475, odd
                // ones from -475 to 525.
                b->transform().localPosition = {100.0f * col - 525 + (r % 2) * 50, -50 - r * 86.6f, 0};
                Image* img = b->AddComponent<Image>();
                img->sprite = sprite;
                // The running index goes from 0 to 241, which half-fills 81 bubbles. The fill is
                // set on the Image, since the sprite is shared.
                if ((r * 11 + col) % 3 == 0) img->SetFillAmount(0.5f);
                ++elements;
            }
        for (int i = 0; i < 40; ++i) {
            SceneObject* dot = world.CreateObject("dot", c);
            dot->transform().sizeDelta = {16, 16};
            dot->transform().localPosition = {i * 6.0f, -700 + i * 30.0f, 0};
            Image* img = dot->AddComponent<Image>();
            img->sprite = sprite;
            img->raycastTarget = false;
            ++elements;
        }
        for (int i = 0; i < 4; ++i) {
            SceneObject* label = world.CreateObject("label", c);
            label->transform().sizeDelta = {400, 80};
            label->transform().localPosition = {-300.0f + i * 200, -880, 0};
            Text* t = label->AddComponent<Text>();
            t->text = i == 0 ? "Score 12345" : i == 1 ? "01:29" : "x3";
            t->fontSize = 48;
            ++elements;
        }
        // The background, which brings the total to 242 + 40 + 4 + 1 = 287.
        elements += 1;
    }
    // Declared first so that it is destroyed last, after the renderer and the world.
    std::unique_ptr<VideoBackend> backend;
    World world;
    UIRenderer ui;
    int elements = 0;
};

void BM_UIFrameDraw(benchmark::State& state) {
    BoardScene scene;
    RenderDevice& device = scene.backend->device();
    for (auto _ : state) {
        scene.ui.Render(scene.world, device);
        device.EndFrame();
    }
    state.counters["elements"] = scene.elements;
    // Read after the loop: the count of the last frame, not a sum over iterations.
    state.counters["drawCalls"] = device.lastFrameStats().drawCalls;
}
BENCHMARK(BM_UIFrameDraw)->Unit(benchmark::kMillisecond);

void BM_UIHitTestAll(benchmark::State& state) {
    BoardScene scene;
    EventSystem* es = EventSystem::current();
    std::vector<RaycastResult> hits;
    PointerEventData data;
    int i = 0;
    for (auto _ : state) {
        // Steps of 37 and 91 share no factor with 1080 and 1920, so the points spread over the
        // whole screen and repeat only after 17,280 iterations. At i = 30 the point is (30, 810).
        data.position = {static_cast<float>((i * 37) % 1080), static_cast<float>((i * 91) % 1920)};
        es->RaycastAll(data, hits);
        benchmark::DoNotOptimize(hits.data());
        ++i;
    }
    state.counters["elements"] = scene.elements;
}
BENCHMARK(BM_UIHitTestAll)->Unit(benchmark::kMicrosecond);

void BM_UIWorldFrameWithPointer(benchmark::State& state) {
    BoardScene scene;
    RenderDevice& device = scene.backend->device();
    int i = 0;
    scene.world.pollInput = [&](World& w) {
        w.input.PointerMove({540.0f + (i % 50), 900.0f});
        // A press lasts 15 frames: down at 0, 30, 60, up at 15, 45, 75. The events are queued
        // before Process() so that it can handle them in the same frame.
        if (i % 30 == 0) w.input.PointerDown({540, 900});
        if (i % 30 == 15) w.input.PointerUp({540, 900});
        EventSystem::current()->Process();
    };
    scene.world.render = [&](World& w) {
        scene.ui.Render(w, device);
        device.EndFrame();
    };
    for (auto _ : state) {
        scene.world.Frame();
        // Advanced after Frame(), so the hook sees one value of i throughout a frame.
        ++i;
    }
}
BENCHMARK(BM_UIWorldFrameWithPointer)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine
