// The journalled install: files staged in P/"Temp" replace the installed ones as one set, and a
// process killed at any moment leaves, after the next start's recovery, the old set or the new.
#include "src/packages/content_install.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include "engine/core/folders.h"
#include "tests/support/temp_dir.h"

namespace zintra {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

class ContentInstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = engine::AppFolders();
        engine::SetAppFolders({dir.path() / "streaming", dir.path() / "p", dir.path() / "cache"});
    }
    void TearDown() override { engine::SetAppFolders(saved_); }

    fs::path data() const { return dir.path() / "p/AssetBundles"; }
    fs::path temp() const { return dir.path() / "p/Temp"; }
    fs::path journal() const { return dir.path() / "p/install.journal"; }

    // `count` files in sub-folders, installed as version `oldTag` and staged as `newTag`.
    void Prepare(int count, const std::string& oldTag, const std::string& newTag) {
        fs::remove_all(dir.path() / "p");
        for (int i = 0; i < count; ++i) {
            const std::string name = "pkg/" + std::to_string(i % 7) + "/f" + std::to_string(i) + ".assetbundle";
            Write(data() / name, oldTag + std::to_string(i));
            Write(temp() / name, newTag + std::to_string(i));
        }
    }
    // "old", "new" or "mixed" for what the installed folder holds.
    std::string InstalledSet(int count) const {
        int olds = 0, news = 0;
        for (int i = 0; i < count; ++i) {
            const std::string text = Read(data() / ("pkg/" + std::to_string(i % 7) + "/f" + std::to_string(i) + ".assetbundle"));
            if (text == "old" + std::to_string(i)) ++olds;
            else if (text == "new" + std::to_string(i)) ++news;
        }
        if (olds == count) return "old";
        if (news == count) return "new";
        return "mixed (" + std::to_string(olds) + " old, " + std::to_string(news) + " new)";
    }

    zintra::test::TempDir dir;
    engine::Folders saved_;
};

TEST_F(ContentInstallTest, MovesTheStagedSetIntoPlaceAndClearsTheStaging) {
    Prepare(10, "old", "new");
    Write(temp() / "only-new.bytes", "n");
    std::string error;
    ASSERT_TRUE(ContentInstall::Install(error)) << error;
    EXPECT_EQ(InstalledSet(10), "new");
    EXPECT_EQ(Read(data() / "only-new.bytes"), "n");
    EXPECT_FALSE(fs::exists(temp()));
    EXPECT_FALSE(fs::exists(journal()));
    // Nothing staged: nothing to do.
    EXPECT_TRUE(ContentInstall::Install(error));
    EXPECT_TRUE(ContentInstall::Recover(error));
}

TEST_F(ContentInstallTest, RecoveryFinishesAnInstallCutShortAfterItsJournal) {
    Prepare(6, "old", "new");
    // What a process killed after the commit point and three moves leaves behind.
    const auto files = ContentInstall::ListFiles(temp().string());
    std::string journal;
    for (const auto& f : files) journal += f + "\n";
    Write(this->journal(), journal + "end\n");
    for (int i = 0; i < 3; ++i) fs::rename(temp() / files[static_cast<std::size_t>(i)], data() / files[static_cast<std::size_t>(i)]);
    EXPECT_TRUE(ContentInstall::HasPendingInstall());
    std::string error;
    ASSERT_TRUE(ContentInstall::Recover(error)) << error;
    EXPECT_EQ(InstalledSet(6), "new");
    EXPECT_FALSE(fs::exists(temp()));
    EXPECT_FALSE(ContentInstall::HasPendingInstall());
}

TEST_F(ContentInstallTest, WithoutACommittedJournalTheInstalledSetStays) {
    Prepare(4, "old", "new");
    Write(dir.path() / "p/install.journal.part", "pkg/0/f0.assetbundle\n");  // never renamed into place
    std::string error;
    ASSERT_TRUE(ContentInstall::Recover(error)) << error;
    EXPECT_EQ(InstalledSet(4), "old");
    EXPECT_TRUE(fs::exists(temp()));  // the staged files wait for the next update to resume
    EXPECT_FALSE(fs::exists(dir.path() / "p/install.journal.part"));

    // A journal without its end line did not come from the install: the staged set is dropped.
    Write(this->journal(), "pkg/0/f0.assetbundle\n");
    EXPECT_FALSE(ContentInstall::Recover(error));
    EXPECT_EQ(InstalledSet(4), "old");
    EXPECT_FALSE(fs::exists(temp()));
    EXPECT_FALSE(fs::exists(this->journal()));
}

// A child process installs; the parent kills it with SIGKILL at a random moment, then starts as
// the next launch would: recovery, then a look at what is installed.
TEST_F(ContentInstallTest, AKillAtAnyMomentLeavesOneWholeSet) {
    constexpr int kFiles = 40;
    const auto run = [&](std::chrono::microseconds killAfter, bool kill) {
        const pid_t child = fork();
        if (child == 0) {
            std::string error;
            _exit(ContentInstall::Install(error) ? 0 : 1);
        }
        if (kill) {
            std::this_thread::sleep_for(killAfter);
            ::kill(child, SIGKILL);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    };
    Prepare(kFiles, "old", "new");
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(run({}, false), 0);
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    ASSERT_EQ(InstalledSet(kFiles), "new");

    std::mt19937 random(20261223);
    std::map<std::string, int> outcomes;
    for (int i = 0; i < 24; ++i) {
        Prepare(kFiles, "old", "new");
        const auto at = std::chrono::microseconds(std::uniform_int_distribution<long>(0, whole.count() + 500)(random));
        run(at, true);
        std::string error;
        ASSERT_TRUE(ContentInstall::Recover(error)) << error;
        const std::string set = InstalledSet(kFiles);
        ASSERT_TRUE(set == "old" || set == "new") << "killed after " << at.count() << " us: " << set;
        ++outcomes[set];
        if (set == "new") {
            EXPECT_FALSE(fs::exists(temp()));
        }
        // The next update completes from wherever this one stopped.
        ASSERT_TRUE(ContentInstall::Install(error)) << error;
        EXPECT_EQ(InstalledSet(kFiles), "new");
    }
    RecordProperty("old_after_kill", outcomes["old"]);
    RecordProperty("new_after_kill", outcomes["new"]);
}

}  // namespace
}  // namespace zintra
