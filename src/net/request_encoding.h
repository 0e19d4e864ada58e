#pragma once
// Pieces shared by the signed clients and by the local stand-in servers that check them: the
// parameter order of the game-server signature, the query text of a signed GET, the three
// signature schemes, and the masking of secrets in logged responses.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace zintra {

// Order of parameter names in the game-server signature and payload: as a culture-aware
// comparison orders them (punctuation before digits before letters, letters compared without
// case first, lower case before upper case on a tie). For names of lower-case letters and "_"
// this is plain character order.
bool CultureLess(std::string_view a, std::string_view b);

// "name=value" texts of every member of forms except "signature", in CultureLess order of name.
std::vector<std::string> SortedPairs(const nlohmann::ordered_json& forms);
// The same with "signature" kept, in its sorted place: the payment centre's GET query.
std::vector<std::string> SortedPairsWithSignature(const nlohmann::ordered_json& forms);

// The text after "?" of a signed GET: the pairs joined by "&", each value escaped where it would
// otherwise change how the query is read (URI-illegal bytes, "&", "#", "+", "%", and "?", which
// some servers refuse a second time in a request line), so that the server decodes exactly the
// value that was signed.
std::string QueryFromPairs(const std::vector<std::string>& pairs);
std::string EscapeQueryValue(std::string_view value);

// Game server: SHA-1 hex of token + pairs joined by "&" + key.
std::string GameServerSignature(const nlohmann::ordered_json& forms, std::string_view token, std::string_view key);
// Payment centre: MD5 hex of, for each name but "signature" in ordinal order, Base64(name),
// Base64(value) unless the value is empty, "&"; then the secret.
std::string PayCenterSignature(const nlohmann::ordered_json& forms, std::string_view secret);
// Admin backend: upper-case MD5 hex of the lower-cased text "name=UrlEncode(value)&..." (no "="
// for an empty encoded value) + "app_key=" + key + secret, names in ordinal order.
template <class Pairs>
std::string AdminSignature(const Pairs& params, std::string_view key, std::string_view secret);

// A copy of a JSON value with the values of members whose names hold "token", "auth", "secret",
// "password" or "key" (any case) replaced by "***", at any depth.
nlohmann::ordered_json MaskSecrets(const nlohmann::ordered_json& value);
// The text for the log: masked when it parses as JSON, else a note of its length only.
std::string MaskedForLog(std::string_view content);

}  // namespace zintra

#include "src/net/request_encoding_admin.inl"
