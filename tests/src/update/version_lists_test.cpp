// The version lists' comparison and the small version helpers of the update.
#include <gtest/gtest.h>

#include "src/update/build_utils.h"
#include "src/update/upgrade_manager.h"
#include "src/update/versions.h"

namespace zintra {
namespace {

// One comparison of three lists with lines of the form name|hash|size. A package is expected only
// when its server hash matches neither the installed nor the staged one.
struct CompareCase {
    const char* what;
    const char* server;  // server list text
    const char* client;  // installed list text
    // A staged hash equal to the server's counts as already fetched, so a|h2 here against a server
    // a|h2 leaves nothing to download, though the client still has h1.
    const char* temp;    // staging list text
    // Names in the server list's order, with the manifest AssetBundles added at the end only if
    // some package is due.
    std::vector<std::string> expected;
    // Sum of the server sizes of the listed packages; the manifest adds nothing, so 10 + 5 gives
    // 15.
    std::int64_t total;
};

TEST(VersionsCompare, DecidesWhatIsOutOfDate) {
    const CompareCase cases[] = {
        {"same hash", "a|h1|10\n", "a|h1\n", "", {}, 0},
        {"changed and new, manifest last", "a|h2|10\nb|h3|5\n", "a|h1\n", "", {"a", "b", "AssetBundles"}, 15},
        {"staged copy resumes", "a|h2|10\n", "a|h1\n", "a|h2\n", {}, 0},
        {"server line without a size is ignored", "a|h2\nb|h3|5\n", "", "", {"b", "AssetBundles"}, 5},
        {"hashes differ in case", "a|ABC|7\n", "a|abc\n", "", {"a", "AssetBundles"}, 7},
        {"crlf line ends", "a|h1|10\r\nb|h2|3\r\n", "a|h1\r\nb|h2\r\n", "", {}, 0},
        {"unreadable size skips the line", "a|h2|ten\nb|h3|4\n", "", "", {"b", "AssetBundles"}, 4},
        {"repeated name keeps the first line", "a|h1|1\na|h2|2\n", "a|h1\n", "", {}, 0},
        {"server order decides", "z|1|1\nm|2|2\na|3|3\n", "", "", {"z", "m", "a", "AssetBundles"}, 6},
    };
    for (const auto& c : cases) {
        // A fresh object for each case, so no hashes or sizes carry over from the case before.
        Versions v;
        // Only the server text supplies sizes; all three maps must be filled before the comparison
        // reads them.
        Versions::LoadText2SizeMap(c.server, v.serverData, v.BundleSize);
        Versions::LoadText2Map(c.client, v.clientData);
        Versions::LoadText2Map(c.temp, v.tempData);
        std::vector<std::string> list;
        EXPECT_EQ(v.CompareVersions(list), c.total) << c.what;
        EXPECT_EQ(list, c.expected) << c.what;
    }
}

TEST(VersionsCompare, PackagesOnlyInTheLocalListAreLeftAlone) {
    Versions v;
    Versions::LoadText2SizeMap("a|h1|1\n", v.serverData, v.BundleSize);
    Versions::LoadText2Map("a|h1\nold|h9\n", v.clientData);
    std::vector<std::string> list;
    EXPECT_EQ(v.CompareVersions(list), 0);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(v.GetSize("a"), 1);
    // A name the server list lacks has size 0, even when it is installed.
    EXPECT_EQ(v.GetSize("old"), 0);
}

TEST(BuildUtilsTest, ComparesDottedVersions) {
    struct Case {
        const char *source, *target;
        // True when target is a later version than source; equal versions give false.
        bool newer;
    } cases[] = {
        {"1.2.3", "1.2.4", true}, {"1.2.3", "1.3.0", true}, {"1.2.3", "2.0.0", true},
        {"1.2.3", "1.2.3", false}, {"1.2.4", "1.2.3", false}, {"2.0.0", "1.9.9", false},
        {"1.10.0", "1.9.0", false},  // numbers, not texts
        {"1.2", "1.2.4", false},     // too few parts
        {"1.2.3", "1.2.x", false},   // not a number: reported, false
        {"1.2.3.9", "1.2.4", true},  // parts past the third are ignored
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildUtils::CheckIsNewVersion(c.source, c.target), c.newer) << c.source << " -> " << c.target;
}

TEST(UpgradeManagerHelpers, SizeTextsAndThePromptThreshold) {
    // Sizes are in KB, with one rounded decimal from 1024 up: 1587 / 1024 is 1.5498, shown as
    // 1.5M, while 1588 / 1024 is 1.5508, shown as 1.6M.
    const std::pair<std::int64_t, const char*> sizes[] = {
        {0, "0K"}, {1023, "1023K"}, {1024, "1.0M"}, {1536, "1.5M"}, {1587, "1.5M"}, {1588, "1.6M"}, {10240, "10.0M"}};
    for (const auto& [kb, text] : sizes) EXPECT_EQ(UpgradeManager::KBSizeToString(kb), text) << kb;
    // The limit itself already prompts; one below it does not.
    EXPECT_FALSE(UpgradeManager::ShowUpdatePrompt(UpgradeManager::UPDATE_SIZE_LIMIT - 1));
    EXPECT_TRUE(UpgradeManager::ShowUpdatePrompt(UpgradeManager::UPDATE_SIZE_LIMIT));
}

}  // namespace
}  // namespace zintra
