// The web requesters over real HTTP: packages built by the content build, served by a local
// server on 127.0.0.1, fetched through the package manager's queue and the engine's requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "engine/core/log.h"
#include "engine/web/web_request.h"
#include "src/packages/web_asset_requester.h"
#include "tests/engine/web/local_server.h"
#include "tests/src/packages/content_fixture.h"

namespace zintra {
namespace {

// Reads in binary mode, so the bytes come back unchanged and can be compared with a download. A
// file that fails to open gives an empty string, so a caller must check for that before comparing,
// or two empty results would pass as equal.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Adds a local HTTP server and a captured log to the content fixture. The base SetUp runs first
// because the mount point lies under its directory, and the routes are in place before the server
// starts.
class WebRequestersTest : public test::ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        // The line arrives as a view, so it is copied into a string of its own. The sink holds
        // this, so TearDown has to replace it before the fixture goes away.
        engine::SetLogSink([this](engine::LogLevel, std::string_view line) { log.emplace_back(line); });
        server.server.set_mount_point("/AssetBundles", (dir / "out/server/AssetBundles").string());
        // The delay keeps a transfer unfinished long enough for a test to dispose of it midway.
        server.server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            res.set_content("slow body", "text/plain");
        });
        server.server.Get("/fast", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("fast body", "text/plain");
        });
        server.server.Get("/not-a-package", [](const httplib::Request&, httplib::Response& res) {
            // The signature stands in a literal of its own: a hex escape takes in every hex digit
            // that follows, so joined to the text it would swallow the "b" of "but".
            res.set_content(std::string("PK\x03\x04", 4) + "but nothing a zip reader accepts", "application/octet-stream");
        });
        server.Start();
    }
    void TearDown() override {
        // Stopping the server first means nothing is served from the content directory while the
        // base fixture tears down.
        server.Stop();
        engine::SetLogSink({});
        ContentFixture::TearDown();
    }
    // Looks for the part inside single log entries, so a part with a line break in it matches only
    // if one sink call carried both lines.
    bool Logged(std::string_view part) const {
        for (const auto& l : log)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // A WebAssetRequester is advanced by whoever holds it, here once per frame.
    WebAssetRequester* FetchPackage(const std::string& url) {
        WebAssetRequester* r = WebAssetRequester::Get();
        r->Init(url, url, true);
        r->Start();
        // The predicate calls Update itself, since the manager does not drive this requester. It
        // is EXPECT because gtest's ASSERT can only be used in a function returning void; on a
        // timeout the caller still gets the unfinished requester.
        EXPECT_TRUE(RunUntil([&] {
            r->Update();
            return r->isDone();
        })) << url;
        // The caller has to Dispose it.
        return r;
    }

    test::LocalServer server;
    std::vector<std::string> log;
};

TEST_F(WebRequestersTest, DownloadsAPackageFileAndLoadsADownloadedPackage) {
    Initialize();
    ABundleManager* m = manager();
    m->DownloadUrl = server.url("/AssetBundles/");
    EngineWebAssetRequester* file = m->DownloadAssetBundleAsync("ui/common.assetbundle");
    ASSERT_TRUE(file);
    // No frame has run since the request was made, so it cannot be complete yet.
    EXPECT_LT(file->Progress(), 1.0f);
    ASSERT_TRUE(RunUntil([&] { return file->isDone(); }));
    EXPECT_FALSE(file->error());
    EXPECT_EQ(file->Progress(), 1.0f);
    const std::string shipped = ReadAll(dir / "out/server/AssetBundles/ui/common.assetbundle");
    ASSERT_FALSE(shipped.empty());
    EXPECT_EQ(file->text(), shipped);
    EXPECT_EQ(file->bytes().size(), shipped.size());
    file->Dispose();
    // Nothing may stay registered with the manager once the finished request is disposed.
    EXPECT_TRUE(m->webRequesting.empty());

    WebAssetRequester* package = FetchPackage(server.url("/AssetBundles/lua.assetbundle"));
    EXPECT_FALSE(package->error());
    ASSERT_TRUE(package->assetbundle);
    auto main = engine::AssetAs<engine::TextAsset>(
        package->assetbundle->LoadAsset("Assets/AssetsPackage/Lua/Main.lua.bytes", engine::AssetType::Text));
    ASSERT_TRUE(main);
    EXPECT_EQ(main->text(), "return 'main'");
    package->assetbundle->Unload(true);
    package->Dispose();
}

// A request asked for between the manager's turns starts in the very next frame, which need not
// wait out its time; requests in a web lane all start at once (the lane, not the manager's turns,
// holds them to their limit).
TEST_F(WebRequestersTest, AQueuedRequestAsksForAPromptFrameAndLanedOnesStartTogether) {
    Initialize();
    ABundleManager* m = manager();
    world->Frame();
    // Takes away any prompt frame left over from initialization, so that the check after the loop
    // sees only what the new requests ask for.
    world->TakePromptFrame();
    auto lane = std::make_shared<engine::WebLane>(2);
    std::vector<EngineWebAssetRequester*> requests;
    // Three more than MAX_ASSETBUNDLE_CREATE_NUM, so a single frame that empties the queue shows
    // that laned requests are not held to that number.
    for (int i = 0; i < ABundleManager::MAX_ASSETBUNDLE_CREATE_NUM + 3; ++i) {
        EngineWebAssetRequester* r = m->DownloadWebResourceAsync(server.url("/fast?i=" + std::to_string(i)));
        ASSERT_TRUE(r);
        // The lane can still be set here because the request is only queued; it has to be in place
        // before the next frame starts it.
        r->options.lane = lane;
        requests.push_back(r);
    }
    EXPECT_TRUE(world->TakePromptFrame());
    world->Frame();
    EXPECT_TRUE(m->webRequesterQueue.empty());
    EXPECT_EQ(m->prosessingWebRequester.size(), requests.size());
    ASSERT_TRUE(RunUntil([&] { return std::all_of(requests.begin(), requests.end(), [](auto* r) { return r->isDone(); }); }));
    for (EngineWebAssetRequester* r : requests) {
        EXPECT_EQ(r->text(), "fast body") << r->url;
        r->Dispose();
    }
}

// Every way a download can fail ends both requesters with the error report, no body and no
// package: nothing half-received is ever handed on as the file.
TEST_F(WebRequestersTest, FailedDownloadsEndWithTheErrorAndNoBodyOrPackage) {
    // Server is the fixture's HTTP server, Raw answers with a fixed reply, and Nobody is a port
    // with no listener.
    enum class Peer { Server, Raw, Nobody };
    struct Case {
        const char* what;
        Peer peer;
        std::string path_or_reply;  // a path on the server, or what the raw peer answers
        const char* error_part;
    };
    const Case cases[] = {
        {"missing file", Peer::Server, "/AssetBundles/none.assetbundle", "HTTP 404"},
        {"truncated body", Peer::Raw, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nPK\x03\x04 only the start", ""},
        {"connection dropped before any reply", Peer::Raw, "", ""},
        {"nothing listening", Peer::Nobody, "", ""},
    };
    Initialize();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each failure is run through both requester types. The log is cleared in between because
        // both runs of the missing file use the same URL, and the first run's report would
        // otherwise satisfy the second run's check.
        for (bool package : {false, true}) {
            log.clear();
            // Declared outside the switch so that the raw peer lives until the request has ended.
            std::unique_ptr<test::RawCaptureServer> raw;
            std::string url;
            switch (c.peer) {
                case Peer::Server: url = server.url(c.path_or_reply); break;
                case Peer::Raw:
                    raw = std::make_unique<test::RawCaptureServer>(c.path_or_reply);
                    url = raw->url() + "x.assetbundle";
                    break;
                case Peer::Nobody:
                    url = "http://127.0.0.1:" + std::to_string(test::LocalServer::UnusedPort()) + "/x.assetbundle";
                    break;
            }
            // Filled before Dispose, because a disposed requester goes back to a pool and may be
            // handed to another request.
            std::optional<std::string> error;
            if (package) {
                WebAssetRequester* r = FetchPackage(url);
                EXPECT_FALSE(r->assetbundle);
                EXPECT_TRUE(r->bytes().empty());
                error = r->error();
                r->Dispose();
            } else {
                EngineWebAssetRequester* r = manager()->DownloadWebResourceAsync(url);
                ASSERT_TRUE(r);
                ASSERT_TRUE(RunUntil([&] { return r->isDone(); }));
                EXPECT_TRUE(r->bytes().empty());
                EXPECT_TRUE(r->text().empty());
                error = r->error();
                r->Dispose();
            }
            // Has to be an ASSERT, since the checks below dereference the error.
            ASSERT_TRUE(error) << (package ? "WebAssetRequester" : "EngineWebAssetRequester");
            EXPECT_NE(error->find(c.error_part), std::string::npos) << *error;
            // The report is one log entry: the error, a line break, then the URL.
            EXPECT_TRUE(Logged(*error + "\n" + url)) << *error;
        }
    }
    EXPECT_TRUE(manager()->webRequesting.empty());
}

TEST_F(WebRequestersTest, AWholeBodyThatIsNoPackageEndsWithTheLoadErrorAndAnEmptyPackage) {
    const std::string url = server.url("/not-a-package");
    WebAssetRequester* r = FetchPackage(url);
    // An unreadable package is told apart from a failed download: assetbundle is empty while
    // error() is not set, so a caller that checks only error() would miss it. The reason is found
    // in the log alone.
    EXPECT_FALSE(r->assetbundle);
    EXPECT_FALSE(r->error());  // the download itself went well
    EXPECT_TRUE(Logged(url + " load error"));
    r->Dispose();
}

// The loop first takes every pooled requester out without returning it. With the pool empty, the
// one disposed below is the only one Get can hand out again, which makes the reuse certain rather
// than likely.
TEST_F(WebRequestersTest, ARequesterDisposedMidDownloadIsReusedWithoutItsOldResult) {
    while (LoaderPool<EngineWebAssetRequester>::PooledCount() > 0) EngineWebAssetRequester::Get();
    EngineWebAssetRequester* first = EngineWebAssetRequester::Get();
    first->Init("slow", server.url("/slow"), true);
    first->Start();
    first->Update();
    // Without this the test could pass on a transfer that had already ended, and would prove
    // nothing about abandoning one.
    ASSERT_FALSE(first->isDone());
    first->Dispose();  // abandons the transfer

    EngineWebAssetRequester* second = EngineWebAssetRequester::Get();
    ASSERT_EQ(second, first);  // the pool hands the same object out again
    second->Init("fast", server.url("/fast"), true);
    second->Start();
    ASSERT_TRUE(RunUntil([&] {
        second->Update();
        return second->isDone();
    }));
    // Had the abandoned transfer still been tied to the object, its "slow body" or an early
    // finished state could show up here.
    EXPECT_EQ(second->text(), "fast body");
    second->Dispose();
}

}  // namespace
}  // namespace zintra
