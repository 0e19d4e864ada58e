// The signed clients against the local stand-in servers: what the servers accept and refuse, and
// how each injected fault reaches the client.
#include "tests/src/net/devserver_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "engine/prefs/preference_store.h"
#include "src/net/admin_service.h"
#include "src/net/api.h"
#include "src/net/pay_center_request.h"
#include "src/net/tnetwork.h"
#include "tests/support/loopback.h"

namespace zintra {
namespace {

using Json = nlohmann::ordered_json;

// What the native handlers of one game-server request saw.
struct Outcome {
    bool done = false;
    // Stays empty until the success handler runs, so null data can be told from no success.
    std::optional<Json> data;
    // Codes in the order the failure handler received them; one answer can produce more than one.
    std::vector<int32_t> failures;
    // The status passed to the request's handler; -1 means that the handler was not called.
    long status = -1;
};

// The servers are started by the base class before SetUp runs, so SetUp only has to check that
// this worked. The token preference is cleared on both sides of a test because it outlives the
// fixture.
class DevServerClientTest : public ::testing::Test, protected test::DevServerFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(started) << startError;
        engine::Prefs().DeleteKey("user_auth");
    }
    void TearDown() override { engine::Prefs().DeleteKey("user_auth"); }

    // Sends a native request made by API.CreateRequest and waits for its handlers.
    Outcome SendGame(const std::string& path, const std::string& method, bool useAuth,
                     const std::vector<std::pair<std::string, std::string>>& params = {}, int timeout = 10,
                     int retries = 0) {
        // The handlers below write into this local by reference, which is why the function waits
        // for the request to finish before it returns.
        Outcome out;
        auto r = API::Instance()->CreateRequest(server.baseUrl() + path, method);
        for (const auto& [k, v] : params) r->AddParam(k, v);
        r->SetUseAuth(useAuth).SetRetryTime(retries);
        r->AddSuccessedHandler([&](const Json& d) { out.data = d; });
        r->AddFailedHandler([&](int32_t code, const std::string&) { out.failures.push_back(code); });
        // The capture copies the installed handler before it is replaced. done is set last, after
        // the original has called the success or failure handlers, so the wait cannot end with a
        // half-filled outcome.
        r->handler = [inner = r->handler, &out](long s, const std::string& t, APIRequest& q) {
            out.status = s;
            inner(s, t, q);
            out.done = true;
        };
        r->Send(timeout);
        // Separate from the request's own timeout: this limits how long the test waits for retries
        // and handlers together.
        EXPECT_TRUE(net.RunUntil([&] { return out.done; }, 20.0)) << path;
        return out;
    }

    // A TNetwork GET of a signed-looking URL and its one outcome.
    std::optional<Response> TransportGet(const std::string& url, int retries) {
        std::optional<Response> got;
        int calls = 0;
        TNetwork::Get(url, {}, {}, [&](const Response& r) { got = r; ++calls; }, nullptr, retries);
        EXPECT_TRUE(net.RunUntil([&] { return got.has_value(); }, 30.0));
        // Runs the world a little longer after the first outcome, so that a second handler call
        // would be counted below.
        net.Settle(20);
        EXPECT_EQ(calls, 1);
        return got;
    }
};

TEST_F(DevServerClientTest, GameServerChecksTheSignatureAndTheToken) {
    struct Case {
        const char* what;
        std::string method, path, storedToken;
        bool useAuth;
        std::string serverKey;  // empty: the client's own
        int32_t code;           // 0: accepted
    };
    // Has only to differ from the client's key.
    const std::string otherKey(32, 'Q');
    // A token is judged only where the path needs one: "anything" passes on the open path but
    // "someone-else" fails on user/info. The case without a token still has a valid one stored, so
    // it is the request's flag that leaves it out.
    const Case cases[] = {
        {"GET with a known token", "get", "user/info", test::kToken, true, "", 0},
        {"POST with a known token", "post", "user/info", test::kToken, true, "", 0},
        {"PUT with a known token", "put", "user/info", test::kToken, true, "", 0},
        {"an unknown token", "get", "user/info", "someone-else", true, "", dev::kBadToken},
        {"an empty stored token", "post", "user/info", "", true, "", dev::kBadToken},
        {"no token where one is needed", "get", "user/info", test::kToken, false, "", dev::kBadToken},
        {"no token on the open path", "get", "upgrade/check", "", false, "", 0},
        {"a token on the open path is still signed", "get", "upgrade/check", "anything", true, "", 0},
        {"another signing key", "get", "user/info", test::kToken, true, otherKey, dev::kBadSignature},
        {"another signing key, JSON body", "post", "upgrade/check", "", false, otherKey, dev::kBadSignature},
    };
    for (const Case& c : cases) {
        engine::Prefs().SetString("user_auth", c.storedToken);
        // The key is changed on the server, as the client signs with its own. It is set for every
        // case, because the previous case's key would otherwise stay in force.
        server.Configure([&](dev::DevServerOptions& o) { o.serverKey = c.serverKey.empty() ? std::string(GameConst::SERVER_KEY()) : c.serverKey; });
        const Outcome out = SendGame(c.path, c.method, c.useAuth, {{"score", "12"}});
        if (c.code == 0) {
            EXPECT_TRUE(out.data.has_value()) << c.what;
            EXPECT_TRUE(out.failures.empty()) << c.what;
        } else {
            EXPECT_FALSE(out.data.has_value()) << c.what;
            // Exactly one failure carrying the server's code: a refusal arrives as an ordinary
            // answer and is reported once.
            EXPECT_EQ(out.failures, std::vector<int32_t>{c.code}) << c.what;
        }
    }
}

// Values that mean something in a query or in JSON arrive as they were signed.
TEST_F(DevServerClientTest, AwkwardValuesSurviveTheWayToTheServer) {
    engine::Prefs().SetString("user_auth", test::kToken);
    // Mixes query separators, a literal "%25" that must not be decoded to "%", the quote and
    // backslash that JSON escapes, and a multi-byte character. GET carries it in the query and
    // POST in a JSON body, so both escapings are tried.
    const std::string awkward = "a b&c=d+e#f%25g?h/i\"j\\k{l}|m\xe4\xb8\xad";
    for (const char* method : {"get", "post"}) {
        const Outcome out = SendGame("user/info", method, true, {{"name", awkward}, {"empty", ""}});
        ASSERT_TRUE(out.data.has_value()) << method << " refused: " << ::testing::PrintToString(out.failures) << " status " << out.status;
        // The server sends back the parameters it understood, so this compares the value after the
        // full round trip.
        EXPECT_EQ((*out.data)["params"]["name"], awkward) << method;
        EXPECT_EQ((*out.data)["params"]["empty"], "") << method;
        EXPECT_EQ((*out.data)["params"]["udid"], "") << "the standard parameters come along";
    }
}

TEST_F(DevServerClientTest, UpgradeCheckAnswersWhatTheServerWasTold) {
    // The values are passed through unjudged; 7 is there to show that a number outside the run 0
    // to 3 arrives as well.
    for (int upgrade : {0, 1, 2, 3, 7}) {
        const std::string url = "http://127.0.0.1/store/" + std::to_string(upgrade);
        server.Configure([&](dev::DevServerOptions& o) { o.upgrade = {upgrade, url}; });
        // A call of its own each time: the same call again within its second would be a repeat,
        // answered as the first one was.
        const Outcome out = SendGame("upgrade/check", "get", false, {{"attempt", std::to_string(upgrade)}});
        ASSERT_TRUE(out.data.has_value()) << upgrade;
        // Ordered JSON compares members in sequence, so the server must send upgrade before url.
        EXPECT_EQ(*out.data, (Json{{"upgrade", upgrade}, {"url", url}}));
    }
}

TEST_F(DevServerClientTest, PayCenterChecksItsSignatureAndAppKey) {
    // payKey and paySecret are what the server is told to expect; the client uses its own
    // constants throughout.
    struct Case { const char* what; std::string method, payKey, paySecret; int32_t code; };
    const std::string key(GameConst::PAYCENTER_KEY()), secret(GameConst::PAYCENTER_SECRET());
    const Case cases[] = {
        {"GET", "get", key, secret, 0},
        {"POST", "post", key, secret, 0},
        {"another secret", "post", key, std::string(32, 'z'), dev::kBadSignature},
        {"another app key", "get", std::string(16, 'k'), secret, dev::kBadAppKey},
    };
    for (const Case& c : cases) {
        // Sets both values each time, so no case inherits the key or secret of the one before.
        server.Configure([&](dev::DevServerOptions& o) { o.payKey = c.payKey; o.paySecret = c.paySecret; });
        // Refusals arrive through the same handler as accepted orders. The text is parsed without
        // exceptions, so a malformed answer fails the check on the code and does not throw inside
        // the callback.
        std::optional<Json> reply;
        auto r = PayCenterRequest::Get(server.baseUrl() + "pay/order", c.method,
            [&](const std::string&, int32_t, const std::string& text, PayCenterRequest&) { reply = Json::parse(text, nullptr, false); });
        r->AddDefaultParam();
        // An empty value and names that sort differently by code unit and by culture.
        r->AddParam("Amount", "5").AddParam("memo", "").AddParam("ZONE", "eu west");
        r->Send();
        ASSERT_TRUE(net.RunUntil([&] { return reply.has_value(); })) << c.what;
        EXPECT_EQ(API::ReadCode(*reply), c.code) << c.what << ": " << reply->dump();
    }
    // The last case was refused, so this also shows that the server records requests it turns
    // down. "pay/order" is split into the service and the rest of the path.
    const auto seen = server.seen();
    EXPECT_EQ(seen.back().service, "pay");
    EXPECT_EQ(seen.back().path, "order");
}

TEST_F(DevServerClientTest, AdminBackendChecksSignedFormPosts) {
    // passes is the transport's verdict and code the server's. A refused signature is still a
    // successful exchange with a code in its body, whereas an unknown report fails as HTTP and has
    // no code to read.
    struct Case { const char* what; std::string path; bool tamper; std::string adminKey; bool passes; int32_t code; };
    const std::string key(GameConst::ADMIN_KEY());
    const Case cases[] = {
        {"login", "api/login", false, key, true, 0},
        {"game event", "api/game_event", false, key, true, 0},
        {"purchase", "api/purchase_worth", false, key, true, 0},
        {"a value changed after signing", "api/login", true, key, true, dev::kBadSignature},
        {"another app key", "api/game_event", false, std::string(16, 'a'), true, dev::kBadAppKey},
        {"no such report", "api/other", false, key, false, 0},
    };
    for (const Case& c : cases) {
        server.Configure([&](dev::DevServerOptions& o) { o.adminKey = c.adminKey; });
        // A space, an "&" inside JSON and an empty value, each of which form encoding or signing
        // could get wrong.
        ParamList params = AdminService::CommonParams({{"user_id", "p 1"}, {"json", R"({"k":"a&b"})"}, {"none", ""}});
        ASSERT_TRUE(AdminService::Signature(params));
        // Index 0 is user_id, since the caller's parameters stay in front and signing only
        // appends. The signature was made for "p 1" and no longer fits.
        if (c.tamper) params[0].second = "p 2";
        std::optional<Response> got;
        TNetwork::Post(server.adminUrl() + c.path, params, {}, [&](const Response& r) { got = r; });
        ASSERT_TRUE(net.RunUntil([&] { return got.has_value(); })) << c.what;
        EXPECT_EQ(got->Successful, c.passes) << c.what;
        if (c.passes) { EXPECT_EQ(API::ReadCode(Json::parse(got->ResponseBody)), c.code) << c.what; }
        else { EXPECT_EQ(got->ResponseBody, "") << c.what; }  // a 404 is an HTTP error: no body handed on
    }
}

// Each fault as the transport reports it: after its retries, one handler call.
TEST_F(DevServerClientTest, InjectedFaultsReachTheTransportAsItDescribes) {
    // seen is the number of requests that reached the server, so it counts the attempts.
    struct Case { const char* what; dev::Faults faults; int retries; bool success; std::string body; std::size_t seen; };
    const std::string html = "<html><body><h1>502 Bad Gateway</h1></body></html>";
    // Two retries allow three attempts: "always 500" uses them up, while the fault limited to two
    // answers lets the third succeed. A 200 that is not JSON fails but hands its body on; combined
    // with a 404 the body is withheld.
    const Case cases[] = {
        {"always 500", {.status = 500}, 2, false, "", 3},
        {"500 twice, then fine", {.status = 500, .count = 2}, 2, true, "", 3},
        {"dropped connection", {.drop = true}, 1, false, "", 2},
        {"truncated body", {.truncate = true}, 0, false, "", 1},
        {"non-JSON body", {.nonJson = true}, 0, false, html, 1},
        {"non-JSON with a 404", {.status = 404, .nonJson = true}, 0, false, "", 1},
        {"a short delay is only slow", {.delayMs = 300}, 0, true, "", 1},
    };
    engine::Prefs().SetString("user_auth", test::kToken);
    for (const Case& c : cases) {
        // Clears the earlier requests, so that the count below belongs to this case alone.
        server.ClearSeen();
        SetFaults(c.faults);
        // A signed URL, so that the game server answers rather than the content server.
        std::optional<Response> got = TransportGet(server.baseUrl() + "upgrade/check?signature=x", c.retries);
        ASSERT_TRUE(got.has_value()) << c.what;
        EXPECT_EQ(got->Successful, c.success) << c.what;
        // The body of a successful answer depends on the server's envelope and is not compared
        // here.
        if (!c.success) { EXPECT_EQ(got->ResponseBody, c.body) << c.what; }
        EXPECT_EQ(SeenCount(), c.seen) << c.what;
    }
}

TEST_F(DevServerClientTest, GameServerFaultsReachTheEnvelopeCheck) {
    // timeout is in seconds, while the injected delay is in milliseconds.
    struct Case { const char* what; dev::Faults faults; int timeout; int retries; std::vector<int32_t> failures; std::size_t seen; };
    // Attempts are the retries plus one: dropped with three retries gives four requests, the 503
    // with one gives two. However many attempts fail, the handlers hear of it once. Only the
    // readable body with status 201 reports two codes.
    const Case cases[] = {
        // No lower bound on this client's timeout: one second is one second.
        {"answer later than the timeout", {.delayMs = 3000}, 1, 0, {1000}, 1},
        {"dropped every time", {.drop = true}, 10, 3, {1000}, 4},
        {"HTTP 503 every time", {.status = 503}, 10, 1, {1000}, 2},
        {"a 200 that is not JSON", {.nonJson = true}, 10, 3, {1000}, 1},  // a body: no retry
        {"a JSON body with status 201", {.status = 201}, 10, 0, {1100, 201}, 1},
    };
    for (const Case& c : cases) {
        server.ClearSeen();
        SetFaults(c.faults);
        const Outcome out = SendGame("upgrade/check", "get", false, {}, c.timeout, c.retries);
        EXPECT_EQ(out.failures, c.failures) << c.what;
        EXPECT_FALSE(out.data.has_value()) << c.what;
        EXPECT_EQ(SeenCount(), c.seen) << c.what;
    }
}

// Sends one raw request line and returns the status line, so that paths reach the server exactly
// as written (an HTTP client would tidy "..").
std::string RawStatusLine(int port, const std::string& target) {
    const int fd = test::ConnectLoopback(port);
    // This text cannot equal a status line, so a failed connection shows up in the caller's
    // comparison.
    if (fd < 0) return "connect failed";
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    char buf[1024];
    // Reads until the server closes the connection, which the Connection: close header asks for;
    // without it the loop would wait on an open connection.
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) reply.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    // If no line end was received, the whole reply is returned, which may be empty.
    return reply.substr(0, reply.find("\r\n"));
}

TEST_F(DevServerClientTest, ContentIsServedAndNothingOutsideItsFolder) {
    std::string bytes(300 * 1024, '\0');
    // The pattern repeats every 251 bytes, which does not divide the usual power-of-two buffer
    // sizes, so a lost, doubled or swapped block changes the content. It starts 0, 7, 14 and wraps
    // at index 36, where 252 becomes 1.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
    std::filesystem::create_directories(content / "AssetBundles");
    std::ofstream(content / "AssetBundles" / "lua.pkg", std::ios::binary) << bytes;
    test::TempDir outside;
    std::ofstream(outside / "secret.txt") << "secret";
    // The link itself lies inside the served folder and only its target lies outside, so checking
    // the path text alone would not catch it.
    std::filesystem::create_symlink(outside / "secret.txt", content / "AssetBundles" / "link.txt");

    auto web = engine::WebRequest::Get(server.baseUrl() + "AssetBundles/lua.pkg");
    web->Send();
    ASSERT_TRUE(net.RunUntil([&] { return web->IsDone(); }));
    EXPECT_EQ(web->responseCode(), 200);
    // Compared inside EXPECT_TRUE so that a failure prints the size and not 300 KiB of binary
    // data.
    EXPECT_TRUE(web->downloadText() == bytes) << "served " << web->downloadText().size() << " bytes";

    // Only the folder's own name is kept, so the targets reach it by steps up: one from the
    // content root and two from AssetBundles.
    const std::string secretName = outside.path().filename().string() + "/secret.txt";
    // Besides a missing file and a bare folder, these try plain and percent-encoded dots, encoded
    // slashes, the link, an absolute path behind a double slash and a backslash as separator. Each
    // gets the same 404, so the answer does not reveal whether the file exists.
    for (const std::string& target : std::vector<std::string>{"/api/AssetBundles/missing.pkg", "/api/AssetBundles", "/api/../" + secretName,
                                      "/api/%2e%2e/" + secretName, "/api/AssetBundles/..%2f..%2f" + secretName,
                                      "/api/AssetBundles/link.txt", "/api//etc/passwd", "/api/AssetBundles\\lua.pkg"}) {
        EXPECT_EQ(RawStatusLine(server.port(), target), "HTTP/1.1 404 Not Found") << target;
    }
    // The same raw helper gets a 200 for a proper path, so the refusals above come from the
    // targets and not from the way they were sent.
    EXPECT_EQ(RawStatusLine(server.port(), "/api/AssetBundles/lua.pkg"), "HTTP/1.1 200 OK");
}

// The connection ends before the announced 200,000 bytes have arrived. The download must report a
// network error even though part of the body was received, or a caller could store an incomplete
// file as whole.
TEST_F(DevServerClientTest, TruncatedContentIsAFailedDownload) {
    std::ofstream(content / "big.bin", std::ios::binary) << std::string(200'000, 'x');
    SetFaults({.truncate = true});
    auto web = engine::WebRequest::Get(server.baseUrl() + "big.bin");
    web->Send();
    ASSERT_TRUE(net.RunUntil([&] { return web->IsDone(); }));
    EXPECT_TRUE(web->isNetworkError()) << web->error();
    EXPECT_LT(web->downloadText().size(), 200'000u);
}

}  // namespace
}  // namespace zintra
