// Whatever a server sends back: the game-server envelope check and its "code" reading, the
// transport's success test, the masking of logged responses, and the query and form decoders of
// the stand-in servers. Nothing may crash or throw, and decoding what was encoded gives back the
// same parameters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "server/devserver/request_checks.h"
#include "engine/web/url_encoding.h"
#include "src/net/api.h"
#include "src/net/request_encoding.h"
#include "src/net/tnetwork.h"

namespace {

void CheckEnvelope(long status, const std::string& content) {
    // Not in a world: the request never runs, only its handlers are called.
    auto request = std::make_shared<zintra::APIRequest>("http://127.0.0.1/api/x", "get", zintra::APIRequest::Handler());
    int calls = 0;
    request->AddSuccessedHandler([&](const nlohmann::ordered_json&) { ++calls; });
    request->AddFailedHandler([&](int32_t, const std::string&) { ++calls; });
    zintra::API api;
    api.listAPIRequest.push_back(request);
    api.OnResponse(status, content, *request);
    // One outcome, or two for a JSON body with a status other than 200; never none.
    if (calls < 1 || calls > 2) std::abort();
    if (!api.listAPIRequest.empty()) std::abort();
}

void CheckDecoders(const std::string& text) {
    (void)zintra::TNetwork::UrlDecode(text);
    const auto params = zintra::dev::DecodeQuery(text);
    if (!params) return;
    std::string encoded;
    for (const auto& [name, value] : *params) {
        if (!encoded.empty()) encoded += '&';
        encoded += engine::PercentEncode(name) + "=" + engine::PercentEncode(value);
    }
    if (zintra::dev::DecodeQuery(encoded) != params) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the HTTP status of the answer; the rest is its body.
    const long status = data[0] < 128 ? 200 : 200 + data[0] % 400;
    const std::string content(reinterpret_cast<const char*>(data + 1), size - 1);

    CheckEnvelope(status, content);
    auto parsed = nlohmann::ordered_json::parse(content, nullptr, false);
    if (!parsed.is_discarded()) {
        (void)zintra::API::ReadCode(parsed);
        (void)zintra::API::ParseEnvelope(parsed);
    }
    (void)zintra::MaskedForLog(content);
    (void)zintra::TNetwork::PassesSuccessTest(false, false, status, true, content);
    (void)zintra::dev::DecodeJsonObject(content);
    CheckDecoders(content);
    return 0;
}
