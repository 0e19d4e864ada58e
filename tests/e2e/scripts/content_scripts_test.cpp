/*
 * Builds the game's script package with a key pair made for the test, starts it in a headless
 * world and checks the first screen by its pixels. The package must be built before the folders
 * point at it, and the folders set before StartPackages. The world then runs frame by frame until
 * the scripts create "Login", each frame leaving its picture in `shot`, which outlives the world.
 * The log sink and the folders are shared by the whole process, so both are put back at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>

#include "src/client/client_startup.h"
#include "engine/core/folders.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/packages/ed25519.h"
#include "engine/ui/camera.h"
#include "engine/video/ui_renderer.h"
#include "engine/video/video_backend.h"
#include "src/scripting/lua_manager.h"
#include "src/scripting/script_exec.h"
#include "tests/support/game_scripts_build.h"
#include "tests/support/temp_dir.h"

namespace zintra {
namespace {

namespace fs = std::filesystem;

// A new device: the scripts welcome it with the login screen, built from the UI package.
TEST(ContentScripts, GameMainDrawsItsFirstScreenFromThePackages) {
    test::TempDir dir;
    std::string error;
    ASSERT_TRUE(engine::GenerateEd25519KeyPair((dir / "key.pem").string(), (dir / "key.pub").string(), error)) << error;
    auto built = test::BuildGameScripts(ZINTRA_SOURCE_DIR, dir.path(), dir / "key.pem");
    ASSERT_TRUE(built.ok()) << built.error;

    auto backend = engine::CreateHeadlessBackend();
    ASSERT_TRUE(backend->Open({108, 192, "scripts test", false}, error)) << error;
    const engine::Folders saved = engine::AppFolders();
    engine::SetAppFolders({dir / "out/streaming", dir / "persistent", dir / "cache"});
    std::vector<std::string> errors;
    // The sink stays in place until the world is gone, so errors logged while it is torn down
    // count too. It holds a reference to `errors` and must be removed before that goes.
    engine::SetLogSink([&](engine::LogLevel level, std::string_view line) {
        // No launch runs here: the game's login has nothing to be sent with, and the notice that
        // says so has no view. Those two are expected, any other error is not.
        const bool noLaunch = line.find("no \"GameLaunch\" object to run the request") != std::string_view::npos ||
                              line.find("UINoticeTip: set the view root") != std::string_view::npos;
        if (level == engine::LogLevel::Error && !noLaunch) errors.emplace_back(line);
    });
    engine::FrameImage shot;
    {
        engine::World world;
        world.SetClock(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
        world.CreateObject("UICamera")->AddComponent<engine::Camera>();
        engine::UIRenderer ui;
        world.render = [&](engine::World& w) {
            ui.Render(w, backend->device());
            // The pixels are read before EndFrame closes the frame. Each frame overwrites the
            // last, so `shot` ends up as the final one.
            shot = backend->device().ReadPixels();
            backend->device().EndFrame();
        };
        const engine::TaskHandle packages = client::StartPackages();
        bool loaded = false;
        engine::Component* starter = world.CreateObject("Starter")->AddComponent<engine::Component>();
        // The task gets the handle of the package start and reports through `loaded`, so frames
        // must run before that can turn true.
        starter->StartTask(scripting::StartScriptsFromPackage(packages, &loaded));
        // Stops at the first frame that has "Login", or gives up after 2000. The clock steps 1/60
        // s whatever the real time, so the sleep is what lets real time pass: at least 0.4 s over
        // all the turns.
        for (int i = 0; i < 2000 && !world.Find("Login"); ++i) {
            world.Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_TRUE(loaded);
        ASSERT_NE(world.Find("Login"), nullptr);
        EXPECT_TRUE(LuaManager::Instance()->HasGameStart);
        // "Login" may have appeared late in the last frame; one more whole frame draws it.
        world.Frame();
        EXPECT_TRUE(shot.SavePng(dir / "login.png", error)) << error;
        if (const char* keep = std::getenv("ZINTRA_KEEP_SHOT")) (void)shot.SavePng(keep, error);
    }
    engine::SetLogSink({});
    engine::SetAppFolders(saved);
    // The message is built only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    // Down the left edge: the banner's colour from the top edge, the backdrop at the bottom.
    const engine::Rgba8 kBackdrop{0x1E, 0x3A, 0x6E, 255}, kBanner{0xF2, 0xB3, 0x3D, 255};
    int bannerRows = 0;
    // Adds one for each banner-coloured row. In a picture 192 rows high, the checks below want
    // more than 24 and fewer than 64.
    for (int y = 0; y < shot.height; ++y) bannerRows += shot.PixelAt(5, y) == kBanner;
    EXPECT_EQ(shot.PixelAt(5, 0), kBanner);
    EXPECT_EQ(shot.PixelAt(5, shot.height - 3), kBackdrop);
    EXPECT_GT(bannerRows, shot.height / 8);
    EXPECT_LT(bannerRows, shot.height / 3);
}

}  // namespace
}  // namespace zintra
