// Signed requests made by scripts: APIRequest (game server) and PayCenterRequest (payment centre)
// with their script handlers. Scripts hold requests shared: a request lives while its send task
// runs or a script keeps it.
#include "src/net/api_request.h"
#include "src/net/game_const.h"
#include "src/net/pay_center_request.h"
#include "src/scripting/lua/lua_binding.h"

using zintra::APIRequest;
using zintra::PayCenterRequest;

namespace {

// The members both requests take from SignedRequest.
template <class T> void BindSignedRequest(zintra::scripting::ClassBuilder<T>& c) {
    // Being a template, this gives both request classes the same script names while binding each
    // to its own type's members and LuaHandler. AddParam has an integer and a string form, and
    // both return the request itself so that calls can be chained. Send passes a timeout of 10
    // when the script gives none.
    c.Function("Get", [](const std::string& url, std::string method, typename T::LuaHandler func) {
         return T::Get(url, std::move(method), std::move(func));
     })
        .Field("url", &T::url)
        .Field("api", &T::api)
        .Field("method", &T::method)
        .Field("forms", &T::forms)
        .Field("headers", &T::headers)
        .Field("retryRemain", &T::retryRemain)
        .Method("AddParam", [](T& r, const std::string& n, int64_t v) -> T& { return r.AddParam(n, v); },
                [](T& r, const std::string& n, const std::string& v) -> T& { return r.AddParam(n, v); })
        .Method("SetHeader", &T::SetHeader)
        .Method("SetRetryTime", &T::SetRetryTime)
        .Method("AddSuccessedHandlerLua", &T::AddSuccessedHandlerLua)
        .Method("AddFailedHandlerLua", &T::AddFailedHandlerLua)
        .Method("ExecSuccessHandlerStr", &T::ExecSuccessHandlerStr)
        .Method("Send", [](T& r, std::optional<int> timeout) { r.Send(timeout.value_or(10)); })
        .Method("Clear", &T::Clear)
        .Method("BuildHeader", &T::BuildHeader)
        .Method("BuildParams", &T::BuildParams)
        .Method("AddDefaultParam", &T::AddDefaultParam)
        .Method("IsFailured", &T::IsFailured);
}

}  // namespace

ZINTRA_LUA_BINDING(Net) {
    {
        // The braces limit each builder to its own block, so the name c can be used again for the
        // second class.
        auto c = b.Class<APIRequest>("APIRequest");
        BindSignedRequest(c);
        // Continues on the same builder, adding what only the game server's request has.
        c.Field("useAuth", &APIRequest::useAuth)
            .Method("AddLoginParams", &APIRequest::AddLoginParams)
            .Method("SetUseAuth", &APIRequest::SetUseAuth)
            .Function("Sha1Signature", &APIRequest::Sha1Signature)
            .Function("UserToken", &APIRequest::UserToken);
    }
    {
        // Takes the shared members and nothing more, so useAuth and the login helpers are not
        // bound for payment requests.
        auto c = b.Class<PayCenterRequest>("PayCenterRequest");
        BindSignedRequest(c);
    }
    // DEBUG and TEST are bound to the static variables themselves, whereas SERVER_URL is a
    // function, called when a script reads the property.
    b.Class<zintra::GameConst>("GameConst")
        .StaticField("DEBUG", &zintra::GameConst::DEBUG)
        .StaticField("TEST", &zintra::GameConst::TEST)
        .StaticProperty("SERVER_URL", [] { return std::string(zintra::GameConst::SERVER_URL()); });
}
