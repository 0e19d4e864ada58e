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

#include "engine/web/web_request.h"
#include "src/net/signed_request.h"

namespace zintra {

// The fields, chained setters, script handlers and the send/retry task come from SignedRequest.
class APIRequest : public SignedRequest<APIRequest> {
public:
    using Handler = std::function<void(long status, const std::string& text, APIRequest& request)>;
    using SuccessHandler = std::function<void(const nlohmann::ordered_json& data)>;
    using SuccessHandlerObject = std::function<void(const std::any& obj)>;
    using FailedHandler = std::function<void(int32_t code, const std::string& content)>;

    // Native request.
    APIRequest(const std::string& url, std::string method, Handler handler);
    // Script request: also keeps the url as `api` and the script function.
    APIRequest(const std::string& url, std::string method, LuaHandler func);

    Handler handler;
    std::vector<SuccessHandler> successedHandler;
    std::vector<FailedHandler> failedHandler;
    std::vector<SuccessHandlerObject> successedHandlerObject;
    bool useAuth = true;

    void AddDefaultParam();
    void AddLoginParams();
    APIRequest& SetUseAuth(bool use);
    APIRequest& AddSuccessedHandler(SuccessHandler cb);
    APIRequest& AddSuccessedHandlerObject(SuccessHandlerObject cb);
    APIRequest& AddFailedHandler(FailedHandler cb);

    void ExecSuccessHandler(const nlohmann::ordered_json& data);
    void ExecSuccessHandlerObject(const std::any& obj);
    // The native failure handlers, then the script ones.
    void ExecFailedHandler(int32_t code, const std::string& content);

    // Also drops the native handler.
    void Clear();
    void BuildParams();
    static std::string Sha1Signature(const std::string& str);
    // The native handler first, then the script function.
    void HanderEvents(engine::WebRequest* req, long code, const std::string& text);

    // The token signed and sent when useAuth is on: the stored "user_auth" preference.
    static std::string UserToken();
};

}  // namespace zintra
