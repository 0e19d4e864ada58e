#include "src/net/signed_request.h"

#include <algorithm>
#include <cctype>

#include "engine/core/world.h"
#include "src/common/logger.h"
#include "src/net/api_request.h"
#include "src/net/game_const.h"
#include "src/net/pay_center_request.h"
#include "src/net/request_encoding.h"
#include "src/net/tnetwork.h"

namespace zintra {
namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// Text starting with "http" is taken as a full address. The server is chosen here, at
// construction, so changing TEST later does not move an existing request.
std::string ResolveUrl(const std::string& url) {
    return url.starts_with("http") ? url : std::string(GameConst::SERVER_URL()) + url;
}

// Only for the log line; the two clients share everything else.
template <class Derived>
constexpr const char* TypeName();
template <>
constexpr const char* TypeName<APIRequest>() { return "APIRequest"; }
template <>
constexpr const char* TypeName<PayCenterRequest>() { return "PayCenterRequest"; }

}  // namespace

// Returns the first component of "GameLaunch" that is not destroyed, or null when the world, the
// object or such a component is absent.
engine::Component* FindLaunchBehaviour() {
    engine::World* world = engine::World::Current();
    if (!world) return nullptr;
    engine::SceneObject* launch = world->Find("GameLaunch");
    if (!launch) return nullptr;
    for (const auto& c : launch->components())
        if (c && !c->isDestroyed()) return c.get();
    return nullptr;
}

template <class Derived>
SignedRequest<Derived>::SignedRequest(const std::string& u, std::string m, std::string a, LuaHandler func)
    : url(ResolveUrl(u)), api(std::move(a)), method(std::move(m)), handlerLua(std::move(func)) {}

template <class Derived>
std::shared_ptr<Derived> SignedRequest<Derived>::Get(const std::string& url, std::string method, LuaHandler func) {
    return std::make_shared<Derived>(url, std::move(method), std::move(func));
}

template <class Derived>
Derived& SignedRequest<Derived>::AddParam(const std::string& name, const std::string& text) {
    // Setting a name again replaces its value, so a field appears once in the signed text.
    forms[name] = text;
    return self();
}
template <class Derived>
Derived& SignedRequest<Derived>::AddParam(const std::string& name, int64_t value) {
    return AddParam(name, std::to_string(value));
}
template <class Derived>
Derived& SignedRequest<Derived>::SetHeader(const std::string& name, const std::string& value) {
    headers[name] = value;
    return self();
}
template <class Derived>
Derived& SignedRequest<Derived>::SetRetryTime(int32_t retry) {
    // Counts the attempts after the first: 2 allows up to three sends.
    retryRemain = retry;
    return self();
}
template <class Derived>
void SignedRequest<Derived>::AddSuccessedHandlerLua(SuccessHandlerLua func) {
    successedHandlerLua.push_back(std::move(func));
}
template <class Derived>
void SignedRequest<Derived>::AddFailedHandlerLua(FailedHandlerLua func) {
    failedHandlerLua.push_back(std::move(func));
}
template <class Derived>
void SignedRequest<Derived>::ExecSuccessHandlerStr(const std::string& jsonStr) {
    for (auto& cb : successedHandlerLua)
        if (cb) cb(jsonStr);
}
template <class Derived>
void SignedRequest<Derived>::ExecFailedHandlerLua(int64_t code, const std::string& content) {
    for (auto& cb : failedHandlerLua)
        if (cb) cb(code, content);
}

template <class Derived>
engine::Component* SignedRequest<Derived>::GetBehaviour() {
    if (!mainBehaviour) mainBehaviour = FindLaunchBehaviour();
    return mainBehaviour;
}

template <class Derived>
void SignedRequest<Derived>::BuildHeader() {
    for (const auto& [name, value] : headers.items())
        request->SetRequestHeader(name, value.is_string() ? value.template get<std::string>() : value.dump());
}

template <class Derived>
void SignedRequest<Derived>::WritePayload(const std::vector<std::string>& pairs) {
    request->method = Upper(method);
    if (Lower(method) == "get") {
        request->url = url + "?" + QueryFromPairs(pairs);
    } else {
        request->url = url;
        request->SetRequestHeader("Content-Type", "application/json");
        // The body keeps the order in which fields were added, unlike the sorted text that is
        // signed. The replace handler matters because dump would otherwise throw on a string that
        // is not valid UTF-8.
        request->body = forms.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
}

template <class Derived>
void SignedRequest<Derived>::Send(int timeout) {
    request = std::make_unique<engine::WebRequest>(Upper(method), url);
    request->downloadBuffer = true;
    request->maxBodyBytes = kMaxServerAnswerBytes;
    BuildHeader();
    self().BuildParams();
    request->timeout = timeout;
    engine::Component* behaviour = GetBehaviour();
    if (!behaviour) {
        // Without the launch component nothing would ever run the request; say so rather than
        // leave the caller waiting forever.
        Logger::LogError("{0}: no \"GameLaunch\" object to run the request to {1}", TypeName<Derived>(), url);
        self().HanderEvents(request.get(), 0, "no GameLaunch object to run the request");
        return;
    }
    requestTask = behaviour->StartTask(Request());
}

// An empty body counts as failure even when the HTTP status reports success, so it also uses up a
// retry.
template <class Derived>
bool SignedRequest<Derived>::IsFailured() const {
    return !request || request->isHttpError() || request->isNetworkError() || !request->downloadBuffer ||
           request->downloadText().empty();
}

template <class Derived>
engine::Task SignedRequest<Derived>::Request() {
    const std::shared_ptr<Derived> keep = this->weak_from_this().lock();  // alive until the attempt ends
    engine::WebRequest* web = request.get();
    web->Send();
    co_await engine::WaitFor{*web};
    if (IsFailured()) {
        if (retryRemain >= 1) {
            request.reset();
            --retryRemain;
            Send(10);
            co_return;
        }
        LogFailure(*web);
        self().HanderEvents(web, web->responseCode(), web->error());
    } else {
        self().HanderEvents(web, web->responseCode(), web->downloadText());
    }
}

template <class Derived>
void SignedRequest<Derived>::HanderEvents(engine::WebRequest* req, long code, const std::string& text) {
    const std::string copy = text;  // the text may live in the request released below
    if (handlerLua) handlerLua(api, static_cast<int32_t>(code), copy, self());
    // The handler may have called Send again on this object; comparing pointers releases the
    // finished request but leaves a newer one alone.
    if (request.get() == req) request.reset();
}

// Stops a running task and drops handlerLua, so a cleared request no longer reports to it.
template <class Derived>
void SignedRequest<Derived>::Clear() {
    if (mainBehaviour && requestTask) mainBehaviour->StopTask(requestTask);
    handlerLua = nullptr;
}

// The member templates are defined in this source, so each client class needs its instantiation
// here to link.
template class SignedRequest<APIRequest>;
template class SignedRequest<PayCenterRequest>;

}  // namespace zintra
