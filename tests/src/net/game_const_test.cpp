/*
 * Checks the constants built into the binary through GameConst's accessors, which choose between
 * live and test values by the process-wide TEST switch at the moment of each call. One test
 * compares the accessors with both sides of BuildSettings, and the other matches the values
 * against patterns under both switch positions. Since each test changes TEST, each holds a
 * SwitchGuard for its whole body.
 */
#include "src/net/game_const.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace zintra {
namespace {

// Restores the switches, which are process-wide.
struct SwitchGuard {
    // The old values are taken when the guard is constructed, so it has to be declared before the
    // first assignment to a switch.
    bool debug = GameConst::DEBUG, test = GameConst::TEST;
    ~SwitchGuard() { GameConst::DEBUG = debug; GameConst::TEST = test; }
};

TEST(GameConst, TestSwitchPicksTestValuesOnlyWhereTheyDiffer) {
    SwitchGuard guard;
    const BuildSettings& s = BuildSettings::Get();
    GameConst::TEST = false;
    EXPECT_EQ(GameConst::SERVER_URL(), s.serverUrl.live);
    EXPECT_EQ(GameConst::PAYCENTER_KEY(), s.paycenterKey.live);
    EXPECT_EQ(GameConst::PAYCENTER_SECRET(), s.paycenterSecret.live);
    EXPECT_EQ(GameConst::THINKING_ID(), s.thinkingId.live);
    // This value is read under the live setting and compared again after the switch, because the
    // admin key must not change with TEST.
    const std::string_view adminKey = GameConst::ADMIN_KEY();
    GameConst::TEST = true;
    EXPECT_EQ(GameConst::SERVER_URL(), s.serverUrl.test);
    EXPECT_EQ(GameConst::PAYCENTER_KEY(), s.paycenterKey.test);
    EXPECT_EQ(GameConst::PAYCENTER_SECRET(), s.paycenterSecret.test);
    EXPECT_EQ(GameConst::THINKING_ID(), s.thinkingId.test);
    EXPECT_EQ(GameConst::ADMIN_KEY(), adminKey);
}

// The configure step checks the file; this checks that what reached the binary has the forms the
// servers and services expect, whichever settings file the build was made with.
TEST(GameConst, ValuesHaveTheirForms) {
    SwitchGuard guard;
    struct Case { const char* name; std::string value; const char* form; };
    for (bool test : {false, true}) {
        GameConst::TEST = test;
        // The table is built inside the loop because the accessors read TEST when called; built
        // once outside, it would check the same values twice.
        const Case cases[] = {
            {"SERVER_URL", std::string(GameConst::SERVER_URL()), R"(^https?://[^/]+/(.*/)?api/$)"},
            {"SERVER_KEY", std::string(GameConst::SERVER_KEY()), "^[A-Za-z0-9]{32}$"},
            {"PAYCENTER_KEY", std::string(GameConst::PAYCENTER_KEY()), "^[A-Za-z0-9]{16}$"},
            {"PAYCENTER_SECRET", std::string(GameConst::PAYCENTER_SECRET()), "^[A-Za-z0-9]{32}$"},
            {"ADMIN_URL", std::string(GameConst::ADMIN_URL()), R"(^https?://[^/]+/$)"},
            {"ADMIN_KEY", std::string(GameConst::ADMIN_KEY()), "^[A-Za-z0-9]{16}$"},
            {"ADMIN_SECRET", std::string(GameConst::ADMIN_SECRET()), "^[A-Za-z0-9]{32}$"},
            {"BUGLY_ID", std::string(GameConst::BUGLY_ID()), "^[0-9a-f]{10}$"},
            {"ONESIGNAL_ID", std::string(GameConst::ONESIGNAL_ID()),
             "^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"},
            {"AF_KEY", std::string(GameConst::AF_KEY()), "^[A-Za-z0-9]{22}$"},
            {"THINKING_ID", std::string(GameConst::THINKING_ID()), "^[0-9a-f]{32}$"},
            {"PRODUCT_FALLBACK_WORD", std::string(GameConst::PRODUCT_FALLBACK_WORD()), "^[a-z]+$"},
            {"HOTFIX_MAIN_MODULE", std::string(GameConst::HOTFIX_MAIN_MODULE()), R"(^\w+\.HotfixMain$)"},
            {"DEBUG_BUILD_VER", std::string(GameConst::DEBUG_BUILD_VER()), "^[A-Z0-9_]{1,16}$"},
            {"CONTENT_VERSION_PUBLIC_KEY", std::string(GameConst::CONTENT_VERSION_PUBLIC_KEY()), "^[0-9a-f]{64}$"},
        };
        // An empty value fails every pattern here, as each needs at least one character. EXPECT
        // lets one run report all the values with a wrong form.
        for (const Case& c : cases)
            EXPECT_TRUE(std::regex_match(c.value, std::regex(c.form))) << c.name << " = " << c.value;
    }
    EXPECT_FALSE(GameConst::PRODUCT_NAME().empty());
    EXPECT_FALSE(GameConst::BUNDLE_ID().empty());
}

}  // namespace
}  // namespace zintra
