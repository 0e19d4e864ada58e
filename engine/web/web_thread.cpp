#include "engine/web/web_thread.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/core/loop_wake.h"
#include "engine/web/curl_functions.h"
#include "engine/web/web_request.h"

namespace engine::detail {
namespace {

// A server's Content-Length is a hint for the buffer, never a promise worth more than this.
constexpr uint64_t kMaxReserve = 64ull << 20;

// One running transfer with the libcurl resources that must live as long as it does. libcurl keeps
// raw pointers to the error buffer and the header list, so the object sits on the heap and does
// not move when the owning map rehashes.
struct Active {
    std::shared_ptr<Transfer> transfer;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return std::string(s.substr(b, e - b));
}

bool IsFileUrl(const std::string& url) { return url.size() >= 5 && Lower(url.substr(0, 5)) == "file:"; }

// Stores a piece of a kept body: in memory or in the body file, opened with the first piece.
bool Store(Transfer& t, const char* data, size_t n) {
    if (t.bodyFile.empty()) {
        t.response.append(data, n);
        return true;
    }
    if (!t.file && !(t.file = std::fopen(t.bodyFile.c_str(), "wb"))) {
        t.sinkError = "cannot create " + t.bodyFile + ": " + std::strerror(errno);
        return false;
    }
    if (std::fwrite(data, 1, n, t.file) != n) {
        t.sinkError = "cannot write " + t.bodyFile + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// Closes the body file: a failed transfer leaves none behind, a finished one leaves it whole
// (an empty body makes an empty file). One that could not be written gets sinkError.
void CloseBodyFile(Transfer& t, bool keep) {
    if (t.bodyFile.empty() || !t.keepBody) return;
    if (keep && !t.file && !(t.file = std::fopen(t.bodyFile.c_str(), "wb")))
        t.sinkError = "cannot create " + t.bodyFile + ": " + std::strerror(errno);
    if (t.file && std::fclose(t.file) != 0 && t.sinkError.empty())
        t.sinkError = "cannot write " + t.bodyFile + ": " + std::strerror(errno);
    t.file = nullptr;
    if (!keep || !t.sinkError.empty()) std::remove(t.bodyFile.c_str());
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    t->lastByte = std::chrono::steady_clock::now();
    if (t->keepBody) {
        if (t->maxBody > 0 && t->received.load(std::memory_order_relaxed) + n > t->maxBody) {
            t->overLimit = true;
            return CURL_WRITEFUNC_ERROR;
        }
        if (!Store(*t, data, n)) return CURL_WRITEFUNC_ERROR;
    }
    t->received.fetch_add(n, std::memory_order_relaxed);
    return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
        t->responseHeaders.clear();  // a new response (after a redirect or a 100 Continue)
        const auto space = line.find(' ');
        t->headerStatus = space == std::string_view::npos ? 0 : std::strtol(line.data() + space + 1, nullptr, 10);
        return n;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return n;
    std::string name = Lower(Trim(line.substr(0, colon)));
    std::string value = Trim(line.substr(colon + 1));
    // A body announced longer than the limit is refused before it comes; a redirect's or a HEAD
    // answer's length is not the body this transfer keeps.
    const bool redirect = t->headerStatus >= 300 && t->headerStatus < 400;
    if (name == "content-length" && t->keepBody && !redirect && t->method != "HEAD") {
        const uint64_t length = std::strtoull(value.c_str(), nullptr, 10);
        if (t->maxBody > 0 && length > t->maxBody) {
            t->overLimit = true;
            return CURL_WRITEFUNC_ERROR;
        }
        if (t->bodyFile.empty()) t->response.reserve(static_cast<size_t>(std::min(length, kMaxReserve)));
    }
    t->responseHeaders[std::move(name)] = std::move(value);
    return n;
}

int OnProgress(void* user, curl_off_t dltotal, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (dltotal > 0) t->expected.store(static_cast<uint64_t>(dltotal), std::memory_order_relaxed);
    // libcurl calls this at least once a second while a transfer is open, bytes or not; its own
    // low-speed check averages over a window, so a stall after a fast start would last longer.
    if (t->stallTimeout > 0 && std::chrono::steady_clock::now() - t->lastByte > std::chrono::seconds(t->stallTimeout)) {
        // Returning 1 ends the transfer with CURLE_ABORTED_BY_CALLBACK, the same code an abort
        // gives, so Finish needs this flag to tell the two apart.
        t->stalled = true;
        return 1;
    }
    return t->abort.load(std::memory_order_relaxed) ? 1 : 0;
}

// Ends a transfer that never reached libcurl. Whichever thread calls it owns the transfer until
// `done` is published.
void EndUnbegun(Transfer& t, WebRequest::Result result, const std::string& error) {
    t.error = error;
    t.result = static_cast<int>(result);
    t.done.store(true, std::memory_order_release);
    WakeMainLoop();
}

void FailAtOnce(Transfer& t, const std::string& error) { EndUnbegun(t, WebRequest::Result::ConnectionError, error); }

class WebThread {
public:
    // libcurl loads and starts on the web thread, so that the first request costs the main thread
    // nothing but a queue push.
    WebThread() : thread_([this] { Run(); }) {}
    ~WebThread() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            if (multi_) curl_->multi_wakeup(multi_);
        }
        thread_.join();
        for (auto& t : waiting_) EndUnbegun(*t, WebRequest::Result::Aborted, "Request aborted");
        if (!multi_) return;
        for (auto& [easy, a] : active_) Finish(*a, CURLE_ABORTED_BY_CALLBACK);
        curl_->multi_cleanup(multi_);
    }

    void Queue(std::shared_ptr<Transfer> t) {
        std::lock_guard lock(mutex_);
        // Start sets failed_ and drains the queue under this same mutex, so a transfer is either
        // failed there or sees the reason here; none is left waiting.
        if (!failed_.empty()) return FailAtOnce(*t, failed_);
        incoming_.push_back(std::move(t));
        // While multi_ is still null no wake is needed, because the loop's first pass takes the
        // queue.
        if (multi_) curl_->multi_wakeup(multi_);
    }
    void Wake() {
        std::lock_guard lock(mutex_);
        if (multi_) curl_->multi_wakeup(multi_);
    }

private:
    // Loads libcurl and opens the multi handle; on failure every transfer, queued or to come, fails
    // with the reason.
    bool Start() {
        std::string error;
        // Loading happens outside the mutex, so a main thread that queues a request meanwhile is
        // not held up.
        const CurlFunctions* curl = Curl(error);
        CURLM* multi = nullptr;
        if (curl) {
            curl->global_init(CURL_GLOBAL_DEFAULT);
            multi = curl->multi_init();
            if (!multi) error = "libcurl cannot start (out of memory?)";
        }
        std::lock_guard lock(mutex_);
        if (!multi) {
            failed_ = "no HTTP: " + error;
            for (auto& t : incoming_) FailAtOnce(*t, failed_);
            incoming_.clear();
            return false;
        }
        curl_ = curl;
        multi_ = multi;
        return true;
    }

    void Run() {
        if (!Start()) return;
        for (;;) {
            std::vector<std::shared_ptr<Transfer>> fresh;
            {
                std::lock_guard lock(mutex_);
                if (stop_) return;
                fresh.swap(incoming_);
            }
            for (auto& t : fresh) {
                if (t->lane) waiting_.push_back(std::move(t));
                else Begin(std::move(t));
            }
            DropAborted();
            BeginWaiting();
            int running = 0;
            curl_->multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* msg = curl_->multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = active_.find(msg->easy_handle);
                if (it == active_.end()) continue;
                std::unique_ptr<Active> a = std::move(it->second);
                active_.erase(it);
                Finish(*a, msg->data.result);
            }
            // A finished transfer's place in its lane goes to the next one now, not a frame later.
            BeginWaiting();
            curl_->multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
    }

    // Hands a transfer to libcurl; false when it could not (it has then failed).
    bool Begin(std::shared_ptr<Transfer> t) {
        auto a = std::make_unique<Active>();
        a->transfer = std::move(t);
        Transfer& tr = *a->transfer;
        CURL* e = curl_->easy_init();
        a->easy = e;
        if (!e) {
            FailAtOnce(tr, "out of memory for a transfer");
            return false;
        }
        curl_->easy_setopt(e, CURLOPT_URL, tr.url.c_str());
        curl_->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
        curl_->easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_->easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_->easy_setopt(e, CURLOPT_MAXREDIRS, 32L);
        curl_->easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_->easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_->easy_setopt(e, CURLOPT_TIMEOUT, static_cast<long>(std::max(0, tr.timeout)));
        tr.lastByte = std::chrono::steady_clock::now();
        curl_->easy_setopt(e, CURLOPT_ERRORBUFFER, a->errorBuffer);
        curl_->easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
        curl_->easy_setopt(e, CURLOPT_WRITEDATA, &tr);
        curl_->easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
        curl_->easy_setopt(e, CURLOPT_HEADERDATA, &tr);
        curl_->easy_setopt(e, CURLOPT_XFERINFOFUNCTION, OnProgress);
        curl_->easy_setopt(e, CURLOPT_XFERINFODATA, &tr);
        curl_->easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_->easy_setopt(e, CURLOPT_PRIVATE, a.get());

        if (tr.method == "GET") {
            curl_->easy_setopt(e, CURLOPT_HTTPGET, 1L);
        } else if (tr.method == "HEAD") {
            curl_->easy_setopt(e, CURLOPT_NOBODY, 1L);
        } else {
            curl_->easy_setopt(e, CURLOPT_CUSTOMREQUEST, tr.method.c_str());
            if (!tr.body.empty() || tr.method == "POST" || tr.method == "PUT") {
                curl_->easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(tr.body.size()));
                curl_->easy_setopt(e, CURLOPT_POSTFIELDS, tr.body.data());
            }
        }
        // Large bodies would otherwise wait for a "100 Continue" that many servers never send.
        a->headers = curl_->slist_append(a->headers, "Expect:");
        for (const auto& [name, value] : tr.headers) {
            // "Name;" is how curl is told to send a header with an empty value.
            const std::string line = value.empty() ? name + ";" : name + ": " + value;
            a->headers = curl_->slist_append(a->headers, line.c_str());
        }
        curl_->easy_setopt(e, CURLOPT_HTTPHEADER, a->headers);
        curl_->multi_add_handle(multi_, e);
        active_.emplace(e, std::move(a));
        return true;
    }

    // Begins, oldest first, the waiting transfers that their lanes have room for; those of a
    // stopped lane, and those aborted while they waited, end without being begun.
    void BeginWaiting() {
        using R = WebRequest::Result;
        for (auto it = waiting_.begin(); it != waiting_.end();) {
            Transfer& t = **it;
            WebLane& lane = *t.lane;
            if (t.abort.load(std::memory_order_relaxed)) {
                EndUnbegun(t, R::Aborted, "Request aborted");
            } else if (lane.stopped) {
                EndUnbegun(t, R::NotStarted, "not started: a request before it in its lane failed");
            } else if (lane.running >= lane.limit) {
                ++it;
                continue;
            } else if (Begin(*it)) {
                ++lane.running;
            } else if (lane.stopOnError) {
                lane.stopped = true;
            }
            it = waiting_.erase(it);
        }
    }

    void DropAborted() {
        for (auto it = active_.begin(); it != active_.end();) {
            if (it->second->transfer->abort.load(std::memory_order_relaxed)) {
                std::unique_ptr<Active> a = std::move(it->second);
                it = active_.erase(it);
                Finish(*a, CURLE_ABORTED_BY_CALLBACK);
            } else {
                ++it;
            }
        }
    }

    void Finish(Active& a, CURLcode code) {
        Transfer& t = *a.transfer;
        long status = 0;
        curl_->easy_getinfo(a.easy, CURLINFO_RESPONSE_CODE, &status);
        using R = WebRequest::Result;
        if (code == CURLE_OK && IsFileUrl(t.url)) status = 200;
        t.status = status;
        CloseBodyFile(t, code == CURLE_OK && status < 400 && !t.abort.load(std::memory_order_relaxed));
        if (t.abort.load(std::memory_order_relaxed)) {
            t.result = static_cast<int>(R::Aborted);
            t.error = "Request aborted";
        } else if (t.overLimit) {
            std::string().swap(t.response);  // a part of a body is no use to anyone
            t.result = static_cast<int>(R::ConnectionError);
            t.error = "the body of " + t.url + " is larger than its limit of " + std::to_string(t.maxBody) + " bytes";
        } else if (!t.sinkError.empty()) {
            t.result = static_cast<int>(R::ConnectionError);
            t.error = t.sinkError;
        } else if (t.stalled) {
            t.result = static_cast<int>(R::ConnectionError);
            t.error = "no data received for " + std::to_string(t.stallTimeout) + " s";
        } else if (code != CURLE_OK) {
            t.result = static_cast<int>(R::ConnectionError);
            t.error = a.errorBuffer[0] ? Trim(a.errorBuffer) : curl_->easy_strerror(code);
        } else if (status >= 400) {
            t.result = static_cast<int>(R::ProtocolError);
            t.error = "HTTP " + std::to_string(status);
        } else {
            t.result = static_cast<int>(R::Success);
        }
        curl_->multi_remove_handle(multi_, a.easy);
        curl_->easy_cleanup(a.easy);
        curl_->slist_free_all(a.headers);
        a.easy = nullptr;
        a.headers = nullptr;
        if (t.lane) {
            --t.lane->running;
            // An abort is the caller's choice, not a failure of the batch.
            if (t.lane->stopOnError && t.result != static_cast<int>(R::Success) && t.result != static_cast<int>(R::Aborted))
                t.lane->stopped = true;
        }
        t.done.store(true, std::memory_order_release);
        WakeMainLoop();
    }

    // Set once by the web thread, under the mutex, when libcurl has started.
    const CurlFunctions* curl_ = nullptr;
    CURLM* multi_ = nullptr;
    std::mutex mutex_;
    std::vector<std::shared_ptr<Transfer>> incoming_;
    std::string failed_;  // why there is no HTTP, once that is known
    bool stop_ = false;
    std::unordered_map<CURL*, std::unique_ptr<Active>> active_;
    std::deque<std::shared_ptr<Transfer>> waiting_;  // sent in a lane that had no room yet
    std::thread thread_;  // last: starts once every other member is built
};

WebThread& Instance() {
    // Built on the first call, which starts the thread; the destructor joins it at process exit.
    static WebThread thread;
    return thread;
}

}  // namespace

void StartTransfer(std::shared_ptr<Transfer> t) { Instance().Queue(std::move(t)); }
void WakeWebThread() { Instance().Wake(); }

}  // namespace engine::detail
