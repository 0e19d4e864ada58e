#pragma once
// DevServer: local stand-ins for the client's backends, on 127.0.0.1 only, for tests and for
// playing on one machine. One port serves, below "/api/", the game server, the payment centre
// (paths starting with payPrefix) and the content folder; a second port serves the admin backend.
//
// Which stand-in answers a request on the first port: a GET or HEAD without a "signature"
// parameter asks for content (the updater's downloads are not signed); every other request is a
// signed call and is checked. A refused call is answered with HTTP 200 and an envelope whose
// "code" says why (RefusalCode), the way the real servers refuse.
//
// Faults for tests (delay, status, dropped connection, truncated body, non-JSON body) apply to the
// next `count` requests of every stand-in, or to all of them.
//
// Limits (ServerLimits): a bounded body, JSON nesting and form size, a whole-request deadline and
// a bounded number of connections per client address; every signed call must be fresh, and one
// that changes state runs once however often it is repeated (ReplayGuard).
//
// Threads: the server library answers on worker threads of its own; the configuration and the
// request log are guarded, so tests may change faults and read the log from the main thread
// while requests are in flight.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/devserver/game_api.h"
#include "server/devserver/replay_guard.h"
#include "server/devserver/review_desk.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace zintra::dev {

class ConnectionWatch;

// What one client may cost the server. The defaults are far above what the game sends and far
// below what would let one client starve the others.
struct ServerLimits {
    std::size_t maxBodyBytes = 1u << 20;  // a longer request body is answered with 413
    int requestDeadlineMs = 10000;        // a request not read whole by then loses its connection
    int connectionsPerAddress = 16;       // connections one client address may hold at once
    int workers = 64;                     // answering threads per port
    std::size_t requestLog = 1000;        // requests kept for seen()
    ReplayLimits replay;                  // freshness window and remembered signed calls
};

struct Faults {
    int delayMs = 0;       // wait before answering
    int status = 0;        // answer with this HTTP status (the body stays what it would be); 0: none
    bool drop = false;     // close the connection without answering
    bool truncate = false; // announce the whole body, send half of it, close
    bool nonJson = false;  // answer an HTML page instead of the body
    int count = -1;        // how many of the next requests get them; -1 every one

    bool any() const { return delayMs > 0 || status != 0 || drop || truncate || nonJson; }
};

struct UpgradeAnswer {
    int upgrade = 0;   // the "upgrade" value of "upgrade/check": 0 none, 1 content, 2 forced, 3 optional
    std::string url;   // its "url"
};

struct DevServerOptions {
    int port = 0;       // game server, payment centre and content; 0: any free port
    int adminPort = 0;  // admin backend; 0: any free port
    std::filesystem::path content;  // the folder the content server serves; empty: none

    // Signing keys; empty ones are taken from the build settings.
    std::string serverKey, payKey, paySecret, adminKey, adminSecret;
    std::vector<std::string> tokens;  // "authorization" tokens the game server accepts
    // Game-server paths (below "/api/") that need no token.
    std::vector<std::string> openPaths{"upgrade/check"};
    std::string payPrefix = "pay/";  // payment-centre paths below "/api/"

    UpgradeAnswer upgrade;
    GameOptions game;  // the game calls and their state file (read at Start only)
    ReviewOptions review;  // the review desk on the admin port (read at Start only); off without a token
    Faults faults;
    // Keep idle connections open for a while (the game's requests reuse them). Off: one request
    // per connection, so that Stop never waits for an idle client.
    bool keepAlive = true;
    ServerLimits limits;  // read when the server starts
    // Called with one line per request once it is answered (see request_log.h), on the thread that
    // answered it; empty: no log.
    std::function<void(const std::string& line)> onRequestLine;
};

// One request as the server saw it.
struct SeenRequest {
    std::string service;  // "game", "pay", "admin", "content"
    std::string method;
    std::string path;     // below the service's root, decoded
    int status = 0;       // HTTP status answered (before faults)
    int32_t code = 0;     // envelope code answered; 0 for content
};

class DevServer {
public:
    explicit DevServer(DevServerOptions options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds both ports on 127.0.0.1 and serves in the background. False (with a message) when a
    // port cannot be bound.
    bool Start(std::string* error = nullptr);
    // Ends waits of delayed answers, stops both servers and joins their threads.
    void Stop();

    int port() const { return port_; }
    int adminPort() const { return adminPort_; }
    std::string baseUrl() const;   // http://127.0.0.1:port/api/
    std::string adminUrl() const;  // http://127.0.0.1:adminPort/

    // Changes the configuration for requests that arrive from now on (not the ports).
    void Configure(const std::function<void(DevServerOptions&)>& change);
    std::vector<SeenRequest> seen() const;
    void ClearSeen();
    // Waits until the review desk has stored the contact sheet of every round judged so far.
    void DrainReviewSheets();

private:
    void Serve(const std::string& service, const httplib::Request& req, httplib::Response& res);
    Reply Route(const std::string& service, const httplib::Request& req, const DevServerOptions& o) const;
    Reply GameServer(const std::string& rest, const httplib::Request& req, const DevServerOptions& o) const;
    Reply PayCenter(const std::string& rest, const httplib::Request& req, const DevServerOptions& o) const;
    Reply Admin(const std::string& path, const httplib::Request& req, const DevServerOptions& o) const;
    Reply Content(const std::string& rest, const DevServerOptions& o) const;
    // A signed call that passed its checks: refused when its timestamp is stale; else, with
    // AnsweredOnce, answered from the replay guard when it repeats and run once, or run each
    // time with RunsAgain.
    enum class Repeat { AnsweredOnce, RunsAgain };
    Reply Guarded(const std::string& service, const std::string& path, const nlohmann::ordered_json& forms,
                  Repeat repeat, const std::function<Reply()>& run) const;
    Faults TakeFaults();
    bool Wait(int ms);  // false when stopped meanwhile
    void Write(const httplib::Request& req, const Reply& reply, const Faults& faults, httplib::Response& res) const;

    mutable std::mutex mutex_;
    std::condition_variable stopping_;
    bool stopped_ = false;
    DevServerOptions options_;
    std::deque<SeenRequest> seen_;  // the newest limits.requestLog requests
    std::unique_ptr<ReplayGuard> replay_;
    std::unique_ptr<ConnectionWatch> watch_;

    std::unique_ptr<GameApi> game_;
    std::unique_ptr<ReviewDesk> desk_;
    std::unique_ptr<httplib::Server> main_, admin_;
    std::thread mainThread_, adminThread_;
    int port_ = 0, adminPort_ = 0;
};

}  // namespace zintra::dev
