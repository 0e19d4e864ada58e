// A lane holds a batch of requests to its limit on the web thread, which starts the next as each
// finishes: nothing of the main thread (no frame, no poll but reading `done`) is needed for the
// batch to go through, and a failure in a lane that stops on errors leaves the rest unbegun.
#include "engine/web/web_request.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "tests/engine/web/local_server.h"

namespace engine {
namespace {

using zintra::test::LocalServer;
using Requests = std::vector<std::unique_ptr<WebRequest>>;

// Waits on this thread alone: no frame runs, nobody polls but through IsDone.
bool AllDone(const Requests& requests, std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // An empty batch counts as done at once. The scan comes before the deadline check, so a
        // batch that finishes during the last sleep still passes.
        if (std::all_of(requests.begin(), requests.end(), [](const auto& r) { return r->IsDone(); })) return true;
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

class WebLaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The server needs more threads than a lane's limit: 16 covers the largest batch here, 12,
        // so a peak of 3 is the lane's doing and not the server's. httplib takes ownership of the
        // pool.
        local.server.new_task_queue = [] { return new httplib::ThreadPool(16); };
        local.server.Get("/busy", [this](const httplib::Request&, httplib::Response& res) {
            const int now = ++inFlight;
            int seen = mostInFlight.load();
            // A failed exchange reloads `seen`, so the loop ends once this count is stored or
            // another handler has recorded one at least as high.
            while (now > seen && !mostInFlight.compare_exchange_weak(seen, now)) {
            }
            // Holding the request open lets neighbours overlap; without this the peak could stay
            // at 1 even in a lane that runs several.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // Both counters change before the answer goes out. Otherwise the client could start
            // the next request while this one still counted, and a lane of 3 could show a peak of
            // 4.
            --inFlight;
            ++served;
            res.set_content("ok", "text/plain");
        });
        local.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        local.Start();
    }
    std::unique_ptr<WebRequest> Sent(const std::string& path, std::shared_ptr<WebLane> lane) {
        auto r = WebRequest::Get(local.url(path));
        // The lane is set before Send, so the request is already tied to it when it goes out.
        r->lane = std::move(lane);
        r->Send();
        return r;
    }

    LocalServer local;
    std::atomic<int> inFlight{0}, mostInFlight{0}, served{0};
};

TEST_F(WebLaneTest, KeepsAtMostItsLimitInFlightAndRefillsWithoutTheMainThread) {
    auto lane = std::make_shared<WebLane>(3);
    Requests requests;
    for (int i = 0; i < 12; ++i) requests.push_back(Sent("/busy", lane));
    ASSERT_TRUE(AllDone(requests));
    for (const auto& r : requests) EXPECT_EQ(r->result(), WebRequest::Result::Success) << r->error();
    EXPECT_EQ(served.load(), 12);
    EXPECT_LE(mostInFlight.load(), 3);
    // The bound is 2 rather than 3 because a full overlap depends on timing.
    EXPECT_GE(mostInFlight.load(), 2) << "the lane ran its requests one at a time";
}

TEST_F(WebLaneTest, AFailureStopsALaneThatStopsOnErrorsAndOnlyThat) {
    struct Case {
        const char* name;
        bool stopOnError;
        WebRequest::Result after;
        int served;
    };
    for (const Case c : {Case{"stops", true, WebRequest::Result::NotStarted, 0},
                         Case{"goes on", false, WebRequest::Result::Success, 4}}) {
        SCOPED_TRACE(c.name);
        // Both cases share one fixture, so the first case's count must not leak into the second.
        served = 0;
        // With a limit of 1 the 404 is settled before any /busy request may begin, which makes 0
        // served exact.
        auto lane = std::make_shared<WebLane>(1, c.stopOnError);
        Requests requests;
        requests.push_back(Sent("/missing", lane));
        for (int i = 0; i < 4; ++i) requests.push_back(Sent("/busy", lane));
        ASSERT_TRUE(AllDone(requests));
        EXPECT_EQ(requests[0]->result(), WebRequest::Result::ProtocolError);
        for (std::size_t i = 1; i < requests.size(); ++i) {
            EXPECT_EQ(requests[i]->result(), c.after) << requests[i]->error();
            // A request left unbegun still becomes done, and reports a network error beside
            // NotStarted.
            EXPECT_EQ(requests[i]->isNetworkError(), c.stopOnError);
        }
        EXPECT_EQ(served.load(), c.served);
    }
}

TEST_F(WebLaneTest, ARequestAbortedWhileItWaitsIsNeverBegunAndItsPlaceGoesOn) {
    // Stopping on errors gives the last check its force: an abort taken for a failure would leave
    // the third request NotStarted.
    auto lane = std::make_shared<WebLane>(1, true);
    Requests requests;
    requests.push_back(Sent("/busy", lane));
    requests.push_back(Sent("/busy", lane));
    requests.push_back(Sent("/busy", lane));
    // The first request holds the only place for at least 20 ms, so the second is still waiting
    // here.
    requests[1]->Abort();
    ASSERT_TRUE(AllDone(requests));
    EXPECT_EQ(requests[0]->result(), WebRequest::Result::Success);
    EXPECT_EQ(requests[1]->result(), WebRequest::Result::Aborted);
    EXPECT_EQ(requests[2]->result(), WebRequest::Result::Success) << "an abort is no failure of the batch";
    EXPECT_EQ(served.load(), 2);
}

}  // namespace
}  // namespace engine
