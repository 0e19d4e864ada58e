/*
 * Drives the Android bridge in both directions against a scripted host plugin. Incoming messages
 * enter through Native_Callback directly, or through the plugin's Send, which holds them until a
 * world frame delivers them; the tests then compare what the stored functions wrote to `heard`.
 * Outgoing operations are checked through the calls the plugin recorded, and questions through
 * answers set on it beforehand. The delegate, the bridge instance and the plugin registration are
 * static, so the fixture sets them up for each test and its base clears them again.
 */
#include "src/platform/android_ext.h"

#include <gtest/gtest.h>

#include <thread>

#include "src/platform/desktop_host.h"
#include "tests/src/platform/bridge_fixture.h"

namespace zintra {
namespace {

using Call = engine::ScriptedHostPlugin::Call;
using Kind = engine::ScriptedHostPlugin::CallKind;

// Every answer the bridge passes on, as "who:value", in order.
struct AndroidExtTest : test::BridgeFixture {
    // The three functions add a different prefix to one shared list, so a comparison shows who was
    // called, with what value and in which order. Tests that need other receivers overwrite them.
    AndroidExtTest() {
        AndroidExt::last_callback_delegate = [this](const std::string& v) { heard.push_back("delegate:" + v); };
        bridge().LocationFunc = [this](int v) { heard.push_back("permission:" + std::to_string(v)); };
        bridge().LocationResultFunc = [this](const std::string& v) { heard.push_back("location:" + v); };
    }
    std::vector<std::string> heard;
};

// A message is a value, the separator "#$#" and a decimal action number. Action 10008 passes on 2
// only for exactly "2" and turns other values into 1, so "22" and "" both give 1. Action 10010
// passes its text through, and unknown numbers go to the delegate. The number may have one sign
// but no space or trailing text, and must fit an int: 2147483648 is one too many. A partial
// separator such as "#$" stays in the value.
TEST_F(AndroidExtTest, MessagesGoWhereTheirActionSays) {
    struct Case {
        const char* message;
        std::vector<std::string> heard;
    } cases[] = {
        {"2#$#10008", {"permission:2"}},
        {"1#$#10008", {"permission:1"}},
        {"#$#10008", {"permission:1"}},
        {"22#$#10008", {"permission:1"}},
        {"40.1,-3.2#$#10010", {"location:40.1,-3.2"}},
        {"abc#$#777", {"delegate:abc"}},
        {"#$#777", {"delegate:"}},
        {"abc#$#+777", {"delegate:abc"}},
        {"abc#$#-1", {"delegate:abc"}},
        // Malformed: ignored, nobody hears anything.
        {"abc#$#1#$#2", {}},
        {"abc", {}},
        {"", {}},
        {"abc#$#", {}},
        {"abc#$#x1", {}},
        {"abc#$#1x", {}},
        {"abc#$# 1", {}},
        {"abc#$#2147483648", {}},
        {"abc#$#+-1", {}},
        {"a#$b#$#7", {"delegate:a#$b"}},
    };
    for (const auto& c : cases) {
        heard.clear();
        bridge().Native_Callback(c.message);
        EXPECT_EQ(heard, c.heard) << c.message;
    }
}

// With the location functions removed, the messages have no receiver. They must be dropped and not
// fall through to the delegate, which is only for actions the bridge does not know.
TEST_F(AndroidExtTest, HandledActionsNeverReachTheDelegate) {
    bridge().LocationFunc = nullptr;
    bridge().LocationResultFunc = nullptr;
    for (const char* message : {"2#$#10008", "x#$#10010", "bad#$#10002"}) bridge().Native_Callback(message);
    EXPECT_TRUE(heard.empty());
}

TEST_F(AndroidExtTest, PluginMessagesArriveOnTheMainThreadDuringAFrame) {
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> threads;
    AndroidExt::last_callback_delegate = [&](const std::string& v) {
        heard.push_back(v);
        threads.push_back(std::this_thread::get_id());
    };
    bridge();
    std::thread device([this] {
        for (int i = 0; i < 3; ++i) plugin->Send("m" + std::to_string(i), 5000);
    });
    // Joining first means the three messages are already sent when `heard` is read, and that no
    // other thread can be touching it. The empty list then proves that Send only queues; the frame
    // delivers them in sending order.
    device.join();
    EXPECT_TRUE(heard.empty());
    world.Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"m0", "m1", "m2"}));
    for (auto id : threads) EXPECT_EQ(id, mainThread);
}

TEST_F(AndroidExtTest, OperationsSendTheirActionAndParameter) {
    struct Case {
        std::function<void(AndroidExt&)> op;
        Call expected;
    } cases[] = {
        {[](AndroidExt&) { AndroidExt::Vibrate(300); }, {Kind::Void, 2, "300"}},
        {[](AndroidExt&) { AndroidExt::SendMail("a@b.test", "Hi", "x|y"); }, {Kind::Void, 3, "a@b.test|Hi|x|y"}},
        {[](AndroidExt&) { AndroidExt::SendMail("raw"); }, {Kind::Void, 3, "raw"}},
        {[](AndroidExt& a) { a.GotoMarketDetail("com.zintra.dev"); }, {Kind::Void, 8, "com.zintra.dev"}},
        {[](AndroidExt& a) { a.OpenEmailApp(); }, {Kind::Void, 9, "Choose"}},
        {[](AndroidExt& a) { a.PickerImage(nullptr); },
         {Kind::Void, 10001, R"({"camera":"Camera","photos":"Photos","cancel":"Cancel"})"}},
        {[](AndroidExt& a) { a.GotoNotificationSetting(); }, {Kind::Void, 10004, ""}},
        {[](AndroidExt& a) { a.GotoLocationSetting(R"({"desc":"d"})", nullptr); }, {Kind::Void, 10006, R"({"desc":"d"})"}},
        {[](AndroidExt& a) { a.ShowToast("Saved!"); }, {Kind::Void, 10009, "Saved!"}},
        {[](AndroidExt& a) { a.GetTimeZone(); }, {Kind::Retstr, 6, ""}},
        {[](AndroidExt& a) { a.GetLanguage(); }, {Kind::Retstr, 7, ""}},
        {[](AndroidExt& a) { a.GetDeviceInfo(); }, {Kind::Retstr, 4, ""}},
        {[](AndroidExt&) { AndroidExt::Call_Callback_Action(5000, "tag", "p", nullptr); }, {Kind::Callback, 5000, "p"}},
    };
    for (const auto& c : cases) {
        // The comparison covers the whole call list, so calls left from the previous case would
        // make it fail.
        plugin->ClearCalls();
        c.op(bridge());
        EXPECT_EQ(plugin->calls(), std::vector<Call>{c.expected}) << "action " << c.expected.action;
    }
}

TEST_F(AndroidExtTest, YesAnswersAreExact) {
    struct Case {
        int action;
        std::function<bool(AndroidExt&)> ask;
    } questions[] = {
        {1, [](AndroidExt&) { return AndroidExt::IsNetworkAvailable(); }},
        {5, [](AndroidExt& a) { return a.IsFullSecreen(); }},
        {10003, [](AndroidExt& a) { return a.CheckNotification(); }},
        {10005, [](AndroidExt& a) { return a.CheckLocation(); }},
    };
    for (const auto& q : questions) {
        // Near misses: other case, spaces around, a line break, a longer word. Only the single
        // letter "Y" counts as yes.
        for (const char* no : {"", "y", "YES", " Y", "Y\n", "N"}) {
            plugin->Answer(q.action, no);
            EXPECT_FALSE(q.ask(bridge())) << q.action << " '" << no << "'";
        }
        plugin->Answer(q.action, "Y");
        EXPECT_TRUE(q.ask(bridge())) << q.action;
    }
}

TEST_F(AndroidExtTest, WithoutAPluginClassTheNetworkCountsAsAvailable) {
    // From here the bridge finds no plugin under its class name. The network question then
    // defaults to true, string questions to "", and void operations do nothing.
    engine::HostPlugins::Unregister(AndroidExt::PLUGIN_CLASS);
    EXPECT_TRUE(AndroidExt::IsNetworkAvailable());
    EXPECT_EQ(bridge().GetTimeZone(), "");
    AndroidExt::Vibrate(30);  // nothing to call, nothing breaks
    world.Frame();
}

// The plugin's answer is passed on during the call itself. "" and "Limit" both become an empty
// location, with case mattering: "limit" goes through as if it were a position.
// "wait_fused_location" calls nobody yet and leaves the function stored for a later message.
TEST_F(AndroidExtTest, GetLocationAnswersAtOnceUnlessTheFusedLocationFollows) {
    struct Case {
        const char* answer;
        std::vector<std::string> heard;
    } cases[] = {
        {"", {"location:"}},
        {"Limit", {"location:"}},
        {"limit", {"location:limit"}},
        {"51.5,-0.1", {"location:51.5,-0.1"}},
        {"wait_fused_location", {}},
    };
    for (const auto& c : cases) {
        heard.clear();
        plugin->Answer(10007, c.answer);
        bridge().GetLocation([this](const std::string& v) { heard.push_back("location:" + v); });
        EXPECT_EQ(heard, c.heard) << c.answer;
    }
    // The waiting case came last in the table, so its function is still stored and receives the
    // position sent as action 10010.
    heard.clear();
    plugin->Send("48.8,2.3", 10010);
    world.Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"location:48.8,2.3"}));
}

// There is one slot per kind of answer, and a new request overwrites it. For Call_Callback_Action
// the slot does not depend on the action: the reply to 9000 goes to the function given with 9001,
// because that one was stored last.
TEST_F(AndroidExtTest, AnswersGoToTheFunctionStoredLast) {
    std::vector<std::string> older;
    bridge().GotoLocationSetting("{}", [&](int v) { older.push_back(std::to_string(v)); });
    bridge().GotoLocationSetting("{}", [&](int v) { heard.push_back("newer:" + std::to_string(v)); });
    bridge().Native_Callback("2#$#10008");
    EXPECT_TRUE(older.empty());
    EXPECT_EQ(heard, (std::vector<std::string>{"newer:2"}));

    heard.clear();
    AndroidExt::Call_Callback_Action(9000, "first", "", [&](const std::string& v) { older.push_back(v); });
    AndroidExt::Call_Callback_Action(9001, "second", "", [&](const std::string& v) { heard.push_back(v); });
    bridge().Native_Callback("done#$#9000");
    EXPECT_TRUE(older.empty());
    EXPECT_EQ(heard, (std::vector<std::string>{"done"}));
}

TEST_F(AndroidExtTest, DelegateMayReplaceItselfWhileAnswering) {
    // The push comes before the assignment because the assignment replaces the closure that is
    // running. The new delegate must get only the next message, so "a" is heard once, by the
    // first.
    AndroidExt::last_callback_delegate = [this](const std::string& v) {
        heard.push_back("first:" + v);
        AndroidExt::last_callback_delegate = [this](const std::string& w) { heard.push_back("second:" + w); };
    };
    bridge().Native_Callback("a#$#1");
    bridge().Native_Callback("b#$#1");
    EXPECT_EQ(heard, (std::vector<std::string>{"first:a", "second:b"}));
}

TEST_F(AndroidExtTest, DesktopPluginAnswersAPermissionRequestAsRefused) {
    engine::DesktopHostPlugin::Options options;
    // Stands in for opening a url, so the test never starts a browser.
    options.openUrl = [](const std::string&) { return true; };
    InstallDesktopHost(options);
    EXPECT_FALSE(bridge().CheckLocation());
    bridge().GotoLocationSetting("{}", [this](int v) { heard.push_back("permission:" + std::to_string(v)); });
    // The refusal is not given inside the call but arrives with the next frame, like an answer
    // from a real device. GetLocation below differs: it answers at once, with an empty position.
    EXPECT_TRUE(heard.empty());
    world.Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"permission:1"}));

    heard.clear();
    bridge().GetLocation([this](const std::string& v) { heard.push_back("location:" + v); });
    EXPECT_EQ(heard, (std::vector<std::string>{"location:"}));
}

}  // namespace
}  // namespace zintra
