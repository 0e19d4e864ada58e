#pragma once
// APIRequest: one signed call to the game server. Parameters travel as a query string (GET) or
// a JSON object (every other method); the user token, when used, is part of the signature and
// the "authorization" header. Failed attempts (network or HTTP error, no body) are sent again up
// to retryRemain times with a 10-second timeout before the handlers hear anything.
//
// Kept alive by its running task (and, for native requests, by API's live list). Main thread.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/task.h"
#include "engine/web/web_request.h"

namespace zintra {

class APIRequest : public std::enable_shared_from_this<APIRequest> {
public:
    using Handler = std::function<void(long status, const std::string& text, APIRequest& request)>;
    // Script callables, invoked with plain values.
    using LuaHandler = std::function<void(const std::string& api, int32_t code, const std::string& text, APIRequest& request)>;
    using SuccessHandler = std::function<void(const nlohmann::ordered_json& data)>;
    using SuccessHandlerLua = std::function<void(const std::string& jsonStr)>;
    using SuccessHandlerObject = std::function<void(const std::any& obj)>;
    using FailedHandler = std::function<void(int32_t code, const std::string& content)>;
    using FailedHandlerLua = std::function<void(int64_t code, const std::string& content)>;

    // Native request.
    APIRequest(const std::string& url, std::string method, Handler handler);
    // Script request: also keeps the url as `api` and the script function.
    APIRequest(const std::string& url, std::string method, LuaHandler func);
    static std::shared_ptr<APIRequest> Get(const std::string& url, std::string method, LuaHandler func);

    std::unique_ptr<engine::WebRequest> request;
    std::string url;
    std::string api;
    std::string method;
    nlohmann::ordered_json forms = nlohmann::ordered_json::object();
    nlohmann::ordered_json headers = nlohmann::ordered_json::object();
    Handler handler;
    LuaHandler handlerLua;
    std::vector<SuccessHandler> successedHandler;
    std::vector<SuccessHandlerLua> successedHandlerLua;
    std::vector<FailedHandler> failedHandler;
    std::vector<FailedHandlerLua> failedHandlerLua;
    std::vector<SuccessHandlerObject> successedHandlerObject;
    int32_t retryRemain = 3;
    bool useAuth = true;
    engine::TaskHandle requestTask;
    engine::Component* mainBehaviour = nullptr;

    void AddDefaultParam();
    void AddLoginParams();
    APIRequest& AddParam(const std::string& name, const std::string& text);
    APIRequest& AddParam(const std::string& name, int64_t value);
    APIRequest& AddParam(const std::string& name, const char* text) { return AddParam(name, std::string(text)); }
    APIRequest& SetHeader(const std::string& name, const std::string& value);
    APIRequest& SetUseAuth(bool use);
    APIRequest& SetRetryTime(int32_t retry);
    APIRequest& AddSuccessedHandler(SuccessHandler cb);
    APIRequest& AddSuccessedHandlerObject(SuccessHandlerObject cb);
    APIRequest& AddFailedHandler(FailedHandler cb);
    void AddSuccessedHandlerLua(SuccessHandlerLua func);
    void AddFailedHandlerLua(FailedHandlerLua func);

    void ExecSuccessHandler(const nlohmann::ordered_json& data);
    void ExecSuccessHandlerStr(const std::string& jsonStr);
    void ExecSuccessHandlerObject(const std::any& obj);
    void ExecFailedHandler(int32_t code, const std::string& content);

    void Send(int timeout = 10);
    void Clear();
    engine::Component* GetBehaviour();

    void BuildHeader();
    void BuildParams();
    static std::string Sha1Signature(const std::string& str);
    engine::Task Request();
    void HanderEvents(engine::WebRequest* req, long code, const std::string& text);
    bool IsFailured() const;

    // The token signed and sent when useAuth is on: the stored "user_auth" preference.
    static std::string UserToken();
};

// The component that runs request tasks: the launch component on the object "GameLaunch"
// (its first component), cached by the caller. nullptr when there is none.
engine::Component* FindLaunchBehaviour();

}  // namespace zintra
