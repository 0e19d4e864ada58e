/*
 * Drives TNetwork against an in-process HTTP server and checks what was sent, how replies are
 * judged and how often the handler runs. A test starts a request, runs frames through NetWorld
 * until its handler has fired, then inspects the result. The server's handlers note what they
 * received in the fixture's fields, and /body answers with whatever status and body the test has
 * set beforehand.
 */
#include "src/net/tnetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>
#include <atomic>
#include <optional>

#include "engine/core/log.h"
#include "tests/src/net/net_test_support.h"

namespace zintra {
namespace {

using test::LocalServer;

class TNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        local.server.Get("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            ++hits;
            lastTarget = req.target;
            res.set_content(R"({"ok":1})", "application/json");
        });
        local.server.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            ++hits;
            lastBody = req.body;
            lastContentType = req.get_header_value("Content-Type");
            // The brackets deliberately do not match: the success test is expected to look at the
            // first and last character, not to parse.
            res.set_content("[1,2}", "application/json");
        });
        local.server.Get("/body", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.status = status;
            res.set_content(body, "text/plain");
        });
        local.server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            // Keeps the request in flight long enough for a test to cancel it before the reply.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            res.set_content("{}", "application/json");
        });
        local.Start();
    }
    // Sends one GET and waits for its handler, then runs five more frames so that a second call
    // would be counted and fail the check. The handler captures locals by reference, so it must
    // have fired before this returns. The retries argument counts attempts beyond the first.
    std::optional<Response> GetOnce(const std::string& path, int retries = 0) {
        std::optional<Response> got;
        int calls = 0;
        TNetwork::Get(local.url(path), {}, {}, [&](const Response& r) { got = r; ++calls; }, nullptr, retries);
        EXPECT_TRUE(net.RunUntil([&] { return got.has_value(); }));
        net.Settle(5);
        EXPECT_EQ(calls, 1);
        return got;
    }

    test::NetWorld net;
    LocalServer local;
    // Atomic because the server's threads increment it while the test thread reads it.
    std::atomic<int> hits{0};
    std::string lastTarget, lastBody, lastContentType;
    int status = 200;
    std::string body;
};

TEST_F(TNetworkTest, QueryUrlEncodesPairsInOrder) {
    EXPECT_EQ(TNetwork::BuildQueryUrl("u", {{"a", "1"}, {"b", "x y"}}), "u?a=1&b=x%20y");
    EXPECT_EQ(TNetwork::BuildQueryUrl("u?k=1", {{"a", "1"}}), "u?k=1?a=1");
    EXPECT_EQ(TNetwork::BuildQueryUrl("u", {}), "u");
    EXPECT_EQ(TNetwork::UrlEncode("a b/c+d"), "a%20b%2fc%2bd");
    // Decoding accepts more than encoding writes: '+' reads as a space and upper-case digits are
    // taken, whereas UrlEncode emits %20 and lower-case digits.
    EXPECT_EQ(TNetwork::UrlDecode("a+b%2fc%E4%B8%AD"), "a b/c\xE4\xB8\xAD");

    std::optional<Response> got;
    TNetwork::Get(local.url("/echo"), {{"b", "x y"}, {"a", "1"}}, {}, [&](const Response& r) { got = r; });
    ASSERT_TRUE(net.RunUntil([&] { return got.has_value(); }));
    // b stays ahead of a: pairs go out in the order given, not sorted.
    EXPECT_EQ(lastTarget, "/echo?b=x%20y&a=1");
    EXPECT_TRUE(got->Successful);
    EXPECT_EQ(got->ResponseBody, R"({"ok":1})");
    ASSERT_TRUE(got->Request);
    EXPECT_EQ(got->Request->Method, "get");
}

TEST_F(TNetworkTest, PostSendsTheFormAndShapeOnlyNeedsOpenAndCloseBrackets) {
    std::optional<Response> got;
    TNetwork::Post(local.url("/echo"), {{"n", "a b"}, {"e", ""}}, {}, [&](const Response& r) { got = r; });
    ASSERT_TRUE(net.RunUntil([&] { return got.has_value(); }));
    // An empty value still sends its name and equals sign.
    EXPECT_EQ(lastBody, "n=a%20b&e=");
    EXPECT_EQ(lastContentType, "application/x-www-form-urlencoded");
    EXPECT_TRUE(got->Successful);
    EXPECT_EQ(got->ResponseBody, "[1,2}");
}

TEST_F(TNetworkTest, SuccessTestAndTheBodyHandedOnFailure) {
    struct Case { int status; std::string body; bool ok; std::string handed; };
    const Case cases[] = {
        {200, "ok", false, "ok"},          // not shaped like JSON: handed over
        {200, "", false, ""},
        {200, "{\"a\":1}", true, "{\"a\":1}"},
        {404, "{\"a\":1}", false, ""},     // HTTP error: no body
        {500, "[]", false, ""},
    };
    for (const Case& c : cases) {
        // Both fields must be set before the request starts, as the /body handler reads them when
        // it answers.
        status = c.status;
        body = c.body;
        auto got = GetOnce("/body");
        ASSERT_TRUE(got);
        EXPECT_EQ(got->Successful, c.ok) << c.status << " " << c.body;
        EXPECT_EQ(got->ResponseBody, c.handed) << c.status << " " << c.body;
    }
    // "[x}" passes on its outer brackets alone. The next two calls show that status 0, or false as
    // the fourth argument, fails even with a well-formed body.
    EXPECT_TRUE(TNetwork::PassesSuccessTest(false, false, 200, true, "[x}"));
    EXPECT_FALSE(TNetwork::PassesSuccessTest(false, false, 0, true, "{}"));
    EXPECT_FALSE(TNetwork::PassesSuccessTest(false, false, 200, false, "{}"));
}

TEST_F(TNetworkTest, RetriesThenReportsOnce) {
    status = 500;
    body = "{}";
    auto got = GetOnce("/body", 2);
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->Successful);
    // One first attempt plus two retries makes three hits, yet GetOnce has checked that the
    // handler ran once, and the finished request has left the list.
    EXPECT_EQ(hits.load(), 3);
    EXPECT_TRUE(TNetwork::Instance()->mRequests.empty());

    hits = 0;  // a request that succeeds is not retried
    status = 200;
    got = GetOnce("/body", 2);
    EXPECT_TRUE(got->Successful);
    EXPECT_EQ(hits.load(), 1);
}

TEST_F(TNetworkTest, CancelByTagDropsOnlyThatTagsRequests) {
    int a = 0, b = 0, untagged = 0;
    // Both tags hold 0 but are separate objects, so requests have to be matched by the tag's
    // address, not by its value.
    const int tagA = 0, tagB = 0;
    TNetwork::Get(local.url("/slow"), {}, {}, [&](const Response&) { ++a; }, &tagA);
    TNetwork::Get(local.url("/slow"), {}, {}, [&](const Response&) { ++b; }, &tagB);
    TNetwork::Get(local.url("/slow"), {}, {}, [&](const Response&) { ++untagged; });
    // Requests are listed as soon as Get returns, before any frame has run.
    ASSERT_EQ(TNetwork::Instance()->mRequests.size(), 3u);
    TNetwork::CancelRequest(&tagA);
    TNetwork::CancelRequest(nullptr);  // the empty tag cancels the untagged ones
    EXPECT_EQ(TNetwork::Instance()->mRequests.size(), 1u);
    ASSERT_TRUE(net.RunUntil([&] { return b == 1; }));
    // The result is ignored on purpose: a cancelled request may or may not have reached the
    // server. The wait only gives late replies a chance to arrive.
    net.RunUntil([&] { return hits.load() == 3; });
    // 200 frames with a 2 ms sleep each last at least 400 ms, longer than the 300 ms /slow takes,
    // so a reply that was wrongly delivered would show up in the counts.
    net.Settle(200);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(untagged, 0);

    int c = 0;
    TNetwork::Get(local.url("/slow"), {}, {}, [&](const Response&) { ++c; }, &tagB);
    // Ignores tags: the request just started carries tagB and is dropped as well.
    TNetwork::CancelAllRequest();
    EXPECT_TRUE(TNetwork::Instance()->mRequests.empty());
    net.Settle(200);
    EXPECT_EQ(c, 0);
}

TEST_F(TNetworkTest, UnknownMethodsSendNothing) {
    int calls = 0;
    // Method names are case-sensitive: "GET" is refused where "get" works.
    TNetwork::Request(local.url("/"), "echo", "GET", {}, {}, [&](const Response&) { ++calls; });
    auto r = std::make_shared<Request>(local.url("/echo"), "put");
    r->Handler = [&](const Response&) { ++calls; };
    // StartTask has to accept whatever Request returns for a method it does not support, without
    // listing or sending anything.
    TNetwork::Instance()->StartTask(TNetwork::Instance()->Request(r));
    EXPECT_TRUE(TNetwork::Instance()->mRequests.empty());
    net.Settle(20);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(hits.load(), 0);

    // Proxy captures its fixed values and reaches the same requests.
    std::optional<Response> got;
    auto proxy = TNetwork::Proxy(local.url("/"), "echo", "get");
    proxy({{"q", "1"}}, {}, [&](const Response& resp) { got = resp; }, nullptr);
    ASSERT_TRUE(net.RunUntil([&] { return got.has_value(); }));
    EXPECT_EQ(lastTarget, "/echo?q=1");
}

TEST_F(TNetworkTest, RunAsyncCallsBackOnTheMainThreadAfterTheWork) {
    std::atomic<bool> worked{false};
    const auto mainThread = std::this_thread::get_id();
    std::thread::id workThread, doneThread;
    bool done = false;
    // The callback copies worked into done, so if it ran before the work had finished, done would
    // stay false and the wait below would time out.
    TNetwork::RunAsync([&] { workThread = std::this_thread::get_id(); worked = true; },
                       [&] { doneThread = std::this_thread::get_id(); done = worked.load(); });
    ASSERT_TRUE(net.RunUntil([&] { return done; }));
    EXPECT_NE(workThread, mainThread);
    EXPECT_EQ(doneThread, mainThread);

    bool emptyDone = false;
    // Null work is allowed and the completion callback still runs.
    TNetwork::RunAsync(nullptr, [&] { emptyDone = true; });
    EXPECT_TRUE(net.RunUntil([&] { return emptyDone; }));
}

TEST_F(TNetworkTest, AFailedRequestLogsTheTransportsReasonWithoutItsQuery) {
    std::vector<std::string> lines;
    // The sink writes to a local vector, so it must be reset before the test returns. That is why
    // the wait below uses EXPECT, which carries on after a failure, and the ASSERT comes only
    // after the reset.
    engine::SetLogSink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    std::optional<Response> got;
    // Nothing listens on port 1: the connection is refused at once.
    TNetwork::Get("http://127.0.0.1:1/api/login?signature=secret", {}, {}, [&](const Response& r) { got = r; });
    EXPECT_TRUE(net.RunUntil([&] { return got.has_value(); }));
    engine::SetLogSink({});
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->Successful);
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [](const std::string& l) { return l.find(" failed: ") != std::string::npos; });
    ASSERT_NE(line, lines.end());
    EXPECT_NE(line->find("http://127.0.0.1:1/api/login failed: "), std::string::npos) << *line;
    // " failed: " is 9 characters long, so the line must continue past that point, which means
    // some reason follows.
    EXPECT_GT(line->size(), line->find(" failed: ") + 9) << "no reason given: " << *line;
    EXPECT_EQ(line->find("secret"), std::string::npos) << *line;
}

}  // namespace
}  // namespace zintra
