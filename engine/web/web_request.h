#pragma once
// The engine's HTTP request: any method, headers, body, timeout, an in-memory download buffer,
// download progress, status code and error text; also file:// URLs; abort.
//
// Threads: the transfer runs on the web thread (libcurl's multi interface, see web_thread.h).
// The main thread builds the request, calls Send, and then only reads its state; a task waits on
// it with co_await engine::WaitFor{*request}, which the scheduler checks once per frame. Nothing
// on the main thread ever waits on the network. The object itself is main-thread only.
//
// TLS peer and host verification are always on; redirects are followed between http and https
// only, never to file://.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/task.h"
#include "engine/web/url_encoding.h"

namespace engine {

namespace detail {
struct Transfer;
}

// Requests that share a lane run at most `limit` at a time. The web thread queues the rest and
// starts the next as each one finishes, so a batch (an update's downloads) keeps its transfers
// in flight without waiting for a frame of the main thread. With `stopOnError`, the first that
// fails stops the lane: those not yet begun complete at once as Result::NotStarted.
struct WebLane {
    explicit WebLane(int limit, bool stopOnError = false) : limit(limit < 1 ? 1 : limit), stopOnError(stopOnError) {}
    const int limit;
    const bool stopOnError;
    // The web thread's own count; nobody else reads or writes these.
    int running = 0;
    bool stopped = false;
};

class WebRequest final : public Waitable {
public:
    // NotStarted: its lane stopped (an earlier request of the lane failed) before it began.
    enum class Result { InProgress, Success, ConnectionError, ProtocolError, Aborted, NotStarted };

    WebRequest(std::string method, std::string url);
    // Aborts a transfer still in flight: nobody can read its outcome any more.
    ~WebRequest() override;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    static std::unique_ptr<WebRequest> Get(std::string url);
    static std::unique_ptr<WebRequest> Post(std::string url, const WebForm& form);
    static std::unique_ptr<WebRequest> Put(std::string url, std::string body);

    // --- set before Send ---
    std::string method;  // sent as written ("GET", "POST", "PUT", any token)
    std::string url;
    std::string body;  // request body; empty sends none
    int timeout = 0;   // whole-transfer limit in seconds; 0 means none
    // Fails the transfer when no byte has arrived for this many seconds (a stalled peer that
    // keeps the connection open); 0 means none. Starts at defaultStallTimeout.
    int stallTimeout = defaultStallTimeout;
    // What new requests take as stallTimeout: 15 s. Main thread; tests shorten it.
    static inline int defaultStallTimeout = 15;
    // With a download buffer the response body is kept (in memory, downloadText, or in
    // downloadFile); without one it is read and dropped.
    bool downloadBuffer = true;
    // When set, the kept body streams into this file instead of memory. The file is there once
    // the request succeeded; a failed one (an HTTP error status included) leaves no file.
    std::string downloadFile;
    // The largest kept body: the transfer fails, naming the URL and the limit, as soon as the
    // body, or the length the server announces, passes it, so memory and disk stay bounded
    // whatever the server sends. Starts at defaultMaxBodyBytes.
    uint64_t maxBodyBytes = defaultMaxBodyBytes;
    // What new requests take as maxBodyBytes: 64 MiB, a bound for bodies no caller sized.
    static inline uint64_t defaultMaxBodyBytes = uint64_t{64} << 20;
    // The lane it runs in; none: it starts as soon as it is sent.
    std::shared_ptr<WebLane> lane;
    void SetRequestHeader(std::string name, std::string value);
    const std::vector<std::pair<std::string, std::string>>& requestHeaders() const { return headers_; }

    // Hands the request to the web thread. Once only; a second call is ignored.
    void Send();
    // Ends the transfer early; the request completes with Result::Aborted on a later poll.
    void Abort();

    // --- read after Send ---
    bool IsDone() const override;
    bool isDone() const { return IsDone(); }
    Result result() const;
    bool isNetworkError() const {
        const auto r = result();
        return r == Result::ConnectionError || r == Result::Aborted || r == Result::NotStarted;
    }
    bool isHttpError() const { return result() == Result::ProtocolError; }
    // HTTP status; 0 when none was received. A file:// read that succeeds reports 200.
    long responseCode() const;
    // Empty on success; else what went wrong ("HTTP 404", curl's description, "Request aborted").
    const std::string& error() const;
    // The response body (empty until done, without a download buffer, or with a downloadFile).
    const std::string& downloadText() const;
    // Response header value by lower-case name; empty when absent.
    std::string GetResponseHeader(std::string_view name) const;
    uint64_t downloadedBytes() const;
    // 0 to 1; 0 while the size is unknown, 1 once done.
    float downloadProgress() const;

private:
    std::vector<std::pair<std::string, std::string>> headers_;
    std::shared_ptr<detail::Transfer> transfer_;
    bool sent_ = false;
};

}  // namespace engine
