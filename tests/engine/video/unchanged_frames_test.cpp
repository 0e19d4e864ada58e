// A device that skips unchanged frames must skip exactly those: any difference in what a frame
// asks for (a quad's place, colour or texture, a clip, the clear, a texture made or freed, a
// window that lost its pixels) draws it, and what is read back is always the frame asked for.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/video/frame_compare.h"
#include "engine/video/render_device.h"

namespace engine {
namespace {

constexpr int kW = 32, kH = 24;

bool SameFrame(const FrameImage& a, const FrameImage& b) { return CompareFrames(a, b, 0).matches(); }

std::shared_ptr<Texture> Checker(std::uint8_t shade) {
    auto t = std::make_shared<Texture>("checker");
    t->width = t->height = 4;
    t->rgba.assign(4 * 4 * 4, 255);
    for (int i = 0; i < 16; ++i) t->rgba[static_cast<std::size_t>(i) * 4] = (i % 2) ? shade : 0;
    return t;
}

// What one frame asks for.
struct Frame {
    Color clear = Color::Black();
    SDL_FRect at{4, 4, 12, 8};
    SDL_Color color{200, 100, 50, 255};
    std::shared_ptr<Texture> texture;  // null: a plain fill
    std::optional<SDL_Rect> clip;
};

struct Target {
    explicit Target(bool skip) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        device = std::make_unique<RenderDevice>(renderer);
        device->SetSkipUnchangedFrames(skip);
    }
    ~Target() {
        device.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    // Draws the frame; with `read` its pixels are read back before it ends.
    FrameImage Draw(const Frame& f, bool read = false) {
        device->BeginFrame(f.clear);
        device->SetClip(f.clip);
        const SDL_FRect& r = f.at;
        const SDL_Vertex v[4] = {{{r.x, r.y}, f.color, {0, 0}},
                                 {{r.x + r.w, r.y}, f.color, {1, 0}},
                                 {{r.x + r.w, r.y + r.h}, f.color, {1, 1}},
                                 {{r.x, r.y + r.h}, f.color, {0, 1}}};
        device->AddQuad(f.texture ? device->Upload(f.texture) : nullptr, v);
        device->SetClip(std::nullopt);
        device->Flush();
        FrameImage image = read ? device->ReadPixels() : FrameImage{};
        device->EndFrame();
        return image;
    }
    // The pixels in the target as they are, without drawing anything.
    FrameImage Pixels() const {
        FrameImage image;
        image.width = kW;
        image.height = kH;
        image.rgba.assign(static_cast<const std::uint8_t*>(surface->pixels),
                          static_cast<const std::uint8_t*>(surface->pixels) + kW * kH * 4);
        return image;
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<RenderDevice> device;
};

TEST(UnchangedFrames, AnyDifferenceDrawsTheFrame) {
    const auto texture = Checker(255);
    struct Case {
        const char* what;
        std::function<void(Frame&)> change;
    };
    const Case cases[] = {
        {"position", [](Frame& f) { f.at.x += 1; }},
        {"sub-pixel position", [](Frame& f) { f.at.y += 0.25f; }},
        {"colour", [](Frame& f) { f.color.g = 101; }},
        {"alpha", [](Frame& f) { f.color.a = 254; }},
        {"clear", [](Frame& f) { f.clear = Color(0.0f, 0.0f, 1.0f, 1.0f); }},
        {"clip", [](Frame& f) { f.clip = SDL_Rect{0, 0, 8, 8}; }},
        {"texture", [&](Frame& f) { f.texture = texture; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Target skipping(true), plain(false);
        Frame f;
        skipping.Draw(f);
        skipping.Draw(f);
        EXPECT_TRUE(skipping.device->frameUnchanged());
        c.change(f);
        const FrameImage expected = plain.Draw(f, true);
        skipping.Draw(f);
        EXPECT_FALSE(skipping.device->frameUnchanged());
        EXPECT_TRUE(SameFrame(skipping.Pixels(), expected));
        skipping.Draw(f);
        EXPECT_TRUE(skipping.device->frameUnchanged()) << "the changed frame, asked for again";
        EXPECT_TRUE(SameFrame(skipping.Pixels(), expected));
    }
}

TEST(UnchangedFrames, ANewTextureAtTheSameCallsDrawsTheFrame) {
    // A new asset may land at a freed one's address, and its upload then at the freed upload's:
    // the calls would look alike although the pixels differ.
    Target t(true), plain(false);
    Frame f;
    f.texture = Checker(255);
    t.Draw(f);
    f.texture = Checker(90);
    const FrameImage expected = plain.Draw(f, true);
    t.Draw(f);
    EXPECT_FALSE(t.device->frameUnchanged());
    EXPECT_TRUE(SameFrame(t.Pixels(), expected));
}

TEST(UnchangedFrames, InvalidatedFrameIsDrawnAgain) {
    Target t(true);
    Frame f;
    const FrameImage first = t.Draw(f, true);
    SDL_FillRect(t.surface, nullptr, 0);  // the window lost its pixels
    t.device->InvalidateFrame();
    t.Draw(f);
    EXPECT_FALSE(t.device->frameUnchanged());
    EXPECT_TRUE(SameFrame(t.Pixels(), first));
}

TEST(UnchangedFrames, ReadBackOfAnUnchangedFrameIsThatFrame) {
    // A presented back buffer holds nothing defined: the read must not trust the target.
    Target t(true);
    Frame f;
    const FrameImage first = t.Draw(f, true);
    SDL_FillRect(t.surface, nullptr, 0);
    const FrameImage again = t.Draw(f, true);
    EXPECT_TRUE(SameFrame(again, first));
    EXPECT_FALSE(t.device->frameUnchanged()) << "drawn for the read: the backend must present it";
}

TEST(UnchangedFrames, OffByDefault) {
    Target t(false);
    Frame f;
    t.Draw(f);
    t.Draw(f);
    EXPECT_FALSE(t.device->frameUnchanged());
    EXPECT_EQ(t.device->unchangedFrames(), 0);
}

}  // namespace
}  // namespace engine
