#include "src/net/api_request.h"

#include <algorithm>
#include <cctype>

#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "src/common/logger.h"
#include "src/net/api.h"
#include "src/net/digest_utils.h"
#include "src/net/game_const.h"
#include "src/net/request_context.h"
#include "src/net/request_encoding.h"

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

std::string ResolveUrl(const std::string& url) {
    return url.starts_with("http") ? url : std::string(GameConst::SERVER_URL()) + url;
}

}  // namespace

engine::Component* FindLaunchBehaviour() {
    engine::World* world = engine::World::Current();
    if (!world) return nullptr;
    engine::SceneObject* launch = world->Find("GameLaunch");
    if (!launch) return nullptr;
    for (const auto& c : launch->components())
        if (c && !c->isDestroyed()) return c.get();
    return nullptr;
}

APIRequest::APIRequest(const std::string& u, std::string m, Handler h)
    : url(ResolveUrl(u)), method(std::move(m)), handler(std::move(h)) {}

APIRequest::APIRequest(const std::string& u, std::string m, LuaHandler func)
    : url(ResolveUrl(u)), api(u), method(std::move(m)), handlerLua(std::move(func)) {}

std::shared_ptr<APIRequest> APIRequest::Get(const std::string& url, std::string method, LuaHandler func) {
    return std::make_shared<APIRequest>(url, std::move(method), std::move(func));
}

std::string APIRequest::UserToken() { return engine::Prefs().GetString("user_auth", ""); }

void APIRequest::AddDefaultParam() {
    const RequestContext& ctx = RequestContext::Current();
    AddParam("udid", ctx.udid());
    AddParam("bundle_id", ctx.bundleID());
    AddParam("version", static_cast<int64_t>(ctx.serverVersion()));
    AddParam("timestamp", API::DeviceUnixSeconds());
}

void APIRequest::AddLoginParams() {
    const RequestContext& ctx = RequestContext::Current();
    AddParam("timezone", ctx.timeZone());
    AddParam("language", ctx.language());
    AddParam("device_info", ctx.deviceInfo());
}

APIRequest& APIRequest::AddParam(const std::string& name, const std::string& text) {
    forms[name] = text;
    return *this;
}
APIRequest& APIRequest::AddParam(const std::string& name, int64_t value) { return AddParam(name, std::to_string(value)); }
APIRequest& APIRequest::SetHeader(const std::string& name, const std::string& value) {
    headers[name] = value;
    return *this;
}
APIRequest& APIRequest::SetUseAuth(bool use) {
    useAuth = use;
    return *this;
}
APIRequest& APIRequest::SetRetryTime(int32_t retry) {
    retryRemain = retry;
    return *this;
}
APIRequest& APIRequest::AddSuccessedHandler(SuccessHandler cb) {
    successedHandler.push_back(std::move(cb));
    return *this;
}
APIRequest& APIRequest::AddSuccessedHandlerObject(SuccessHandlerObject cb) {
    successedHandlerObject.push_back(std::move(cb));
    return *this;
}
APIRequest& APIRequest::AddFailedHandler(FailedHandler cb) {
    failedHandler.push_back(std::move(cb));
    return *this;
}
void APIRequest::AddSuccessedHandlerLua(SuccessHandlerLua func) { successedHandlerLua.push_back(std::move(func)); }
void APIRequest::AddFailedHandlerLua(FailedHandlerLua func) { failedHandlerLua.push_back(std::move(func)); }

void APIRequest::ExecSuccessHandler(const nlohmann::ordered_json& data) {
    for (auto& cb : successedHandler)
        if (cb) cb(data);
}
void APIRequest::ExecSuccessHandlerStr(const std::string& jsonStr) {
    for (auto& cb : successedHandlerLua)
        if (cb) cb(jsonStr);
}
void APIRequest::ExecSuccessHandlerObject(const std::any& obj) {
    for (auto& cb : successedHandlerObject)
        if (cb) cb(obj);
}
void APIRequest::ExecFailedHandler(int32_t code, const std::string& content) {
    for (auto& cb : failedHandler)
        if (cb) cb(code, content);
    for (auto& cb : failedHandlerLua)
        if (cb) cb(static_cast<int64_t>(code), content);
}

engine::Component* APIRequest::GetBehaviour() {
    if (!mainBehaviour) mainBehaviour = FindLaunchBehaviour();
    return mainBehaviour;
}

void APIRequest::BuildHeader() {
    for (const auto& [name, value] : headers.items())
        request->SetRequestHeader(name, value.is_string() ? value.get<std::string>() : value.dump());
}

std::string APIRequest::Sha1Signature(const std::string& str) { return DigestUtils::Sha1Hex(str); }

void APIRequest::BuildParams() {
    const std::string token = useAuth ? UserToken() : std::string();
    const std::string signature = GameServerSignature(forms, token, GameConst::SERVER_KEY());
    if (useAuth) request->SetRequestHeader("authorization", token);
    forms["signature"] = signature;
    request->method = Upper(method);
    if (Lower(method) == "get") {
        std::vector<std::string> pairs = SortedPairs(forms);
        pairs.push_back("signature=" + signature);
        request->url = url + "?" + QueryFromPairs(pairs);
    } else {
        request->url = url;
        request->SetRequestHeader("Content-Type", "application/json");
        request->body = forms.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
}

void APIRequest::Send(int timeout) {
    request = std::make_unique<engine::WebRequest>(Upper(method), url);
    request->downloadBuffer = true;
    BuildHeader();
    BuildParams();
    request->timeout = timeout;
    engine::Component* behaviour = GetBehaviour();
    if (!behaviour) {
        // Without the launch component nothing would ever run the request; say so rather than
        // leave the caller waiting forever.
        Logger::LogError("APIRequest: no \"GameLaunch\" object to run the request to {0}", url);
        HanderEvents(request.get(), 0, "no GameLaunch object to run the request");
        return;
    }
    requestTask = behaviour->StartTask(Request());
}

bool APIRequest::IsFailured() const {
    return !request || request->isHttpError() || request->isNetworkError() || !request->downloadBuffer ||
           request->downloadText().empty();
}

engine::Task APIRequest::Request() {
    const std::shared_ptr<APIRequest> self = weak_from_this().lock();  // alive until the attempt ends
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
        HanderEvents(web, web->responseCode(), web->error());
    } else {
        HanderEvents(web, web->responseCode(), web->downloadText());
    }
}

void APIRequest::HanderEvents(engine::WebRequest* req, long code, const std::string& text) {
    const std::string copy = text;  // the text may live in the request released below
    if (handler) handler(code, copy, *this);
    if (handlerLua) handlerLua(api, static_cast<int32_t>(code), copy, *this);
    if (request.get() == req) request.reset();
}

void APIRequest::Clear() {
    if (mainBehaviour && requestTask) mainBehaviour->StopTask(requestTask);
    handler = nullptr;
    handlerLua = nullptr;
}

}  // namespace zintra
