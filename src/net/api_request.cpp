/*
 * Fills, signs and answers one game-server call on top of the sending done by SignedRequest.
 * Parameters, callbacks and the auth switch have to be set before BuildParams runs, because it
 * signs the forms as they are then. When an answer comes, HanderEvents passes it to the native
 * handler and then to the base class. For requests made by API, that handler leads back to the
 * Exec methods, which run the stored callbacks.
 */
#include "src/net/api_request.h"

#include "engine/prefs/preference_store.h"
#include "src/net/api.h"
#include "src/net/digest_utils.h"
#include "src/net/game_const.h"
#include "src/net/request_context.h"
#include "src/net/request_encoding.h"

namespace zintra {

APIRequest::APIRequest(const std::string& u, std::string m, Handler h)
    : SignedRequest(u, std::move(m), std::string(), nullptr), handler(std::move(h)) {}

APIRequest::APIRequest(const std::string& u, std::string m, LuaHandler func)
    : SignedRequest(u, std::move(m), u, std::move(func)) {}

// Read from the preferences at each call, so a token stored after the request was created is still
// used when its parameters are built.
std::string APIRequest::UserToken() { return engine::Prefs().GetString("user_auth", ""); }

void APIRequest::AddDefaultParam() {
    const RequestContext& ctx = RequestContext::Current();
    AddParam("udid", ctx.udid());
    AddParam("bundle_id", ctx.bundleID());
    AddParam("version", static_cast<int64_t>(ctx.serverVersion()));
    // The time is fixed when this method runs, which for requests from API::CreateRequest is at
    // creation and not at sending.
    AddParam("timestamp", API::DeviceUnixSeconds());
}

void APIRequest::AddLoginParams() {
    const RequestContext& ctx = RequestContext::Current();
    AddParam("timezone", ctx.timeZone());
    AddParam("language", ctx.language());
    // Takes the device text from the request context, whereas API::AddLoginParams sends the JSON
    // object that API built itself.
    AddParam("device_info", ctx.deviceInfo());
}

APIRequest& APIRequest::SetUseAuth(bool use) {
    useAuth = use;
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

// Empty callbacks are skipped. A callback must not add to the list it is called from, since
// growing the vector would invalidate this loop.
void APIRequest::ExecSuccessHandler(const nlohmann::ordered_json& data) {
    for (auto& cb : successedHandler)
        if (cb) cb(data);
}
void APIRequest::ExecSuccessHandlerObject(const std::any& obj) {
    for (auto& cb : successedHandlerObject)
        if (cb) cb(obj);
}
void APIRequest::ExecFailedHandler(int32_t code, const std::string& content) {
    for (auto& cb : failedHandler)
        if (cb) cb(code, content);
    ExecFailedHandlerLua(static_cast<int64_t>(code), content);
}

std::string APIRequest::Sha1Signature(const std::string& str) { return DigestUtils::Sha1Hex(str); }

void APIRequest::BuildParams() {
    // The token is read once, so the signed value and the header are the same. Without auth an
    // empty token goes into the signature and no header is set.
    const std::string token = useAuth ? UserToken() : std::string();
    const std::string signature = GameServerSignature(forms, token, GameConst::SERVER_KEY());
    if (useAuth) request->SetRequestHeader("authorization", token);
    forms["signature"] = signature;
    // The query is the signed pairs with the signature last, not in its sorted place.
    std::vector<std::string> pairs = SortedPairs(forms);
    pairs.push_back("signature=" + signature);
    WritePayload(pairs);
}

void APIRequest::HanderEvents(engine::WebRequest* req, long code, const std::string& text) {
    const std::string copy = text;  // the text may live in the request released below
    if (handler) handler(code, copy, *this);
    SignedRequest::HanderEvents(req, code, copy);
}

// HanderEvents tests the handler before calling it, so an answer handled after this does not reach
// the native side. Dropping it also frees whatever it captured.
void APIRequest::Clear() {
    SignedRequest::Clear();
    handler = nullptr;
}

}  // namespace zintra
