/*
 * Lists this process's connected sockets from /proc/self/fd and shuts down those whose request
 * stays unfinished too long or that exceed their address's share. A background thread alternates
 * between one look and a short wait, while request handlers report through Answering. Both sides
 * meet in one map keyed by peer address and port, guarded by the mutex together with the port list
 * and the stop flag.
 */
#include "server/devserver/connection_watch.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace zintra::dev {
namespace {

constexpr std::chrono::milliseconds kLookEvery{100};

struct Socket {
    int fd = -1;
    int localPort = -1;
    std::string peerAddress;
    int peerPort = -1;
};

int PortOf(const sockaddr_storage& addr) {
    if (addr.ss_family == AF_INET) {
        sockaddr_in in{};
        std::memcpy(&in, &addr, sizeof in);
        return ntohs(in.sin_port);
    }
    if (addr.ss_family == AF_INET6) {
        sockaddr_in6 in6{};
        std::memcpy(&in6, &addr, sizeof in6);
        return ntohs(in6.sin6_port);
    }
    return -1;
}

// Half of the map key, so it must be spelled as the address passed to Answering; otherwise one
// connection would get two entries. Other families give an empty text.
std::string AddressOf(const sockaddr_storage& addr) {
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
        sockaddr_in in{};
        std::memcpy(&in, &addr, sizeof in);
        inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
    } else if (addr.ss_family == AF_INET6) {
        sockaddr_in6 in6{};
        std::memcpy(&in6, &addr, sizeof in6);
        inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
    }
    return text;
}

// The connected sockets of this process, by descriptor.
std::vector<Socket> ConnectedSockets() {
    std::vector<Socket> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        Socket s;
        s.fd = std::stoi(name);
        sockaddr_storage local{}, peer{};
        socklen_t localLen = sizeof local, peerLen = sizeof peer;
        if (::getsockname(s.fd, reinterpret_cast<sockaddr*>(&local), &localLen) != 0) continue;
        if (::getpeername(s.fd, reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0) continue;
        s.localPort = PortOf(local);
        s.peerPort = PortOf(peer);
        s.peerAddress = AddressOf(peer);
        // PortOf gives -1 for families other than IPv4 and IPv6, so connected Unix sockets drop
        // out here.
        if (s.localPort > 0 && s.peerPort > 0) out.push_back(std::move(s));
    }
    return out;
}

}  // namespace

ConnectionWatch::ConnectionWatch(int deadlineMs, int connectionsPerAddress)
    : deadline_(deadlineMs), perAddress_(connectionsPerAddress) {}

ConnectionWatch::~ConnectionWatch() { Stop(); }

void ConnectionWatch::Start(std::vector<int> ports) {
    // Before the lock, because Stop takes the same non-recursive mutex and joins the old thread.
    Stop();
    std::lock_guard lock(mutex_);
    ports_ = std::move(ports);
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
}

void ConnectionWatch::Stop() {
    {
        // Set under the mutex so that Run cannot check the flag, miss the notification and sleep
        // through a whole interval.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void ConnectionWatch::Answering(const std::string& address, int port, bool answering) {
    std::lock_guard lock(mutex_);
    Connection& c = connections_[{address, port}];
    // A default time point marks a fresh entry: a request may be routed before any look has found
    // its connection.
    if (c.since == Clock::time_point{}) c.since = Clock::now();
    c.answering = answering;
    if (!answering) c.since = Clock::now();
}

void ConnectionWatch::Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        // Look locks the mutex itself, and Answering must not wait while the descriptors are
        // listed.
        lock.unlock();
        Look();
        lock.lock();
        wake_.wait_for(lock, kLookEvery, [this] { return stop_; });
    }
}

void ConnectionWatch::Look() {
    const std::vector<Socket> sockets = ConnectedSockets();
    const Clock::time_point now = Clock::now();
    std::vector<int> cut;
    {
        std::lock_guard lock(mutex_);
        for (auto& [peer, c] : connections_) c.seen = false;
        std::vector<std::pair<Clock::time_point, const Socket*>> ours;
        for (const Socket& s : sockets) {
            if (std::find(ports_.begin(), ports_.end(), s.localPort) == ports_.end()) continue;
            Connection& c = connections_[{s.peerAddress, s.peerPort}];
            if (c.since == Clock::time_point{}) c.since = now;
            c.seen = true;
            c.lastSeen = now;
            // With a deadline of 5000 ms, a connection waiting since second 0 passes at 4.9 s and
            // is cut at the first look after 5 s.
            if (!c.answering && now - c.since > deadline_) cut.push_back(s.fd);
            else ours.emplace_back(c.since, &s);
        }
        // Past the limit of an address, the newest connections go.
        std::sort(ours.begin(), ours.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::map<std::string, int> held;
        for (const auto& [since, s] : ours) {
            const Connection& c = connections_[{s->peerAddress, s->peerPort}];
            // The count rises before the exemption is tested, so connections being answered use up
            // the share without being cut. With a limit of 2 and three connections, the one with
            // the latest start goes, unless it is being answered.
            if (++held[s->peerAddress] > perAddress_ && !c.answering) cut.push_back(s->fd);
        }
        // Connections that are gone. One marked as being answered may simply not have been found
        // yet; it is forgotten once it has been missing for a long while (its answer never ended).
        constexpr std::chrono::minutes kForgetAnswering{1};
        for (auto it = connections_.begin(); it != connections_.end();) {
            const Connection& c = it->second;
            const bool gone = !c.seen && (!c.answering || now - std::max(c.lastSeen, c.since) > kForgetAnswering);
            it = gone ? connections_.erase(it) : std::next(it);
        }
    }
    // shutdown ends the traffic but leaves the descriptor open, since closing it is up to the
    // server library that owns it.
    for (int fd : cut) ::shutdown(fd, SHUT_RDWR);
}

}  // namespace zintra::dev
