/*
 * Tests the static helpers of GameUtility against real files in a temporary folder and against a
 * small scene. The SafeOpsTest cases catch error log lines through a sink installed before each
 * test, so a call can be judged by its result, by what is on disk afterwards and by whether it
 * logged. The plain GameUtility cases cover path texts, folder listings and object queries. Some
 * of these set process-wide values, the data path and the hit test, and put them back before they
 * end. The use of fork, parent pids and file permissions ties the tests to POSIX.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "src/utils/game_utility.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace zintra {
namespace {

// Collects the error lines the Safe operations hand to the log.
class SafeOpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink holds this fixture's address, so TearDown has to take it out before the fixture
        // is destroyed. Lines of other levels are dropped, so an empty error list says nothing
        // about warnings.
        engine::SetLogSink([this](engine::LogLevel level, std::string_view text) {
            // The view is copied into a string because the text behind it need not outlive the
            // call.
            if (level == engine::LogLevel::Error) errors.emplace_back(text);
        });
        // The stream is a temporary that closes at the end of the statement, so the file is on
        // disk before the test body starts. Its content does not matter, only that it is no
        // folder.
        std::ofstream(dir / "blocker") << "a file where a folder would have to be";
    }
    void TearDown() override { engine::SetLogSink({}); }

    // Joining only builds the text and creates nothing, so a name such as "a/b/c.txt" may point
    // into folders that do not exist yet.
    std::string At(const std::string& name) const { return (dir / name).string(); }
    // Below a regular file: no folder can be made there, whoever runs the test.
    std::string Unwritable(const std::string& name = "x.txt") const { return At("blocker/sub/" + name); }

    test::TempDir dir;
    // Filled by the sink while an operation runs. A test that provokes several failures clears it
    // before each one to count them singly.
    std::vector<std::string> errors;
};

TEST_F(SafeOpsTest, WritesCreateFoldersAndReadsGiveBackWhatWasWritten) {
    // Neither a nor a/b exists yet, so the write has to make both. The three leading bytes are the
    // UTF-8 byte order mark, which must be gone after the round trip. The last escape ends before
    // the h because h is no hexadecimal digit.
    ASSERT_TRUE(GameUtility::SafeWriteAllText(At("a/b/c.txt"), "\xEF\xBB\xBFhello"));
    EXPECT_EQ(GameUtility::SafeReadAllText(At("a/b/c.txt")), "hello");
    // A zero byte and a byte above 127 would show up any handling of the data as text.
    ASSERT_TRUE(GameUtility::SafeWriteAllBytes(At("bytes.bin"), {0, 1, 255}));
    EXPECT_EQ(GameUtility::SafeReadAllBytes(At("bytes.bin")), (std::vector<std::uint8_t>{0, 1, 255}));
    ASSERT_TRUE(GameUtility::SafeWriteAllLines(At("lines.txt"), {"one", "", "three"}));
    EXPECT_EQ(GameUtility::SafeReadAllLines(At("lines.txt")), (std::vector<std::string>{"one", "", "three"}));
    // The three line ends differ: CR LF, a lone CR and a lone LF. Each ends one line, and the
    // final LF does not add an empty fourth line.
    ASSERT_TRUE(GameUtility::SafeWriteAllText(At("mixed.txt"), "a\r\nb\rc\n"));
    EXPECT_EQ(GameUtility::SafeReadAllLines(At("mixed.txt")), (std::vector<std::string>{"a", "b", "c"}));

    // A read-only file is replaced all the same.
    fs::permissions(At("lines.txt"), fs::perms::owner_read);
    EXPECT_TRUE(GameUtility::SafeWriteAllText(At("lines.txt"), "new"));
    EXPECT_EQ(GameUtility::SafeReadAllText(At("lines.txt")), "new");
    EXPECT_TRUE(errors.empty());
    // Temporaries carry ".writing-" and a pid after the target's name. The iterator looks at the
    // top folder alone and does not go down into a/b.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".writing-"), std::string::npos) << "no temporary file left";
}

// A temporary is judged by the pid at the end of its name: it goes if that process is dead and
// stays if it runs. The test therefore needs one pid of each kind.
TEST_F(SafeOpsTest, AWriteRemovesTemporariesThatKilledWritersLeftBehind) {
    const pid_t child = ::fork();
    // The child leaves through _exit, so it runs no exit handlers and flushes no buffers copied
    // from the test process.
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);  // a pid that no process has any more
    const std::string stale = At("prefs.json.writing-" + std::to_string(child));
    // The parent of the test process serves as a running writer other than the test itself.
    const std::string live = At("prefs.json.writing-" + std::to_string(::getppid()));
    const std::string other = At("other.json.writing-" + std::to_string(child));
    for (const auto& path : {stale, live, other}) ASSERT_TRUE(GameUtility::SafeWriteAllText(path, "half"));
    // This write triggers the cleanup. It concerns prefs.json, so of the two files with the dead
    // pid only the one named after prefs.json may disappear.
    ASSERT_TRUE(GameUtility::SafeWriteAllText(At("prefs.json"), "{}"));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live)) << "a writer that still runs keeps its file";
    EXPECT_TRUE(fs::exists(other)) << "only the written file's own temporaries go";
}

// Absence is an ordinary result here, not an error. Reads give nullopt, while deleting or clearing
// something absent succeeds because the wanted state already holds. Nothing may reach the log.
TEST_F(SafeOpsTest, MissingAndEmptyPathsGiveTheirResultsWithoutErrors) {
    EXPECT_EQ(GameUtility::SafeReadAllText(At("missing.txt")), std::nullopt);
    EXPECT_EQ(GameUtility::SafeReadAllBytes(At("missing.txt")), std::nullopt);
    EXPECT_EQ(GameUtility::SafeReadAllLines(""), std::nullopt);
    EXPECT_FALSE(GameUtility::SafeWriteAllText("", "x"));
    EXPECT_TRUE(GameUtility::SafeDeleteFile(At("missing.txt")));
    EXPECT_TRUE(GameUtility::SafeDeleteFile(""));
    EXPECT_TRUE(GameUtility::SafeDeleteDir(At("no-dir")));
    EXPECT_TRUE(GameUtility::SafeClearDir(""));
    EXPECT_FALSE(GameUtility::SafeCopyFile(At("missing.txt"), At("copy.txt")));
    EXPECT_FALSE(fs::exists(dir / "copy.txt"));
    // Renaming a missing source counts as success yet creates no target, whereas copying a missing
    // source gives false. An empty source path makes the rename give false too.
    EXPECT_TRUE(GameUtility::SafeRenameFile(At("missing.txt"), At("renamed.txt")));
    EXPECT_FALSE(fs::exists(dir / "renamed.txt"));
    EXPECT_FALSE(GameUtility::SafeRenameFile("", At("renamed.txt")));
    EXPECT_TRUE(errors.empty());
}

TEST_F(SafeOpsTest, FailuresAreLoggedWithTheirExactTexts) {
    // The operation is stored as a function so that it runs inside the loop, after the error list
    // has been cleared. The prefix text is built at once, with the array.
    struct Case { std::function<bool()> op; std::string prefix; };
    const Case cases[] = {
        {[&] { return GameUtility::SafeWriteAllText(Unwritable(), "x"); }, "SafeWriteAllText failed! path = " + Unwritable() + " with err = "},
        {[&] { return GameUtility::SafeWriteAllBytes(Unwritable(), {1}); }, "SafeWriteAllBytes failed! path = " + Unwritable() + " with err = "},
        {[&] { return GameUtility::SafeWriteAllLines(Unwritable(), {"a"}); }, "SafeWriteAllLines failed! path = " + Unwritable() + " with err = "},
        {[&] { return GameUtility::SafeClearDir(Unwritable("d")); }, "SafeClearDir failed! path = " + Unwritable("d") + " with err = "},
        {[&] { return GameUtility::SafeCopyFile(At("blocker"), Unwritable()); },
         "SafeCopyFile failed! formFile = " + At("blocker") + ", toFile = " + Unwritable() + ", with err = "},
        {[&] { return GameUtility::SafeRenameFile(At("blocker"), Unwritable()); }, "SafeRenameFile failed! path = " + At("blocker") + " with err: "},
    };
    for (const Case& c : cases) {
        errors.clear();
        EXPECT_FALSE(c.op()) << c.prefix;
        ASSERT_EQ(errors.size(), 1u) << c.prefix;
        // A backward search that starts at position 0 can match only there, so this means "starts
        // with". The prefixes are compared character by character, including "formFile" and the
        // differing "with err: " of the rename.
        EXPECT_EQ(errors[0].rfind(c.prefix, 0), 0u) << errors[0];
        EXPECT_GT(errors[0].size(), c.prefix.size()) << "the failure's own message follows";
    }
    EXPECT_TRUE(fs::exists(dir / "blocker")) << "a failed rename keeps its source";

    // Reading a folder as a file is a failure, not an absent file.
    errors.clear();
    EXPECT_EQ(GameUtility::SafeReadAllText(dir.path().string()), std::nullopt);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("SafeReadAllText failed! path = ", 0), 0u);
}

TEST_F(SafeOpsTest, CopyRenameClearAndDelete) {
    ASSERT_TRUE(GameUtility::SafeWriteAllText(At("src.txt"), "payload"));
    // Puts an older file in place, so the copy below must overwrite it. The later copy to new/deep
    // has to create its folders instead.
    ASSERT_TRUE(GameUtility::SafeWriteAllText(At("out/dst.txt"), "old"));
    EXPECT_TRUE(GameUtility::SafeCopyFile(At("src.txt"), At("out/dst.txt")));
    EXPECT_EQ(GameUtility::SafeReadAllText(At("out/dst.txt")), "payload");
    EXPECT_TRUE(GameUtility::SafeCopyFile(At("src.txt"), At("new/deep/copy.txt")));
    // The target exists again, so this rename must replace it. The contents were already equal,
    // which is why the vanished source is checked as well.
    EXPECT_TRUE(GameUtility::SafeRenameFile(At("src.txt"), At("out/dst.txt")));
    EXPECT_FALSE(fs::exists(dir / "src.txt"));
    EXPECT_EQ(GameUtility::SafeReadAllText(At("out/dst.txt")), "payload");

    ASSERT_TRUE(GameUtility::SafeWriteAllText(At("tree/a/b/f.txt"), "x"));
    fs::permissions(At("tree/a/b/f.txt"), fs::perms::owner_read);
    // The link points at a folder outside the tree that holds a file. If clearing followed it,
    // out/dst.txt would be lost.
    fs::create_symlink(dir / "out", dir / "tree/link-to-out");
    // Clearing empties the folder but keeps it, even with a read-only file inside. SafeDeleteDir
    // below removes the folder as well.
    EXPECT_TRUE(GameUtility::SafeClearDir(At("tree")));
    EXPECT_TRUE(fs::is_directory(dir / "tree"));
    EXPECT_TRUE(fs::is_empty(dir / "tree"));
    EXPECT_TRUE(fs::exists(dir / "out/dst.txt")) << "a link inside is removed, not followed";
    EXPECT_TRUE(GameUtility::SafeDeleteDir(At("tree")));
    EXPECT_FALSE(fs::exists(dir / "tree"));
    EXPECT_TRUE(errors.empty());
}

TEST(GameUtility, PathsAndExtensions) {
    EXPECT_EQ(GameUtility::FormatToEnginePath("a\\b\\c"), "a/b/c");
    EXPECT_EQ(GameUtility::FormatToSysFilePath("a/b/c"), "a\\b\\c");
    // The extension comes back in lower case with its dot, and only the last dot of the file name
    // counts. A dot in a folder name gives none, and neither does one at the end.
    EXPECT_EQ(GameUtility::GetFileExtension("Dir/Pic.PNG"), ".png");
    EXPECT_EQ(GameUtility::GetFileExtension("a.tar.GZ"), ".gz");
    EXPECT_EQ(GameUtility::GetFileExtension("dir.v/noext"), "");
    EXPECT_EQ(GameUtility::GetFileExtension("name."), "");
    EXPECT_EQ(GameUtility::GetPlatform(), "Windows");
    EXPECT_FALSE(GameUtility::IsMobile());
    // The data path is replaced by "Assets", so "/game/data/y" becomes "Assets/y"; backslashes are
    // accepted too, and a path outside gives nullopt. The setting outlives the test, hence the
    // reset to empty below.
    GameUtility::SetDataPath("/game/data");
    EXPECT_EQ(GameUtility::FullPathToAssetPath("/game/data/AssetsPackage/x.png"), "Assets/AssetsPackage/x.png");
    EXPECT_EQ(GameUtility::FullPathToAssetPath("\\game\\data\\y"), "Assets/y");
    EXPECT_EQ(GameUtility::FullPathToAssetPath("/elsewhere/x.png"), std::nullopt);
    GameUtility::SetDataPath("");
    // A text that does not begin with a number makes stoll throw, which fails the test.
    const long long now = std::stoll(GameUtility::GetTimeStamp());
    EXPECT_GT(now, 1700000000);
}

TEST(GameUtility, ListingsAreRecursiveAndFiltered) {
    test::TempDir dir;
    for (const char* name : {"a.PNG", "b.txt", "sub/c.png", "sub/deeper/d.bytes", "sub/noext"}) {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name) << "x";
    }
    const std::string root = dir.path().string();
    // Makes the paths relative to the temporary folder, whose name is not fixed. Calling value()
    // on an empty optional throws, so an unexpected nullopt fails the test instead of passing as
    // an empty list.
    auto names = [&](const std::optional<std::vector<std::string>>& files) {
        std::vector<std::string> out;
        for (const auto& f : files.value()) out.push_back(fs::relative(f, root).generic_string());
        return out;
    };
    // The vectors are compared element by element, so the order of the listing is checked too.
    EXPECT_EQ(names(GameUtility::GetAllFilesInFolder(root)),
              (std::vector<std::string>{"a.PNG", "b.txt", "sub/c.png", "sub/deeper/d.bytes", "sub/noext"}));
    // With false the listed extensions are kept, and ".png" also matches "a.PNG". With true, as in
    // the next call, they are left out, and a file without an extension stays in.
    EXPECT_EQ(names(GameUtility::GetSpecifyFilesInFolder(root, std::vector<std::string>{".png"}, false)),
              (std::vector<std::string>{"a.PNG", "sub/c.png"}));
    EXPECT_EQ(names(GameUtility::GetSpecifyFilesInFolder(root, std::vector<std::string>{".png", ".txt"}, true)),
              (std::vector<std::string>{"sub/deeper/d.bytes", "sub/noext"}));
    EXPECT_EQ(names(GameUtility::GetSpecifyFilesInFolder(root, std::string("*.bytes"))),
              (std::vector<std::string>{"sub/deeper/d.bytes"}));
    // An empty folder name gives nullopt, while a folder that does not exist throws, as checked
    // below.
    EXPECT_EQ(GameUtility::GetSpecifyFilesInFolder("", std::string("*")), std::nullopt);
    EXPECT_EQ(GameUtility::GetAllDirsInFolder(root).size(), 2u);
    EXPECT_THROW(GameUtility::GetAllFilesInFolder(root + "/missing"), fs::filesystem_error);
    EXPECT_THROW(GameUtility::DeleteDirectory(root + "/missing"), fs::filesystem_error);
}

// Two objects share the name "Target": one two levels down in the first branch, one directly under
// the root but later. A search level by level would return the second.
TEST(GameUtility, FindChildRecursionAndPointerQueries) {
    engine::World world;
    engine::SceneObject* root = world.CreateObject("UIRoot");
    engine::SceneObject* top = world.CreateObject("TopLayer", root);
    engine::SceneObject* deep = world.CreateObject("Target", top);
    engine::SceneObject* later = world.CreateObject("Target", root);
    EXPECT_EQ(GameUtility::FindChildRecursion(root, "Target"), deep) << "depth first, children in order";
    EXPECT_EQ(GameUtility::FindChildRecursion(root, "UIRoot"), nullptr) << "never the parent itself";
    EXPECT_EQ(GameUtility::FindChildRecursion(top, "Target"), deep);
    (void)later;

    // Starts as a non-null pointer so that the reset to null on a miss can be seen.
    engine::SceneObject* pressed = root;
    EXPECT_FALSE(GameUtility::GetPointerOverSceneObject(pressed));
    EXPECT_EQ(pressed, nullptr);

    // The lambda refers to locals of this test, so it must be removed again before they go out of
    // scope. The first object in its list is the one reported as pressed.
    GameUtility::SetUiHitTest([&](engine::Vec2) { return std::vector<engine::SceneObject*>{deep, top}; });
    EXPECT_FALSE(GameUtility::IsPointerOverSceneObject()) << "no touch, nothing under it";
    world.input.PointerDown({10, 20});
    EXPECT_TRUE(GameUtility::IsPointerOverSceneObject());
    EXPECT_TRUE(GameUtility::GetPointerOverSceneObject(pressed));
    EXPECT_EQ(pressed, deep);
    GameUtility::SetUiHitTest({});
}

}  // namespace
}  // namespace zintra
