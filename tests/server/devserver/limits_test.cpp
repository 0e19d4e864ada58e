// What one client may cost the stand-in servers, and how signed calls are kept fresh and run once:
// the real server on a free port, spoken to over HTTP.
#include "src/net/game_const.h"  // before the socket headers (their AF_KEY macro)

#include <gtest/gtest.h>
#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "server/devserver/dev_server.h"
#include "server/devserver/request_checks.h"
#include "src/net/request_encoding.h"
#include "tests/support/loopback.h"
#include "tests/support/temp_dir.h"

namespace zintra::dev {
namespace {

class Limits : public ::testing::Test {
protected:
    void Serve(ServerLimits limits = {}) {
        DevServerOptions o;
        o.content = content.path();
        o.limits = limits;
        server = std::make_unique<DevServer>(o);
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
    }
    // `from`: the loopback address the client connects from, another client address than the
    // others' when it is not 127.0.0.1.
    httplib::Client Client(const char* from = nullptr) const {
        httplib::Client c("127.0.0.1", server->port());
        c.set_read_timeout(5, 0);
        if (from)
            c.set_socket_options([from](int fd) {
                sockaddr_in local{};
                local.sin_family = AF_INET;
                ::inet_pton(AF_INET, from, &local.sin_addr);
                ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local), 0) << from;
            });
        return c;
    }
    // The query of a signed "upgrade/check" (no token needed) made at `timestamp`.
    static std::string SignedQuery(int64_t timestamp, const std::string& extra = "") {
        Json forms = Json::object();
        forms["timestamp"] = std::to_string(timestamp);
        if (!extra.empty()) forms["extra"] = extra;
        const std::string signature = GameServerSignature(forms, "", GameConst::SERVER_KEY());
        std::string query = "timestamp=" + std::to_string(timestamp);
        if (!extra.empty()) query += "&extra=" + extra;
        return query + "&signature=" + signature;
    }
    static int32_t CodeOf(const httplib::Result& r) {
        return r ? Json::parse(r->body, nullptr, false).value("code", -1) : -1;
    }

    test::TempDir content;
    std::unique_ptr<DevServer> server;
};

TEST_F(Limits, ABodyPastTheLimitIsAnsweredWith413) {
    ServerLimits limits;
    limits.maxBodyBytes = 1000;
    Serve(limits);
    auto client = Client();
    EXPECT_EQ(client.Post("/api/x", std::string(2000, '['), "application/json")->status, 413);
    EXPECT_EQ(client.Post("/api/x", std::string(500, '['), "application/json")->status, 200);
}

TEST_F(Limits, RangesAreAnsweredWith206OrRefusedWith416) {
    std::ofstream(content / "f.bin", std::ios::binary) << std::string(100, 'x');
    Serve();
    auto client = Client();
    auto part = client.Get("/api/f.bin", {{"Range", "bytes=10-19"}});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 206);
    EXPECT_EQ(part->get_header_value("Content-Range"), "bytes 10-19/100");
    EXPECT_EQ(part->body.size(), 10u);
    auto tail = client.Get("/api/f.bin", {{"Range", "bytes=-5"}});
    EXPECT_EQ(tail->status, 206);
    EXPECT_EQ(tail->body.size(), 5u);
    auto past = client.Get("/api/f.bin", {{"Range", "bytes=200-"}});
    ASSERT_TRUE(past);
    EXPECT_EQ(past->status, 416);
    EXPECT_EQ(past->get_header_value("Content-Range"), "bytes */100");
    EXPECT_TRUE(past->body.empty());
    EXPECT_EQ(client.Get("/api/f.bin")->status, 200);
}

TEST_F(Limits, TheRequestLogKeepsOnlyTheNewest) {
    ServerLimits limits;
    limits.requestLog = 5;
    Serve(limits);
    auto client = Client();
    for (int i = 0; i < 12; ++i) client.Get("/api/missing-" + std::to_string(i));
    const auto seen = server->seen();
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen.back().path, "missing-11");
    EXPECT_EQ(seen.front().path, "missing-7");
}

TEST_F(Limits, SlowClientsAreCutAndOthersAreStillAnswered) {
    ServerLimits limits;
    limits.requestDeadlineMs = 1500;
    limits.connectionsPerAddress = 16;
    Serve(limits);
    std::ofstream(content / "f.bin", std::ios::binary) << "content";
    // Twenty clients of one address dribbling one byte every 200 ms: sixteen that it may hold,
    // and four more.
    std::vector<int> slow;
    for (int i = 0; i < 20; ++i) slow.push_back(test::ConnectLoopback(server->port()));
    std::atomic<bool> stop{false};
    std::thread dribble([&] {
        const std::string request = "GET /api/f.bin HTTP/1.1\r\nHost: x\r\nX-Pad: " + std::string(1000, 'p');
        for (std::size_t i = 0; i < request.size() && !stop; ++i) {
            for (int fd : slow) (void)::send(fd, &request[i], 1, MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Other clients are answered while the slow ones hang on. (One more of the slow ones'
    // address would be past its limit, and cut whenever the watch looked before it was answered.)
    int answered = 0;
    for (int i = 0; i < 10; ++i) {
        auto client = Client("127.0.0.2");
        auto r = client.Get("/api/f.bin");
        if (r && r->status == 200 && r->body == "content") ++answered;
    }
    EXPECT_EQ(answered, 10);
    // Within the deadline and a look of the watch, every slow connection has been closed.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    int closed = 0;
    for (int fd : slow) {
        char byte = 0;
        timeval tv{0, 100000};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        if (::recv(fd, &byte, 1, 0) == 0) ++closed;
    }
    stop = true;
    dribble.join();
    for (int fd : slow) ::close(fd);
    EXPECT_EQ(closed, 20);
}

TEST_F(Limits, AStaleSignedCallIsRefused) {
    Serve();
    auto client = Client();
    const int64_t now = UnixSeconds();
    EXPECT_EQ(CodeOf(client.Get("/api/upgrade/check?" + SignedQuery(now))), kAccepted);
    // Ten seconds past the 600 s window on either side: the server reads its clock a moment after
    // this test did, and a second may tick over in between.
    EXPECT_EQ(CodeOf(client.Get("/api/upgrade/check?" + SignedQuery(now - 610))), kStale);
    EXPECT_EQ(CodeOf(client.Get("/api/upgrade/check?" + SignedQuery(now + 610))), kStale);
    EXPECT_EQ(CodeOf(client.Get("/api/upgrade/check?" + SignedQuery(now - 590, "a"))), kAccepted);
}

TEST(ReplayGuard, ARepeatGetsTheFirstAnswerAndTheCallRunsOnce) {
    ReplayGuard guard;
    const int64_t now = UnixSeconds();
    EXPECT_FALSE(guard.Stale(nullptr, now) == std::nullopt);
    for (const char* bad : {"", "12x", "-", "99999999999999999999"}) {
        const std::string text = bad;
        EXPECT_TRUE(guard.Stale(&text, now)) << bad;
    }
    std::atomic<int> runs{0};
    const auto run = [&] {
        ++runs;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Reply r;
        r.body = "answer " + std::to_string(runs.load());
        return r;
    };
    // Two copies at once (a retry racing its original) and one later: one run, one answer.
    std::string first, second;
    std::thread a([&] { first = guard.Answer("pay\norder\nsig1", now, run).body; });
    std::thread b([&] { second = guard.Answer("pay\norder\nsig1", now, run).body; });
    a.join();
    b.join();
    EXPECT_EQ(guard.Answer("pay\norder\nsig1", now, run).body, "answer 1");
    EXPECT_EQ(first, "answer 1");
    EXPECT_EQ(second, "answer 1");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(guard.Answer("pay\norder\nsig2", now, run).body, "answer 2");
}

TEST(ReplayGuard, MemoryStaysBounded) {
    ReplayLimits limits;
    limits.maxEntries = 10;
    ReplayGuard guard(limits);
    const int64_t now = UnixSeconds();
    for (int i = 0; i < 100; ++i) guard.Answer("id" + std::to_string(i), now, [] { return Reply{}; });
    EXPECT_LE(guard.size(), 10u);
    // Entries whose timestamp has left the window go first.
    ReplayGuard old;
    old.Answer("stale", now - 2 * 600, [] { return Reply{}; });
    old.Answer("fresh", now, [] { return Reply{}; });
    EXPECT_EQ(old.size(), 1u);
}

}  // namespace
}  // namespace zintra::dev
