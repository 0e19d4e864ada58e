#pragma once
// Freshness and replay protection for every signed call, whichever route it takes. A call whose
// "timestamp" (Unix seconds) lies more than the window away from the server's clock is refused.
// A call repeated inside the window (the same service, path and signature: the signature covers
// every parameter, the timestamp and any nonce) gets the first call's answer again without
// running twice, so a client's retry after a lost answer still succeeds. A repeat that arrives
// while the first is still running waits for its answer.
//
// Only calls whose signature was verified reach the guard, so no stranger can fill it. Memory is
// bounded: an entry lives until its timestamp leaves the window, and past `maxEntries` the
// oldest finished entries make room. Thread-safe.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/devserver/reply.h"

namespace zintra::dev {

struct ReplayLimits {
    int64_t windowSeconds = 600;    // how far a call's timestamp may be from the server's clock
    std::size_t maxEntries = 10000; // calls remembered at once
};

class ReplayGuard {
public:
    explicit ReplayGuard(ReplayLimits limits = {}) : limits_(limits) {}

    // Why a call with this "timestamp" text is not fresh at `now`, or nullopt when it is.
    std::optional<std::string> Stale(const std::string* timestamp, int64_t now) const;
    // The answer to the call `id` with the (fresh) timestamp: the stored one for a repeat,
    // else what `run` answers, stored for repeats.
    Reply Answer(const std::string& id, int64_t timestamp, const std::function<Reply()>& run);

    std::size_t size() const;

private:
    struct Entry {
        int64_t expires = 0;
        bool done = false;
        Reply reply;
    };
    void Forget(int64_t now);  // with mutex_ held

    ReplayLimits limits_;
    mutable std::mutex mutex_;
    std::condition_variable answered_;
    std::unordered_map<std::string, Entry> entries_;
    std::deque<std::string> order_;  // ids by first arrival
};

// The current Unix time in seconds.
int64_t UnixSeconds();

}  // namespace zintra::dev
