#include "src/net/request_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/web/url_encoding.h"

namespace zintra {
namespace {

// The signed GET escapes far less than the form encoder, and with upper-case digits; mixing the
// two up changes what the server decodes and so which text it checks the signature against.
TEST(RequestEncoding, QueryValuesEscapeOnlyWhatChangesHowTheQueryIsRead) {
    struct Case {
        std::string in, query, form;
    };
    const std::vector<Case> cases = {
        {"a/b:c@d", "a/b:c@d", "a%2fb%3ac%40d"},
        {"x y", "x%20y", "x%20y"},
        {"1&2#3+4%5?6", "1%262%233%2B4%255%3F6", "1%262%233%2b4%255%3f6"},
        {"<\"|\\>", "%3C%22%7C%5C%3E", "%3c%22%7c%5c%3e"},
        {"\xE4\xB8\xAD\x7F\n", "%E4%B8%AD%7F%0A", "%e4%b8%ad%7f%0a"},
        {"~*()-_.", "~*()-_.", "~*()-_."},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeQueryValue(c.in), c.query) << c.in;
        EXPECT_EQ(engine::PercentEncode(c.in), c.form) << c.in;
    }
}

TEST(RequestEncoding, QueryEscapesValuesButNotNamesOrSeparators) {
    EXPECT_EQ(QueryFromPairs({"a=1&b", "note=x=y", "empty="}), "a=1%26b&note=x=y&empty=");
    EXPECT_EQ(QueryFromPairs({}), "");
}

// The game server's query puts the signature last; the payment centre's sorts it in place.
TEST(RequestEncoding, SortedPairsLeaveOutOrPlaceTheSignature) {
    nlohmann::ordered_json forms = {{"timestamp", "9"}, {"signature", "S"}, {"app_key", "K"}, {"nonce", ""}};
    EXPECT_EQ(SortedPairs(forms), (std::vector<std::string>{"app_key=K", "nonce=", "timestamp=9"}));
    EXPECT_EQ(SortedPairsWithSignature(forms),
              (std::vector<std::string>{"app_key=K", "nonce=", "signature=S", "timestamp=9"}));
}

}  // namespace
}  // namespace zintra
