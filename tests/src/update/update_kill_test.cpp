// The client killed with SIGKILL at random moments of a content update: every next start finds
// one whole set (the shipped one or the new one, never a mix) and completes the update.
//
// The client is this test program itself, started again with the UpdateChild filter and told by
// its environment where its folders and its server are; it runs the update check once and exits.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <cstdlib>
#include <iostream>
#include <random>

#include "src/packages/content_install.h"
#include "tests/src/update/update_fixture.h"

extern char** environ;

namespace zintra {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRootVariable = "ZINTRA_UPDATE_CHILD_ROOT";
constexpr const char* kServerVariable = "ZINTRA_UPDATE_CHILD_SERVER";
constexpr const char* kKeyVariable = "ZINTRA_UPDATE_CHILD_KEY";

// The child: one launch's update check, headless, without a dialog.
TEST(UpdateChild, RunsOneUpdateCheck) {
    const char* root = std::getenv(kRootVariable);
    if (!root) GTEST_SKIP() << "started by UpdateKillTest only";
    const fs::path dir(root);
    engine::SetAppFolders({dir / "out1/streaming", dir / "p", dir / "cache"});
    UpgradeService::checkPath = std::string(std::getenv(kServerVariable)) + "upgrade/check";
    engine::World world;
    world.CreateObject("GameLaunch")->AddComponent<engine::Component>();
    test::LoadChannelVersions(dir);
    auto run = [&](engine::Component* owner, engine::Task task) {
        const engine::TaskHandle h = owner->StartTask(std::move(task));
        while (world.tasks().IsRunning(h)) {
            world.Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    };
    run(ABundleManager::Instance(), ABundleManager::Instance()->Initialize());
    auto* updater = world.CreateObject("Launch")->AddComponent<UpgradeManager>();
    updater->contentPublicKey = std::getenv(kKeyVariable);
    run(updater, updater->StartCheckUpdate());
    EXPECT_TRUE(updater->refusal.empty()) << updater->refusal;
}

class UpdateKillTest : public test::UpdateFixture {
protected:
    // Starts the child; with a kill time, kills it then. Its exit status (or the signal).
    int RunClient(std::optional<std::chrono::microseconds> killAfter) {
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        std::vector<std::string> env = {std::string(kRootVariable) + "=" + dir.path().string(),
                                        std::string(kServerVariable) + "=" + server->baseUrl(),
                                        std::string(kKeyVariable) + "=" + keyHex, "SDL_AUDIODRIVER=dummy",
                                        "SDL_VIDEODRIVER=dummy"};
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string filter = "--gtest_filter=UpdateChild.RunsOneUpdateCheck";
        char* argv[] = {const_cast<char*>(self.c_str()), filter.data(), nullptr};
        // The child's own test report would only clutter this one's.
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        const int spawned = posix_spawn(&child, self.c_str(), &files, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&files);
        if (spawned != 0) return -1;
        if (killAfter) {
            std::this_thread::sleep_for(*killAfter);
            ::kill(child, SIGKILL);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    }
    // What a launch after this one would use; recovery runs first, as the package manager's
    // start runs it.
    std::string SetAfterRecovery() {
        std::string error, why;
        EXPECT_TRUE(ContentInstall::Recover(error)) << error;
        const std::string set = InstalledSet(why);
        EXPECT_TRUE(set == "1.0.0" || set == "1.1.0") << (set.empty() ? why : set);
        return set;
    }
};

TEST_F(UpdateKillTest, EveryNextLaunchFindsOneWholeSetAndCompletes) {
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(RunClient(std::nullopt), 0);
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_EQ(SetAfterRecovery(), "1.1.0");

    std::mt19937 random(1223);
    std::map<std::string, int> seen;
    // Until twenty runs were killed mid-way (a run whose update is over before its kill counts too).
    for (int run = 0; seen["killed"] < 20 && run < 80; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        fs::remove_all(dir / "p");
        // Past the program's start-up, spread over the whole update.
        const auto at = std::chrono::microseconds(
            std::uniform_int_distribution<long>(whole.count() / 5, whole.count() * 9 / 10)(random));
        const int status = RunClient(at);
        ++seen[WIFSIGNALED(status) ? "killed" : "finished"];
        ++seen[SetAfterRecovery()];
        // The next launch completes the update from wherever this one stopped.
        ASSERT_EQ(RunClient(std::nullopt), 0);
        EXPECT_EQ(SetAfterRecovery(), "1.1.0");
        EXPECT_FALSE(fs::exists(dir / "p/Temp"));
    }
    for (const auto& [what, count] : seen) RecordProperty(what, count);
    std::cout << "after a kill: " << seen["1.0.0"] << " times the old set, " << seen["1.1.0"] << " times the new one; "
              << seen["killed"] << " of " << (seen["killed"] + seen["finished"]) << " runs were killed\n";
    EXPECT_GE(seen["killed"], 20);
}

}  // namespace
}  // namespace zintra
