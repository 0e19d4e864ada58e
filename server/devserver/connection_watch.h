#pragma once
// Keeps slow or greedy clients from starving the stand-in servers. The server library reads a
// request with a timeout per read only, so a client sending one byte every few seconds holds a
// worker for as long as it likes. The watch looks at the servers' connections a few times a
// second and shuts down
//   - a connection whose request has not been read whole within the deadline (counted from its
//     arrival, or from the end of the previous answer on a kept-alive connection), and
//   - connections past the limit one client address may hold, newest first.
// A connection whose request is being answered (from routing until the answer is written) is
// never cut: slow answers and long downloads are the server's business.
//
// The library keeps its sockets to itself, so the watch finds them among this process's open
// descriptors by their local port; clients in the same process have other local ports.
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zintra::dev {

class ConnectionWatch {
public:
    ConnectionWatch(int deadlineMs, int connectionsPerAddress);
    ~ConnectionWatch();
    ConnectionWatch(const ConnectionWatch&) = delete;
    ConnectionWatch& operator=(const ConnectionWatch&) = delete;

    // Watches the connections accepted on these local ports until Stop.
    void Start(std::vector<int> ports);
    void Stop();
    // Called with true when the request of the connection from (address, port) is routed, with
    // false once its answer is written; the deadline of its next request starts then.
    void Answering(const std::string& address, int port, bool answering);

private:
    using Clock = std::chrono::steady_clock;
    using Peer = std::pair<std::string, int>;
    struct Connection {
        Clock::time_point since;  // arrival, or the end of the last answer
        bool answering = false;
        bool seen = false;        // found among the descriptors on the last look
        Clock::time_point lastSeen;
    };
    void Run();
    void Look();

    const std::chrono::milliseconds deadline_;
    const int perAddress_;
    std::vector<int> ports_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::map<Peer, Connection> connections_;
    std::thread thread_;
};

}  // namespace zintra::dev
