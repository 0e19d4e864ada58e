/*
 * Tests the platform-neutral layer that game code calls, on top of the Android bridge and its
 * scripted plugin. Calls either end in a plugin action, which is compared with the recorded ones,
 * or read and write the shared preference store. The debug flag, the cached device info and the
 * attribution source are static, so tests may change them freely and the fixture's destructor
 * restores them.
 */
#include "src/platform/platform.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/host/system_info.h"
#include "tests/src/platform/bridge_fixture.h"
#include "tests/support/temp_dir.h"

namespace zintra {
namespace {

using PlatformTest = test::BridgeFixture;

// Kinds 1, 2 and 3 vibrate for 30, 100 and 300; other numbers, negative ones included, give 1000.
// Only a stored integer 0 switches vibration off. A missing setting leaves it on, and so does the
// string "0", because it is not stored as an integer.
TEST_F(PlatformTest, StartVibrateHonoursThePlayersSetting) {
    enum class Setting { Absent, Zero, One, Text };
    struct Case {
        Setting setting;
        int theNum;
        std::vector<std::string> vibrations;  // parameters of action 2
    } cases[] = {
        {Setting::Absent, 2, {"100"}}, {Setting::Zero, 2, {}},        {Setting::Zero, 0, {}},
        {Setting::One, 3, {"300"}},    {Setting::Absent, 1, {"30"}},  {Setting::Absent, 0, {"1000"}},
        {Setting::Absent, -1, {"1000"}}, {Setting::Absent, 4, {"1000"}}, {Setting::Text, 1, {"30"}},
    };
    for (const auto& c : cases) {
        auto& prefs = engine::Prefs();
        // The store is shared by the cases, so it is emptied first; otherwise Absent would still
        // see the value of the previous case.
        prefs.DeleteAll();
        if (c.setting == Setting::Zero) prefs.SetInt("client_vibr", 0);
        if (c.setting == Setting::One) prefs.SetInt("client_vibr", 1);
        if (c.setting == Setting::Text) prefs.SetString("client_vibr", "0");
        plugin->ClearCalls();
        Platform::StartVibrate(c.theNum);
        std::vector<std::string> got;
        for (const auto& call : plugin->CallsOf(AndroidExt::ACTION_VOID_CALLBACK_VIBRATE)) got.push_back(call.param);
        EXPECT_EQ(got, c.vibrations) << "setting " << static_cast<int>(c.setting) << ", kind " << c.theNum;
    }
}

TEST_F(PlatformTest, DebugDeviceIdIsMadeOnceAndKeptAcrossRuns) {
    zintra::test::TempDir dir;
    engine::PreferenceStore::SetShared(std::make_unique<engine::PreferenceStore>(dir / "prefs.sqlite"));
    GameConst::DEBUG = true;
    // The id is the current time in seconds plus an offset from 1 to 9999. Reading the clock
    // before and after brackets the moment it was made: if both read 1000, the id must lie between
    // 1001 and 10999.
    const auto before = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string id = Platform::UDID();
    const auto after = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count();
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos) << id;
    const long long value = std::stoll(id);
    EXPECT_GE(value, before + 1);
    EXPECT_LE(value, after + 9999);
    EXPECT_EQ(engine::Prefs().GetString("UserUDID"), id);
    EXPECT_EQ(Platform::UDID(), id);

    // A new process opens the same store.
    engine::PreferenceStore::SetShared(std::make_unique<engine::PreferenceStore>(dir / "prefs.sqlite"));
    // The new store object knows only what is in the file, so the same id here proves that it was
    // written to disk and not just held in memory.
    EXPECT_EQ(Platform::UDID(), id);
}

TEST_F(PlatformTest, DebugDeviceIdReplacesAnEmptyStoredOne) {
    GameConst::DEBUG = true;
    // A stored key with an empty value must be treated like a missing one, or the empty id would
    // be returned forever.
    engine::Prefs().SetString("UserUDID", "");
    const std::string id = Platform::UDID();
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(engine::Prefs().GetString("UserUDID"), id);
}

TEST_F(PlatformTest, ReleaseDeviceIdIsThePlatformsAndStoresNothing) {
    GameConst::DEBUG = false;
    EXPECT_EQ(Platform::UDID(), engine::SystemInfo::deviceUniqueIdentifier());
    // The release path must leave no key behind, since a later debug run would pick it up as its
    // own id.
    EXPECT_FALSE(engine::Prefs().HasKey("UserUDID"));
}

TEST_F(PlatformTest, DeviceInfoIsNameThenOsAndCached) {
    const std::string text = Platform::DeviceInfo();
    // The ordered variant keeps members as they appear in the text, so begin() really is the first
    // one written.
    const auto json = nlohmann::ordered_json::parse(text);
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json.begin().key(), "name");
    EXPECT_EQ(std::next(json.begin()).key(), "os");
    EXPECT_EQ(json["name"], engine::SystemInfo::deviceName());
    EXPECT_EQ(text, json.dump());  // compact, no spaces between members

    // Changing the cached object shows which call reads it: DeviceInfo returns the altered name,
    // while InitDeviceInfo builds the data anew from the system.
    Platform::deviceInfo["name"] = "Cached";
    EXPECT_EQ(nlohmann::ordered_json::parse(Platform::DeviceInfo())["name"], "Cached");
    EXPECT_EQ(nlohmann::ordered_json::parse(Platform::InitDeviceInfo())["name"], engine::SystemInfo::deviceName());
}

TEST_F(PlatformTest, QuestionsGoThroughTheBridge) {
    plugin->Answer(AndroidExt::ACTION_RET_GET_TIME_ZONE, "Asia/Singapore");
    plugin->Answer(AndroidExt::ACTION_RET_GET_LANGUAGE, "ms_MY");
    plugin->Answer(AndroidExt::ACTION_RET_CHECK_LOCATION, "Y");
    plugin->Answer(AndroidExt::ACTION_RET_CHECK_NOTIFICATION, "N");
    plugin->Answer(AndroidExt::ACTION_RET_HAS_NOTCH_IN_SCREEN, "Y");
    EXPECT_EQ(Platform::TimeZone(), "Asia/Singapore");
    EXPECT_EQ(Platform::Language(), "ms_MY");
    EXPECT_TRUE(Platform::LocationEnable());
    EXPECT_FALSE(Platform::NotificationEnable());
    EXPECT_TRUE(Platform::IsFullScreen());
    // No position is given here, although the location check just answered yes.
    EXPECT_EQ(Platform::GetLocation(), std::nullopt);

    plugin->ClearCalls();
    Platform::GoSettingNotification();
    Platform::OpenEmailApp();
    Platform::GoSettingLocation();
    // Three calls were made but two are expected: GoSettingLocation sends nothing to the plugin.
    EXPECT_EQ(plugin->calls(), (std::vector<engine::ScriptedHostPlugin::Call>{
                                   {engine::ScriptedHostPlugin::CallKind::Void, 10004, ""},
                                   {engine::ScriptedHostPlugin::CallKind::Void, 9, "Choose"}}));
}

TEST_F(PlatformTest, AppsflyerIdComesFromTheAttributionServiceOnceItRuns) {
    // Without a source the id is empty rather than an error. The source is asked at the time of
    // the call, so setting it later is enough.
    EXPECT_EQ(Platform::AppsflyerId(), "");
    Platform::appsflyerIdSource = [] { return std::string("1700000000000-123"); };
    EXPECT_EQ(Platform::AppsflyerId(), "1700000000000-123");
}

}  // namespace
}  // namespace zintra
