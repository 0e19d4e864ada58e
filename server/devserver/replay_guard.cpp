/*
 * Refuses calls with stale timestamps and gives a repeated call its stored reply. Answer first
 * lets Forget drop old entries, then either waits on the existing entry or reserves a new one,
 * runs the call without the lock and stores the reply. entries_ holds the replies and order_ their
 * arrival order, both under mutex_.
 */
#include "server/devserver/replay_guard.h"

#include <charconv>
#include <chrono>

namespace zintra::dev {

int64_t UnixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::optional<std::string> ReplayGuard::Stale(const std::string* timestamp, int64_t now) const {
    if (!timestamp) return "no timestamp";
    int64_t at = 0;
    const char* end = timestamp->data() + timestamp->size();
    const auto [ptr, ec] = std::from_chars(timestamp->data(), end, at);
    if (ec != std::errc() || ptr != end || timestamp->empty()) return "the timestamp is not a whole number of seconds";
    // Compared as a distance that cannot overflow, whatever the client sent.
    const bool fresh = at >= now ? at - now <= limits_.windowSeconds : now - at <= limits_.windowSeconds;
    if (!fresh) return "the timestamp is more than " + std::to_string(limits_.windowSeconds) + " s from the server's clock";
    return std::nullopt;
}

// Stops at the first entry still running or still to be kept, so later ones wait behind it. An id
// whose run threw has no entry left and is just dropped.
void ReplayGuard::Forget(int64_t now) {
    while (!order_.empty()) {
        auto it = entries_.find(order_.front());
        if (it == entries_.end()) {
            order_.pop_front();
            continue;
        }
        const bool expired = it->second.expires < now;
        const bool overflow = entries_.size() >= limits_.maxEntries;
        if (!it->second.done || !(expired || overflow)) break;
        entries_.erase(it);
        order_.pop_front();
    }
}

Reply ReplayGuard::Answer(const std::string& id, int64_t timestamp, const std::function<Reply()>& run) {
    std::unique_lock lock(mutex_);
    Forget(UnixSeconds());
    if (entries_.count(id)) {
        answered_.wait(lock, [&] {
            auto it = entries_.find(id);
            // A vanished entry also ends the wait: the first waiter to wake then reserves the id
            // and runs the call itself, and the others wait for that one.
            return it == entries_.end() || it->second.done;
        });
        if (auto it = entries_.find(id); it != entries_.end()) return it->second.reply;
    }
    // Reserved before unlocking, so a repeat arriving during the run finds it.
    entries_[id] = Entry{timestamp + limits_.windowSeconds, false, {}};
    order_.push_back(id);
    lock.unlock();

    Reply reply;
    try {
        reply = run();
    } catch (...) {
        lock.lock();
        entries_.erase(id);
        answered_.notify_all();
        throw;
    }
    lock.lock();
    if (auto it = entries_.find(id); it != entries_.end()) {
        it->second.reply = reply;
        it->second.done = true;
    }
    answered_.notify_all();
    return reply;
}

std::size_t ReplayGuard::size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

}  // namespace zintra::dev
