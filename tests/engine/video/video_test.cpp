// The SDL side of the screen: events into the one pointer model, frames to PNG and back, fonts.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <fstream>
#include <vector>

#include "engine/assets/asset_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/video/event_pump.h"
#include "engine/video/font_library.h"
#include "engine/video/frame_compare.h"
#include "engine/video/frame_image.h"
#include "engine/video/video_backend.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

// SDL_Event is a union, so the position has to go into the member that matches the type: motion
// for moves, button for presses and releases. Passing SDL_TOUCH_MOUSEID as `which` marks the event
// as SDL's mouse copy of a touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
    }
    return e;
}

// Finger positions are fractions of the window from its top left corner, not pixels as for the
// mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST(EventPump, MouseAndFirstFingerDriveOnePointerInBottomUpPixels) {
    World world;
    EventPump pump;
    pump.SetGeometry({100, 200}, {200, 400});  // a 2x high-DPI window
    pump.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 0), world);
    EXPECT_TRUE(world.input.GetMouseButtonDown(0));
    // Mouse positions are scaled to pixels, moved half a pixel in, then flipped: x is 10 * 2 + 0.5
    // = 20.5 and y is 400 - (0 * 2 + 0.5) = 399.5. Row 199 gives 400 - 398.5 = 1.5 in the same
    // way.
    EXPECT_EQ(world.input.mousePosition(), (Vec2{20.5f, 399.5f}));  // the top row, near the left
    pump.Handle(Mouse(SDL_MOUSEBUTTONUP, 10, 199), world);
    EXPECT_TRUE(world.input.GetMouseButtonUp(0));
    EXPECT_EQ(world.input.mousePosition(), (Vec2{20.5f, 1.5f}));

    // A new frame, so that the mouse's press and release above cannot satisfy the checks on the
    // finger.
    world.input.BeginFrame();
    pump.Handle(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f), world);
    EXPECT_TRUE(world.input.GetMouseButtonDown(0));
    // Fractions scale straight to pixels with no half-pixel shift: 0.25 * 200 = 50 and (1 - 0.75)
    // * 400 = 100.
    EXPECT_EQ(world.input.mousePosition(), (Vec2{50.0f, 100.0f}));
    // SDL's mouse copy of the touch, a second finger and the mouse meanwhile change nothing.
    pump.Handle(Mouse(SDL_MOUSEBUTTONUP, 90, 90, SDL_TOUCH_MOUSEID), world);
    pump.Handle(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), world);
    pump.Handle(Finger(SDL_FINGERUP, 8, 0.9f, 0.9f), world);
    pump.Handle(Mouse(SDL_MOUSEMOTION, 1, 1), world);
    EXPECT_TRUE(world.input.GetMouseButton(0));
    EXPECT_EQ(world.input.mousePosition(), (Vec2{50.0f, 100.0f}));
    // Finger 7 still owns the pointer after finger 8 has come and gone, so its motion and release
    // are the ones that count.
    pump.Handle(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f), world);
    pump.Handle(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f), world);
    EXPECT_FALSE(world.input.GetMouseButton(0));
    EXPECT_TRUE(world.input.GetMouseButtonUp(0));
    EXPECT_EQ(world.input.mousePosition(), (Vec2{100.0f, 200.0f}));
}

TEST(EventPump, KeysMapToTheGamesCodes) {
    struct Case { SDL_Keycode sdl; int engine; };
    // The back key shares Escape's code, F1 to F12 run on from 282 to 293 (282 + 11), and a letter
    // keeps its character code. A key without a mapping gives -1.
    for (const Case& c : {Case{SDLK_ESCAPE, 27}, Case{SDLK_AC_BACK, 27}, Case{SDLK_F1, 282}, Case{SDLK_F12, 293},
                          Case{SDLK_SPACE, 32}, Case{SDLK_a, 'a'}, Case{SDLK_LSHIFT, -1}})
        EXPECT_EQ(EngineKeyCode(c.sdl), c.engine) << SDL_GetKeyName(c.sdl);
}

TEST(EventPump, QuitReachesTheWorldSayingWhetherTheWindowOrTheSystemAsked) {
    World world;
    std::vector<bool> asked;
    world.closeRequestHandler = [&](bool bySystem) {
        asked.push_back(bySystem);
        return true;  // taken over: the world waits for the handler to quit
    };
    EventPump pump;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    // SDL follows the closing of the last window with a quit event, so this close and the first
    // quit form a single request. The second quit has no close before it and counts as the
    // system's.
    pump.Handle(close, world);
    pump.Handle(quit, world);  // the window's close button
    pump.Handle(quit, world);  // a termination signal
    // Three events lead to two handler calls. Handling the pair as two requests would add a third
    // entry.
    EXPECT_EQ(asked, (std::vector<bool>{false, true}));
    EXPECT_FALSE(world.quitRequested());

    // With no handler to take the request over, the quit takes effect at once.
    world.closeRequestHandler = nullptr;
    pump.Handle(quit, world);
    EXPECT_TRUE(world.quitRequested());
}

TEST(HeadlessBackend, InjectedSdlEventsArriveThroughPumpEvents) {
    auto backend = CreateHeadlessBackend();
    std::string error;
    ASSERT_TRUE(backend->Open({64, 32, "t", false}, error)) << error;
    World world;
    SDL_Event e = Mouse(SDL_MOUSEBUTTONDOWN, 3, 4);
    // SDL_PushEvent returns 1 only when the event was queued; a filtered event gives 0 and an
    // error a negative value.
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    backend->PumpEvents(world);
    EXPECT_TRUE(world.input.GetMouseButton(0));
    // Window units and pixels are the same size here, so only the half pixel and the flip remain:
    // 3 + 0.5 = 3.5 and 32 - 4.5 = 27.5.
    EXPECT_EQ(world.input.mousePosition(), (Vec2{3.5f, 27.5f}));
}

TEST(FrameImage, PngRoundTripKeepsEveryPixelAndRowOrder) {
    zintra::test::TempDir dir;
    FrameImage f;
    f.width = 3;
    f.height = 2;
    // Red climbs by 40 and blue falls by 1 with each pixel, so all six differ and a swapped row,
    // column or channel shows up.
    for (int i = 0; i < 6; ++i) f.rgba.insert(f.rgba.end(), {std::uint8_t(i * 40), 7, std::uint8_t(255 - i), 255});
    std::string error;
    ASSERT_TRUE(f.SavePng(dir / "f.png", error)) << error;
    auto back = FrameImage::LoadPng(dir / "f.png", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->rgba, f.rgba);
    // Column 2 of row 1 is pixel 1 * 3 + 2 = 5, hence red 5 * 40 = 200 and blue 255 - 5 = 250.
    EXPECT_EQ(back->PixelAt(2, 1), (Rgba8{200, 7, 250, 255}));
    EXPECT_EQ(back->PixelAt(3, 0), Rgba8{});  // outside

    EXPECT_FALSE(f.SavePng(dir / "no-such-folder" / "f.png", error));
    // The error has to carry the path, so that a failed save can be traced to its folder.
    EXPECT_NE(error.find("no-such-folder"), std::string::npos);
    EXPECT_FALSE(FrameImage{}.SavePng(dir / "empty.png", error));
}

TEST(FrameCompare, CountsPixelsBeyondTheToleranceAndMarksThemInTheDiff) {
    FrameImage ref;
    ref.width = 2;
    ref.height = 1;
    ref.rgba = {100, 100, 100, 255, 200, 200, 200, 255};
    FrameImage near = ref;
    near.rgba[0] = 103;  // within 3
    FrameImage off = ref;
    // Byte 6 is the blue channel of the second pixel (4 + 2). It drops from 200 to 150, which is
    // the delta of 50 expected below.
    off.rgba[6] = 150;
    EXPECT_TRUE(CompareFrames(near, ref, 3).matches());
    const FrameDiff d = CompareFrames(off, ref, 3);
    EXPECT_FALSE(d.matches());
    EXPECT_EQ(d.differingPixels, 1);
    EXPECT_EQ(d.maxChannelDelta, 50);
    EXPECT_EQ(d.diff.PixelAt(1, 0), (Rgba8{255, 0, 0, 255}));
    // A matching pixel appears in the diff at a quarter of its brightness, 100 / 4 = 25, which
    // leaves the red marks easy to see.
    EXPECT_EQ(d.diff.PixelAt(0, 0), (Rgba8{25, 25, 25, 255}));
    FrameImage small = ref;
    small.width = 1;
    small.rgba.resize(4);
    // Even a tolerance of 255, which accepts any channel value, does not make frames of different
    // sizes comparable.
    EXPECT_FALSE(CompareFrames(small, ref, 255).sameSize);
}

TEST(FontLibrary, FindsDejaVuAndFallsBackToItForUnknownOrUnsafeNames) {
    FontLibrary fonts;
    if (!fonts.FindFile("DejaVuSans")) GTEST_SKIP() << "DejaVu Sans is not installed";
    TTF_Font* dejavu = fonts.Get("DejaVuSans", 20);
    ASSERT_NE(dejavu, nullptr);
    // Comparing pointers is enough, since the fallback hands out the very font object already
    // loaded for this face and size.
    EXPECT_EQ(fonts.Get("NoSuchFontAnywhere", 20), dejavu);
    EXPECT_EQ(fonts.Get("../../etc/passwd", 20), dejavu);
    // A size of zero gives null; the fallback covers names, not sizes.
    EXPECT_EQ(fonts.Get("DejaVuSans", 0), nullptr);
}

TEST(FontLibrary, AFontShippedInContentWinsOverTheSystemOne) {
    FontLibrary system;
    auto file = system.FindFile("DejaVuSans-Bold");
    if (!file) GTEST_SKIP() << "DejaVu Sans Bold is not installed";
    zintra::test::TempDir dir;
    std::filesystem::create_directories(dir / "Fonts");
    // Content calls the bold face "Title"; no system font has that name.
    std::filesystem::copy_file(*file, dir / "Fonts" / "Title.ttf");
    FolderAssetSource source(dir.path());
    FontLibrary fonts;
    fonts.SetAssetSource(&source);
    TTF_Font* title = fonts.Get("Title", 20);
    ASSERT_NE(title, nullptr);
    // An unresolved "Title" would fall back to the default font, so a different pointer shows that
    // a font was found under that name. The style name below then ties it to the copied bold file.
    EXPECT_NE(title, fonts.Get(FontLibrary::kDefaultFont, 20));
    EXPECT_STREQ(TTF_FontFaceStyleName(title), "Bold");
}

TEST(FontLibrary, ContentWithoutFontsUsesTheSystemOnesWithoutAWarning) {
    // fonts-dejavu-core is one of scripts/setup-deps' packages: without it this is a failure.
    ASSERT_TRUE(FontLibrary().FindFile("DejaVuSans")) << "DejaVu Sans is not installed";
    zintra::test::TempDir dir;
    FolderAssetSource source(dir.path());
    FontLibrary fonts;
    fonts.SetAssetSource(&source);
    std::vector<std::string> errors;
    // The sink refers to the local `errors`, so it must be removed before the test returns. The
    // check in between is an EXPECT, which does not leave the function early and skip the reset.
    SetLogSink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) errors.emplace_back(text);
    });
    EXPECT_NE(fonts.Get("DejaVuSans", 20), nullptr);
    SetLogSink({});
    EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST(RenderDevice, UploadedTexturesAreDroppedWhenTheAssetIsGone) {
    auto backend = CreateHeadlessBackend();
    std::string error;
    ASSERT_TRUE(backend->Open({8, 8, "t", false}, error)) << error;
    RenderDevice& device = backend->device();
    auto tex = std::make_shared<Texture>("t");
    tex->width = tex->height = 1;
    tex->rgba = {1, 2, 3, 4};
    SDL_Texture* gpu = device.Upload(tex);
    ASSERT_NE(gpu, nullptr);
    // The second upload of a live asset returns the texture made by the first.
    EXPECT_EQ(device.Upload(tex), gpu);
    auto broken = std::make_shared<Texture>("broken");
    broken->width = 4;
    broken->height = 4;  // no pixels behind the size
    EXPECT_EQ(device.Upload(broken), nullptr);
    // The device does not keep the asset alive, and EndFrame() is where uploads of vanished assets
    // are dropped. The count reaches 0 while `broken` still exists, so a refused upload leaves no
    // entry either.
    tex.reset();
    device.EndFrame();
    EXPECT_EQ(device.cachedTextureCount(), 0u);
}

}  // namespace
}  // namespace engine
