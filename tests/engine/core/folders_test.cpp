// Where the game finds its shipped content: beside the executable in a build tree, else below
// the install prefix or in an XDG data folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

#include "engine/core/folders.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Folders, StreamingIsFoundBesideTheProgramThenBelowItsPrefixThenInTheDataFolders) {
    zintra::test::TempDir root;
    const fs::path bin = root / "prefix/bin";
    const fs::path besideExe = bin / "streaming";
    const fs::path prefixShare = root / "prefix/share/zintra/streaming";
    const fs::path dataA = root / "a/zintra/streaming", dataB = root / "b/zintra/streaming";
    fs::create_directories(bin);
    const ScopedEnv dirs("XDG_DATA_DIRS", (root / "a").string() + ":relative:" + (root / "b").string());

    // Each step makes one more folder exist; the first existing one in the order wins.
    EXPECT_EQ(Folders::Defaults(bin).streaming, besideExe);  // none: beside the program
    fs::create_directories(dataB);
    EXPECT_EQ(Folders::Defaults(bin).streaming, dataB);
    fs::create_directories(dataA);
    EXPECT_EQ(Folders::Defaults(bin).streaming, dataA);
    fs::create_directories(prefixShare);
    EXPECT_EQ(Folders::Defaults(bin).streaming, prefixShare);
    fs::create_directories(besideExe);
    EXPECT_EQ(Folders::Defaults(bin).streaming, besideExe);
}

}  // namespace
}  // namespace engine
