/*
 * Takes a test from Lua source text to a running script environment. Build writes the modules,
 * packs them with a fresh key pair, points the app folders at the result, creates the world and
 * waits for the package manager. StartAll relies on the task handle left by Build and runs the
 * start sequence, after which Global reads script values and Frames moves time on. Waiting is done
 * by stepping the world in RunUntil, since the tasks run on its frames.
 */
#pragma once
// A real Lua package: the test's modules are written as content, built by the content build into
// a temporary streaming folder and loaded through the package manager, as the game does.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "tools/pack/content_build.h"
#include "engine/core/folders.h"
#include "engine/core/world.h"
#include "engine/packages/ed25519.h"
#include "script_test_support.h"
#include "src/packages/abundle_manager.h"
#include "src/scripting/lua_manager.h"
#include "src/scripting/script_exec.h"
#include "tests/support/temp_dir.h"

namespace zintra::scripting::testing {

// world is null until Build has run, so a test calls Build before StartAll or Frames.
class HostFixture : public ::testing::Test {
protected:
    // Module name -> source; "Common.Main" becomes content/Lua/Common/Main.lua.
    void Build(const std::map<std::string, std::string>& modules) {
        // A failed ASSERT in here ends Build and not the test that called it, which is how gtest
        // treats fatal checks in helper functions.
        std::string error;
        ASSERT_TRUE(engine::GenerateEd25519KeyPair((dir / "key.pem").string(), (dir / "key.pub").string(), error)) << error;
        for (const auto& [name, source] : modules) {
            std::string rel = name;
            std::replace(rel.begin(), rel.end(), '.', '/');
            const auto path = dir / "content/Lua" / (rel + ".lua");
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path) << source;
        }
        // The loop above is what created content/Lua, so modules must have at least one entry for
        // this file to be written.
        std::ofstream(dir / "content/Lua/.package") << "";
        pack::ContentBuildOptions options{dir / "content", dir / "out", dir / "key.pem"};
        auto result = pack::BuildContent(options);
        ASSERT_TRUE(result.ok()) << result.error;
        saved_ = engine::AppFolders();
        engine::SetAppFolders({dir / "out/streaming", dir / "persistent", dir / "cache"});
        world = std::make_unique<engine::World>();
        world->SetClock(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
        ABundleManager* packages = ABundleManager::Instance();
        packagesReady = packages->StartTask(packages->Initialize());
        ASSERT_TRUE(RunUntil([&] { return !world->tasks().IsRunning(packagesReady); }));
    }
    void TearDown() override {
        world.reset();
        // saved_ is filled only after the content build has succeeded. If Build stopped earlier,
        // its streaming path is still empty and the folders were never changed.
        if (!saved_.streaming.empty()) engine::SetAppFolders(saved_);
    }

    // The whole start sequence, as the launch runs it.
    void StartAll() {
        bool loaded = false;
        // The sequence writes its outcome through a pointer to the local loaded, so the function
        // waits for the task before reading it.
        auto h = world->CreateObject("Starter")->AddComponent<engine::Component>()->StartTask(
            StartScriptsFromPackage(packagesReady, &loaded));
        ASSERT_TRUE(RunUntil([&] { return !world->tasks().IsRunning(h); }));
        ASSERT_TRUE(loaded);
    }

    LuaManager* host() { return LuaManager::Instance(); }

    // A global of the script environment read as text through tostring.
    std::string Global(const std::string& expr) {
        std::string out;
        auto fn = host()->GetLuaEnv();
        if (!fn) return "<no environment>";
        // The value is first stored as text in a script global. Errors come back as readable text,
        // so a failed comparison in a test shows the cause.
        if (auto err = fn->DoString("__probe = tostring(" + expr + ")")) return "<error " + err->message + ">";
        (void)fn->Get<std::string()>("__read")(out);
        // __read does not exist on the first use in an environment. It is defined once here and
        // later calls find it.
        if (!fn->Get<std::string()>("__read")) {
            (void)fn->DoString("function __read() return __probe end");
            (void)fn->Get<std::string()>("__read")(out);
        }
        return out;
    }

    // The condition is tested before each frame, so one that already holds costs no frame, and
    // once more after the last. The default limit is about 83 s of game time at 60 frames a
    // second. The short sleep gives work on other threads time to finish.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 5000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            world->Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return done();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame();
    }

    zintra::test::TempDir dir;
    std::unique_ptr<engine::World> world;
    engine::TaskHandle packagesReady;

private:
    engine::Folders saved_;
};

}  // namespace zintra::scripting::testing
