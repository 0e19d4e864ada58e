// The drawing shortcuts promise the very pixels SDL draws without them: each case draws the same
// quads through a device with every shortcut and one with none, on two software renderers, and
// the frames must match exactly.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/video/frame_compare.h"
#include "engine/video/render_device.h"

namespace engine {
namespace {

constexpr int kW = 96, kH = 64;

// Gives neighbouring texels different colours, so a flipped or shifted sample shows up as a pixel
// difference. Values past 255 wrap: in the translucent 4x4 texture alpha climbs from 30 to 230
// along the diagonals, but the last texel's 30 + 6 * 40 = 270 becomes 14.
std::shared_ptr<Texture> MakeTexture(int w, int h, bool opaque) {
    auto t = std::make_shared<Texture>(opaque ? "opaque" : "translucent");
    t->width = w;
    t->height = h;
    t->rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &t->rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(40 + x * 50);
            p[1] = static_cast<std::uint8_t>(200 - y * 30);
            p[2] = static_cast<std::uint8_t>((x * 7 + y * 13) * 9);
            p[3] = opaque ? 255 : static_cast<std::uint8_t>(30 + (x + y) * 40);
        }
    return t;
}

// `at` is in frame pixels and may be fractional or reach outside the frame; `uv` is an origin and
// a size in texture fractions, so the default takes the whole texture.
struct Quad {
    bool opaqueTexture = true;
    SDL_FRect at;
    SDL_FRect uv{0, 0, 1, 1};
    SDL_Color color{255, 255, 255, 255};
    std::optional<SDL_Rect> clip;
};

// Owns a surface, the software renderer drawing into it, and the device under test on top. Two of
// these with different shortcuts share no drawing state.
struct Target {
    explicit Target(DrawShortcuts shortcuts) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        device = std::make_unique<RenderDevice>(renderer, shortcuts);
    }
    ~Target() {
        // The device goes first because its textures belong to the renderer. Left to the member's
        // own destructor, it would be torn down after the renderer was already destroyed.
        device.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    FrameImage Draw(const std::vector<Quad>& quads, Color clear, const std::shared_ptr<Texture>& opaque,
                    const std::shared_ptr<Texture>& translucent) {
        device->BeginFrame(clear);
        for (const Quad& q : quads) {
            // Set for each quad, even when empty, so a quad without a clip does not inherit the
            // one before it.
            device->SetClip(q.clip);
            SDL_Texture* tex = device->Upload(q.opaqueTexture ? opaque : translucent);
            const SDL_FRect& r = q.at;
            const SDL_FRect& uv = q.uv;
            // Corners run clockwise from the top left, the order AddQuad is given throughout;
            // texture coordinates follow the same corners.
            const SDL_Vertex v[4] = {{{r.x, r.y}, q.color, {uv.x, uv.y}},
                                     {{r.x + r.w, r.y}, q.color, {uv.x + uv.w, uv.y}},
                                     {{r.x + r.w, r.y + r.h}, q.color, {uv.x + uv.w, uv.y + uv.h}},
                                     {{r.x, r.y + r.h}, q.color, {uv.x, uv.y + uv.h}}};
            device->AddQuad(tex, v);
        }
        // Drops the last quad's clip so it cannot carry over into the next frame on this device.
        device->SetClip(std::nullopt);
        FrameImage frame = device->ReadPixels();
        device->EndFrame();
        return frame;
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<RenderDevice> device;
};

struct Case {
    std::string name;
    Color clear;
    std::vector<Quad> quads;
    // Whether the fast device is expected to leave out the clear. That is right only when an
    // opaque, unclipped draw hides the whole frame; the default expects the clear to happen.
    bool clearSkipped = false;
};

TEST(DrawShortcuts, EveryCaseDrawsExactlyThePixelsOfSdlAlone) {
    // Spans x 10 to 70 and y 8 to 48. In the clip case the sprite at (2, 2) loses its left and top
    // edges to it, while the one at (20, 15) ends at (45, 35) and lies wholly inside.
    const SDL_Rect band{10, 8, 60, 40};
    // The last two cases are near misses for skipping the clear: one backdrop is 95 pixels wide
    // and leaves the last column open, the other covers the frame but is clipped to the band. The
    // second case is the opposite, running from -7.5 to 108.5 across and so covering all 96
    // columns.
    const std::vector<Case> cases = {
        {"opaque backdrop over the frame, then translucent sprites",
         Color::Black(),
         {{true, {0, 0, kW, kH}}, {false, {12.4f, 9.7f, 30.6f, 21.2f}}, {false, {50, 30, 4, 4}}},
         true},
        {"backdrop past the frame's edges", Color::Black(), {{true, {-7.5f, -3.2f, kW + 20.0f, kH + 9.0f}}}, true},
        {"translucent sprite reaching past the top left", Color{0.2f, 0.3f, 0.4f, 1},
         {{false, {-9.3f, -5.8f, 40.2f, 33.9f}}}},
        {"clip cutting a stretched sprite and one inside it", Color::Black(),
         {{false, {2, 2, 40, 30}, {0, 0, 1, 1}, {255, 255, 255, 255}, band},
          {true, {20, 15, 25, 20}, {0, 0, 1, 1}, {255, 255, 255, 255}, band}}},
        {"faded and tinted opaque textures blend", Color::White(),
         {{true, {5, 5, 50, 30}, {0, 0, 1, 1}, {255, 255, 255, 128}},
          {true, {30, 20, 44, 37}, {0, 0, 1, 1}, {200, 120, 40, 255}}}},
        {"a sub-region of a texture, stretched", Color::Black(),
         {{false, {8.5f, 4.5f, 33.0f, 47.0f}, {0.25f, 0.25f, 0.5f, 0.5f}}}},
        {"opaque draw not covering the frame keeps the clear", Color{0, 0, 0, 0}, {{true, {0, 0, kW - 1.0f, kH}}}},
        {"a clipped full-frame draw keeps the clear", Color{0.5f, 0, 0, 1},
         {{true, {0, 0, kW, kH}, {0, 0, 1, 1}, {255, 255, 255, 255}, band}}},
    };
    const auto opaque = MakeTexture(4, 4, true);
    const auto translucent = MakeTexture(4, 4, false);
    // Both devices live through all the cases, so copies made for one case may still be held while
    // a later one draws.
    Target fast(DrawShortcuts{true, true});
    Target plain(DrawShortcuts{false, false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Twice: the second frame draws from the copies the first one made.
        for (int frame = 0; frame < 2; ++frame) {
            const FrameImage got = fast.Draw(c.quads, c.clear, opaque, translucent);
            const FrameImage want = plain.Draw(c.quads, c.clear, opaque, translucent);
            // Tolerance 0: a difference of one step in one channel fails the case.
            const FrameDiff d = CompareFrames(got, want, 0);
            EXPECT_TRUE(d.matches()) << "frame " << frame << ": " << d.Describe();
            EXPECT_EQ(!fast.device->lastFrameStats().cleared, c.clearSkipped);
        }
    }
    // Without this the comparison could pass with the copy shortcut never used, proving nothing
    // about it.
    EXPECT_GT(fast.device->scaledCopyCount(), 0u) << "no draw took a pre-scaled copy";
    EXPECT_EQ(plain.device->scaledCopyCount(), 0u);
}

TEST(DrawShortcuts, CopiesGoWithTheirTextureAndWhenNoLongerDrawn) {
    Target fast(DrawShortcuts{true, true});
    auto texture = MakeTexture(4, 4, false);
    // The same texture is passed for both slots below, so the quad's `false` only picks between
    // two equal pointers.
    const Quad big{false, {0, 0, 40, 40}};
    fast.Draw({big}, Color::Black(), texture, texture);
    EXPECT_EQ(fast.device->scaledCopyCount(), 1u);
    fast.Draw({big}, Color::Black(), texture, texture);
    EXPECT_EQ(fast.device->scaledCopyCount(), 1u) << "the same size drawn again makes no new copy";
    // A size nobody draws any more is dropped after a while.
    fast.Draw({Quad{false, {0, 0, 20, 20}}}, Color::Black(), texture, texture);
    // With the draw above, this makes 71 frames in a row without the 40x40 size. One copy left
    // means the old size was dropped while the size still being drawn kept its own.
    for (int i = 0; i < 70; ++i) fast.Draw({Quad{false, {0, 0, 20, 20}}}, Color::Black(), texture, texture);
    EXPECT_EQ(fast.device->scaledCopyCount(), 1u);
    // The asset gone, its upload and copies go with it.
    texture.reset();
    // `texture` was the last owner outside the device, so this passes only if the device does not
    // keep the asset alive itself. A frame with no draws is enough to trigger the cleanup.
    fast.device->BeginFrame(Color::Black());
    fast.device->EndFrame();
    EXPECT_EQ(fast.device->scaledCopyCount(), 0u);
    EXPECT_EQ(fast.device->cachedTextureCount(), 0u);
}

}  // namespace
}  // namespace engine
