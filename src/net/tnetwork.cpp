#include "src/net/tnetwork.h"

#include "src/net/signed_request.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/web/web_request.h"
#include "src/common/logger.h"
#include "src/net/base64_helper.h"

namespace zintra {
namespace {

constexpr int32_t kMinTimeout = 8;

void LogMissing() { Logger::LogError("TNetwork: the transport instance is missing"); }

}  // namespace

// Why a request failed for good, in the transport's own words, so that a player's "Connection
// Lost" can be told apart from a refused or empty answer. The URL goes without its query, which
// may carry a signature.
void LogFailure(const engine::WebRequest& web) {
    const std::string url = web.url.substr(0, web.url.find('?'));
    std::string why;
    if (web.isNetworkError()) why = web.error().empty() ? std::string("no connection") : web.error();
    else if (web.isHttpError() || web.responseCode() >= 400) why = "HTTP status " + std::to_string(web.responseCode());
    else why = "an empty answer";
    Logger::Log("{0} {1} failed: {2}", web.method, url, why);
}

namespace {

// What Get and Post set alike; the url, the method and the form are theirs.
std::shared_ptr<Request> NewRequest(std::string url, std::string method, const ParamList& headers, ResponseHandler handler,
                                    RequestTag tag, int32_t retryTimes, float retryInterval, int32_t timeout) {
    auto r = std::make_shared<Request>(std::move(url), std::move(method));
    r->Headers = headers;
    r->Handler = std::move(handler);
    r->Tag = tag;
    r->RetryTimes = retryTimes;
    r->RetryInterval = retryInterval;
    r->Timeout = timeout;
    return r;
}

}  // namespace

// The new count replaces what is left of the old one. A canceled request stays canceled: the new
// attempt sees the flag and ends before sending. The request must be owned by a shared_ptr, as
// NewRequest makes it, or shared_from_this throws.
void Request::Retry(int32_t retryTimes, float delayed) {
    TNetwork* net = TNetwork::Instance();
    if (!net) return LogMissing();
    RetryTimes = retryTimes;
    net->StartTask(net->Request(shared_from_this(), delayed));
}

// The thread captures this, so the object must stay at its address while the work runs; RunAsync
// holds it through a unique_ptr. Empty work completes at once without a thread.
Async::Async(std::function<void()> work) {
    if (!work) {
        completed.store(true, std::memory_order_release);
        return;
    }
    thread_ = std::thread([this, work = std::move(work)] {
        // An exception leaving the thread function would end the program through std::terminate,
        // so it becomes text that AsyncTask logs.
        try {
            work();
        } catch (const std::exception& e) {
            error = e.what();
        } catch (...) {
            error = "unknown exception";
        }
        // Must follow the write to error: this release store pairs with the acquire load in
        // IsDone, so a task that sees completed also sees the whole text.
        completed.store(true, std::memory_order_release);
    });
}

// Blocks the destroying thread until the work returns.
Async::~Async() {
    // The worker may still run when its task is stopped early; the object must outlive it.
    if (thread_.joinable()) thread_.join();
}

// Returns nullptr without logging when there is no world; Retry, Start and RunAsync log it
// themselves.
TNetwork* TNetwork::Instance() {
    if (sInstance) return sInstance;
    engine::World* world = engine::World::Current();
    if (!world) return nullptr;
    engine::SceneObject* object = world->CreateObject("TNetwork");
    object->SetSurvivesSceneChange(true);
    sInstance = object->AddComponent<TNetwork>();
    return sInstance;
}

void TNetwork::Awake() {
    if (!sInstance) sInstance = this;
}

// Only the registered instance clears the pointer, so destroying a second component leaves the
// first in use. After a clear, the next Instance() call builds a new object.
void TNetwork::OnDestroy() {
    if (sInstance == this) sInstance = nullptr;
}

// The pairs a=1 and b=2 give url + "?a=1&b=2"; the loop leaves a trailing "&", which pop_back
// removes. The url must not carry a query yet, because "?" is added regardless.
std::string TNetwork::BuildQueryUrl(const std::string& url, const ParamList& queryParams) {
    if (queryParams.empty()) return url;
    std::string out = url + "?";
    for (const auto& [k, v] : queryParams) out += UrlEncode(k) + "=" + UrlEncode(v) + "&";
    out.pop_back();
    return out;
}

std::string TNetwork::UrlDecode(std::string_view text) { return ToValidUtf8(engine::PercentDecode(text)); }

bool TNetwork::PassesSuccessTest(bool networkError, bool httpError, long status, bool hasBuffer,
                                 std::string_view body) {
    if (networkError || httpError || status == 0 || !hasBuffer) return false;
    // Has to come before front() and back(), which are undefined on an empty string.
    if (body.empty()) return false;
    // Looks at the two end characters and parses nothing: "{}" passes, while "{}" followed by a
    // newline fails.
    return (body.front() == '{' || body.front() == '[') && (body.back() == '}' || body.back() == ']');
}

void TNetwork::Start(std::shared_ptr<zintra::Request> request) {
    TNetwork* net = Instance();
    if (!net) return LogMissing();
    net->StartTask(net->Request(std::move(request)));
}

void TNetwork::Get(const std::string& url, const ParamList& queryParams, const ParamList& headers,
                   ResponseHandler handler, RequestTag tag, int32_t retryTimes, float retryInterval,
                   int32_t timeout) {
    Start(NewRequest(BuildQueryUrl(url, queryParams), "get", headers, std::move(handler), tag, retryTimes, retryInterval,
                     timeout));
}

void TNetwork::Post(const std::string& url, const ParamList& formParams, const ParamList& headers,
                    ResponseHandler handler, RequestTag tag, int32_t retryTimes, float retryInterval,
                    int32_t timeout) {
    auto r = NewRequest(url, "post", headers, std::move(handler), tag, retryTimes, retryInterval, timeout);
    for (const auto& [k, v] : formParams) r->Form.AddField(k, v);
    Start(std::move(r));
}

void TNetwork::Request(const std::string& baseUrl, const std::string& path, const std::string& method,
                       const ParamList& param, const ParamList& headers, ResponseHandler handler,
                       RequestTag tag, int32_t retryTimes, float retryInterval, int32_t timeout) {
    // The same param list becomes the query string for "get" and the form fields for "post".
    if (method == "get")
        Get(baseUrl + path, param, headers, std::move(handler), tag, retryTimes, retryInterval, timeout);
    else if (method == "post")
        Post(baseUrl + path, param, headers, std::move(handler), tag, retryTimes, retryInterval, timeout);
}

TNetwork::ProxyFunction TNetwork::Proxy(std::string baseUrl, std::string path, std::string method,
                                        int32_t retryTimes, float retryInterval, int32_t timeout) {
    // Captures copies of all the settings, so the returned function can be called many times and
    // after the caller's strings are gone.
    return [=](const ParamList& param, const ParamList& headers, ResponseHandler handler, RequestTag tag) {
        Request(baseUrl, path, method, param, headers, std::move(handler), tag, retryTimes, retryInterval, timeout);
    };
}

void TNetwork::CancelRequest(RequestTag tag) {
    // Reads sInstance directly, so canceling never creates the object.
    if (!sInstance) return;
    auto& list = sInstance->mRequests;
    // The flag is what silences a running attempt; removal from the list alone would not stop its
    // handler. The transfer itself is not aborted. A nullptr tag matches every listed request that
    // was sent without a tag.
    for (auto& r : list)
        if (r->Tag == tag) r->Canceled = true;
    std::erase_if(list, [&](const auto& r) { return r->Tag == tag; });
}

void TNetwork::CancelAllRequest() {
    if (!sInstance) return;
    for (auto& r : sInstance->mRequests) r->Canceled = true;
    sInstance->mRequests.clear();
}

void TNetwork::Unlist(const zintra::Request* request) {
    std::erase_if(mRequests, [&](const auto& r) { return r.get() == request; });
}

engine::Task TNetwork::Request(std::shared_ptr<zintra::Request> request, float /*delayed*/) {
    if (std::none_of(mRequests.begin(), mRequests.end(), [&](const auto& r) { return r == request; }))
        mRequests.push_back(request);
    if (request->Canceled) {
        Unlist(request.get());
        co_return;
    }
    std::unique_ptr<engine::WebRequest> web;
    if (request->Method == "get") web = engine::WebRequest::Get(request->Url);
    else if (request->Method == "post") web = engine::WebRequest::Post(request->Url, request->Form);
    if (!web) {
        Unlist(request.get());
        co_return;
    }
    for (const auto& [k, v] : request->Headers) web->SetRequestHeader(k, v);
    web->timeout = std::max(kMinTimeout, request->Timeout);
    web->maxBodyBytes = kMaxServerAnswerBytes;
    web->Send();
    co_await engine::WaitFor{*web};

    bool retried = false;
    if (!request->Canceled) {
        const bool transportOk = !web->isNetworkError() && !web->isHttpError() && web->responseCode() != 0 &&
                                 web->downloadBuffer;
        const std::string& body = web->downloadText();
        if (PassesSuccessTest(web->isNetworkError(), web->isHttpError(), web->responseCode(),
                              web->downloadBuffer, body)) {
            if (request->Handler) request->Handler(Response(true, body, request));
        } else if (request->RetryTimes > 0) {
            --request->RetryTimes;
            retried = true;
            StartTask(Request(request));
        } else {
            LogFailure(*web);
            if (request->Handler) request->Handler(Response(false, transportOk ? body : std::string(), request));
        }
    }
    web.reset();
    if (!retried) Unlist(request.get());
}

void TNetwork::RunAsync(std::function<void()> async, std::function<void()> completed) {
    TNetwork* net = Instance();
    if (!net) return LogMissing();
    net->StartTask(net->AsyncTask(std::make_unique<Async>(std::move(async)), std::move(completed)));
}

engine::Task TNetwork::AsyncTask(std::unique_ptr<Async> wait, std::function<void()> completed) {
    co_await engine::WaitFor{*wait};
    if (!wait->error.empty()) Logger::LogError("TNetwork.RunAsync: the work failed: {0}", wait->error);
    // Called after failed work too; the failure is only logged, so completed cannot tell the
    // difference by itself.
    if (completed) completed();
}

}  // namespace zintra
