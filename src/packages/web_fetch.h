#pragma once
// One GET of a URL into memory, polled once per frame: what the web requesters run. "http://"
// and "https://" URLs go through the engine's HTTP requests (the transfer runs on the web
// thread); a "file://" URL or a plain path is read on a loading thread. Either way the main
// thread only polls. Dropping the last reference to a running fetch abandons it (an HTTP
// transfer is aborted).
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/bytes.h"

namespace engine {
class WebRequest;
struct WebLane;
}

namespace zintra {

class WebFetch : public std::enable_shared_from_this<WebFetch> {
public:
    // How a body is kept: at most maxBytes (0: the engine's default bound), in memory, or
    // streamed into `toFile` when that is set (data() stays empty; the file is there only once
    // the fetch succeeded).
    // An HTTP fetch with a `lane` runs in it (see engine::WebLane); a file read ignores it.
    struct Options {
        std::uint64_t maxBytes = 0;
        std::string toFile;
        std::shared_ptr<engine::WebLane> lane;
    };
    static std::shared_ptr<WebFetch> Get(std::string url) { return Get(std::move(url), Options{}); }
    static std::shared_ptr<WebFetch> Get(std::string url, Options options);

    explicit WebFetch(std::string url);
    ~WebFetch();
    WebFetch(const WebFetch&) = delete;
    WebFetch& operator=(const WebFetch&) = delete;

    const std::string& url() const { return url_; }
    bool isDone() const;
    // 0 to 1 while an HTTP body arrives (0 while its size is unknown); file reads jump to 1.
    float downloadProgress() const;
    // Once done: what went wrong ("" on success) and the body. A failed fetch keeps no body, so
    // an error page or the part of a body that arrived is never taken for the file.
    const std::string& error() const;
    // Once done: whether it failed without being begun, because its lane stopped at an earlier
    // failure (worth fetching again, not worth reporting on its own).
    bool notStarted() const;
    const engine::Bytes& data() const;

private:
    void Finish(engine::Bytes data, std::string error);
    // Main thread: once a finished HTTP request is seen, hands its body to a loading thread,
    // which copies it into data_ and then marks the fetch done. A body of megabytes would
    // otherwise be copied inside one frame.
    void Collect() const;

    std::string url_;
    mutable std::atomic<bool> done_{false};
    // Written once before done_ is set (by a loading thread), read only after.
    mutable engine::Bytes data_;
    mutable std::string error_;
    mutable std::unique_ptr<engine::WebRequest> request_;  // a done request is read-only: any thread
    mutable bool collecting_ = false;                     // main thread
};

// What a requester built on a fetch hands its reader: the body once the requester is over (empty
// before then and when there is no fetch), and the fetch's error (nullopt when there is none).
const engine::Bytes& FetchedBody(const std::shared_ptr<WebFetch>& www, bool isOver);
std::optional<std::string> FetchError(const std::shared_ptr<WebFetch>& www);

}  // namespace zintra
