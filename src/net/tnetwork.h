#pragma once
// TNetwork: the general HTTP transport. Fire-and-forget GET and POST with a completion callback,
// a retry count and cancellation by tag, plus RunAsync for one piece of work on a background
// thread. One component on its own surviving scene object "TNetwork"; every operation is static
// and acts on that instance. Main thread only, except the work handed to RunAsync.
//
// Success test of an attempt: no network or HTTP error, a non-zero status, a download buffer, and
// a body that begins with "{" or "[" and ends with "}" or "]". A handler is called at most once
// per request, with the outcome of its last attempt, and never for a canceled request.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/task.h"
#include "engine/web/url_encoding.h"

namespace engine {
class WebRequest;
}

namespace zintra {

// Logs, in every build, why a request failed for good: the transport's error text, the HTTP status or
// an empty answer; the URL without its query.
void LogFailure(const engine::WebRequest& web);

// Ordered name/value pairs: the order of insertion is the order on the wire.
using ParamList = std::vector<std::pair<std::string, std::string>>;
// A caller's marker, compared by identity; nullptr is the empty tag.
using RequestTag = const void*;

class Request;
struct Response;
using ResponseHandler = std::function<void(const Response&)>;

class Request : public std::enable_shared_from_this<Request> {
public:
    Request(std::string url, std::string method) : Url(std::move(url)), Method(std::move(method)) {}

    RequestTag Tag = nullptr;
    std::string Url;     // GET: already carries the query string
    std::string Method;  // "get" or "post"
    int32_t RetryTimes = 0;
    engine::WebForm Form;
    ParamList Headers;
    int32_t Timeout = 0;        // seconds; the effective timeout is never below 8
    float RetryInterval = 0.0f;  // kept with the request; retries are made at once
    ResponseHandler Handler;
    bool Canceled = false;

    // Starts a new attempt with the given retry count (delayed is not used).
    void Retry(int32_t retryTimes, float delayed = 0.0f);
};

struct Response {
    Response(bool success, std::string data) : Successful(success), ResponseBody(std::move(data)) {}
    Response(bool success, std::string data, std::shared_ptr<zintra::Request> request)
        : Successful(success), ResponseBody(std::move(data)), Request(std::move(request)) {}
    bool Successful = false;
    std::string ResponseBody;
    std::shared_ptr<zintra::Request> Request;
};

// The wait object of RunAsync: `completed` is written once by the worker, polled by the task.
class Async : public engine::Waitable {
public:
    explicit Async(std::function<void()> work);
    ~Async() override;
    bool IsDone() const override { return completed.load(std::memory_order_acquire); }
    std::atomic<bool> completed{false};
    std::string error;  // what the work threw, if anything; read after completed

private:
    std::thread thread_;
};

class TNetwork : public engine::Component {
public:
    using ProxyFunction = std::function<void(const ParamList& param, const ParamList& headers,
                                             ResponseHandler handler, RequestTag tag)>;

    static inline TNetwork* sInstance = nullptr;
    std::vector<std::shared_ptr<zintra::Request>> mRequests;

    // Creates the "TNetwork" object on first use; nullptr (with a logged error) without a world.
    static TNetwork* Instance();

    static void Get(const std::string& url, const ParamList& queryParams, const ParamList& headers,
                    ResponseHandler handler, RequestTag tag = nullptr, int32_t retryTimes = 0,
                    float retryInterval = 1.0f, int32_t timeout = 8);
    static void Post(const std::string& url, const ParamList& formParams, const ParamList& headers,
                     ResponseHandler handler, RequestTag tag = nullptr, int32_t retryTimes = 0,
                     float retryInterval = 1.0f, int32_t timeout = 12);
    // method "get" or "post" exactly; any other method sends nothing and calls nothing back.
    static void Request(const std::string& baseUrl, const std::string& path, const std::string& method,
                        const ParamList& param, const ParamList& headers, ResponseHandler handler,
                        RequestTag tag = nullptr, int32_t retryTimes = 0, float retryInterval = 1.0f,
                        int32_t timeout = 12);
    static ProxyFunction Proxy(std::string baseUrl, std::string path, std::string method,
                               int32_t retryTimes = 0, float retryInterval = 1.0f, int32_t timeout = 15);
    static void CancelRequest(RequestTag tag);
    static void CancelAllRequest();
    static void RunAsync(std::function<void()> async, std::function<void()> completed);

    static std::string UrlEncode(std::string_view text) { return engine::PercentEncode(text); }
    static std::string UrlDecode(std::string_view text);
    // url, "?" and the encoded pairs; url unchanged for no pairs.
    static std::string BuildQueryUrl(const std::string& url, const ParamList& queryParams);
    static bool PassesSuccessTest(bool networkError, bool httpError, long status, bool hasBuffer,
                                  std::string_view body);

    // One attempt of a request; starts running at once (delayed is not used).
    engine::Task Request(std::shared_ptr<zintra::Request> request, float delayed = 0.0f);

    void Awake() override;
    void OnDestroy() override;

private:
    static void Start(std::shared_ptr<zintra::Request> request);
    void Unlist(const zintra::Request* request);
    engine::Task AsyncTask(std::unique_ptr<Async> wait, std::function<void()> completed);
};

}  // namespace zintra
