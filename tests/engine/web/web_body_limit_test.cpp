// A kept body is bounded whatever the server sends: an endless chunked body, a length announced
// beyond the limit, or one byte too many end the transfer with an error naming the URL and the
// limit, in memory and into a file alike; a body streamed into a file is there only when whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/world.h"
#include "engine/web/web_request.h"
#include "tests/engine/web/local_server.h"
#include "tests/engine/web/web_test_support.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using zintra::test::LocalServer;
using zintra::test::RunFramesUntil;

// 262144 bytes. The expected error text below spells this number out, so the two have to change
// together.
constexpr uint64_t kLimit = 256 << 10;

// The repeating alphabet makes most lost, doubled or shifted pieces visible, which a body of one
// repeated letter would hide.
std::string Body(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
    return s;
}

// Binary mode keeps the bytes as stored. A file that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test gets its own world, server and temporary folder. The routes are registered before
// Start(), as the server requires.
class WebBodyLimitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Sends 64 KiB chunks until the client hangs up.
        local.server.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
            // The provider is called again as long as it returns true, and it never calls done(),
            // so the body has no end of its own. The write fails once the client is gone, and that
            // ends the response.
            res.set_chunked_content_provider("application/octet-stream", [](std::size_t, httplib::DataSink& sink) {
                const std::string chunk(64 << 10, 'x');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        // Announces a gigabyte; would send it slowly, a chunk at a time.
        local.server.Get("/announced", [](const httplib::Request&, httplib::Response& res) {
            // The length goes out in the header, so this body can be refused before much of it has
            // arrived.
            res.set_content_provider(std::size_t{1} << 30, "application/octet-stream",
                                     [](std::size_t, std::size_t, httplib::DataSink& sink) {
                                         const std::string chunk(64 << 10, 'y');
                                         return sink.write(chunk.data(), chunk.size());
                                     });
        });
        local.server.Get("/exact", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(Body(kLimit), "application/octet-stream");
        });
        local.server.Get("/one-over", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [](std::size_t offset, httplib::DataSink& sink) {
                // `offset` counts the bytes already sent, so a call after the full body does not
                // send it again. Being chunked, the body announces no length, and only counting
                // reveals the one byte too many.
                if (offset > kLimit) return false;
                const std::string body = Body(kLimit + 1);
                sink.write(body.data(), body.size());
                sink.done();
                return true;
            });
        });
        local.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            // The 1000 bytes stay far below the limit, so the status alone makes this request
            // fail.
            res.status = 404;
            res.set_content(Body(1000), "text/plain");
        });
        local.Start();
    }
    // An empty `file` leaves downloadFile empty and keeps the body in memory. The limit and the
    // target are set before Send(). Frames of the world then run until the request is done; a
    // request that never finishes is recorded as a failure and still returned.
    std::unique_ptr<WebRequest> Fetch(const std::string& url, const fs::path& file = {}) {
        auto r = WebRequest::Get(url);
        r->maxBodyBytes = kLimit;
        r->downloadFile = file.string();
        r->Send();
        EXPECT_TRUE(RunFramesUntil(world, [&] { return r->IsDone(); })) << url;
        return r;
    }
    World world;
    LocalServer local;
    zintra::test::TempDir dir;
};

TEST_F(WebBodyLimitTest, ABodyPastItsLimitIsStoppedInMemoryAndInAFile) {
    for (const char* path : {"/endless", "/announced", "/one-over"}) {
        // Three routes times two targets: each way of passing the limit has to end the same in
        // memory and in a file.
        for (const bool toFile : {false, true}) {
            SCOPED_TRACE(std::string(path) + (toFile ? " into a file" : " in memory"));
            const fs::path file = toFile ? dir / "body.bin" : fs::path();
            auto r = Fetch(local.url(path), file);
            EXPECT_EQ(r->result(), WebRequest::Result::ConnectionError);
            EXPECT_EQ(r->error(), "the body of " + local.url(path) + " is larger than its limit of 262144 bytes");
            // An upper bound rather than an exact count, because a refusal by the announced length
            // may come before any of the body.
            EXPECT_LE(r->downloadedBytes(), kLimit);
            // The part that did arrive is not handed out as if it were the body.
            EXPECT_TRUE(r->downloadText().empty());
            if (toFile) {
                EXPECT_FALSE(fs::exists(file));
            }
        }
    }
}

TEST_F(WebBodyLimitTest, ABodyAtItsLimitArrivesWhole) {
    auto inMemory = Fetch(local.url("/exact"));
    EXPECT_EQ(inMemory->result(), WebRequest::Result::Success) << inMemory->error();
    // Compared inside EXPECT_TRUE, so a mismatch does not print two bodies of 256 KiB.
    EXPECT_TRUE(inMemory->downloadText() == Body(kLimit));

    auto toFile = Fetch(local.url("/exact"), dir / "exact.bin");
    EXPECT_EQ(toFile->result(), WebRequest::Result::Success) << toFile->error();
    // A body streamed into a file is not kept in memory as well.
    EXPECT_TRUE(toFile->downloadText().empty());
    EXPECT_TRUE(ReadFile(dir / "exact.bin") == Body(kLimit));

    // The same from a file URL.
    std::ofstream(dir / "source.bin", std::ios::binary) << Body(1000);
    auto copy = Fetch("file://" + (dir / "source.bin").string(), dir / "copy.bin");
    EXPECT_EQ(copy->result(), WebRequest::Result::Success) << copy->error();
    EXPECT_TRUE(ReadFile(dir / "copy.bin") == Body(1000));
}

TEST_F(WebBodyLimitTest, AFailedDownloadLeavesNoFile) {
    // The temporary stream closes at the end of this statement, so the old content is on disk
    // before the request starts.
    std::ofstream(dir / "old.bin") << "an earlier, partial download";
    auto missing = Fetch(local.url("/missing"), dir / "old.bin");
    EXPECT_EQ(missing->result(), WebRequest::Result::ProtocolError);
    EXPECT_FALSE(fs::exists(dir / "old.bin"));  // an error page is not the file

    auto unwritable = Fetch(local.url("/exact"), dir / "no-such-folder" / "x.bin");
    // A target that cannot be created counts as a ConnectionError although the server would have
    // answered; ProtocolError is what the 404 above gives.
    EXPECT_EQ(unwritable->result(), WebRequest::Result::ConnectionError);
    // rfind with position 0 can match only at the start, so this tests a prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(unwritable->error().rfind("cannot create " + (dir / "no-such-folder" / "x.bin").string(), 0), 0u)
        << unwritable->error();
}

}  // namespace
}  // namespace engine
