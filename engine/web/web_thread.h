#pragma once
// The web thread: one thread running libcurl's multi interface for every transfer of the
// process. A single curl_multi_perform call can take tens of milliseconds on a fast link, which
// is why it never runs on the main thread. Finished transfers publish their outcome with a
// release store of `done`; the main thread reads it with an acquire load when it polls.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
struct WebLane;
}

namespace engine::detail {

struct Transfer {
    // Filled by the main thread before the transfer is queued; read-only afterwards.
    std::string method, url, body;
    std::vector<std::pair<std::string, std::string>> headers;
    int timeout = 0;
    int stallTimeout = 0;  // seconds without a received byte before the transfer fails; 0: none
    bool keepBody = true;
    // Where a kept body goes: `response` when bodyFile is empty, else that file. Either way the
    // transfer fails as soon as the body (or the length the server declares) passes maxBody.
    std::string bodyFile;
    uint64_t maxBody = 0;
    std::shared_ptr<WebLane> lane;  // none: begun as soon as the web thread sees it

    // Written by the web thread only, before `done` is set; read by the main thread after.
    int result = 0;  // WebRequest::Result
    long status = 0;
    std::string error;
    std::string response;
    std::map<std::string, std::string> responseHeaders;

    // Web thread only: when the last byte arrived (or the transfer began), and whether the
    // transfer was ended for having received nothing for stallTimeout seconds.
    std::chrono::steady_clock::time_point lastByte;
    bool stalled = false;
    bool overLimit = false;    // the body passed maxBody
    std::FILE* file = nullptr;  // bodyFile while it is written
    std::string sinkError;      // why the body could not be stored
    long headerStatus = 0;      // status of the response whose headers are arriving

    std::atomic<uint64_t> received{0};
    std::atomic<uint64_t> expected{0};  // 0 while unknown
    std::atomic<bool> abort{false};
    std::atomic<bool> done{false};
};

// Queues a transfer on the web thread, starting the thread on first use.
void StartTransfer(std::shared_ptr<Transfer> t);
// Wakes the web thread so it notices an abort at once.
void WakeWebThread();

}  // namespace engine::detail
