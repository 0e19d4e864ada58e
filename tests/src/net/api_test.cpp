/*
 * Drives the request clients against a local HTTP server and checks the parameter signing,
 * ordering and masking helpers directly. In the fixture tests a request is built with a handler
 * that sets a flag, sent, and the test world is run until the flag is set; the server side
 * meanwhile records what arrived, so a test can compare the wire form with a signature it computes
 * itself. The stored login token and the fixed clock are process-wide, so the fixture resets both
 * around each test.
 */
#include "src/net/api.h"

#include <gtest/gtest.h>

#include <mutex>

#include "engine/prefs/preference_store.h"
#include "src/net/admin_service.h"
#include "src/net/base64_helper.h"
#include "src/net/digest_utils.h"
#include "src/net/game_const.h"
#include "src/net/pay_center_request.h"
#include "src/net/request_context.h"
#include "src/net/request_encoding.h"
#include "tests/src/net/net_test_support.h"

namespace zintra {
namespace {

using Json = nlohmann::ordered_json;

// One request as it arrived. A missing header and an empty one both read as an empty string, so
// hasAuthorization is kept separately.
struct Seen {
    std::string method, target, body, authorization, contentType;
    bool hasAuthorization = false;
};

// A game-server stand-in that records every request and answers with the status and body set.
class SignedClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        launch = net.world.CreateObject("GameLaunch");
        launch->AddComponent<engine::Component>();
        // Runs on a server thread while the test runs on its own, hence the lock around the list.
        // A test sets status and reply before it sends the request they are meant for.
        auto record = [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            seen.push_back({req.method, req.target, req.body, req.get_header_value("authorization"),
                            req.get_header_value("Content-Type"), req.has_header("authorization")});
            res.status = status;
            res.set_content(reply, "application/json");
        };
        // The pattern takes any path, so tests can choose paths freely, but only these three
        // methods are answered.
        local.server.Get(".*", record);
        local.server.Post(".*", record);
        local.server.Put(".*", record);
        local.Start();
        engine::Prefs().DeleteKey("user_auth");
        API::fixedClockMicros = 1'700'000'000'400'000;  // x.4 s: rounds down
    }
    void TearDown() override {
        // The clock is static, as is the preference store, and a leftover value would change the
        // timestamps or signatures of later tests.
        API::fixedClockMicros = 0;
        engine::Prefs().DeleteKey("user_auth");
    }
    // Sends and waits for the raw outcome.
    template <class R> void SendAndWait(R& r, bool& done) {
        // The flag must be set by the request's own handler. A failed assertion here leaves only
        // this helper, and the calling test carries on.
        r.Send();
        ASSERT_TRUE(net.RunUntil([&] { return done; }));
    }
    // Returns a copy, so the caller can read it without the lock. At least one request must have
    // been recorded.
    Seen Last() {
        std::lock_guard lock(mutex);
        return seen.back();
    }

    test::NetWorld net;
    test::LocalServer local;
    engine::SceneObject* launch = nullptr;
    std::mutex mutex;
    std::vector<Seen> seen;
    int status = 200;
    std::string reply = R"({"code":0,"data":{"v":1}})";
};

// The signature is the SHA-1 hex of token, sorted parameters and server key joined without
// separators: "TOK" + "a=1&b=2" + key, or the same without "TOK" when auth is off.
TEST_F(SignedClientTest, GetSignatureWithAndWithoutAuth) {
    const std::string key(GameConst::SERVER_KEY());
    for (bool auth : {true, false}) {
        // Stored in both passes, so the pass without auth shows that the flag decides, not the
        // presence of a token.
        engine::Prefs().SetString("user_auth", "TOK");
        bool done = false;
        auto r = APIRequest::Get(local.url("/api/x"), "get", [&](const std::string&, int32_t, const std::string&, APIRequest&) { done = true; });
        // Added as b, a to show that the query and the signed text are sorted by name.
        r->AddParam("b", "2").AddParam("a", "1").SetUseAuth(auth);
        SendAndWait(*r, done);
        const std::string signature = DigestUtils::Sha1Hex((auth ? "TOK" : "") + std::string("a=1&b=2") + key);
        const Seen s = Last();
        EXPECT_EQ(s.method, "GET");
        EXPECT_EQ(s.target, "/api/x?a=1&b=2&signature=" + signature) << auth;
        EXPECT_EQ(s.hasAuthorization, auth);
        if (auth) { EXPECT_EQ(s.authorization, "TOK"); }
        EXPECT_EQ(r->forms["signature"], signature);
    }
}

TEST_F(SignedClientTest, BodyMethodsSendJsonAndValuesThatBreakAQueryAreEscaped) {
    bool done = false;
    auto put = APIRequest::Get(local.url("/api/p"), "put", [&](const std::string&, int32_t, const std::string&, APIRequest&) { done = true; });
    // Numbers are kept as text: the 7 goes out as the JSON string "7".
    put->AddParam("name", "a&b=c").AddParam("n", int64_t{7}).SetUseAuth(false);
    SendAndWait(*put, done);
    Seen s = Last();
    EXPECT_EQ(s.method, "PUT");
    EXPECT_EQ(s.contentType, "application/json");
    const Json body = Json::parse(s.body);
    EXPECT_EQ(body["name"], "a&b=c");
    EXPECT_EQ(body["n"], "7");
    // The signed text holds the raw value, so its "&" and "=" are not escaped even though they
    // look like separators. Escaping before signing would give a different digest.
    EXPECT_EQ(body["signature"], DigestUtils::Sha1Hex("n=7&name=a&b=c" + std::string(GameConst::SERVER_KEY())));

    done = false;
    auto get = APIRequest::Get(local.url("/api/g"), "GET", [&](const std::string&, int32_t, const std::string&, APIRequest&) { done = true; });
    get->AddParam("q", "x y&z+1#").SetUseAuth(false);
    SendAndWait(*get, done);
    s = Last();
    EXPECT_EQ(s.method, "GET");
    // Cut off before the signature to look at the escaping alone: the space becomes %20, "&" %26,
    // "+" %2B and "#" %23.
    EXPECT_EQ(s.target.substr(0, s.target.find("&signature")), "/api/g?q=x%20y%26z%2B1%23");
}

TEST_F(SignedClientTest, RetriesKeepTheSignatureAndTimestamp) {
    status = 500;
    int32_t code = -1;
    bool done = false;
    auto r = APIRequest::Get(local.url("/api/r"), "post", [&](const std::string& api, int32_t c, const std::string&, APIRequest&) {
        code = c;
        done = true;
        EXPECT_EQ(api, local.url("/api/r"));
    });
    r->AddDefaultParam();
    // Two retries follow the first attempt, which makes the three recorded requests below.
    r->SetRetryTime(2);
    SendAndWait(*r, done);
    EXPECT_EQ(code, 500);
    // The list is read directly here, so the lock is taken by hand. Last() must not be called
    // while it is held, because the mutex is not recursive.
    std::lock_guard lock(mutex);
    ASSERT_EQ(seen.size(), 3u);
    for (const Seen& s : seen) {
        EXPECT_EQ(Json::parse(s.body)["signature"], Json::parse(seen[0].body)["signature"]);
        EXPECT_EQ(Json::parse(s.body)["timestamp"], "1700000000");
    }
}

// A relative path is appended to the base while api keeps it as given; a URL with a scheme is left
// alone. Nothing is sent, so the null handlers are never needed.
TEST_F(SignedClientTest, RelativeUrlsJoinTheGameServerBase) {
    EXPECT_EQ(APIRequest::Get("user/info", "get", nullptr)->url, std::string(GameConst::SERVER_URL()) + "user/info");
    EXPECT_EQ(APIRequest::Get("user/info", "get", nullptr)->api, "user/info");
    EXPECT_EQ(PayCenterRequest::Get("pay/order", "post", nullptr)->url, std::string(GameConst::SERVER_URL()) + "pay/order");
    EXPECT_EQ(APIRequest::Get("https://h/x", "get", nullptr)->url, "https://h/x");
}

// What the native handlers see for each answer of the server.
TEST_F(SignedClientTest, EnvelopeCheck) {
    // failures lists the codes in the order the failure handler got them. data is compared only
    // where success is true.
    struct Case { int status; std::string body; std::vector<int32_t> failures; bool success; Json data; };
    // Code 0 is not enough for success: without a data member the answer fails with code 0,
    // whereas a data member holding null passes. Code 7 is handed on as the server sent it, and
    // 1000 comes up where no code can be read.
    const Case cases[] = {
        {200, R"({"code":0,"data":{"v":1}})", {}, true, Json{{"v", 1}}},
        {200, R"({"code":"0","data":null})", {}, true, Json()},
        {200, R"({"code":0})", {0}, false, {}},
        {200, R"({"data":1})", {1000}, false, {}},
        {200, R"({"code":7,"data":1})", {7}, false, {}},
        {200, "[1]", {1000}, false, {}},
        {200, "{broken", {1000}, false, {}},
        {201, R"({"code":0,"data":1})", {1100, 201}, false, {}},  // not 200: both failure codes
        {403, R"({"code":0,"data":1})", {1000}, false, {}},       // HTTP error: the error text, not JSON
        {500, "", {1000}, false, {}},  // after the retries: the error text is not JSON
    };
    for (const Case& c : cases) {
        status = c.status;
        reply = c.body;
        std::vector<int32_t> failures;
        // An optional, because a success with null data must differ from no success call at all.
        std::optional<Json> data;
        bool done = false;
        auto r = API::Instance()->CreateRequest(local.url("/api/e"), "get");
        // Without retries the 500 case is over after a single attempt.
        r->SetRetryTime(0);
        r->AddSuccessedHandler([&](const Json& d) { data = d; });
        r->AddFailedHandler([&](int32_t code, const std::string&) { failures.push_back(code); });
        // Wraps the handler that CreateRequest installed. The capture copies the old handler
        // before the assignment replaces it, and the flag is set after it has run, so both kinds
        // of callback are finished when the wait ends.
        r->handler = [inner = r->handler, &done](long s, const std::string& t, APIRequest& q) { inner(s, t, q); done = true; };
        // Exactly one entry also shows that the request of the previous case has left the list.
        EXPECT_EQ(API::Instance()->listAPIRequest.size(), 1u);
        SendAndWait(*r, done);
        EXPECT_EQ(failures, c.failures) << c.status << " " << c.body;
        EXPECT_EQ(data.has_value(), c.success) << c.body;
        if (c.success) { EXPECT_EQ(*data, c.data); }
        EXPECT_TRUE(API::Instance()->listAPIRequest.empty()) << c.body;
    }
}

TEST(API, ReadCodeRules) {
    // 4294967297 is 2^32 + 1 and keeps only its low 32 bits, giving 1. JSON fractions round half
    // to even (2.5 to 2, 3.5 to 4), but a numeric string is cut towards zero ("-7.9" to -7). An
    // empty string counts as 0; other text that is not purely a number, null, arrays, objects and
    // a missing code give 1000.
    const std::pair<const char*, int32_t> cases[] = {
        {R"({"code":5})", 5}, {R"({"code":4294967297})", 1}, {R"({"code":2.5})", 2}, {R"({"code":3.5})", 4},
        {R"({"code":-2.5})", -2}, {R"({"code":true})", 1}, {R"({"code":false})", 0}, {R"({"code":"42"})", 42},
        {R"({"code":"-7.9"})", -7}, {R"({"code":""})", 0}, {R"({"code":"4x"})", 1000}, {R"({"code":" 4"})", 1000},
        {R"({"code":null})", 1000}, {R"({"code":[0]})", 1000}, {R"({"code":{}})", 1000}, {R"({})", 1000},
    };
    for (const auto& [text, code] : cases) EXPECT_EQ(API::ReadCode(Json::parse(text)), code) << text;
}

TEST_F(SignedClientTest, ServerTimeOnlyMovesForward) {
    API* api = API::Instance();
    EXPECT_EQ(API::DeviceUnixSeconds(), 1'700'000'000);
    API::fixedClockMicros = 1'700'000'000'500'000;  // a half: to even
    EXPECT_EQ(API::DeviceUnixSeconds(), 1'700'000'000);
    API::fixedClockMicros = 1'700'000'001'500'000;
    EXPECT_EQ(API::DeviceUnixSeconds(), 1'700'000'002);
    // The device clock stands still from here on, so the server time changes only through these
    // calls: the earlier 100 is ignored and the later 300 is taken.
    api->SetServerTime(200);
    EXPECT_TRUE(api->timeSync);
    EXPECT_EQ(api->GetServerTime(), 200);
    api->SetServerTime(100);
    EXPECT_EQ(api->GetServerTime(), 200);
    EXPECT_EQ(api->GetServerTimeMs(), 200'000);
    api->SetServerTime(300);
    EXPECT_EQ(api->GetServerTime(), 300);
}

// The expected text is rebuilt from the body that was sent, since the nonce is random. Each name
// and value is Base64-encoded on its own, the pairs are joined with "&", the secret comes last,
// and the MD5 of the whole is the signature.
TEST_F(SignedClientTest, PayCenterSignatureAndDefaults) {
    bool done = false;
    auto r = PayCenterRequest::Get(local.url("/pay/o"), "post", [&](const std::string&, int32_t, const std::string&, PayCenterRequest&) { done = true; });
    // Supplies app_key, nonce and timestamp, which the signature covers along with the two
    // parameters added next.
    r->AddDefaultParam();
    r->AddParam("Zeta", "1").AddParam("empty", "");
    SendAndWait(*r, done);
    const Json body = Json::parse(Last().body);
    EXPECT_EQ(Last().hasAuthorization, false);
    EXPECT_EQ(body["app_key"], GameConst::PAYCENTER_KEY());
    EXPECT_EQ(body["nonce"].get<std::string>().size(), 6u);
    const auto b64 = [](const std::string& s) { return Base64Helper::EncodeBase64(s); };
    // Ordinal order: "Zeta" before the lower-case names; the empty value adds only its name.
    const std::string text = b64("Zeta") + b64("1") + "&" + b64("app_key") + b64(body["app_key"]) + "&" + b64("empty") +
                             "&" + b64("nonce") + b64(body["nonce"]) + "&" + b64("timestamp") + b64("1700000000") + "&" +
                             std::string(GameConst::PAYCENTER_SECRET());
    EXPECT_EQ(body["signature"], DigestUtils::GetMD5Hash(text));
    EXPECT_EQ(body["empty"], "");
}

TEST(AdminService, SignatureAndCommonParams) {
    ParamList p{{"b", "1"}, {"a", "x y"}, {"e", ""}};
    const std::string key = "KeyAB", secret = "SecretCD";
    // Parameters are sorted and their values escaped, an empty value leaves just its name, and key
    // and secret follow app_key= in lower case with nothing between them. The MD5 is then written
    // in upper case.
    EXPECT_EQ(AdminSignature(p, key, secret),
              [] { std::string d = DigestUtils::GetMD5Hash("a=x%20y&b=1&e&app_key=keyabsecretcd");
                   for (char& c : d) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                   return d; }());
    // The case of the key and of the secret makes no difference, because both are lowered before
    // hashing.
    EXPECT_EQ(AdminSignature(p, "KEYAB", "secretcd"), AdminSignature(p, key, secret));

    // Appends signature and app_key behind the three existing parameters, whose order in the list
    // stays as it was.
    ASSERT_TRUE(AdminService::Signature(p));
    EXPECT_EQ(p[3].first, "signature");
    EXPECT_EQ(p[4], (std::pair<std::string, std::string>{"app_key", std::string(GameConst::ADMIN_KEY())}));
    EXPECT_FALSE(AdminService::Signature(p));  // already signed: untouched
    EXPECT_EQ(p.size(), 5u);

    // The caller's parameters come first in their given order, and the common ones are appended.
    const ParamList common = AdminService::CommonParams({{"timestamp", "5"}, {"nonce", "n"}});
    ParamList expectStart{{"timestamp", "5"}, {"nonce", "n"}};
    EXPECT_EQ(ParamList(common.begin(), common.begin() + 2), expectStart);
    ASSERT_EQ(common.size(), 4u);
    EXPECT_EQ(common[2].first, "bundle_id");
    EXPECT_EQ(common[3].first, "version");
}

TEST(RequestEncoding, CultureOrderAndMasking) {
    // By character code "Z" would sort before "a". Here letters compare by alphabet first, and
    // case only breaks a tie, with lower case in front, as the last two checks show.
    EXPECT_TRUE(CultureLess("a", "Z"));
    EXPECT_TRUE(CultureLess("a_b", "ab"));
    EXPECT_TRUE(CultureLess("bundle_id", "timestamp"));
    EXPECT_TRUE(CultureLess("a1", "ab"));
    EXPECT_TRUE(CultureLess("a", "A"));
    EXPECT_FALSE(CultureLess("A", "a"));

    // Masking goes into nested objects and arrays, matches names regardless of case, and leaves
    // member order and the other values as they were.
    const Json masked = MaskSecrets(Json::parse(
        R"({"code":0,"data":{"user":{"name":"p","Token":"abc","authKey":"k"},"list":[{"password":"x"}],"keyless":null}})"));
    EXPECT_EQ(masked.dump(), R"({"code":0,"data":{"user":{"name":"p","Token":"***","authKey":"***"},"list":[{"password":"***"}],"keyless":null}})");
    // Text that does not parse has no names to mask by, so only its length is logged: 16 bytes
    // here.
    EXPECT_EQ(MaskedForLog("not json token=1"), "(16 bytes, not JSON)");
}

}  // namespace
}  // namespace zintra
