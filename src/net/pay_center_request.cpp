/*
 * Builds payment-centre calls on SignedRequest, which runs BuildParams on every send, retries
 * included.
 */
#include "src/net/pay_center_request.h"

#include "src/net/api.h"
#include "src/net/digest_utils.h"
#include "src/net/game_const.h"
#include "src/net/request_encoding.h"

namespace zintra {

// u is passed twice: the base resolves the first into the address and gives the second to the
// handler as written.
PayCenterRequest::PayCenterRequest(const std::string& u, std::string m, LuaHandler func)
    : SignedRequest(u, std::move(m), u, std::move(func)) {}

void PayCenterRequest::AddDefaultParam() {
    AddParam("nonce", DigestUtils::GetRandomString());
    AddParam("timestamp", API::DeviceUnixSeconds());
    AddParam("app_key", std::string(GameConst::PAYCENTER_KEY()));
}

void PayCenterRequest::ExecFailedHandler(int64_t code, const std::string& content) { ExecFailedHandlerLua(code, content); }

void PayCenterRequest::BuildParams() {
    // PayCenterSignature skips an earlier "signature", so a retry signs the same fields again.
    forms["signature"] = PayCenterSignature(forms, GameConst::PAYCENTER_SECRET());
    // Unlike the game server's query, the signature takes its sorted place among the pairs.
    WritePayload(SortedPairsWithSignature(forms));
}

}  // namespace zintra
