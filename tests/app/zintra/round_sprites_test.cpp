// The round's sprites reach the screen from their package when the streaming folder has
// packages, and are generated in memory when it has none; the player sees the same round.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/pack/content_build.h"
#include "src/client/client_startup.h"
#include "src/client/round_play.h"
#include "engine/core/folders.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/packages/ed25519.h"
#include "engine/video/ui_renderer.h"
#include "engine/video/frame_compare.h"
#include "engine/video/video_backend.h"
#include "src/round/scene/round_ui.h"
#include "tests/support/temp_dir.h"

namespace zintra::client {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, with no error.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates missing parent folders and replaces an existing file, which is how the damaged case
// below spoils a finished package.
void WriteFile(const fs::path& p, std::string_view data) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
}

// What one play leaves for the checks: the last frame drawn, the lines logged, and whether the
// board ever appeared.
struct Played {
    engine::FrameImage frame;
    std::vector<std::string> log;
    bool began = false;
};

// One headless backend serves all plays of a test, while each play gets its own World and
// renderer. The log sink, the app folders and the installed sprites outlive a play, so TearDown
// puts them back.
class ClientRoundSprites : public ::testing::Test {
protected:
    // Frames drawn after the round began: past the intro, half-way through a clock second.
    static constexpr int kFrames = 230;

    void SetUp() override {
        std::string error;
        backend = engine::CreateHeadlessBackend();
        ASSERT_TRUE(backend->Open({270, 480, "client test", false}, error)) << error;
        ASSERT_TRUE(engine::GenerateEd25519KeyPair((dir / "key.pem").string(), (dir / "key.pub").string(), error)) << error;
        saved = engine::AppFolders();
        // A streaming folder with no packages, which makes the client generate its sprites.
        fs::create_directories(dir / "empty");
    }
    void TearDown() override {
        engine::SetLogSink({});
        InstallRoundSprites(nullptr);
        engine::SetAppFolders(saved);
        backend.reset();
    }

    // Builds a content folder holding the game's sprites folder as it is committed, plus `extra`
    // files; gives the streaming folder.
    fs::path BuildContent(const std::string& name, bool withSprites,
                          const std::vector<std::pair<std::string, std::string>>& extra = {}) {
        const fs::path content = dir / (name + "-content");
        const fs::path game = fs::path(ZINTRA_SOURCE_DIR) / "content/Round/Sprites";
        if (withSprites) {
            // The marker file makes this folder a package of its own: Round/Sprites comes out as
            // round/sprites.assetbundle.
            WriteFile(content / "Round/Sprites/.package", "");
            WriteFile(content / "Round/Sprites/.generate", Slurp(game / ".generate"));
        }
        // Written in every build, so that one without sprites still has something in its content
        // folder.
        WriteFile(content / "Data/readme.txt", "not the sprites");
        for (const auto& [file, text] : extra) WriteFile(content / file, text);
        auto result = pack::BuildContent({content, dir / name, dir / "key.pem"});
        // EXPECT and not ASSERT, because ASSERT can only be used in a function returning void.
        EXPECT_TRUE(result.ok()) << result.error;
        return dir / name / "streaming";
    }

    // Starts the client's round as the program does, on this streaming folder, and draws
    // kFrames frames from the one in which the round began.
    Played Play(const fs::path& streaming, bool symbols) {
        Played played;
        engine::SetLogSink([&](engine::LogLevel, std::string_view line) { played.log.emplace_back(line); });
        engine::SetAppFolders({streaming, dir / "persistent", dir / "cache"});
        engine::World world;
        // Each Frame advances the game by 1/60 s however long it really takes, so 230 frames are
        // always about 3.83 s of play and two runs can be compared pixel by pixel.
        world.SetClock(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
        engine::UIRenderer ui;
        world.render = [&](engine::World& w) {
            ui.Render(w, backend->device());
            // Each frame overwrites the one before, so only the last remains for the comparison.
            played.frame = backend->device().ReadPixels();
            backend->device().EndFrame();
        };
        // Comes after SetAppFolders, so that the packages are looked for in this play's streaming
        // folder.
        StartPackages();
        RoundPlayOptions options;
        options.colourSymbols = symbols;
        options.colors = 7;
        // The three literals join into a single string of 33 characters.
        options.stage = "1234567z-.7" "23456712345" "67123456712";  // colour 6 whole and in halves
        options.prepare = "76543";
        options.bullet = "7654321765";
        RoundPlayState state;
        std::string error;
        bool started = false;
        world.sceneBuilder = [&](engine::World& w, const std::string&) {
            started = StartRoundPlay(w, options, state, error);
        };
        world.LoadScene("Launch");
        EXPECT_TRUE(started) << error;
        // The package loads on worker threads: give them a moment between frames.
        for (int i = 0; i < 3000 && !state.board && !state.failed; ++i) {
            world.Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // Failure and running out of frames both leave this false; the callers assert on it.
        played.began = state.board != nullptr;
        if (played.began)
            for (int i = 0; i < kFrames; ++i) world.Frame();
        // The sink refers to the local result, so it is removed before returning.
        engine::SetLogSink({});
        return played;
    }

    // Counts lines, not occurrences: a line holding the text twice adds one.
    static int Count(const std::vector<std::string>& log, std::string_view part) {
        int n = 0;
        for (const auto& line : log) n += line.find(part) != std::string::npos;
        return n;
    }

    test::TempDir dir;
    std::unique_ptr<engine::VideoBackend> backend;
    engine::Folders saved;
};

TEST_F(ClientRoundSprites, PackagedAndGeneratedSpritesDrawTheSameRoundForEitherSymbolSetting) {
    const fs::path packaged = BuildContent("packaged", true);
    engine::FrameImage withSymbols;
    // The order matters: the first pass keeps its frame in withSymbols, and the second compares
    // against it.
    for (bool symbols : {true, false}) {
        SCOPED_TRACE(symbols ? "symbols on" : "symbols off");
        const Played fromPackage = Play(packaged, symbols);
        const Played generated = Play(dir / "empty", symbols);
        ASSERT_TRUE(fromPackage.began && generated.began);
        EXPECT_EQ(Count(fromPackage.log, "the round's sprites come from round/sprites.assetbundle"), 1);
        EXPECT_EQ(Count(fromPackage.log, "generated in memory"), 0);
        EXPECT_EQ(Count(generated.log, "the round's sprites are generated in memory"), 1);
        // Tolerance 0: packaged and generated sprites must give identical pixels.
        const engine::FrameDiff d = engine::CompareFrames(fromPackage.frame, generated.frame, 0);
        EXPECT_TRUE(d.matches()) << d.Describe();
        if (symbols) withSymbols = generated.frame;
        else EXPECT_GT(engine::CompareFrames(generated.frame, withSymbols, 8).differingPixels, 500)
                 << "the symbol setting changes what the bubbles show";
    }
}

TEST_F(ClientRoundSprites, PackagesWithoutUsableSpritesStillPlayOnGeneratedOnes) {
    // One play without packages is the yardstick for every case below.
    const Played generated = Play(dir / "empty", true);
    struct Case {
        const char* name;
        bool withSprites;
        std::vector<std::pair<std::string, std::string>> extra;
        bool damaged;  // the package file overwritten after the build
        // The reason expected in the log, exactly once, for falling back to generated sprites.
        const char* why;
    } cases[] = {
        {"no-sprites", false, {}, false, "(its package is missing)"},
        {"incomplete", false, {{"Round/Sprites/.package", ""}, {"Round/Sprites/notes.txt", "no pictures"}}, false,
         "(it has no picture \""},
        {"damaged", true, {}, true, "(it cannot be read)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path streaming = BuildContent(c.name, c.withSprites, c.extra);
        // Spoiled only after the build, so the package file is present but its contents are
        // unreadable, unlike the first case, where it is missing.
        if (c.damaged) WriteFile(streaming / "AssetBundles/round/sprites.assetbundle", "not a zip");
        const Played played = Play(streaming, true);
        ASSERT_TRUE(played.began);
        EXPECT_EQ(Count(played.log, "the round's sprites are generated in memory"), 1);
        EXPECT_EQ(Count(played.log, c.why), 1);
        const engine::FrameDiff d = engine::CompareFrames(played.frame, generated.frame, 0);
        EXPECT_TRUE(d.matches()) << d.Describe();
    }
}

}  // namespace
}  // namespace zintra::client
