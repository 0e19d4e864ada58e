/*
 * Checks the helpers that scripts call through CForLuaUtils, first those that only turn text into
 * other text, then those that reach the device. The device tests share a fixture with a scripted
 * host plugin: a test sets replies with Answer, calls a helper, and reads the recorded calls with
 * CallsOf. Events from the device come in through Send and are checked after a world frame. Opened
 * addresses are collected in a vector and service calls in a log file. The fixture's hooks are
 * global, so its destructor takes them out again.
 */
#include "src/scripting/bindings/cforlua_utils.h"

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/host/system_info.h"
#include "src/utils/url_opener.h"
#include "src/common/url_sprite_loader.h"
#include "src/platform/channel/channel_manager.h"
#include "src/net/aes_utils.h"
#include "src/net/game_const.h"
#include "src/platform/bridge_params.h"
#include "src/scripting/bindings/cforlua_utils_params.h"
#include "src/services/service_client.h"
#include "tests/src/platform/bridge_fixture.h"
#include "tests/support/temp_dir.h"

namespace zintra {
namespace {

using Kind = engine::ScriptedHostPlugin::CallKind;

// The third digest input is one accented letter written as its two UTF-8 bytes, so the hash has to
// run over bytes and not over characters.
TEST(CForLuaUtilsTexts, DigestsAndDurations) {
    EXPECT_EQ(CForLuaUtils::SHA1("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(CForLuaUtils::SHA1(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(CForLuaUtils::SHA1("\xC3\xA4"), "961fa22f61a56e19f3f5f8867901ac8cf5e6d11f") << "the UTF-8 bytes";

    // 3725 s is 1 h 2 min 5 s: the long form gives 01:02:05 and the short form drops the hour to
    // give 02:05. 90061 s is 25 h 1 min 1 s, which shows that hours run on past 24 and do not turn
    // into days.
    struct Case {
        std::int64_t dt;
        const char* minutes;
        const char* hours;
    } cases[] = {{0, "00:00", "00:00:00"}, {59, "00:59", "00:00:59"}, {3725, "02:05", "01:02:05"},
                 {90061, "01:01", "25:01:01"}};
    for (const auto& c : cases) {
        EXPECT_EQ(CForLuaUtils::FormatTimeDt(c.dt), c.minutes) << c.dt;
        EXPECT_EQ(CForLuaUtils::GetDateStrByTimeDt(c.dt), c.hours) << c.dt;
    }
    const std::string now = CForLuaUtils::GetTimeStamp();
    EXPECT_EQ(now.find_first_not_of("0123456789"), std::string::npos);
    // The two clock reads happen at different moments, so the seconds may differ slightly.
    EXPECT_NEAR(std::stod(now), static_cast<double>(std::time(nullptr)), 2.0);
    // Seven characters with a dash after the fourth, the shape of 2024-05.
    EXPECT_EQ(CForLuaUtils::GetTimeString().size(), 7u);
    EXPECT_EQ(CForLuaUtils::GetTimeString()[4], '-');
}

// AESDecryptBytes takes no key, only the data and the IV, so the test seals its text under the
// same secret the helper uses and expects it back unchanged.
TEST(CForLuaUtilsTexts, PaymentDataDecryptsUnderThePaymentCentreSecret) {
    const std::string iv = "0123456789abcdef";
    const std::string secret(GameConst::PAYCENTER_SECRET());
    // AES-256 needs a key of exactly 32 bytes. With another length the encryption below would say
    // nothing about decryption, hence the ASSERT.
    ASSERT_EQ(secret.size(), 32u) << "AES-256";
    const CipherResult sealed = AESUtils(secret, iv).Encrypt("{\"order\":\"A-1\",\"amount\":\"9.99\"}");
    ASSERT_TRUE(sealed) << sealed.error;

    const CipherResult opened = CForLuaUtils::AESDecryptBytes(sealed.value, iv);
    ASSERT_TRUE(opened) << opened.error;
    EXPECT_EQ(opened.value, "{\"order\":\"A-1\",\"amount\":\"9.99\"}");

    // Same IV and a valid key length, so the key itself is all that is wrong with this text.
    const CipherResult otherKey = AESUtils(std::string(32, 'k'), iv).Encrypt("hello there, payment centre");
    // AES takes an IV of 16 bytes, and the first two rows miss that on either side, with 5 and 17.
    // The why text labels a failing row in the test output and is not compared with the returned
    // error.
    struct Bad {
        std::string code, iv, why;
    } bad[] = {
        {sealed.value, "short", "a wrong IV length"},
        {sealed.value, iv + "x", "a wrong IV length"},
        {"not base64!", iv, "invalid Base64"},
        {otherKey.value, iv, "a wrong key"},
        {"AAAAAAAAAAAAAAAAAAAAAA==", iv, "damaged data"},
    };
    // A failed result must convert to false, carry no partial text and say what went wrong.
    for (const auto& b : bad) {
        const CipherResult r = CForLuaUtils::AESDecryptBytes(b.code, b.iv);
        EXPECT_FALSE(r) << b.why;
        EXPECT_TRUE(r.value.empty()) << b.why;
        EXPECT_FALSE(r.error.empty()) << b.why;
    }

    EXPECT_EQ(CForLuaUtils::DecodeBase64("aGVsbG8=").value, "hello");
    // Without its padding sign the text has 7 characters, not a multiple of 4, and is refused
    // where the padded form above decodes.
    EXPECT_FALSE(CForLuaUtils::DecodeBase64("aGVsbG8"));
}

TEST(CForLuaUtilsTexts, MailParts) {
    // Each line of the body ends in \r\n, the last one included.
    EXPECT_EQ(CForLuaUtils::MailBody("Pixel 7", "1.2.3", "42"), "Device:Pixel 7\r\nSystem:1.2.3\r\nUser_ID:42\r\n");
    EXPECT_EQ(CForLuaUtils::MailSubject("Ann", "Android"), "Hello Ann(android)");
    EXPECT_EQ(CForLuaUtils::MailSubject("Ann", "IOS"), "Hello Ann(ios)");
    // A platform that is neither Android nor IOS gets the ios form.
    EXPECT_EQ(CForLuaUtils::MailSubject("Ann", "Windows"), "Hello Ann(ios)");

    // Characters with a meaning in the address, such as & = ? # % and +, are escaped, while @ :
    // and the round brackets stay readable. A comma in the recipient becomes %2C, so it does not
    // separate two addresses. Letters outside ASCII are escaped byte by byte: C3 84 becomes
    // %C3%84. An empty body still leaves its "&body=" part.
    struct Case {
        const char *email, *subject, *body, *uri;
    } cases[] = {
        {"help@example.com", "Hello Ann(android)", "Device:X\r\nUser_ID:7\r\n",
         "mailto:help@example.com?subject=Hello%20Ann(android)&body=Device:X%0D%0AUser_ID:7%0D%0A"},
        // Text that would end its part or add one stays inside it.
        {"help@example.com", "Hi&cc=evil@x.com", "a?b#c%d+e",
         "mailto:help@example.com?subject=Hi%26cc%3Devil@x.com&body=a%3Fb%23c%25d%2Be"},
        {"a@x.com,b@y.com", "s", "b", "mailto:a@x.com%2Cb@y.com?subject=s&body=b"},
        {"help@example.com", "\xC3\x84nn", "", "mailto:help@example.com?subject=%C3%84nn&body="},
    };
    for (const auto& c : cases) EXPECT_EQ(CForLuaUtils::MailtoUri(c.email, c.subject, c.body), c.uri) << c.subject;
}

TEST(CForLuaUtilsTexts, TheRecordsExchangedAsJson) {
    // The whole text is compared, so the order of the keys counts as well as their values. The
    // location dialog test expects this same text as the parameter sent to the device.
    EXPECT_EQ(LocationParams{}.ToJson(),
              R"({"desc":"We need your location to determine eligibility for skill-based cash gaming in your region.",)"
              R"("denied_text":"Allow Permission",)"
              R"("denied_desc":"We need your location to determine eligibility for skill-based cash gaming in your region.",)"
              R"("denied_ok":"Allow","denied_no":"Cancel"})");

    const auto full = PurchaseParms::FromJson(R"({"purchase_id":"p1","purchase_name":"Gems","revenue":"4.99","type":2})");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->purchase_id, "p1");
    EXPECT_EQ(full->purchase_name, "Gems");
    EXPECT_EQ(full->revenue, "4.99");
    EXPECT_EQ(full->type, 2);
    // A field of the wrong kind does not fail the record. The number 1.5 is accepted for revenue
    // and turned into text, but the text "2" for type falls back to 0 and the number 7 for
    // purchase_id falls back to an empty string.
    const auto sparse = PurchaseParms::FromJson(R"({"revenue":1.5,"type":"2","purchase_id":7})");
    ASSERT_TRUE(sparse);
    EXPECT_EQ(sparse->revenue, "1.5");
    EXPECT_EQ(sparse->type, 0);
    EXPECT_EQ(sparse->purchase_id, "");
    // 4294967296 is 2 to the power of 32, one more than the largest unsigned 32-bit value, and
    // reads as the default 0.
    EXPECT_EQ(PurchaseParms::FromJson(R"({"type":4294967296})")->type, 0) << "outside 32 bits";
    // Here there is no object to read fields from, so the result is empty, unlike an object with
    // odd fields, which still gives a record.
    for (const char* notObject : {"", "[]", "\"x\"", "{"}) EXPECT_FALSE(PurchaseParms::FromJson(notObject)) << notObject;
}

// The device side: the scripted host plugin, a recording services client, and the URL opener.
struct CForLuaUtilsDevice : test::BridgeFixture {
    // SetShared takes over the client, so the raw pointer is copied out first. It stays usable
    // until the destructor clears the shared slot.
    CForLuaUtilsDevice() {
        auto owned = std::make_unique<ServiceClient>(ServiceClient::Options{dir / "service_calls.jsonl"});
        client = owned.get();
        ServiceClient::SetShared(std::move(owned));
        // The handler captures this fixture and writes to opened, so it must not stay installed
        // once the fixture is gone.
        UrlOpener::SetHandler([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    // The hooks go first, because they refer to this fixture or to locals of a test. The client is
    // dropped in the body, while dir, which holds its log file, still exists, as members are
    // destroyed after the body.
    ~CForLuaUtilsDevice() override {
        UrlOpener::SetHandler({});
        UrlSpriteLoader::Install({});
        ServiceClient::SetShared(nullptr);
        ChannelManager::Release();
    }
    // The log has one JSON value per line. When no file was written the loop never runs and the
    // list is empty, and a damaged line throws and so fails the test.
    std::vector<nlohmann::json> ServiceCalls() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(client->logFile());
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }

    test::TempDir dir;
    ServiceClient* client = nullptr;
    std::vector<std::string> opened;
};

TEST_F(CForLuaUtilsDevice, LocationAlreadyAllowedAnswersAtOnceWithoutTheDialog) {
    // The permission is already there, so the callback gets 2 before the call returns. No frame is
    // run in this test, and no dialog may be opened.
    plugin->Answer(engine::host_action::CheckLocation, "Y");
    std::vector<int> answers;
    CForLuaUtils::RequestLocationAuthorization([&](int v) { answers.push_back(v); });
    EXPECT_EQ(answers, (std::vector<int>{2}));
    EXPECT_TRUE(plugin->CallsOf(engine::host_action::OpenLocation).empty());
}

TEST_F(CForLuaUtilsDevice, LocationDialogAnswersLaterWithGrantedOrNot) {
    std::vector<int> answers;
    // No reply to CheckLocation is set here, so the request goes on to the dialog and the callback
    // has to wait for the BackLocation event.
    CForLuaUtils::RequestLocationAuthorization([&](int v) { answers.push_back(v); });
    const auto dialogs = plugin->CallsOf(engine::host_action::OpenLocation);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, Kind::Void);
    EXPECT_EQ(dialogs[0].param, LocationParams{}.ToJson());
    EXPECT_TRUE(answers.empty());
    plugin->Send("1", engine::host_action::BackLocation);
    world.Frame();
    EXPECT_EQ(answers, (std::vector<int>{1}));

    // This request takes no callback. The one from the first request was used up by its answer, so
    // the "2" sent below must not reach it. CallsOf counts the whole test, which is why it now
    // gives 2.
    CForLuaUtils::RequestLocationAuthOnly();
    EXPECT_EQ(plugin->CallsOf(engine::host_action::OpenLocation).size(), 2u);
    plugin->Send("2", engine::host_action::BackLocation);
    world.Frame();
    EXPECT_EQ(answers, (std::vector<int>{1})) << "nobody waits for the second dialog";
}

TEST_F(CForLuaUtilsDevice, DeviceCallsGoToTheirActions) {
    CForLuaUtils::ToastMessage("Saved");
    CForLuaUtils::OpenEmailApp();
    CForLuaUtils::GoSettingNotification();
    plugin->Answer(engine::host_action::CheckNotification, "Y");
    EXPECT_TRUE(CForLuaUtils::NotifitionEnable());
    // False because this test sets no reply to CheckLocation, in contrast to the notification
    // check just above.
    EXPECT_FALSE(CForLuaUtils::LocationEnable());
    EXPECT_EQ(plugin->CallsOf(engine::host_action::ShowToast).at(0).param, "Saved");
    EXPECT_EQ(plugin->CallsOf(engine::host_action::OpenEmail).size(), 1u);
    EXPECT_EQ(plugin->CallsOf(engine::host_action::OpenNotification).size(), 1u);

    // The reply "Limit" reaches the callback as an empty text, while coordinates pass through
    // unchanged. Both callbacks run within the call, as no frame is needed before the check.
    plugin->Answer(engine::host_action::GetLocation, "Limit");
    std::vector<std::string> locations;
    CForLuaUtils::GetLocation([&](const std::string& v) { locations.push_back(v); });
    plugin->Answer(engine::host_action::GetLocation, "40.1,-3.2");
    CForLuaUtils::GetLocation([&](const std::string& v) { locations.push_back(v); });
    EXPECT_EQ(locations, (std::vector<std::string>{"", "40.1,-3.2"}));

    CForLuaUtils::OpenUrl("https://example.com/help");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/help"}));
    EXPECT_TRUE(CForLuaUtils::IsOrganic());
    EXPECT_FALSE(CForLuaUtils::IsEditor());
    // Quit asks the world to end and does not stop the process, so the test can read the request
    // afterwards.
    CForLuaUtils::Quit();
    EXPECT_TRUE(world.quitRequested());
}

TEST_F(CForLuaUtilsDevice, SendEmailOpensOneMailtoAddress) {
    ChannelManager::Instance()->appVersion = "1.4.2";
    CForLuaUtils::SendEmail("help@example.com", "Ann", "u7");
    // Only fixed pieces of the address are compared, because the device name and the platform in
    // the subject depend on where the test runs. The app version set above comes back as the
    // System line.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("mailto:help@example.com?subject=Hello%20Ann(", 0), 0u) << opened[0];
    EXPECT_NE(opened[0].find("&body=Device:"), std::string::npos);
    EXPECT_NE(opened[0].find("%0D%0ASystem:1.4.2%0D%0AUser_ID:u7%0D%0A"), std::string::npos) << opened[0];
}

TEST_F(CForLuaUtilsDevice, PicturesFromUrlsNeedAnInstalledLoader) {
    std::vector<std::string> errors;
    // The sink keeps errors only, so messages of other levels cannot upset the count below.
    engine::SetLogSink([&](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Error) errors.emplace_back(text);
    });
    engine::SetDiagnostics(true);
    EXPECT_FALSE(CForLuaUtils::LoadSpriteByUrl(nullptr, "https://example.com/a.png"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no image loader is installed"), std::string::npos) << errors[0];

    std::vector<std::string> asked;
    // The installed function returns nothing, so the true below means that the request was handed
    // to a loader and not that a picture arrived.
    UrlSpriteLoader::Install([&](engine::Image*, const std::string& url) { asked.push_back(url); });
    EXPECT_TRUE(CForLuaUtils::LoadSpriteByUrl(nullptr, "https://example.com/b.png"));
    EXPECT_EQ(asked, (std::vector<std::string>{"https://example.com/b.png"}));
    // Both settings are global, and the sink refers to the local errors, so it has to be removed
    // before the test returns.
    engine::SetDiagnostics(false);
    engine::SetLogSink({});
}

TEST_F(CForLuaUtilsDevice, PurchasesAndPushTagsRefuseTextsThatAreNoObjects) {
    std::string error;
    EXPECT_TRUE(CForLuaUtils::ReportPurchase(R"({"purchase_id":"p1","revenue":"4.99","type":1})", error));
    EXPECT_TRUE(CForLuaUtils::SetPushTag(R"({"vip":"1","level":3})", error));
    EXPECT_FALSE(CForLuaUtils::ReportPurchase("[1,2]", error));
    EXPECT_EQ(error, "ReportPurchase: the text is not a JSON object");
    EXPECT_FALSE(CForLuaUtils::SetPushTag("tags", error));
    EXPECT_EQ(error, "SetPushTag: the text is not a JSON object");
    // Neither of these two calls adds a line to the service log, so the count below stays at 2.
    CForLuaUtils::ReportLogin("u1");
    CForLuaUtils::ReportGameEvent("{}");

    // The log keeps the order of the calls, so entry 0 is the purchase and entry 1 the push tag.
    const auto calls = ServiceCalls();
    ASSERT_EQ(calls.size(), 2u) << "one revenue event and one tag call; refused texts send nothing";
    EXPECT_EQ(calls[0]["call"], "sendEvent");
    EXPECT_EQ(calls[0]["args"].dump().find("4.99") != std::string::npos, true) << calls[0].dump();
    EXPECT_EQ(calls[1]["service"], "push");
}

}  // namespace
}  // namespace zintra
