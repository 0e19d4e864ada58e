#pragma once
// A real content tree, built with the content build into a temporary folder that serves as the
// streaming folder, and a world whose frames drive the package manager.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "tools/pack/content_build.h"
#include "engine/core/folders.h"
#include "engine/core/world.h"
#include "engine/packages/ed25519.h"
#include "src/packages/abundle_manager.h"
#include "tests/support/test_png.h"
#include "tests/support/temp_dir.h"

namespace zintra::test {

// Creates missing parent folders and replaces an existing file, so tests use it both to add
// content and to edit it between builds.
inline void WriteFile(const std::filesystem::path& p, std::string_view data) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
}

inline void WriteFile(const std::filesystem::path& p, const std::vector<std::uint8_t>& data) {
    WriteFile(p, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

// Packages of the sample tree:
//   lua.assetbundle                      Lua/Main.lua.bytes, Lua/Util.lua.bytes
//   ui/common.assetbundle                UI/Common/a.txt, UI/Common/b.txt
//   ui/panel.assetbundle                 UI/Panel/panel.layout.json, UI/Panel/title.txt;
//                                        needs ui/common and audio/click_wav
//   ui/icons.assetbundle                 UI/Icons/icons.png + its frame list
//   audio/click_wav.assetbundle          Audio/click.wav
//   data/f1_txt.assetbundle ... f6       one text file each
inline void WriteSampleContent(const std::filesystem::path& root) {
    WriteFile(root / "Lua/.package", "");
    WriteFile(root / "Lua/Main.lua", "return 'main'");
    WriteFile(root / "Lua/Util.lua", "return 'util'");
    WriteFile(root / "UI/Common/.package", "");
    WriteFile(root / "UI/Common/a.txt", "A");
    WriteFile(root / "UI/Common/b.txt", "B");
    WriteFile(root / "UI/Panel/.package", "");
    WriteFile(root / "UI/Panel/panel.layout.json", R"({"format":1,"root":{"name":"Panel"}})");
    WriteFile(root / "UI/Panel/title.txt", "Title");
    WriteFile(root / "UI/Icons/.package", "");
    WriteFile(root / "UI/Icons/icons.png", MakePng(4, 2));
    WriteFile(root / "UI/Icons/icons.atlas.json",
              R"({"frames":[{"name":"left","x":0,"y":0,"w":2,"h":2},{"name":"right","x":2,"y":0,"w":2,"h":2}]})");
    WriteFile(root / "Audio/click.wav", "RIFF....WAVE");
    for (int i = 1; i <= 6; ++i) WriteFile(root / ("Data/f" + std::to_string(i) + ".txt"), "file " + std::to_string(i));
    WriteFile(root / ".dependencies", "UI/Panel: UI/Common, Audio/click.wav\n");
}

class ContentFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(engine::GenerateEd25519KeyPair((dir / "key.pem").string(), (dir / "key.pub").string(), error)) << error;
        WriteSampleContent(dir / "content");
        Build();
        // Must be read before the next line replaces the folders, since TearDown restores them
        // from here.
        saved_ = engine::AppFolders();
        engine::SetAppFolders({dir / "out/streaming", dir / "persistent", dir / "cache"});
        world = std::make_unique<engine::World>();
    }
    void TearDown() override {
        // The world goes first, so whatever ends with it still sees the test's folders.
        world.reset();
        engine::SetAppFolders(saved_);
    }

    void Build() {
        pack::ContentBuildOptions options{dir / "content", dir / "out", dir / "key.pem"};
        auto result = pack::BuildContent(options);
        ASSERT_TRUE(result.ok()) << result.error;
    }

    ABundleManager* manager() { return ABundleManager::Instance(); }

    // Frames until `done` holds; the loading threads get a moment between frames.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 5000) {
        // The condition is tested before each frame, so one that already holds costs no frame, and
        // once more after the last. With the default limit, the sleeps alone add up to at least
        // one second (5000 times 200 microseconds) before it gives up.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            world->Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }

    // The result says only whether the task stopped running within the frame limit, not whether
    // its work succeeded.
    bool RunTask(engine::Task task) {
        engine::TaskHandle h = manager()->StartTask(std::move(task));
        return RunUntil([&] { return !world->tasks().IsRunning(h); });
    }

    void Initialize() { ASSERT_TRUE(RunTask(manager()->Initialize())); }

    TempDir dir;
    std::unique_ptr<engine::World> world;

private:
    engine::Folders saved_;
};

}  // namespace zintra::test
