/*
 * Runs WebRequest against real servers on the loopback address and checks results, errors,
 * progress and timing. A test typically points a request at a route, sends it, and runs world
 * frames until IsDone before reading the outcome. Most tests share a fixture that starts a server
 * with echo, error, slow and redirect routes; the stall, progress, raw header and TLS tests bring
 * their own, whose handlers pace or capture the exchange. Handlers run on server threads, so flags
 * they share with a test are atomic or guarded by a mutex. The final test covers percent encoding
 * alone, with no network.
 */
#include "engine/web/web_request.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>

#include "engine/core/world.h"
#include "tests/engine/web/local_server.h"
#include "tests/engine/web/web_test_support.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

using zintra::test::LocalServer;
using zintra::test::RunFramesUntil;

// Answers every request with what it received, as JSON.
void AddEcho(httplib::Server& s) {
    auto echo = [](const httplib::Request& req, httplib::Response& res) {
        nlohmann::ordered_json j;
        j["method"] = req.method;
        j["path"] = req.path;
        j["body"] = req.body;
        // Takes the query undecoded from the request target, so a test sees the escapes as sent; a
        // target without '?' gives an empty string.
        j["query"] = req.target.find('?') == std::string::npos ? "" : req.target.substr(req.target.find('?') + 1);
        // A header received twice keeps only its last value here, as each assignment replaces the
        // one before.
        for (const auto& [k, v] : req.headers) j["headers"][k] = v;
        res.set_header("X-Echo", "yes");
        res.set_content(j.dump(), "application/json");
    };
    s.Get("/echo", echo);
    s.Post("/echo", echo);
    s.Put("/echo", echo);
    s.Delete("/echo", echo);
    s.Patch("/echo", echo);
}

// gtest builds a new fixture for each test, so no test sees another's world or server.
class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        AddEcho(local.server);
        // An error status with a body, to check that the body still reaches the caller.
        local.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content(R"({"error":"nope"})", "application/json");
        });
        local.server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            // Longer than the 1 s timeout and the 1.5 s abort wait used below, so neither test can
            // finish because the reply arrived.
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            res.set_content("late", "text/plain");
        });
        local.server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        // Comes last, because routes have to be registered before the server starts serving.
        local.Start();
    }
    // Sends and runs frames until done; fails the test when it never finishes.
    void Complete(WebRequest& r) {
        r.Send();
        // A fatal assertion leaves only this helper, so the calling test goes on to its own checks
        // even after a timeout.
        ASSERT_TRUE(RunFramesUntil(world, [&] { return r.IsDone(); })) << r.url;
    }
    World world;
    LocalServer local;
};

TEST_F(WebRequestTest, SendsMethodHeadersAndBody) {
    struct Case { const char* method; std::string body; };
    for (const Case& c : {Case{"GET", ""}, Case{"POST", "a=1&b=x%20y"}, Case{"PUT", R"({"k":"v"})"},
                          Case{"DELETE", ""}, Case{"PATCH", "p"}}) {
        WebRequest r(c.method, local.url("/echo"));
        r.body = c.body;
        r.SetRequestHeader("X-Custom", "one");
        r.SetRequestHeader("x-custom", "two");  // same header, later value wins
        Complete(r);
        ASSERT_EQ(r.result(), WebRequest::Result::Success) << c.method << ": " << r.error();
        EXPECT_EQ(r.responseCode(), 200);
        EXPECT_TRUE(r.error().empty());
        // The server sent "X-Echo", so this lookup must ignore case.
        EXPECT_EQ(r.GetResponseHeader("x-echo"), "yes");
        auto j = nlohmann::json::parse(r.downloadText());
        EXPECT_EQ(j["method"], c.method);
        EXPECT_EQ(j["body"], c.body);
        // JSON keys are case-sensitive, so this also shows that the header kept the spelling it
        // was first set with and took only the later value.
        EXPECT_EQ(j["headers"]["X-Custom"], "two");
        EXPECT_FLOAT_EQ(r.downloadProgress(), 1.0f);
    }
}

TEST_F(WebRequestTest, SendsAHeaderWithAnEmptyValue) {
    // Content-Length matches the two bytes of "{}", so the client knows the body is complete.
    zintra::test::RawCaptureServer raw("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
    WebRequest r("GET", raw.url());
    r.SetRequestHeader("authorization", "");
    Complete(r);
    EXPECT_EQ(r.downloadText(), "{}");
    // The leading line break anchors the match to a whole header line with nothing after the
    // colon. Reading the head is race-free by now: the capture thread stops appending before it
    // sends the reply that completes the request.
    EXPECT_NE(raw.head().find("\r\nauthorization:\r\n"), std::string::npos) << raw.head();
}

TEST_F(WebRequestTest, PostFormEncodesFieldsInOrder) {
    WebForm form;
    form.AddField("b", "x y");
    form.AddField("a", "1&2=3");
    form.AddField("c", "");
    auto r = WebRequest::Post(local.url("/echo"), form);
    Complete(*r);
    auto j = nlohmann::json::parse(r->downloadText());
    // A space becomes %20 rather than '+', and '&' and '=' inside a value are escaped so they
    // cannot split the field: "1&2=3" turns into "1%262%3d3". A field with an empty value is still
    // sent, as "c=".
    EXPECT_EQ(j["body"], "b=x%20y&a=1%262%3d3&c=");
    EXPECT_EQ(j["headers"]["Content-Type"], "application/x-www-form-urlencoded");
}

TEST_F(WebRequestTest, FailuresAreReportedByKind) {
    {
        auto r = WebRequest::Get(local.url("/missing"));
        Complete(*r);
        // An HTTP error is still a completed exchange: the status and the body stay readable, and
        // it does not count as a network error.
        EXPECT_EQ(r->result(), WebRequest::Result::ProtocolError);
        EXPECT_TRUE(r->isHttpError());
        EXPECT_FALSE(r->isNetworkError());
        EXPECT_EQ(r->responseCode(), 404);
        EXPECT_EQ(r->error(), "HTTP 404");
        EXPECT_EQ(r->downloadText(), R"({"error":"nope"})");
    }
    {
        // Nothing listens on that port, so the connection is refused and there is no status, which
        // reads as 0.
        auto r = WebRequest::Get("http://127.0.0.1:" + std::to_string(LocalServer::UnusedPort()) + "/");
        Complete(*r);
        EXPECT_EQ(r->result(), WebRequest::Result::ConnectionError);
        EXPECT_TRUE(r->isNetworkError());
        EXPECT_EQ(r->responseCode(), 0);
        EXPECT_FALSE(r->error().empty());
    }
    {
        auto r = WebRequest::Get(local.url("/slow"));
        // One second against a route that answers after 2.5.
        r->timeout = 1;
        Complete(*r);
        EXPECT_EQ(r->result(), WebRequest::Result::ConnectionError);
        EXPECT_NE(r->error().find("timed out"), std::string::npos) << r->error();
    }
    {   // a redirect may not lead out of http(s)
        auto r = WebRequest::Get(local.url("/to-file"));
        Complete(*r);
        // Reported as a connection error, not as an HTTP one. If the redirect were followed, the
        // printed text would show what was read.
        EXPECT_EQ(r->result(), WebRequest::Result::ConnectionError) << r->downloadText();
    }
}

// A peer that sends a little and then holds the connection open without another byte fails on
// the stall limit, long before any whole-transfer limit; one that keeps sending does not.
TEST(WebRequestStall, FailsWhenNoByteArrivesForTheStallTime) {
    LocalServer local;
    // Lets the test end the handler's wait early; atomic because a server thread polls it.
    std::atomic<bool> release{false};
    local.server.Get("/stall", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(1000, "application/octet-stream",
            [&](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                // Sends 10 of the promised 1000 bytes, then stays silent for up to 400 * 10 ms = 4
                // s. That is longer than the 3.5 s the test waits, so a request that ends in time
                // ended on its own stall limit. Returning false breaks off the response.
                if (offset == 0) return sink.write("0123456789", 10);
                for (int i = 0; i < 400 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                return false;
            });
    });
    local.server.Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(30, "application/octet-stream",
            [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                // Three chunks of 10 bytes with 0.3 s before the second and third, so no gap comes
                // near the 1 s stall limit.
                if (offset > 0) std::this_thread::sleep_for(std::chrono::milliseconds(300));
                return sink.write("0123456789", 10);
            });
    });
    local.Start();
    World world;
    {
        auto r = WebRequest::Get(local.url("/stall"));
        EXPECT_EQ(r->stallTimeout, 15);
        r->stallTimeout = 1;
        // Keeps the whole-transfer limit far away, so it cannot be what ends this request.
        r->timeout = 30;
        r->Send();
        ASSERT_TRUE(RunFramesUntil(world, [&] { return r->IsDone(); }, 3.5));
        EXPECT_EQ(r->result(), WebRequest::Result::ConnectionError);
        EXPECT_EQ(r->error(), "no data received for 1 s");
        // Frees the handler at once, so shutting the server down does not have to wait out its 4
        // s.
        release = true;
    }
    {
        auto r = WebRequest::Get(local.url("/trickle"));
        r->stallTimeout = 1;
        r->Send();
        ASSERT_TRUE(RunFramesUntil(world, [&] { return r->IsDone(); }, 5.0));
        EXPECT_EQ(r->result(), WebRequest::Result::Success) << r->error();
        EXPECT_EQ(r->downloadText().size(), 30u);
    }
}

TEST_F(WebRequestTest, AbortEndsATransferInFlight) {
    auto r = WebRequest::Get(local.url("/slow"));
    r->Send();
    // One frame between Send and Abort, so the abort meets a request already under way.
    world.Frame();
    r->Abort();
    // The wait is shorter than the route's 2.5 s, so only the abort can finish the request in
    // time.
    ASSERT_TRUE(RunFramesUntil(world, [&] { return r->IsDone(); }, 1.5));
    EXPECT_EQ(r->result(), WebRequest::Result::Aborted);
    EXPECT_EQ(r->error(), "Request aborted");
}

TEST_F(WebRequestTest, ReadsFileUrls) {
    zintra::test::TempDir dir;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the request opens it.
    std::ofstream(dir / "data.txt", std::ios::binary) << "[1,2,3]";
    auto ok = WebRequest::Get("file://" + (dir / "data.txt").string());
    Complete(*ok);
    EXPECT_EQ(ok->result(), WebRequest::Result::Success) << ok->error();
    // A file read reports 200 like a successful HTTP reply. A missing file is a connection error
    // with code 0, not a 404.
    EXPECT_EQ(ok->responseCode(), 200);
    EXPECT_EQ(ok->downloadText(), "[1,2,3]");

    auto missing = WebRequest::Get("file://" + (dir / "absent.txt").string());
    Complete(*missing);
    EXPECT_EQ(missing->result(), WebRequest::Result::ConnectionError);
    EXPECT_EQ(missing->responseCode(), 0);
}

// The server sends half the body, then holds until the test has seen the progress.
TEST_F(WebRequestTest, ReportsProgressWhileDownloading) {
    LocalServer server;
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    constexpr std::size_t kSize = 1 << 20;
    server.server.Get("/big", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(kSize, "application/octet-stream",
            [&](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                // Chunks are an eighth of the 1 MiB body, so the offset lands exactly on the half
                // after four of them, 4 * 131072 = 524288. The 10 s cap keeps a failing test from
                // holding the server thread forever.
                if (offset == kSize / 2) {
                    std::unique_lock lock(m);
                    cv.wait_for(lock, std::chrono::seconds(10), [&] { return release; });
                }
                std::string chunk(kSize / 8, 'z');
                sink.write(chunk.data(), chunk.size());
                return true;
            });
    });
    server.Start();
    auto r = WebRequest::Get(server.url("/big"));
    r->Send();
    // Not a fatal assertion: the test has to go on and release the handler even when this wait
    // fails.
    EXPECT_TRUE(RunFramesUntil(world, [&] { return r->downloadedBytes() >= kSize / 2; }));
    EXPECT_FALSE(r->IsDone());
    EXPECT_NEAR(r->downloadProgress(), 0.5f, 0.01f);
    {
        // Changed under the mutex the handler waits with, so the wake-up cannot slip in between
        // its check and its sleep.
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    ASSERT_TRUE(RunFramesUntil(world, [&] { return r->IsDone(); }));
    EXPECT_EQ(r->downloadText().size(), kSize);
    EXPECT_FLOAT_EQ(r->downloadProgress(), 1.0f);
}

TEST_F(WebRequestTest, WithoutDownloadBufferTheBodyIsCountedNotKept) {
    auto r = WebRequest::Get(local.url("/echo"));
    r->downloadBuffer = false;
    Complete(*r);
    EXPECT_EQ(r->result(), WebRequest::Result::Success);
    EXPECT_TRUE(r->downloadText().empty());
    // The count still moves although no text is kept, so progress can be followed without holding
    // the body in memory.
    EXPECT_GT(r->downloadedBytes(), 0u);
}

// A task waits on the request and resumes on a later frame, never blocking the frame.
TEST_F(WebRequestTest, TaskResumesWhenTheRequestIsDone) {
    // An empty component, needed only because tasks are started on one.
    struct Runner : Component {};
    SceneObject* o = world.CreateObject("runner");
    auto* runner = o->AddComponent<Runner>();
    auto r = WebRequest::Get(local.url("/echo"));
    int64_t sentFrame = 0, doneFrame = 0;
    // The coroutine reads its captures from the lambda object itself, so the lambda is a named
    // local that outlives the task. Called as a temporary, it would leave them dangling after the
    // first suspension.
    auto task = [&]() -> Task {
        r->Send();
        sentFrame = world.time.frameCount;
        co_await WaitFor{*r};
        doneFrame = world.time.frameCount;
    };
    runner->StartTask(task());
    // `doneFrame` stays 0 until the task has resumed, so it doubles as the finished flag.
    ASSERT_TRUE(RunFramesUntil(world, [&] { return doneFrame != 0; }));
    EXPECT_GT(doneFrame, sentFrame);
    EXPECT_EQ(r->result(), WebRequest::Result::Success);
}

// Verification of the peer is never off: a self-signed certificate is refused.
TEST(WebRequestTls, RefusesAnUnverifiedCertificate) {
    zintra::test::TempDir dir;
    const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
    const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext "
                            "subjectAltName=IP:127.0.0.1 -keyout '" + key + "' -out '" + cert + "' 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    httplib::SSLServer tls(cert.c_str(), key.c_str());
    ASSERT_TRUE(tls.is_valid());
    tls.set_tcp_nodelay(true);
    tls.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("[]", "application/json"); });
    // Binding before the thread starts makes the port known here, and connections can queue until
    // the loop runs.
    const int port = tls.bind_to_any_port("127.0.0.1");
    std::thread serve([&] { tls.listen_after_bind(); });
    World world;
    auto r = WebRequest::Get("https://127.0.0.1:" + std::to_string(port) + "/");
    r->Send();
    // Kept in a variable and asserted after the join: a fatal assertion before it would return
    // with the thread still joinable, and its destructor would end the whole test program.
    const bool done = RunFramesUntil(world, [&] { return r->IsDone(); });
    tls.stop();
    serve.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(r->result(), WebRequest::Result::ConnectionError);
    EXPECT_TRUE(r->downloadText().empty());
}

TEST(UrlEncoding, EncodesReservedBytesInLowerCaseHex) {
    // Each pair is checked in both directions. '!' is escaped while "~*()-_." pass unchanged, and
    // a character outside ASCII is escaped byte by byte from its UTF-8 form.
    const std::pair<std::string, std::string> cases[] = {
        {"~*()-_.", "~*()-_."}, {"!", "%21"}, {"a b/c+d", "a%20b%2fc%2bd"},
        {"\x01\x7F", "%01%7f"}, {"é", "%c3%a9"}, {"=&?#", "%3d%26%3f%23"}, {"", ""},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(PercentEncode(in), out);
        EXPECT_EQ(PercentDecode(out), in);
    }
    // Decoding accepts more than encoding writes: '+' reads as a space and upper-case hex works,
    // so %4A gives 'J'. A cut-off or non-hex escape such as "%2" at the end or "%zz" is kept as it
    // stands.
    EXPECT_EQ(PercentDecode("a+b%2"), "a b%2");
    EXPECT_EQ(PercentDecode("%zz%4A"), "%zzJ");
}

}  // namespace
}  // namespace engine
