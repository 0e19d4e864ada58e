#pragma once
// PayCenterRequest: one signed call to the payment centre, made by the scripts. Built like a
// game-server request but with its own standard parameters, an MD5-over-Base64 signature and no
// user token. Kept alive by its running task. Main thread.
#include <cstdint>
#include <string>

#include "src/net/signed_request.h"

namespace zintra {

// The fields, chained setters, script handlers and the send/retry task come from SignedRequest.
class PayCenterRequest : public SignedRequest<PayCenterRequest> {
public:
    PayCenterRequest(const std::string& url, std::string method, LuaHandler func);

    void AddDefaultParam();
    void ExecFailedHandler(int64_t code, const std::string& content);
    void BuildParams();
};

}  // namespace zintra
