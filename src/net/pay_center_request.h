#pragma once
// PayCenterRequest: one signed call to the payment centre, made by the scripts. Built like a
// game-server request but with its own standard parameters, an MD5-over-Base64 signature and no
// user token. Kept alive by its running task. Main thread.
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

class PayCenterRequest : public std::enable_shared_from_this<PayCenterRequest> {
public:
    using LuaHandler = std::function<void(const std::string& api, int32_t code, const std::string& text, PayCenterRequest& request)>;
    using SuccessHandlerLua = std::function<void(const std::string& jsonStr)>;
    using FailedHandlerLua = std::function<void(int64_t code, const std::string& content)>;

    PayCenterRequest(const std::string& url, std::string method, LuaHandler func);
    static std::shared_ptr<PayCenterRequest> Get(const std::string& url, std::string method, LuaHandler func);

    std::unique_ptr<engine::WebRequest> request;
    std::string url;
    std::string api;
    std::string method;
    nlohmann::ordered_json forms = nlohmann::ordered_json::object();
    nlohmann::ordered_json headers = nlohmann::ordered_json::object();
    LuaHandler handlerLua;
    std::vector<SuccessHandlerLua> successedHandlerLua;
    std::vector<FailedHandlerLua> failedHandlerLua;
    int32_t retryRemain = 3;
    engine::TaskHandle requestTask;
    engine::Component* mainBehaviour = nullptr;

    void AddDefaultParam();
    PayCenterRequest& AddParam(const std::string& name, const std::string& text);
    PayCenterRequest& AddParam(const std::string& name, int64_t value);
    PayCenterRequest& AddParam(const std::string& name, const char* text) { return AddParam(name, std::string(text)); }
    PayCenterRequest& SetHeader(const std::string& name, const std::string& value);
    PayCenterRequest& SetRetryTime(int32_t retry);
    void AddSuccessedHandlerLua(SuccessHandlerLua func);
    void AddFailedHandlerLua(FailedHandlerLua func);
    void ExecSuccessHandlerStr(const std::string& jsonStr);
    void ExecFailedHandler(int64_t code, const std::string& content);

    void Send(int timeout = 10);
    void Clear();
    engine::Component* GetBehaviour();
    void BuildHeader();
    void BuildParams();
    engine::Task Request();
    void HanderEvents(engine::WebRequest* req, long code, const std::string& text);
    bool IsFailured() const;
};

}  // namespace zintra
