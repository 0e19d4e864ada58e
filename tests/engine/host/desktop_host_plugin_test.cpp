/*
 * Checks how the desktop host answers numbered actions sent as strings, by looking at what leaves
 * the plugin rather than at its state. Void actions show up as opened URLs, log lines or toasts,
 * return-string actions answer directly, and callback actions leave their answer in the outbox.
 * The fixture installs the log sink before a test body runs and removes it afterwards, so the
 * counts in each test start from zero.
 */
#include "engine/host/desktop/desktop_host_plugin.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/core/log.h"
#include "engine/host/host_actions.h"

namespace engine {
namespace {

namespace a = host_action;

// A desktop plugin that opens nothing: URLs and log lines are kept for the test to read.
struct DesktopFixture : ::testing::Test {
    // The sink holds a pointer to this fixture. Levels other than Error and Debug land in infos.
    DesktopFixture() {
        SetLogSink([this](LogLevel level, std::string_view text) {
            (level == LogLevel::Error ? errors : level == LogLevel::Debug ? debugs : infos).emplace_back(text);
        });
    }
    // This body runs before the vectors are destroyed, so no later log line can reach them through
    // the captured pointer.
    ~DesktopFixture() override { SetLogSink({}); }

    // The opener captures the fixture, so the plugin must not outlive it. With the default empty
    // map every variable reads as unset, whatever the machine running the test has.
    DesktopHostPlugin Make(std::map<std::string, std::string> env = {}) {
        DesktopHostPlugin::Options options;
        options.openUrl = [this](const std::string& url) {
            urls.push_back(url);
            return true;
        };
        // The lambda owns the map, which keeps the returned character pointers valid as long as
        // the stored function lives.
        options.env = [env = std::move(env)](const char* name) -> const char* {
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        };
        return DesktopHostPlugin(std::move(options));
    }

    std::vector<std::string> urls, infos, debugs, errors;
};

TEST_F(DesktopFixture, MailEncodesEveryPartSoNoPartCanAddHeaders) {
    // Only the first two bars separate address, subject and body: in the third case the rest,
    // "p|q", is all body and its bar becomes %7C. Missing parts still give empty subject and body
    // fields.
    struct Case {
        const char* param;
        const char* url;
    } cases[] = {
        {"help@zintra.test|Hello Ann|Line 1\r\nLine 2", "mailto:help@zintra.test?subject=Hello%20Ann&body=Line%201%0D%0ALine%202"},
        {"a@b.test?cc=x@evil.test&attach=secret.txt|t|c",
         "mailto:a@b.test%3Fcc%3Dx@evil.test%26attach%3Dsecret.txt?subject=t&body=c"},
        {"a@b.test|x&body=y|p|q", "mailto:a@b.test?subject=x%26body%3Dy&body=p%7Cq"},
        {"only@address.test", "mailto:only@address.test?subject=&body="},
    };
    for (const auto& c : cases) {
        urls.clear();
        Make().CallVoidAction(a::SendMail, c.param);
        ASSERT_EQ(urls.size(), 1u) << c.param;
        EXPECT_EQ(urls[0], c.url);
    }
}

TEST_F(DesktopFixture, StoreAndMailAppOpenUrls) {
    auto plugin = Make();
    plugin.CallVoidAction(a::GotoMarketDetail, "com.zintra.dev");
    plugin.CallVoidAction(a::GotoMarketDetail, "x&y=1");
    plugin.CallVoidAction(a::OpenEmail, "Choose");
    EXPECT_EQ(urls, (std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.zintra.dev",
                                              "https://play.google.com/store/apps/details?id=x%26y%3D1", "mailto:"}));
}

TEST_F(DesktopFixture, UrlThatCannotBeOpenedIsReported) {
    // Built by hand because the opener from Make reports success for every URL.
    DesktopHostPlugin::Options options;
    options.openUrl = [](const std::string&) { return false; };
    DesktopHostPlugin plugin(std::move(options));
    plugin.CallVoidAction(a::OpenEmail, "Choose");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("mailto:"), std::string::npos);
}

// One line per vibration, at the debug level: a round vibrates on every shot.
TEST_F(DesktopFixture, VibrationWithoutGamepadIsADebugLogLine) {
    auto plugin = Make();
    plugin.CallVoidAction(a::Vibrate, "100");
    // Durations are capped at 5000 ms, so 60000 is logged as 5000.
    plugin.CallVoidAction(a::Vibrate, "60000");
    EXPECT_EQ(debugs, (std::vector<std::string>{"vibrate 100 ms", "vibrate 5000 ms"}));
    EXPECT_TRUE(infos.empty());
    // Empty, non-numeric, negative, suffixed and too large values each log one error and no
    // vibration.
    for (const char* bad : {"", "abc", "-5", "10ms", "99999999999"}) plugin.CallVoidAction(a::Vibrate, bad);
    EXPECT_EQ(debugs.size(), 2u);
    EXPECT_EQ(errors.size(), 5u);
}

TEST_F(DesktopFixture, ToastGoesToTheHookOnceTheUiFillsIt) {
    auto plugin = Make();
    plugin.CallVoidAction(a::ShowToast, "Saved");
    EXPECT_EQ(infos, (std::vector<std::string>{"toast: Saved"}));
    std::vector<std::string> shown;
    plugin.SetToastHandler([&](const std::string& m) { shown.push_back(m); });
    plugin.CallVoidAction(a::ShowToast, "Done");
    EXPECT_EQ(shown, (std::vector<std::string>{"Done"}));
    EXPECT_EQ(infos.size(), 1u);
}

TEST_F(DesktopFixture, AnswersEveryQuestionFromTheDesktop) {
    auto plugin = Make({{"TZ", "Asia/Kolkata"}, {"LANG", "hi_IN.UTF-8"}});
    EXPECT_EQ(plugin.CallRetstrAction(a::GetTimeZone, ""), "Asia/Kolkata");
    // The encoding suffix after the dot is dropped from LANG.
    EXPECT_EQ(plugin.CallRetstrAction(a::GetLanguage, ""), "hi_IN");
    EXPECT_EQ(plugin.CallRetstrAction(a::CheckLocation, ""), "N");
    EXPECT_EQ(plugin.CallRetstrAction(a::GetLocation, ""), "Limit");
    EXPECT_EQ(plugin.CallRetstrAction(a::HasNotchInScreen, ""), "N");
    // The expected value is taken live, since the test machine may be offline.
    EXPECT_EQ(plugin.CallRetstrAction(a::CheckNetworkAvailable, ""),
              SystemInfo::networkAvailable() ? "Y" : "N");
    EXPECT_FALSE(plugin.CallRetstrAction(a::GetDeviceInfo, "").empty());

    DesktopHostPlugin::Options offline;
    offline.networkAvailable = [] { return false; };
    EXPECT_EQ(DesktopHostPlugin(offline).CallRetstrAction(a::CheckNetworkAvailable, ""), "N");
    // Checked before the unknown action, so the single error counted below belongs to 4242.
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(plugin.CallRetstrAction(4242, ""), "");
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(DesktopFixture, LaterAnswersArriveAsMessages) {
    auto plugin = Make({{"TZ", "Europe/Oslo"}});
    plugin.CallVoidAction(a::OpenLocation, R"({"desc":"x"})");
    plugin.CallCallbackAction(a::GetTimeZone, "");
    // Each message is the answer, the separator #$#, then a number, in call order. Taking them
    // empties the outbox, which the check after the toast relies on.
    EXPECT_EQ(plugin.outbox().TakeAll(), (std::vector<std::string>{"1#$#10008", "Europe/Oslo#$#6"}));
    plugin.CallCallbackAction(a::ShowToast, "hi");  // a void action through the callback entry
    EXPECT_TRUE(plugin.outbox().empty());
    EXPECT_EQ(infos.back(), "toast: hi");
}

}  // namespace
}  // namespace engine
