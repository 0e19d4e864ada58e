/*
 * Checks the manifest that lists asset bundles with their hashes and dependencies: parsing from
 * JSON, following dependencies, and writing back out. Parsing doesn't stop at a bad entry; it
 * leaves the entry out, adds a line to the optional error list and goes on. The hash type
 * underneath is tested on its own at the end.
 */
#include <gtest/gtest.h>

#include "engine/packages/bundle_manifest.h"

namespace engine {
namespace {

// Both are 32 lowercase hex digits, the form ToString returns, so parsed hashes can be compared
// with them as text.
const char* kHashA = "0123456789abcdef0123456789abcdef";
const char* kHashB = "ffffffffffffffffffffffffffffff00";

// Builds one entry in the shape the parser reads; without deps it gets an empty dependency list.
nlohmann::ordered_json Bundle(const char* name, const char* hash, std::vector<std::string> deps = {}) {
    return {{"name", name}, {"hash", hash}, {"dependencies", deps}};
}

// The cycle is a to c and back to a, and c can be reached from a both directly and through b. From
// a the walk finds b, c and, through b, d; each is listed once, and the bundle asked about is left
// out of its own list.
TEST(AssetBundleManifest, DependenciesAreFollowedThroughCyclesWithoutRepeats) {
    nlohmann::ordered_json json = {{"bundles",
                                    {Bundle("a.assetbundle", kHashA, {"b.assetbundle", "c.assetbundle"}),
                                     Bundle("b.assetbundle", kHashA, {"c.assetbundle", "d.assetbundle"}),
                                     Bundle("c.assetbundle", kHashA, {"a.assetbundle"}),
                                     Bundle("d.assetbundle", kHashB)}}};
    std::vector<std::string> errors;
    auto m = AssetBundleManifest::Parse(json, &errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(m.GetDirectDependencies("a.assetbundle"), (std::vector<std::string>{"b.assetbundle", "c.assetbundle"}));
    EXPECT_EQ(m.GetAllDependencies("a.assetbundle"),
              (std::vector<std::string>{"b.assetbundle", "c.assetbundle", "d.assetbundle"}));
    EXPECT_EQ(m.GetAllDependencies("c.assetbundle"),
              (std::vector<std::string>{"a.assetbundle", "b.assetbundle", "d.assetbundle"}));
    EXPECT_TRUE(m.GetAllDependencies("unknown").empty());
    EXPECT_EQ(m.GetAssetBundleHash("d.assetbundle").ToString(), kHashB);
    // An unknown name gives the zero hash, not an error.
    EXPECT_TRUE(m.GetAssetBundleHash("unknown").isZero());

    // What ToJson writes must parse back to the same content. No error list is passed here.
    auto again = AssetBundleManifest::Parse(m.ToJson());
    EXPECT_EQ(again.ToJson(), m.ToJson());
}

TEST(AssetBundleManifest, MalformedEntriesAreLeftOutAndReported) {
    nlohmann::ordered_json json = {{"bundles",
                                    {Bundle("../evil.assetbundle", kHashA), Bundle("/etc/passwd", kHashA),
                                     Bundle("short.assetbundle", "abc"), Bundle("ok.assetbundle", kHashA, {"../x", "fine.assetbundle"}),
                                     Bundle("ok.assetbundle", kHashB), nlohmann::ordered_json(42),
                                     {{"name", 7}, {"hash", kHashA}}}}};
    std::vector<std::string> errors;
    auto m = AssetBundleManifest::Parse(json, &errors);
    EXPECT_EQ(m.GetAllAssetBundles(), std::vector<std::string>{"ok.assetbundle"});
    // A bad dependency costs only itself: "../x" is dropped, while the entry and its other
    // dependency stay.
    EXPECT_EQ(m.GetDirectDependencies("ok.assetbundle"), std::vector<std::string>{"fine.assetbundle"});
    EXPECT_EQ(m.GetAssetBundleHash("ok.assetbundle").ToString(), kHashA);  // the first entry wins
    // One each for the parent path, the absolute path, the short hash, the "../x" dependency, the
    // repeated name, the bare 42 and the numeric name.
    EXPECT_EQ(errors.size(), 7u);

    // When there is no list of bundles at all, the result is empty with a single error.
    for (const char* text : {"[]", "{}", R"({"bundles": 3})", "null"}) {
        std::vector<std::string> e;
        EXPECT_EQ(AssetBundleManifest::Parse(nlohmann::ordered_json::parse(text), &e).size(), 0u) << text;
        EXPECT_EQ(e.size(), 1u) << text;
    }
}

TEST(Hash128, ParsesOnlyThirtyTwoHexDigits) {
    // Upper case is accepted when reading, but the text form is always lower case.
    EXPECT_EQ(Hash128::Parse("0123456789ABCDEF0123456789abcdef")->ToString(), "0123456789abcdef0123456789abcdef");
    // Empty, too short, 32 characters ending in a "g", and 33 digits.
    for (const char* bad : {"", "0123", "0123456789abcdef0123456789abcdeg", "0123456789abcdef0123456789abcdef0"})
        EXPECT_FALSE(Hash128::Parse(bad)) << bad;
}

}  // namespace
}  // namespace engine
