#pragma once
// SignedRequest: the machinery that APIRequest (game server) and PayCenterRequest (payment
// centre) share. Both are one signed call made of text parameters and extra headers; both send
// an attempt, wait for it on the launch component and send again up to retryRemain times with a
// 10-second timeout when it fails (network or HTTP error, no body). They differ in their standard
// parameters, their signature and the callbacks they feed, which stay in the derived classes.
//
// Derived supplies BuildParams() (signature and payload, ending with WritePayload) and may hide
// HanderEvents and Clear to add its own callbacks; it calls the base versions for the rest.
// Kept alive by its running task. Main thread.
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

// The component that runs request tasks: the launch component on the object "GameLaunch"
// (its first component), cached by the caller. nullptr when there is none.
engine::Component* FindLaunchBehaviour();

// The largest answer of the game server, the payment centre or the admin backend the client
// keeps: the largest the protocol has is a judged round's record (up to 8 MiB of "gameVideo"),
// a JSON text inside a JSON text, so escaped twice; anything longer is refused as it arrives.
inline constexpr std::uint64_t kMaxServerAnswerBytes = std::uint64_t{32} << 20;

template <class Derived>
class SignedRequest : public std::enable_shared_from_this<Derived> {
public:
    // Script callables, invoked with plain values.
    using LuaHandler = std::function<void(const std::string& api, int32_t code, const std::string& text, Derived& request)>;
    using SuccessHandlerLua = std::function<void(const std::string& jsonStr)>;
    using FailedHandlerLua = std::function<void(int64_t code, const std::string& content)>;

    static std::shared_ptr<Derived> Get(const std::string& url, std::string method, LuaHandler func);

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

    Derived& AddParam(const std::string& name, const std::string& text);
    Derived& AddParam(const std::string& name, int64_t value);
    Derived& AddParam(const std::string& name, const char* text) { return AddParam(name, std::string(text)); }
    Derived& SetHeader(const std::string& name, const std::string& value);
    Derived& SetRetryTime(int32_t retry);
    void AddSuccessedHandlerLua(SuccessHandlerLua func);
    void AddFailedHandlerLua(FailedHandlerLua func);
    void ExecSuccessHandlerStr(const std::string& jsonStr);

    void Send(int timeout = 10);
    void Clear();
    engine::Component* GetBehaviour();
    void BuildHeader();
    engine::Task Request();
    void HanderEvents(engine::WebRequest* req, long code, const std::string& text);
    bool IsFailured() const;

protected:
    // url: absolute when it begins with "http", else joined to the game server's base URL.
    SignedRequest(const std::string& url, std::string method, std::string api, LuaHandler func);

    void ExecFailedHandlerLua(int64_t code, const std::string& content);
    // The method in upper case; a "get" (any case) carries pairs as its query, every other
    // method carries forms as a JSON body.
    void WritePayload(const std::vector<std::string>& pairs);

private:
    Derived& self() { return static_cast<Derived&>(*this); }
};

class APIRequest;
class PayCenterRequest;
extern template class SignedRequest<APIRequest>;
extern template class SignedRequest<PayCenterRequest>;

}  // namespace zintra
