/*
 * Runs two local HTTP servers, main and admin, whose catch-all handlers end in Serve. Serve copies
 * the options and takes any fault under the mutex, lets Route build a Reply without that lock,
 * records it, and then delays, drops or writes it. Route picks between content, game, pay and
 * admin answers; the signed ones pass a parameter check and then Guarded, which refuses stale
 * calls and answers repeats. Start opens the game, binds both ports and only then starts the watch
 * and the listening threads. Stop releases delayed handlers first and takes the review desk down
 * last.
 */
#include "server/devserver/dev_server.h"

// Before the socket headers, whose AF_KEY macro would clash with GameConst::AF_KEY.
#include "src/net/game_const.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>

#include "server/devserver/connection_watch.h"
#include "server/devserver/content_files.h"
#include "server/devserver/replay_guard.h"
#include "server/devserver/reply.h"
#include "server/devserver/request_checks.h"
#include "server/devserver/request_log.h"

namespace zintra::dev {

namespace {

constexpr std::size_t kFileChunk = 64 * 1024;
constexpr std::string_view kApiRoot = "/api/";
constexpr const char* kNonJsonPage = "<html><body><h1>502 Bad Gateway</h1></body></html>";

std::string QueryOf(const httplib::Request& req) {
    const auto q = req.target.find('?');
    return q == std::string::npos ? std::string() : req.target.substr(q + 1);
}

bool IsRead(const httplib::Request& req) { return req.method == "GET" || req.method == "HEAD"; }

// Whether a query carries a parameter of that name. A query too broken to decode counts as
// signed, so that the checks refuse it rather than the content server misreading it.
bool QueryHas(std::string_view query, std::string_view name) {
    const std::optional<ParamList> params = DecodeQuery(query);
    if (!params) return true;
    return std::any_of(params->begin(), params->end(), [&](const auto& p) { return p.first == name; });
}

// The data goes out only with kAccepted and the message only when there is one, so a refusal never
// carries data. Only the code in the body is set here; a caller that wants another HTTP status
// sets it afterwards.
Reply Envelope(std::string service, std::string path, int32_t code, const Json& data, const std::string& message = {}) {
    Json body = Json::object();
    body["code"] = code;
    body["time"] = UnixSeconds();
    if (!message.empty()) body["msg"] = message;
    if (code == kAccepted) body["data"] = data;
    Reply r;
    r.service = std::move(service);
    r.path = std::move(path);
    r.code = code;
    // The replace handler substitutes invalid UTF-8, which may come from echoed client text; the
    // default handler would throw while the answer is being built.
    r.body = body.dump(-1, ' ', false, Json::error_handler_t::replace);
    return r;
}

Reply NotFound(std::string service, std::string path) {
    Reply r = Envelope(std::move(service), std::move(path), 404, nullptr, "not found");
    r.status = 404;
    return r;
}

// The parameters of a signed call: the query of a GET, else the JSON object of the body.
std::optional<Json> FormsOf(const httplib::Request& req) {
    if (IsRead(req)) {
        const std::optional<ParamList> params = DecodeQuery(QueryOf(req));
        if (!params) return std::nullopt;
        return ToForms(*params);
    }
    return DecodeJsonObject(req.body);
}

// Takes its argument by value, so the caller's forms keep the signature that Guarded still needs.
Json WithoutSignature(Json forms) {
    forms.erase("signature");
    return forms;
}

// Gives -1 for anything but an IPv4 socket, including files and pipes. That is enough here because
// both servers bind to 127.0.0.1.
int PortOf(int fd, bool peer) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    const int rc = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len)
                        : ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    if (rc != 0 || addr.ss_family != AF_INET) return -1;
    sockaddr_in in{};
    std::memcpy(&in, &addr, sizeof in);
    return ntohs(in.sin_port);
}

// Closes the connection a request came on before any byte of an answer. The server library
// keeps its sockets to itself, so the descriptor is found by its two ends; the client may run in
// this very process, which is why both ends are compared.
void DropConnection(const httplib::Request& req) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        const int fd = std::stoi(name);
        if (PortOf(fd, false) == req.local_port && PortOf(fd, true) == req.remote_port) {
            ::shutdown(fd, SHUT_RDWR);
            return;
        }
    }
}

// A parameter as the text it was signed as: a query's text, or a JSON body's string or number.
std::optional<std::string> ParamText(const Json& forms, const char* name) {
    auto it = forms.find(name);
    if (it == forms.end()) return std::nullopt;
    // A JSON number 1700000000 becomes the text "1700000000", the same as a query would have
    // carried; dumping a string instead would add quotes.
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// Whether the requested byte ranges of a `size`-byte file can all be served ("bytes=-N" is the
// last N bytes). A range that starts past the end cannot.
bool RangesSatisfiable(const httplib::Ranges& ranges, uint64_t size) {
    // The library writes an absent end as -1. For 1000 bytes, "bytes=990-" arrives as (990, -1)
    // and passes, "bytes=1000-" fails because it starts past the end, and "bytes=-5" arrives as
    // (-1, 5) and passes. An end past the file is accepted.
    for (const auto& [first, last] : ranges) {
        if (first < 0) {
            if (last <= 0 || size == 0) return false;
        } else if (static_cast<uint64_t>(first) >= size || (last >= 0 && last < first)) {
            return false;
        }
    }
    return true;
}

// The server library's own listening options add SO_REUSEPORT, with which a second server binds
// beside a running one on the same port and the kernel shares the connections between them.
// SO_REUSEADDR alone still allows a quick restart past TIME_WAIT, and a taken port fails the bind.
void ListenOptions(socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

std::string OrDefault(const std::string& value, std::string_view fallback) {
    return value.empty() ? std::string(fallback) : value;
}

}  // namespace

// replay_ is built from options_, so options_ has to be declared before it in the class: members
// are initialized in declaration order. Each key or secret left empty then falls back to its
// GameConst value.
DevServer::DevServer(DevServerOptions options)
    : options_(std::move(options)), replay_(std::make_unique<ReplayGuard>(options_.limits.replay)) {
    options_.serverKey = OrDefault(options_.serverKey, GameConst::SERVER_KEY());
    options_.payKey = OrDefault(options_.payKey, GameConst::PAYCENTER_KEY());
    options_.paySecret = OrDefault(options_.paySecret, GameConst::PAYCENTER_SECRET());
    options_.adminKey = OrDefault(options_.adminKey, GameConst::ADMIN_KEY());
    options_.adminSecret = OrDefault(options_.adminSecret, GameConst::ADMIN_SECRET());
}

DevServer::~DevServer() { Stop(); }

std::string DevServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + std::string(kApiRoot); }
std::string DevServer::adminUrl() const { return "http://127.0.0.1:" + std::to_string(adminPort_) + "/"; }

bool DevServer::Start(std::string* error) {
    // Every failure goes through Stop, so a server or desk that was already set up before the
    // failing step is taken down again.
    const auto fail = [&](const std::string& what) {
        if (error) *error = what;
        Stop();
        return false;
    };
    const ServerLimits limits = options_.limits;
    // Made before the servers, because their handlers call it without a null check.
    watch_ = std::make_unique<ConnectionWatch>(limits.requestDeadlineMs, limits.connectionsPerAddress);
    const auto make = [this, limits](const std::string& service) {
        auto server = std::make_unique<httplib::Server>();
        server->set_tcp_nodelay(true);
        server->set_socket_options(ListenOptions);
        server->set_payload_max_length(limits.maxBodyBytes);  // answered with 413
        // More workers than one address may hold connections, so one client never takes them all.
        server->new_task_queue = [limits] { return new httplib::ThreadPool(limits.workers); };
        // The watch cuts a connection whose request is not complete within the deadline; a
        // request being answered is exempt until its answer has been written.
        server->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
            // Returning Unhandled lets the request go on to its normal handler; this hook only
            // tells the watch that the request is being answered.
            watch_->Answering(req.remote_addr, req.remote_port, true);
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server->set_logger([this](const httplib::Request& req, const httplib::Response&) {
            watch_->Answering(req.remote_addr, req.remote_port, false);
        });
        if (options_.keepAlive) {
            server->set_keep_alive_timeout(2);
        } else {
            // One request per connection: the library closes it after the first answer.
            server->set_keep_alive_max_count(1);
        }
        const auto handler = [this, service](const httplib::Request& req, httplib::Response& res) { Serve(service, req, res); };
        // One pattern takes every path, so the choice of service stays in Route. The library sends
        // HEAD requests through the GET handlers, which is why IsRead accepts both.
        server->Get(".*", handler).Post(".*", handler).Put(".*", handler).Patch(".*", handler).Delete(".*", handler);
        return server;
    };
    const auto bind = [](httplib::Server& server, int port) {
        // Port 0 asks the system for a free port and returns the one chosen. Either way a negative
        // result means the bind failed.
        if (port == 0) return server.bind_to_any_port("127.0.0.1");
        return server.bind_to_port("127.0.0.1", port) ? port : -1;
    };
    game_ = std::make_unique<GameApi>(options_.game);
    std::string gameError;
    if (!game_->Open(&gameError)) return fail(gameError);
    if (!options_.review.token.empty()) {
        desk_ = std::make_unique<ReviewDesk>(options_.review, *game_);
        // The callback uses desk_ without checking it, so Stop has to unset it before the desk is
        // destroyed.
        game_->OnReview([this](const std::string& id) { desk_->RoundJudged(id); });
        desk_->Start();
    }
    main_ = make("main");
    admin_ = make("admin");
    port_ = bind(*main_, options_.port);
    if (port_ < 0) return fail("cannot listen on 127.0.0.1:" + std::to_string(options_.port));
    adminPort_ = bind(*admin_, options_.adminPort);
    if (adminPort_ < 0) return fail("cannot listen on 127.0.0.1:" + std::to_string(options_.adminPort));
    // Only possible after the bind: with a configured port of 0 the real number is not known
    // earlier, and the watch needs both numbers for the same reason.
    game_->SetBaseUrl(baseUrl());
    watch_->Start({port_, adminPort_});
    // listen_after_bind blocks until the server is stopped, so each server gets a thread of its
    // own.
    mainThread_ = std::thread([this] { main_->listen_after_bind(); });
    adminThread_ = std::thread([this] { admin_->listen_after_bind(); });
    // A stop() that came before the loops run would be lost and the joins would hang.
    while (!main_->is_running() || !admin_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void DevServer::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    // Wakes handlers sleeping in Wait for a delay fault; otherwise the joins below would last
    // until those delays ran out.
    stopping_.notify_all();
    for (auto* server : {main_.get(), admin_.get()})
        if (server) server->stop();
    if (mainThread_.joinable()) mainThread_.join();
    if (adminThread_.joinable()) adminThread_.join();
    // After the joins, so that slow connections are still cut while the servers wind down.
    if (watch_) watch_->Stop();
    // Sheets stop after the servers, whose judges may still hand rounds to the desk.
    if (game_) game_->OnReview(nullptr);
    desk_.reset();
}

void DevServer::DrainReviewSheets() {
    if (desk_) desk_->DrainSheets();
}

void DevServer::Configure(const std::function<void(DevServerOptions&)>& change) {
    std::lock_guard lock(mutex_);
    // The change runs with the mutex held, so it must not call seen, ClearSeen or Configure, which
    // would lock it again. Requests already past their copy in Serve keep the old options, and
    // what Start handed to the servers and the watch does not change.
    change(options_);
}

std::vector<SeenRequest> DevServer::seen() const {
    std::lock_guard lock(mutex_);
    return {seen_.begin(), seen_.end()};
}

void DevServer::ClearSeen() {
    std::lock_guard lock(mutex_);
    seen_.clear();
}

// The caller must hold the mutex, since the count is shared by all requests. A count of 2 gives
// faults to the next two requests and none to the third; a negative count is never used up, and 0
// means none are left.
Faults DevServer::TakeFaults() {
    Faults& f = options_.faults;
    if (!f.any() || f.count == 0) return {};
    if (f.count > 0) --f.count;
    return f;
}

// True when the whole time has passed, false when Stop cut it short. The predicate also covers a
// Stop that came before the wait began.
bool DevServer::Wait(int ms) {
    std::unique_lock lock(mutex_);
    return !stopping_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopped_; });
}

void DevServer::Serve(const std::string& service, const httplib::Request& req, httplib::Response& res) {
    const auto arrived = std::chrono::steady_clock::now();
    const auto arrivedAt = std::chrono::system_clock::now();
    DevServerOptions options;
    Faults faults;
    {
        std::lock_guard lock(mutex_);
        // Works on a copy so that Route can run without the mutex and sees one consistent set of
        // options, even if Configure is called meanwhile.
        options = options_;
        faults = TakeFaults();
    }
    // Runs before any delay or drop, so a request whose answer is then lost has still taken
    // effect. A client that retries it meets the handling of repeats in Guarded.
    const Reply reply = Route(service, req, options);
    {
        std::lock_guard lock(mutex_);
        seen_.push_back({reply.service, req.method, reply.path, reply.status, reply.code});
        // Drops the oldest entry once the list is longer than requestLog, which keeps memory
        // bounded on a long run.
        if (seen_.size() > options.limits.requestLog) seen_.pop_front();
    }
    const auto logged = [&](int status) {
        if (!options.onRequestLine) return;
        RequestLogEntry entry{arrivedAt, req.remote_addr, req.method, req.path};
        entry.code = reply.code;
        entry.status = status;
        if (reply.path == "round/submit") entry.verdict = SubmitVerdict(reply.body);
        entry.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - arrived).count();
        options.onRequestLine(RequestLogLine(entry));
    };
    if (faults.delayMs > 0 && !Wait(faults.delayMs)) {
        res.status = 503;
        logged(res.status);
        return;
    }
    if (faults.drop) {
        DropConnection(req);
        // Status 0 stands for no answer at all, as the connection was shut down before any byte
        // was sent.
        logged(0);
        return;
    }
    Write(req, reply, faults, res);
    logged(res.status);
}

Reply DevServer::Route(const std::string& service, const httplib::Request& req, const DevServerOptions& o) const {
    // Decided before the /api/ test, so admin paths keep their full form, and the report names in
    // Admin include that prefix.
    if (service == "admin") return Admin(req.path, req, o);
    if (!req.path.starts_with(kApiRoot)) return NotFound("game", req.path);
    const std::string rest = req.path.substr(kApiRoot.size());
    // The signature alone tells a file from a call: a GET of /api/a.png is content, while
    // /api/a.png?signature=x goes on to the pay or game checks. Avatars are tried before the
    // content folder, so they win over a file of the same name.
    if (IsRead(req) && !QueryHas(QueryOf(req), "signature")) {
        if (auto png = game_->Avatar(rest)) {
            Reply r{"game", rest};
            r.body = std::move(*png);
            r.type = "image/png";
            return r;
        }
        return Content(rest, o);
    }
    if (rest.starts_with(o.payPrefix)) return PayCenter(rest, req, o);
    return GameServer(rest, req, o);
}

Reply DevServer::Guarded(const std::string& service, const std::string& path, const Json& forms, Repeat repeat,
                         const std::function<Reply()>& run) const {
    const std::optional<std::string> timestamp = ParamText(forms, "timestamp");
    const int64_t now = UnixSeconds();
    // Staleness comes first, so a late call is refused without touching the stored answers. The
    // dereference of timestamp further down relies on Stale refusing a missing or non-numeric one.
    if (auto stale = replay_->Stale(timestamp ? &*timestamp : nullptr, now))
        return Envelope(service, path, kStale, nullptr, *stale);
    if (repeat == Repeat::RunsAgain) return run();
    // The service and path are part of the identity, so an equal signature sent to another service
    // or path is not taken for a repeat.
    const std::string id = service + '\n' + path + '\n' + ParamText(forms, "signature").value_or("");
    return replay_->Answer(id, std::stoll(*timestamp), run);
}

Reply DevServer::GameServer(const std::string& rest, const httplib::Request& req, const DevServerOptions& o) const {
    const std::optional<Json> forms = FormsOf(req);
    if (!forms) return Envelope("game", rest, kMalformed, nullptr, "parameters cannot be read");
    // A path is open if either the options or the game says so; every other path needs a token.
    const bool needsToken = std::find(o.openPaths.begin(), o.openPaths.end(), rest) == o.openPaths.end() &&
                            !GameApi::IsOpen(rest);
    const std::string token = req.get_header_value("authorization");
    const bool hasToken = req.has_header("authorization");
    std::vector<std::string> tokens = o.tokens;
    // A token the game knows is added to a local copy for this check only; the configured list
    // stays as it is.
    if (hasToken && game_->KnowsToken(token)) tokens.push_back(token);
    // A null pointer means no header was sent, which the check can tell from a header with an
    // empty value.
    const CheckResult check = CheckGameServer(*forms, hasToken ? &token : nullptr, needsToken, tokens, o.serverKey);
    if (!check.ok()) return Envelope("game", rest, check.code, nullptr, check.message);
    // A game call without a nonce is told from a retry only by its signature, so two reads made
    // in the same second look alike: reads run each time, and only calls that change state are
    // answered once.
    const Repeat repeat = GameApi::ChangesState(rest) ? Repeat::AnsweredOnce : Repeat::RunsAgain;
    // The lambda captures locals by reference, so it has to run before this method returns.
    return Guarded("game", rest, *forms, repeat, [&] {
        if (GameApi::Handles(rest)) {
            const GameAnswer a = game_->Handle(rest, *forms, token);
            return Envelope("game", rest, a.code, a.data, a.message);
        }
        if (rest == "upgrade/check") return Envelope("game", rest, kAccepted, Json{{"upgrade", o.upgrade.upgrade}, {"url", o.upgrade.url}});
        // A signed call that nothing above handles is accepted and echoed back, so a client sees
        // which path, method and parameters arrived.
        return Envelope("game", rest, kAccepted, Json{{"path", rest}, {"method", req.method}, {"params", WithoutSignature(*forms)}});
    });
}

Reply DevServer::PayCenter(const std::string& rest, const httplib::Request& req, const DevServerOptions& o) const {
    // With a prefix of "pay/", "pay/order" becomes "order", and that shorter path is what the
    // envelope, the log and the repeat identity carry.
    const std::string path = rest.substr(o.payPrefix.size());
    const std::optional<Json> forms = FormsOf(req);
    if (!forms) return Envelope("pay", path, kMalformed, nullptr, "parameters cannot be read");
    const CheckResult check = CheckPayCenter(*forms, o.payKey, o.paySecret);
    if (!check.ok()) return Envelope("pay", path, check.code, nullptr, check.message);
    return Guarded("pay", path, *forms, Repeat::AnsweredOnce, [&] {
        return Envelope("pay", path, kAccepted, Json{{"path", path}, {"method", req.method}, {"params", WithoutSignature(*forms)}});
    });
}

Reply DevServer::Admin(const std::string& path, const httplib::Request& req, const DevServerOptions& o) const {
    // The desk exists only when a review token is configured. Its paths skip the report checks
    // below and are left to the desk itself.
    if (desk_ && ReviewDesk::Owns(path)) return desk_->Handle(req);
    static constexpr std::string_view kReports[] = {"/api/login", "/api/game_event", "/api/purchase_worth"};
    if (std::find(std::begin(kReports), std::end(kReports), path) == std::end(kReports)) return NotFound("admin", path);
    if (req.method != "POST") {
        Reply r = Envelope("admin", path, kMalformed, nullptr, "reports are form posts");
        r.status = 405;
        return r;
    }
    // Form bodies use the same name=value encoding as a query, so the same decoder reads them.
    const std::optional<ParamList> fields = DecodeQuery(req.body);
    if (!fields) return Envelope("admin", path, kMalformed, nullptr, "form fields cannot be read");
    const CheckResult check = CheckAdmin(*fields, o.adminKey, o.adminSecret);
    if (!check.ok()) return Envelope("admin", path, check.code, nullptr, check.message);
    const Json forms = ToForms(*fields);
    return Guarded("admin", path, forms, Repeat::AnsweredOnce, [&] {
        return Envelope("admin", path, kAccepted, Json{{"path", path}, {"params", WithoutSignature(forms)}});
    });
}

Reply DevServer::Content(const std::string& rest, const DevServerOptions& o) const {
    Reply r;
    r.service = "content";
    r.path = rest;
    // Without a content folder every path is a 404. Only the file's path is stored here; Write
    // opens it.
    r.file = o.content.empty() ? std::nullopt : ResolveContentPath(o.content, rest);
    if (!r.file) {
        r.status = 404;
        r.body = "not found";
        r.type = "text/plain";
    } else {
        r.type = "application/octet-stream";
    }
    return r;
}

void DevServer::Write(const httplib::Request& req, const Reply& reply, const Faults& faults, httplib::Response& res) const {
    // A fault status replaces the real one but leaves the body as it was, so 500 can go out with
    // an accepted envelope.
    res.status = faults.status != 0 ? faults.status : reply.status;
    for (const auto& [name, value] : reply.headers) res.set_header(name, value);
    if (faults.nonJson) {
        res.set_content(kNonJsonPage, "text/html");
        return;
    }
    if (reply.file) {
        std::error_code ec;
        const uint64_t size = std::filesystem::file_size(*reply.file, ec);
        auto stream = std::make_shared<std::ifstream>(*reply.file, std::ios::binary);
        if (ec || !*stream) {
            res.status = 500;
            res.set_content("cannot read the file", "text/plain");
            return;
        }
        // A range request: the server library cuts the body to the ranges and writes their
        // Content-Range; the status and the refusal of a range past the end are ours.
        if (!req.ranges.empty() && res.status == 200) {
            if (!RangesSatisfiable(req.ranges, size)) {
                res.status = 416;
                res.set_header("Content-Range", "bytes */" + std::to_string(size));
                return;
            }
            res.status = 206;
        }
        // The full size is still announced, but the data ends at half: of 1000 bytes the client
        // gets 500 and then a closed connection.
        const uint64_t limit = faults.truncate ? size / 2 : size;
        // The provider runs after Write has returned, so the stream and buffer are shared pointers
        // copied into the lambda.
        auto buffer = std::make_shared<std::vector<char>>(kFileChunk);
        res.set_content_provider(static_cast<std::size_t>(size), reply.type,
            [stream, buffer, limit](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                if (offset >= limit) return false;  // a truncated answer: the connection closes here
                // Without truncation a 200000-byte file goes out in chunks of at most 65536 bytes,
                // starting at 0, 65536, 131072 and 196608, the last holding 3392.
                const std::size_t n = std::min({length, static_cast<std::size_t>(limit - offset), buffer->size()});
                stream->seekg(static_cast<std::streamoff>(offset));
                stream->read(buffer->data(), static_cast<std::streamsize>(n));
                // A short read means the file shrank or failed after its size was announced;
                // returning false ends the answer.
                if (stream->gcount() != static_cast<std::streamsize>(n)) return false;
                return sink.write(buffer->data(), n);
            });
        return;
    }
    // Half of an empty body cannot be told from the whole, so that case falls through to the plain
    // answer. A 101-byte body stops after 50 bytes.
    if (faults.truncate && !reply.body.empty()) {
        auto body = std::make_shared<std::string>(reply.body);
        const std::size_t limit = body->size() / 2;
        res.set_content_provider(body->size(), reply.type,
            [body, limit](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                if (offset >= limit) return false;
                return sink.write(body->data() + offset, std::min(length, limit - offset));
            });
        return;
    }
    res.set_content(reply.body, reply.type);
}

}  // namespace zintra::dev
