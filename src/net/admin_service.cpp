/*
 * Prepares reports for the admin backend. A caller's parameters pass first through CommonParams,
 * which fills in the shared names, and then through Signature, which signs the list as it stands;
 * a parameter added after that is not covered by the digest. The endpoints and the keys are built
 * on first use and then shared by later calls.
 */
#include "src/net/admin_service.h"

#include <algorithm>

#include "src/common/logger.h"
#include "src/net/api.h"
#include "src/net/digest_utils.h"
#include "src/net/game_const.h"
#include "src/net/request_context.h"
#include "src/net/request_encoding.h"

namespace zintra {
namespace {

bool Has(const ParamList& p, std::string_view name) {
    return std::any_of(p.begin(), p.end(), [&](const auto& kv) { return kv.first == name; });
}

}  // namespace

// The local static copies the configured value at the first call, so a later change in GameConst
// would not be seen here. The endpoints below depend on this one.
const std::string& AdminService::ATTRIBUTION_BASE_URL() {
    static const std::string v(GameConst::ADMIN_URL());
    return v;
}
const std::string& AdminService::ATTRIBUTION_APP_KEY() {
    static const std::string v(GameConst::ADMIN_KEY());
    return v;
}
const std::string& AdminService::ATTRIBUTION_SECRET_KEY() {
    static const std::string v(GameConst::ADMIN_SECRET());
    return v;
}
const TNetwork::ProxyFunction& AdminService::API_ReportLogin() {
    static const auto f = TNetwork::Proxy(ATTRIBUTION_BASE_URL(), "api/login", "post", 2, 1.0f, 15);
    return f;
}
const TNetwork::ProxyFunction& AdminService::API_Purchase() {
    static const auto f = TNetwork::Proxy(ATTRIBUTION_BASE_URL(), "api/purchase_worth", "post", 0, 1.0f, 15);
    return f;
}
const TNetwork::ProxyFunction& AdminService::API_GameEvent() {
    static const auto f = TNetwork::Proxy(ATTRIBUTION_BASE_URL(), "api/game_event", "post", 0, 1.0f, 15);
    return f;
}

// The response may carry no request, in which case an empty URL is logged. The body goes through
// MaskedForLog before it is written.
void AdminService::logAction(const Response& response) {
    Logger::Log("通用后台请求成功:{0}", response.Request ? response.Request->Url : std::string());
    Logger::Log("通用后台请求成功返回:{0}", MaskedForLog(response.ResponseBody));
}

// Works on its own copy of the list. A name the caller already supplied keeps the caller's value,
// so a fixed timestamp or nonce can be passed in for a repeatable signature.
ParamList AdminService::CommonParams(ParamList pa) {
    const RequestContext& ctx = RequestContext::Current();
    if (!Has(pa, "bundle_id")) pa.emplace_back("bundle_id", ctx.bundleID());
    if (!Has(pa, "timestamp")) pa.emplace_back("timestamp", std::to_string(API::DeviceUnixSeconds()));
    if (!Has(pa, "version")) pa.emplace_back("version", std::to_string(ctx.serverVersion()));
    if (!Has(pa, "nonce")) pa.emplace_back("nonce", DigestUtils::GetRandomString());
    return pa;
}

bool AdminService::Signature(ParamList& param) {
    if (Has(param, "signature") || Has(param, "app_key")) {
        Logger::LogError("AdminService.Signature: the parameters already hold a signature or app_key");
        return false;
    }
    // The digest is computed before either name is appended, so the list being signed holds
    // neither of them; the app key goes in as a separate argument.
    const std::string digest = AdminSignature(param, ATTRIBUTION_APP_KEY(), ATTRIBUTION_SECRET_KEY());
    param.emplace_back("signature", digest);
    param.emplace_back("app_key", ATTRIBUTION_APP_KEY());
    return true;
}

void AdminService::ReportLogin(const std::string&) {}
void AdminService::ReportGameEvent(const std::string&) {}
void AdminService::ReportPurchase(const std::string&, const std::string&, double, const std::string&) {}

}  // namespace zintra
