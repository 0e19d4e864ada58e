#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <fstream>
#include <functional>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

// Runs `body` in a child process and kills it with SIGKILL as soon as the child calls the
// `ready` it is handed: no destructor, no close, no flush gets to run after that point.
void KillWhenReady(const std::function<void(const std::function<void()>& ready)>& body) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        body([&] {
            const char ok = 'k';
            (void)!write(ready[1], &ok, 1);
            for (;;) pause();
        });
        _exit(1);
    }
    close(ready[1]);
    char got = 0;
    ASSERT_EQ(read(ready[0], &got, 1), 1);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
}

TEST(PreferenceStore, ValuesByTypeAndDefaults) {
    PreferenceStore prefs;
    EXPECT_FALSE(prefs.HasKey("client_sfx"));
    EXPECT_EQ(prefs.GetInt("client_sfx", 1), 1);
    prefs.SetInt("client_sfx", 0);
    prefs.SetFloat("client_sound_volume", 0.25f);
    prefs.SetString("gameVideo", "{\"a\":1}");
    EXPECT_TRUE(prefs.HasKey("client_sfx"));
    EXPECT_EQ(prefs.GetInt("client_sfx", 1), 0);
    EXPECT_EQ(prefs.GetFloat("client_sound_volume"), 0.25f);
    EXPECT_EQ(prefs.GetString("gameVideo"), "{\"a\":1}");
    // A key read as another type than it was written answers the default.
    EXPECT_EQ(prefs.GetInt("gameVideo", 7), 7);
    EXPECT_EQ(prefs.GetString("client_sfx", "d"), "d");
    prefs.SetString("client_sfx", "now text");
    EXPECT_EQ(prefs.GetString("client_sfx"), "now text");
    prefs.DeleteKey("client_sfx");
    EXPECT_FALSE(prefs.HasKey("client_sfx"));
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("gameVideo"));
}

// The child writes and, once the write has returned, tells the parent, which kills it at once:
// no destructor, no close, no flush gets to run.
TEST(PreferenceStore, AWriteThatReturnedSurvivesSigkill) {
    zintra::test::TempDir dir;
    const auto file = dir / "prefs.sqlite";
    KillWhenReady([&](const std::function<void()>& ready) {
        PreferenceStore prefs(file);
        for (int i = 0; i < 50; ++i) prefs.SetInt("shot" + std::to_string(i), i);
        prefs.SetString("gameVideo", "last round");
        ready();
    });
    if (HasFatalFailure()) return;

    PreferenceStore reopened(file);
    EXPECT_FALSE(reopened.movedAside());
    EXPECT_EQ(reopened.GetString("gameVideo"), "last round");
    EXPECT_EQ(reopened.GetInt("shot49", -1), 49);
    EXPECT_EQ(reopened.GetInt("shot0", -1), 0);
}

// Runs `body` as the every-frame hook of one component.
struct FrameBody : Component {
    std::function<void()> body;
    void Update() override { if (body) body(); }
};

// Inside a frame the writes wait for the frame's end: the writer reads its own writes at once, a
// second connection to the same file sees them only once the frame has ended. Outside a frame,
// and on Save, a write is committed before the call returns.
TEST(PreferenceStore, AFrameCommitsItsWritesTogetherWhenItEnds) {
    zintra::test::TempDir dir;
    PreferenceStore prefs(dir / "prefs.sqlite");
    PreferenceStore observer(dir / "prefs.sqlite");
    World world;
    auto* hook = world.CreateObject("writer")->AddComponent<FrameBody>();
    int ownRead = -1, otherRead = -1, otherAfterSave = -1;
    hook->body = [&] {
        for (int i = 1; i <= 42; ++i) prefs.SetInt("SavedScore", i);
        prefs.SetString("gameVideo", "frame");
        ownRead = prefs.GetInt("SavedScore");
        otherRead = observer.GetInt("SavedScore", -1);
        prefs.DeleteKey("gameVideo");
        EXPECT_FALSE(prefs.HasKey("gameVideo"));
    };
    world.Frame();
    EXPECT_EQ(ownRead, 42);
    EXPECT_EQ(otherRead, -1) << "committed before the frame ended";
    EXPECT_EQ(observer.GetInt("SavedScore", -1), 42);
    EXPECT_FALSE(observer.HasKey("gameVideo"));

    hook->body = [&] {
        prefs.SetInt("SavedScore", 7);
        prefs.Save();
        otherAfterSave = observer.GetInt("SavedScore", -1);
    };
    world.Frame();
    EXPECT_EQ(otherAfterSave, 7);

    bool clearedInFrame = true;
    hook->body = [&] {
        prefs.DeleteAll();
        prefs.SetFloat("client_sound_volume", 0.5f);
        clearedInFrame = !prefs.HasKey("SavedScore") && prefs.GetInt("SavedScore", -1) == -1 &&
                         prefs.GetFloat("client_sound_volume") == 0.5f && prefs.GetInt("client_sound_volume", 3) == 3;
    };
    world.Frame();
    EXPECT_TRUE(clearedInFrame);
    EXPECT_FALSE(observer.HasKey("SavedScore"));
    EXPECT_EQ(observer.GetFloat("client_sound_volume"), 0.5f);

    hook->body = nullptr;
    prefs.SetInt("client_sfx", 0);
    EXPECT_EQ(observer.GetInt("client_sfx", -1), 0) << "a write between frames commits at once";
}

// Killed in the middle of a frame, the child loses that frame's writes and keeps every earlier
// frame's.
TEST(PreferenceStore, AKillMidFrameLosesOnlyThatFramesWrites) {
    zintra::test::TempDir dir;
    const auto file = dir / "prefs.sqlite";
    KillWhenReady([&](const std::function<void()>& ready) {
        PreferenceStore prefs(file);
        World world;
        auto* hook = world.CreateObject("writer")->AddComponent<FrameBody>();
        hook->body = [&] {
            prefs.SetInt("frame" + std::to_string(world.time.frameCount), 1);
            if (world.time.frameCount >= 3) ready();
        };
        for (;;) world.Frame();
    });
    if (HasFatalFailure()) return;

    PreferenceStore reopened(file);
    EXPECT_FALSE(reopened.movedAside());
    EXPECT_EQ(reopened.GetInt("frame1", -1), 1);
    EXPECT_EQ(reopened.GetInt("frame2", -1), 1);
    EXPECT_FALSE(reopened.HasKey("frame3"));
}

TEST(PreferenceStore, ACorruptFileIsMovedAsideAndTheGameGoesOn) {
    zintra::test::TempDir dir;
    const auto file = dir / "prefs.sqlite";
    std::ofstream(file, std::ios::binary) << std::string(8192, '\x5a');
    std::vector<std::string> errors;
    SetLogSink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) errors.emplace_back(text);
    });
    {
        PreferenceStore prefs(file);
        ASSERT_TRUE(prefs.movedAside());
        EXPECT_TRUE(std::filesystem::exists(*prefs.movedAside()));
        EXPECT_FALSE(prefs.HasKey("anything"));
        prefs.SetInt("client_music", 1);
    }
    SetLogSink({});
    EXPECT_FALSE(errors.empty());
    PreferenceStore again(file);
    EXPECT_FALSE(again.movedAside()) << "the replacement is a sound store";
    EXPECT_EQ(again.GetInt("client_music"), 1);
}

TEST(PreferenceStore, AStoreLockedByAnotherProcessIsLeftAloneAndThisRunUsesMemory) {
    zintra::test::TempDir dir;
    const auto file = dir / "prefs.sqlite";
    PreferenceStore(file).SetInt("client_music", 7);
    // Another holder of the file: an exclusive lock that outlasts the wait.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    std::vector<std::string> errors;
    SetLogSink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) errors.emplace_back(text);
    });
    {
        PreferenceStore prefs(file, 100);
        EXPECT_FALSE(prefs.movedAside());
        EXPECT_TRUE(prefs.inMemory());
        prefs.SetInt("client_music", 0);
        EXPECT_EQ(prefs.GetInt("client_music", -1), 0);
    }
    SetLogSink({});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("in memory for this run"), std::string::npos) << errors[0];
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    PreferenceStore after(file);
    EXPECT_FALSE(after.inMemory());
    EXPECT_EQ(after.GetInt("client_music", -1), 7) << "the player's settings are still there";
}

TEST(PreferenceStore, AnUncreatableFileFallsBackToMemory) {
    zintra::test::TempDir dir;
    std::ofstream(dir / "blocker") << "x";
    SetLogSink([](LogLevel, std::string_view) {});
    PreferenceStore prefs(dir / "blocker" / "sub" / "prefs.sqlite");
    SetLogSink({});
    prefs.SetString("k", "v");
    EXPECT_EQ(prefs.GetString("k"), "v");
}

}  // namespace
}  // namespace engine
