#pragma once
// What the local stand-in servers check on every request they receive: the decoding of query
// strings, form bodies and JSON bodies into parameter sets, and the three signature schemes,
// verified with the very functions the clients sign with (src/net/request_encoding.h).
//
// Pure functions, safe on any thread: the server calls them from its worker threads.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/net/tnetwork.h"

namespace zintra::dev {

using Json = nlohmann::ordered_json;

// The "code" of a refused request. Answered with HTTP 200 so that the client reads it from the
// envelope like any other server code; 1000 and 1100 are the client's own and never sent.
enum RefusalCode : int32_t {
    kAccepted = 0,
    kMalformed = 1001,     // the parameters cannot be read (bad JSON, a name given twice, ...)
    kBadToken = 1002,      // the "authorization" token is missing or unknown
    kBadSignature = 1003,  // no signature, or not the one the parameters give
    kBadAppKey = 1004,     // an app key other than the one this server was given
    kStale = 1005,         // no "timestamp", or one too far from the server's clock
};

struct CheckResult {
    int32_t code = kAccepted;
    std::string message;
    bool ok() const { return code == kAccepted; }
};

// Most parameters one query or form may carry, and deepest nesting of a JSON body: far above
// what any call sends, far below what costs a worker real time or memory.
inline constexpr std::size_t kMaxParams = 1000;
inline constexpr std::size_t kMaxJsonDepth = 64;

// "a=1&b=x%20y" (a query string or an x-www-form-urlencoded body) as pairs in order, names and
// values percent-decoded ("+" is a space). Splits each pair at its first "=", so a value may hold
// "=". nullopt when a name is empty or given twice (a signature could not say which was meant)
// or when there are more than kMaxParams pairs. Linear in the text's length.
std::optional<ParamList> DecodeQuery(std::string_view text);
// The parameter object of a JSON body. nullopt unless it is one JSON object nested at most
// kMaxJsonDepth deep whose objects have at most kMaxParams members each; both are checked
// before anything is built. Linear in the body's length.
std::optional<Json> DecodeJsonObject(std::string_view body);
// Whether no array or object in `text` lies deeper than `limit`, outside strings. A linear scan
// that builds nothing, so "[[[[..." costs no memory; the text need not be valid JSON.
bool JsonNestingWithin(std::string_view text, std::size_t limit);
// Whether `text` is JSON whose objects have at most `limit` members each. Builds nothing.
bool JsonMembersWithin(std::string_view text, std::size_t limit);
Json ToForms(const ParamList& params);

// Equality that takes as long for every mismatch, for signatures and tokens.
bool SameSecret(std::string_view a, std::string_view b);

// The game server's request: forms hold every parameter, "signature" included. The token is the
// "authorization" header (nullptr when absent); it is part of the signed text whenever it was
// sent. A request that needs a token must carry one of `tokens`.
CheckResult CheckGameServer(const Json& forms, const std::string* authorization, bool needsToken,
                            const std::vector<std::string>& tokens, std::string_view serverKey);
// The payment centre's: "app_key" must be this server's key and "signature" the one of the rest.
CheckResult CheckPayCenter(const Json& forms, std::string_view appKey, std::string_view secret);
// The admin backend's form fields: "app_key" and "signature" are added by the signer after it has
// signed the others, so they are left out of the signed set here.
CheckResult CheckAdmin(const ParamList& fields, std::string_view appKey, std::string_view secret);

}  // namespace zintra::dev
