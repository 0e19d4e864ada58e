#pragma once
// One GET of a URL into memory, polled once per frame: what the web requesters run. A "file://"
// URL or a plain path is read on a loading thread. "http://" and "https://" go through the
// engine's HTTP requests; until those are part of the build such a fetch ends at once with an
// error saying so, which callers handle like any failed download.
#include <atomic>
#include <memory>
#include <string>

#include "engine/packages/zip_reader.h"

namespace zintra {

class WebFetch {
public:
    static std::shared_ptr<WebFetch> Get(std::string url);

    const std::string& url() const { return url_; }
    bool isDone() const { return done_.load(std::memory_order_acquire); }
    float downloadProgress() const { return isDone() ? 1.0f : 0.0f; }
    // Once done: what went wrong ("" on success) and the body.
    const std::string& error() const;
    const engine::Bytes& data() const;

    explicit WebFetch(std::string url) : url_(std::move(url)) {}

private:
    void Finish(engine::Bytes data, std::string error);

    std::string url_;
    std::atomic<bool> done_{false};
    engine::Bytes data_;
    std::string error_;
};

}  // namespace zintra
