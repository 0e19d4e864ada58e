/*
 * Exercises the crash, push, analytics and attribution tools through what they write to the log
 * file of the shared ServiceClient, one JSON object per line. Tests call the tools, read the file
 * back from disk, and play the outside services by feeding callbacks into the client. Results also
 * land in static fields and the shared preferences, so the fixture resets that state around each
 * test. The dependency check finishes on another thread, so a test must call JoinBackground before
 * it reads what the callback set.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "src/net/game_const.h"
#include "src/platform/platform.h"
#include "src/services/apps_flyer_tool.h"
#include "src/services/bugly_tool.h"
#include "src/services/conversion_data.h"
#include "src/services/event_utils.h"
#include "src/services/firebase_tool.h"
#include "src/services/one_signal_tool.h"
#include "src/services/service_client.h"
#include "tests/support/temp_dir.h"

namespace zintra {
namespace {

using nlohmann::json;

// A recording client on a temporary log whose dependency check waits for the test, a fresh
// preference store, and a world for the attribution component.
class ServicesTest : public ::testing::Test {
protected:
    // The raw pointer is taken before the move, since the shared slot owns the client afterwards.
    // The two static fields would otherwise carry over from an earlier test in the same process.
    ServicesTest() {
        engine::PreferenceStore::SetShared(std::make_unique<engine::PreferenceStore>());
        auto owned = std::make_unique<ServiceClient>(ServiceClient::Options{dir / "persistent/service_calls.jsonl", std::nullopt});
        client = owned.get();
        ServiceClient::SetShared(std::move(owned));
        EventUtils::firebaseInited = false;
        OneSignalTool::extraMessage.clear();
    }
    // The world is destroyed by hand while the shared client still exists. Left to member
    // destruction it would go after this body, when the client has already been removed.
    ~ServicesTest() override {
        AppsFlyerTool::mInstance = nullptr;
        world.reset();
        ServiceClient::SetShared(nullptr);
        Platform::appsflyerIdSource = nullptr;
    }
    // Reads the whole file afresh on each call, so it sees what has reached the disk so far. A
    // line that isn't complete JSON makes json::parse throw and fails the test; a missing file
    // gives an empty list.
    std::vector<json> Lines() const {
        std::vector<json> out;
        std::ifstream in(client->logFile());
        for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
        return out;
    }
    // Returns the raw text, for checks that parsing would hide, such as the order of keys.
    std::string LogText() const {
        std::ifstream in(client->logFile());
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::vector<std::string> Calls(const std::string& service) const {
        std::vector<std::string> out;
        for (const json& l : Lines())
            if (l["service"] == service) out.push_back(l["call"].get<std::string>());
        return out;
    }
    // Adding the component is enough to log the attribution set-up calls; no frame has to run. The
    // object's name matters, because conversion data is later requested for it by that name.
    AppsFlyerTool* StartAttribution() { return world->CreateObject("AppsFlyer")->AddComponent<AppsFlyerTool>(); }

    // Declared first so that the directory is removed last, after the other members are gone.
    test::TempDir dir;
    // Not owned. A test that replaces the shared client must point this at the new one before
    // using Lines, LogText or Calls again.
    ServiceClient* client = nullptr;
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
};

TEST_F(ServicesTest, StartUpCallsAreLoggedInOrderWithIdsShortened) {
    BuglyTool::Init();
    OneSignalTool::Init();
    FirebaseTool::Init();
    StartAttribution();
    using Calls_ = std::vector<std::string>;
    EXPECT_EQ(Calls("crash"), (Calls_{"configDebugMode", "initWithAppId", "enableExceptionHandler"}));
    EXPECT_EQ(Calls("push"), (Calls_{"setLogLevel", "setRequiresUserPrivacyConsent", "startInit",
                                     "handleNotificationReceived", "handleNotificationOpened",
                                     "handleInAppMessageClicked", "endInit", "inFocusDisplaying", "addObservers"}));
    EXPECT_EQ(Calls("analytics"), (Calls_{"setLogLevel", "checkAndFixDependenciesAsync"}));
    EXPECT_EQ(Calls("attribution"), (Calls_{"initSDK", "setIsDebug", "startSDK"}));

    const std::vector<json> lines = Lines();
    EXPECT_EQ(lines[0]["args"]["on"], false);
    EXPECT_EQ(lines[1]["args"]["appId"], ServiceClient::MaskId(GameConst::BUGLY_ID()));
    EXPECT_EQ(lines[3]["args"], (json{{"logLevel", "verbose"}, {"visualLevel", "none"}}));
    EXPECT_EQ(lines[4]["args"]["required"], false);
    EXPECT_EQ(lines[5]["args"]["senderId"], "");
    const std::string log = LogText();
    for (std::string_view secret : {GameConst::BUGLY_ID(), GameConst::ONESIGNAL_ID(), GameConst::AF_KEY()}) {
        // With fewer than four characters, size() - 4 below would wrap round; with exactly four,
        // the tail would be the whole id and the two checks would contradict each other.
        ASSERT_GT(secret.size(), 4u);
        EXPECT_EQ(log.find(secret), std::string::npos) << "logged in full";
        EXPECT_NE(log.find(secret.substr(secret.size() - 4)), std::string::npos);
    }
}

TEST_F(ServicesTest, IdsAreShortenedToTheirLastFourCharacters) {
    EXPECT_EQ(ServiceClient::MaskId("abcdef123"), "…f123");
    // Exactly four characters would be shown whole, so nothing but the ellipsis is left.
    EXPECT_EQ(ServiceClient::MaskId("abcd"), "…");
    EXPECT_EQ(ServiceClient::MaskId(""), "…");
}

TEST_F(ServicesTest, RevenueEventCarriesTheValueAsGiven) {
    // Covers a plain price, an empty string, a non-number, a number too large for a double, and
    // quotes and braces that must be escaped for the line to parse.
    for (const char* value : {"4.99", "", "abc", "1e309", "\"}{"}) {
        EventUtils::SendReveue(value);
        const json line = Lines().back();
        EXPECT_EQ(line["call"], "sendEvent") << value;
        EXPECT_EQ(line["args"]["name"], "af_purchase") << value;
        EXPECT_EQ(line["args"]["values"], (json{{"af_currency", "USD"}, {"af_revenue", value}, {"af_quantity", "1"}}))
            << value;
        // the order is part of the event: currency, revenue, quantity
        const std::string text = LogText();
        // Cuts out the newest record, since earlier rounds wrote the same keys. The json
        // comparison above can't check order, because nlohmann::json sorts its object keys.
        const std::string last = text.substr(text.rfind("{\"time\""));
        EXPECT_LT(last.find("af_currency"), last.find("af_revenue")) << value;
        EXPECT_LT(last.find("af_revenue"), last.find("af_quantity")) << value;
    }
}

TEST_F(ServicesTest, GeneralEventsSendNothingAndOnlyJsonObjectsAreAccepted) {
    EventUtils::SendEvent("open");
    EventUtils::SendEvent("open", "k", "v");
    EXPECT_TRUE(EventUtils::SendEvent("open", R"({"a":1})"));
    EXPECT_FALSE(EventUtils::SendEvent("open", "{not json"));
    EXPECT_FALSE(EventUtils::SendEvent("open", "[1,2]"));
    EXPECT_FALSE(EventUtils::SendEvent("open", ""));
    // Even the accepted object writes no line: the return value reports whether the text was a
    // JSON object, not that something was sent.
    EXPECT_TRUE(Lines().empty());
}

TEST_F(ServicesTest, ConversionStatusIsStoredFromEverySuccessfulCallback) {
    StartAttribution();
    struct Case {
        const char* data;
        const char* stored;
    };
    // The match is exact: "organic" in lower case, a missing status and a number all count as
    // none_organic. The fourth case flips the stored value back, and the first-launch flag makes
    // no difference.
    const Case cases[] = {
        {R"({"af_status":"Organic","is_first_launch":true})", "organic"},
        {R"({"af_status":"organic"})", "none_organic"},
        {R"({"af_status":"Non-organic","media_source":"ads"})", "none_organic"},
        {R"({"af_status":"Organic"})", "organic"},
        {R"({"media_source":"ads"})", "none_organic"},
        {R"({"af_status":7})", "none_organic"},
    };
    for (const Case& c : cases) {
        client->FeedConversionDataSuccess(c.data);
        EXPECT_EQ(engine::Prefs().GetString("user_af_status"), c.stored) << c.data;
    }
    client->FeedConversionDataSuccess("not json");  // says nothing: the last status stays
    EXPECT_EQ(engine::Prefs().GetString("user_af_status"), "none_organic");
    client->FeedConversionDataFail("timeout");
    EXPECT_EQ(engine::Prefs().GetString("user_af_status"), "none_organic");
}

TEST_F(ServicesTest, ConversionDataReadsItsFourFields) {
    auto data = ConversionData::FromJson(
        R"({"is_first_launch":true,"install_time":"2024-01-02 03:04:05","af_status":"Organic","media_source":"x","extra":1})");
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->is_first_launch);
    EXPECT_EQ(data->install_time, "2024-01-02 03:04:05");
    EXPECT_EQ(data->af_status, "Organic");
    EXPECT_EQ(data->media_source, "x");
    EXPECT_FALSE(ConversionData::FromJson("[]"));
    EXPECT_FALSE(ConversionData::FromJson(""));
}

TEST_F(ServicesTest, AskedForConversionDataItArrivesOnTheToolsObject) {
    AppsFlyerTool* tool = StartAttribution();
    tool->onGetConversionData();  // nothing known yet
    EXPECT_FALSE(engine::Prefs().HasKey("user_af_status"));
    client->FeedConversionDataSuccess(R"({"af_status":"Organic"})");
    // Feeding the data already stored the status, so the key is removed to prove that the request
    // below delivers it again.
    engine::Prefs().DeleteKey("user_af_status");
    tool->onGetConversionData();
    EXPECT_EQ(engine::Prefs().GetString("user_af_status"), "organic");
    EXPECT_EQ(Lines().back()["args"]["objectName"], "AppsFlyer");
}

TEST_F(ServicesTest, AttributionIdIsKeptAcrossStartsAndAnsweredByThePlatform) {
    EXPECT_EQ(Platform::AppsflyerId(), "");
    StartAttribution();
    const std::string id = Platform::AppsflyerId();
    EXPECT_FALSE(id.empty());
    // Stands in for a restart: the objects go, while the preferences stay. The static instance is
    // cleared so that the next start doesn't meet a pointer into the old world.
    world = std::make_unique<engine::World>();
    AppsFlyerTool::mInstance = nullptr;
    StartAttribution();
    EXPECT_EQ(Platform::AppsflyerId(), id);
    EXPECT_EQ(LogText().find(id), std::string::npos) << "logged in full";
}

TEST_F(ServicesTest, AnalyticsStartsOnlyWhenTheBackgroundCheckSaysAvailable) {
    for (const char* status : {"unavailable_other", "Available", ""}) {
        FirebaseTool::Init();
        ASSERT_TRUE(client->CompleteDependencyCheck(status));
        client->JoinBackground();
        EXPECT_FALSE(EventUtils::firebaseInited) << status;
    }
    // Three rounds of two set-up calls each; a refused status adds nothing.
    EXPECT_EQ(Calls("analytics").size(), 6u) << "set-up calls only";
    FirebaseTool::Init();
    EXPECT_FALSE(EventUtils::firebaseInited) << "not before the check completes";
    ASSERT_TRUE(client->CompleteDependencyCheck("available"));
    client->JoinBackground();
    EXPECT_TRUE(EventUtils::firebaseInited);
    const std::vector<std::string> calls = Calls("analytics");
    // The list already holds the set-up calls, so stepping back two from its end stays in range.
    EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()),
              (std::vector<std::string>{"setAnalyticsCollectionEnabled", "defaultInstance"}));
    // A completed check is used up, so a second completion finds none waiting and returns false.
    EXPECT_FALSE(client->CompleteDependencyCheck("available")) << "nothing waits any more";
}

TEST_F(ServicesTest, DependencyCheckCompletesOnABackgroundThread) {
    std::thread::id ranOn;
    client->FirebaseCheckAndFixDependenciesAsync([&](const std::string&) { ranOn = std::this_thread::get_id(); });
    client->CompleteDependencyCheck("available");
    client->JoinBackground();
    // A default id belongs to no thread, so this shows that the callback ran at all; the next
    // check shows that it ran elsewhere.
    EXPECT_NE(ranOn, std::thread::id{});
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST_F(ServicesTest, AutomaticCheckOfTheDesktopClientStartsAnalytics) {
    // Leaving out the second option lets the check complete without CompleteDependencyCheck. Until
    // the last line repoints client, the test goes through Shared().
    ServiceClient::SetShared(std::make_unique<ServiceClient>(ServiceClient::Options{dir / "auto.jsonl"}));
    FirebaseTool::Init();
    ServiceClient::Shared().JoinBackground();
    EXPECT_TRUE(EventUtils::firebaseInited);
    client = &ServiceClient::Shared();
}

TEST_F(ServicesTest, InAppMessageClickIsKeptAndOtherPushCallbacksDoNothing) {
    OneSignalTool::Init();
    client->FeedNotificationReceived(json{{"title", "hi"}});
    EXPECT_EQ(OneSignalTool::extraMessage, "");
    client->FeedInAppMessageClicked(json{{"clickName", "open_shop"}});
    EXPECT_EQ(OneSignalTool::extraMessage, "In-App Message opened with action.clickName open_shop");
    // An array has no clickName, so the name comes out empty; the message is still replaced and
    // keeps its trailing space.
    client->FeedInAppMessageClicked(json::array());
    EXPECT_EQ(OneSignalTool::extraMessage, "In-App Message opened with action.clickName ");
}

TEST_F(ServicesTest, PushTagsAreSentAsTextValues) {
    EXPECT_TRUE(OneSignalTool::SendTags(R"({"level":"5","vip":true,"coins":12})"));
    EXPECT_EQ(Lines().back()["args"]["tags"], (json{{"level", "5"}, {"vip", "true"}, {"coins", "12"}}));
    EXPECT_FALSE(OneSignalTool::SendTags("\"level\""));
    // The refused text is valid JSON but not an object, and it adds no line to the one from the
    // accepted call.
    EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(ServicesTest, AnUnwritableLogLosesTheLinesButNotTheGame) {
    // A directory sits at the log's own path, so opening that path as a file for writing fails.
    std::filesystem::create_directories(dir / "blocked");
    ServiceClient::SetShared(std::make_unique<ServiceClient>(ServiceClient::Options{dir / "blocked", std::nullopt}));
    BuglyTool::Init();
    EventUtils::SendReveue("1");
    client = &ServiceClient::Shared();
    EXPECT_TRUE(std::filesystem::is_directory(dir / "blocked"));
}

}  // namespace
}  // namespace zintra
