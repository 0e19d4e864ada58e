// The stand-in servers' decoders and the content folder's path rule.
#include "server/devserver/request_checks.h"

#include <gtest/gtest.h>

#include <fstream>

#include "server/devserver/content_files.h"
#include "tests/support/temp_dir.h"

namespace zintra::dev {
namespace {

// In the table nullopt means the whole query is refused, while an empty list is a valid query
// without parameters. Names and values are decoded after the split: "q=a=b%3Dc" splits at its
// first "=", and the rest, "a=b%3Dc", becomes "a=b=c".
TEST(DecodeQuery, SplitsAtTheFirstEqualsAndRefusesAmbiguousNames) {
    struct Case { const char* text; std::optional<ParamList> params; };
    const Case cases[] = {
        {"", ParamList{}},
        {"a=1&b=x%20y", ParamList{{"a", "1"}, {"b", "x y"}}},
        {"q=a=b%3Dc", ParamList{{"q", "a=b=c"}}},  // a value may hold "="
        {"s=1+2%2B3", ParamList{{"s", "1 2+3"}}},
        {"flag&e=", ParamList{{"flag", ""}, {"e", ""}}},
        {"a=1&&b=2&", ParamList{{"a", "1"}, {"b", "2"}}},
        {"bad=%zz%4", ParamList{{"bad", "%zz%4"}}},  // broken escapes stay as written
        {"a=1&a=2", std::nullopt},                    // which a was signed?
        {"a=1&%61=2", std::nullopt},                  // the same name once decoded
        {"=v", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeQuery(c.text), c.params) << c.text;
}

TEST(DecodeQuery, AHostileFormWithManyFieldsIsRefused) {
    std::string form;
    // Every name differs, so the refusal comes from the number of fields and not from the rule
    // against repeated names.
    for (int i = 0; i < 80000; ++i) form += "f" + std::to_string(i) + "=x&";
    EXPECT_EQ(DecodeQuery(form), std::nullopt);
    std::string most;
    // The limit itself is still accepted. The "&" left at the end adds no parameter, so the count
    // stays at exactly kMaxParams.
    for (std::size_t i = 0; i < kMaxParams; ++i) most += "f" + std::to_string(i) + "=x&";
    ASSERT_TRUE(DecodeQuery(most));
    EXPECT_EQ(DecodeQuery(most)->size(), kMaxParams);
}

TEST(DecodeJsonObject, TakesOnlyAnObject) {
    EXPECT_EQ(DecodeJsonObject(R"({"a":"1","b":"2"})")->dump(), R"({"a":"1","b":"2"})");  // order kept
    for (const char* body : {"", "[1]", "\"a\"", "{", "null", "{\"a\":1} x"})
        EXPECT_FALSE(DecodeJsonObject(body).has_value()) << body;
}

TEST(DecodeJsonObject, DeepNestingIsRefusedBeforeAnythingIsBuilt) {
    // The outer object counts as one level, so depth 3 gives {"a":[[]]}, an object holding two
    // arrays.
    const auto nested = [](std::size_t depth) {
        return "{\"a\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
    };
    EXPECT_TRUE(DecodeJsonObject(nested(kMaxJsonDepth)));
    EXPECT_FALSE(DecodeJsonObject(nested(kMaxJsonDepth + 1)));
    // About 16 million brackets that are never closed. A decoder that went one call deeper for
    // each would risk running out of stack before it could report an error.
    EXPECT_FALSE(DecodeJsonObject("{\"a\":" + std::string(16u << 20, '[')));
    // Brackets inside strings, escaped quotes included, are text.
    const std::string text = "{\"a\":\"\\\"" + std::string(500, '[') + "\"}";
    // The text starts with an escaped quote. A depth count that took it for the end of the string
    // would count the 500 brackets after it as nesting.
    EXPECT_TRUE(DecodeJsonObject(text)) << text;
}

TEST(DecodeJsonObject, AnObjectOfTooManyMembersIsRefused) {
    // Member names are the running numbers, so none repeats: two members give {"0":"x","1":"x"}.
    const auto wide = [](std::size_t members) {
        std::string body = "{";
        for (std::size_t i = 0; i < members; ++i) body += (i ? ",\"" : "\"") + std::to_string(i) + "\":\"x\"";
        return body + "}";
    };
    ASSERT_TRUE(DecodeJsonObject(wide(kMaxParams)));
    EXPECT_EQ(DecodeJsonObject(wide(kMaxParams))->size(), kMaxParams);
    EXPECT_FALSE(DecodeJsonObject(wide(kMaxParams + 1)));
    // The limit holds for an object inside the parameters as well.
    EXPECT_FALSE(DecodeJsonObject("{\"a\":" + wide(kMaxParams + 1) + "}"));
    // The limit is for each object by itself and not for the whole body: two full objects side by
    // side in an array pass.
    EXPECT_TRUE(DecodeJsonObject("{\"a\":[" + wide(kMaxParams) + "," + wide(kMaxParams) + "]}"));
}

TEST(SameSecret, ComparesWholeTexts) {
    EXPECT_TRUE(SameSecret("", ""));
    EXPECT_TRUE(SameSecret("abc", "abc"));
    EXPECT_FALSE(SameSecret("abc", "abd"));
    // A prefix is not a match, so the lengths must agree as well as the characters.
    EXPECT_FALSE(SameSecret("abc", "ab"));
    EXPECT_FALSE(SameSecret("", "a"));
}

TEST(ResolveContentPath, StaysInsideTheFolder) {
    test::TempDir root, outside;
    std::filesystem::create_directories(root / "AssetBundles" / "sub");
    std::ofstream(root / "AssetBundles" / "a.pkg") << "a";
    std::ofstream(root / "AssetBundles" / "sub" / "b.pkg") << "b";
    std::ofstream(outside / "secret") << "s";
    std::filesystem::create_symlink(outside / "secret", root / "out-link");
    std::filesystem::create_symlink(root / "AssetBundles" / "a.pkg", root / "in-link");
    std::filesystem::create_directory_symlink(outside.path(), root / "out-dir");
    // Climbs out of the root and names the other temporary folder, so the path leads to a real
    // file when both folders share a parent.
    const std::string away = "../" + outside.path().filename().string() + "/secret";

    // The true cases are regular files whose real location is inside the root. The explicit length
    // 20 keeps the zero byte and the "x" after it in the string; without it the text would end at
    // "a.pkg" and be an ordinary valid path.
    const std::pair<std::string, bool> cases[] = {
        {"AssetBundles/a.pkg", true},
        {"AssetBundles/sub/b.pkg", true},
        {"in-link", true},  // a link that stays inside is fine
        {"", false},
        {"AssetBundles", false},  // a folder
        {"AssetBundles/missing", false},
        {away, false},
        {"AssetBundles/../AssetBundles/a.pkg", false},  // ".." is refused even when it would stay inside
        {"./AssetBundles/a.pkg", false},
        {"/etc/passwd", false},
        {"AssetBundles//a.pkg", false},
        {"AssetBundles\\a.pkg", false},
        {std::string("AssetBundles/a.pkg\0x", 20), false},
        {"out-link", false},
        {"out-dir/secret", false},
    };
    for (const auto& [relative, served] : cases) {
        const auto resolved = ResolveContentPath(root.path(), relative);
        EXPECT_EQ(resolved.has_value(), served) << relative;
        if (resolved) {
            // rfind with position 0 is a prefix test. The root is made canonical first, because
            // the temporary folder may itself be reached through a link and would then be spelled
            // differently from the resolved path.
            EXPECT_EQ(resolved->string().rfind(std::filesystem::canonical(root.path()).string(), 0), 0u) << relative;
        }
    }
}

}  // namespace
}  // namespace zintra::dev
