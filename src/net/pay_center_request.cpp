#include "src/net/pay_center_request.h"

#include <algorithm>
#include <cctype>

#include "src/common/logger.h"
#include "src/net/api.h"
#include "src/net/api_request.h"
#include "src/net/digest_utils.h"
#include "src/net/game_const.h"
#include "src/net/request_encoding.h"

namespace zintra {
namespace {

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

PayCenterRequest::PayCenterRequest(const std::string& u, std::string m, LuaHandler func)
    : url(u.starts_with("http") ? u : std::string(GameConst::SERVER_URL()) + u),
      api(u),
      method(std::move(m)),
      handlerLua(std::move(func)) {}

std::shared_ptr<PayCenterRequest> PayCenterRequest::Get(const std::string& url, std::string method, LuaHandler func) {
    return std::make_shared<PayCenterRequest>(url, std::move(method), std::move(func));
}

void PayCenterRequest::AddDefaultParam() {
    AddParam("nonce", DigestUtils::GetRandomString());
    AddParam("timestamp", API::DeviceUnixSeconds());
    AddParam("app_key", std::string(GameConst::PAYCENTER_KEY()));
}

PayCenterRequest& PayCenterRequest::AddParam(const std::string& name, const std::string& text) {
    forms[name] = text;
    return *this;
}
PayCenterRequest& PayCenterRequest::AddParam(const std::string& name, int64_t value) {
    return AddParam(name, std::to_string(value));
}
PayCenterRequest& PayCenterRequest::SetHeader(const std::string& name, const std::string& value) {
    headers[name] = value;
    return *this;
}
PayCenterRequest& PayCenterRequest::SetRetryTime(int32_t retry) {
    retryRemain = retry;
    return *this;
}
void PayCenterRequest::AddSuccessedHandlerLua(SuccessHandlerLua func) { successedHandlerLua.push_back(std::move(func)); }
void PayCenterRequest::AddFailedHandlerLua(FailedHandlerLua func) { failedHandlerLua.push_back(std::move(func)); }
void PayCenterRequest::ExecSuccessHandlerStr(const std::string& jsonStr) {
    for (auto& cb : successedHandlerLua)
        if (cb) cb(jsonStr);
}
void PayCenterRequest::ExecFailedHandler(int64_t code, const std::string& content) {
    for (auto& cb : failedHandlerLua)
        if (cb) cb(code, content);
}

engine::Component* PayCenterRequest::GetBehaviour() {
    if (!mainBehaviour) mainBehaviour = FindLaunchBehaviour();
    return mainBehaviour;
}

void PayCenterRequest::BuildHeader() {
    for (const auto& [name, value] : headers.items())
        request->SetRequestHeader(name, value.is_string() ? value.get<std::string>() : value.dump());
}

void PayCenterRequest::BuildParams() {
    const std::string signature = PayCenterSignature(forms, GameConst::PAYCENTER_SECRET());
    forms["signature"] = signature;
    request->method = Upper(method);
    if (Lower(method) == "get") {
        std::vector<std::pair<std::string, std::string>> items;
        for (const auto& [name, value] : forms.items())
            items.emplace_back(name, value.is_string() ? value.get<std::string>() : value.dump());
        std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return CultureLess(a.first, b.first); });
        std::vector<std::string> pairs;
        for (auto& [name, value] : items) pairs.push_back(name + "=" + value);
        request->url = url + "?" + QueryFromPairs(pairs);
    } else {
        request->url = url;
        request->SetRequestHeader("Content-Type", "application/json");
        request->body = forms.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
}

void PayCenterRequest::Send(int timeout) {
    request = std::make_unique<engine::WebRequest>(Upper(method), url);
    BuildHeader();
    BuildParams();
    request->timeout = timeout;
    engine::Component* behaviour = GetBehaviour();
    if (!behaviour) {
        Logger::LogError("PayCenterRequest: no \"GameLaunch\" object to run the request to {0}", url);
        HanderEvents(request.get(), 0, "no GameLaunch object to run the request");
        return;
    }
    requestTask = behaviour->StartTask(Request());
}

bool PayCenterRequest::IsFailured() const {
    return !request || request->isHttpError() || request->isNetworkError() || !request->downloadBuffer ||
           request->downloadText().empty();
}

engine::Task PayCenterRequest::Request() {
    const std::shared_ptr<PayCenterRequest> self = weak_from_this().lock();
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

void PayCenterRequest::HanderEvents(engine::WebRequest* req, long code, const std::string& text) {
    const std::string copy = text;
    if (handlerLua) handlerLua(api, static_cast<int32_t>(code), copy, *this);
    if (request.get() == req) request.reset();
}

void PayCenterRequest::Clear() {
    if (mainBehaviour && requestTask) mainBehaviour->StopTask(requestTask);
    handlerLua = nullptr;
}

}  // namespace zintra
