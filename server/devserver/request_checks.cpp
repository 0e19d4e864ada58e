/*
 * Decodes request parameters within fixed limits and checks the credentials of three kinds of
 * call. DecodeQuery and DecodeJsonObject turn text into parameters or nullopt, and ToForms brings
 * a list into the JSON form that two of the checks read. Each check recomputes the expected
 * signature and compares it through SameSecret, returning at the first failure with a code and a
 * message, or a default CheckResult when all matched.
 */
#include "server/devserver/request_checks.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "engine/web/url_encoding.h"
#include "src/net/request_encoding.h"

namespace zintra::dev {
namespace {

const Json* Member(const Json& forms, const char* name) {
    auto it = forms.find(name);
    return it == forms.end() ? nullptr : &*it;
}

// A string gives its bare text and other values their JSON text, so a member sent as the number 5
// compares equal to "5".
std::string TextOf(const Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// Counts the members of every object while the text is read, building nothing, and stops the
// read at the first object past the limit.
class MemberCounter : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit MemberCounter(std::size_t limit) : limit_(limit) {}
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override {
        members_.push_back(0);
        return true;
    }
    // Each open object has its own count on the stack, so nested objects don't add to their
    // parent's. Repeated names count too. With a limit of 2, the third key returns false, which
    // ends the parse.
    bool key(string_t&) override { return ++members_.back() <= limit_; }
    bool end_object() override {
        members_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    std::size_t limit_;
    std::vector<std::size_t> members_;
};

}  // namespace

std::optional<ParamList> DecodeQuery(std::string_view text) {
    ParamList out;
    std::unordered_set<std::string> names;
    while (!text.empty()) {
        const std::size_t amp = text.find('&');
        const std::string_view pair = text.substr(0, amp);
        // The last pair needs its own case: npos + 1 wraps to 0, and the same pair would be read
        // again forever.
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        if (pair.empty()) continue;  // "a=1&&b=2" and a trailing "&" carry nothing
        // Only the first "=" splits, so "a=b=c" gives the value "b=c", and a bare "a" gives an
        // empty value.
        const std::size_t eq = pair.find('=');
        std::string name = engine::PercentDecode(pair.substr(0, eq));
        std::string value = eq == std::string_view::npos ? std::string() : engine::PercentDecode(pair.substr(eq + 1));
        // One bad pair refuses the whole query. Names are compared after decoding, and exactly
        // kMaxParams pairs still pass.
        if (name.empty() || out.size() == kMaxParams || !names.insert(name).second) return std::nullopt;
        out.emplace_back(std::move(name), std::move(value));
    }
    return out;
}

// Looks only at bracket depth, not at whether the text is valid JSON or the brackets match. With a
// limit of 2, "[[1]]" passes and "[[[" fails at its third bracket. Brackets inside strings don't
// count.
bool JsonNestingWithin(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // An escaped character is skipped whatever it is, so \" stays inside the string, while
            // in \\" the second backslash is used up and the quote closes it.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

bool JsonMembersWithin(std::string_view text, std::size_t limit) {
    MemberCounter counter(limit);
    // The final true makes the parse strict: text after the value fails, as does malformed JSON,
    // so false doesn't always mean too many members.
    return nlohmann::json::sax_parse(text.begin(), text.end(), &counter, nlohmann::json::input_format_t::json, true);
}

std::optional<Json> DecodeJsonObject(std::string_view body) {
    // Both checks before the object is built: the nesting costs memory, and every member added
    // to an insertion-ordered object is looked up among the ones before it.
    if (!JsonNestingWithin(body, kMaxJsonDepth) || !JsonMembersWithin(body, kMaxParams)) return std::nullopt;
    Json parsed = Json::parse(body, nullptr, /*allow_exceptions=*/false);
    // With exceptions off, a failed parse comes back as a discarded value; a valid array or bare
    // number is refused here too.
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

Json ToForms(const ParamList& params) {
    Json forms = Json::object();
    for (const auto& [name, value] : params) forms[name] = value;
    return forms;
}

// CRYPTO_memcmp takes the same time wherever the first difference lies, so timing doesn't show how
// much of a guess was right. Only a difference in length returns early.
bool SameSecret(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

CheckResult CheckGameServer(const Json& forms, const std::string* authorization, bool needsToken,
                            const std::vector<std::string>& tokens, std::string_view serverKey) {
    if (needsToken) {
        const bool known = authorization && !authorization->empty() &&
                           std::any_of(tokens.begin(), tokens.end(),
                                       [&](const std::string& t) { return SameSecret(t, *authorization); });
        if (!known) return {kBadToken, authorization ? "unknown authorization token" : "no authorization token"};
    }
    const Json* signature = Member(forms, "signature");
    if (!signature) return {kBadSignature, "no signature"};
    // A call that needs no token is still signed over whatever authorization it sent, or over
    // empty text when it sent none.
    const std::string expected = GameServerSignature(forms, authorization ? *authorization : std::string(), serverKey);
    if (!SameSecret(TextOf(*signature), expected)) return {kBadSignature, "signature does not match"};
    return {};
}

CheckResult CheckPayCenter(const Json& forms, std::string_view appKey, std::string_view secret) {
    const Json* key = Member(forms, "app_key");
    if (!key || !SameSecret(TextOf(*key), appKey)) return {kBadAppKey, "unknown app_key"};
    const Json* signature = Member(forms, "signature");
    if (!signature) return {kBadSignature, "no signature"};
    if (!SameSecret(TextOf(*signature), PayCenterSignature(forms, secret)))
        return {kBadSignature, "signature does not match"};
    return {};
}

// Unlike the other two checks, this one takes app_key and signature out of the list before
// signing; the remaining fields keep the order they came in. If either name is repeated, its last
// value counts.
CheckResult CheckAdmin(const ParamList& fields, std::string_view appKey, std::string_view secret) {
    ParamList signedFields;
    const std::string* key = nullptr;
    const std::string* signature = nullptr;
    for (const auto& field : fields) {
        if (field.first == "app_key") key = &field.second;
        else if (field.first == "signature") signature = &field.second;
        else signedFields.push_back(field);
    }
    if (!key || !SameSecret(*key, appKey)) return {kBadAppKey, "unknown app_key"};
    if (!signature) return {kBadSignature, "no signature"};
    if (!SameSecret(*signature, AdminSignature(signedFields, appKey, secret)))
        return {kBadSignature, "signature does not match"};
    return {};
}

}  // namespace zintra::dev
