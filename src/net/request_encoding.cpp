/*
 * Turns a request's JSON fields into the exact texts that are signed and sent, and masks secrets
 * in JSON meant for the log. Both signature functions and the pair builders start from NamedTexts,
 * so a value has the same text in the signature and in the query. They differ in order: the game
 * server's signature uses CultureLess, the payment centre's plain byte order. Escaping happens
 * only in QueryFromPairs, after signing.
 */
#include "src/net/request_encoding.h"

#include <algorithm>
#include <cctype>

#include "engine/web/url_encoding.h"
#include "src/net/base64_helper.h"
#include "src/net/digest_utils.h"

namespace zintra {
namespace {

int CharClass(unsigned char c) {
    if (std::isalpha(c)) return 2;
    if (std::isdigit(c)) return 1;
    return 0;
}

// Strings are taken without quotes and other values as compact JSON, so the number 5 and the
// string "5" sign alike.
std::string Text(const nlohmann::ordered_json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

enum class Signature { Skip, Keep };

// (name, text) of each member of forms, in the order they were added.
std::vector<std::pair<std::string, std::string>> NamedTexts(const nlohmann::ordered_json& forms, Signature signature) {
    std::vector<std::pair<std::string, std::string>> items;
    for (const auto& [name, value] : forms.items())
        if (signature == Signature::Keep || name != "signature") items.emplace_back(name, Text(value));
    return items;
}

std::vector<std::string> CultureSortedPairs(const nlohmann::ordered_json& forms, Signature signature) {
    std::vector<std::pair<std::string, std::string>> items = NamedTexts(forms, signature);
    std::stable_sort(items.begin(), items.end(), [](const auto& x, const auto& y) { return CultureLess(x.first, y.first); });
    std::vector<std::string> pairs;
    pairs.reserve(items.size());
    for (auto& [name, value] : items) pairs.push_back(name + "=" + value);
    return pairs;
}

// Matches anywhere in the name, so "access_token" and "monkey" both count as secret.
bool IsSecretName(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* word : {"token", "auth", "secret", "password", "key"})
        if (name.find(word) != std::string::npos) return true;
    return false;
}

}  // namespace

// The first differing class or letter decides, then length, and case only between names of equal
// length. "a_b" comes before "ab" because "_" has class 0 and "b" class 2; "AB" comes before "abc"
// by length; "ab" comes before "aB" on the case pass. Changing any step changes the text that
// GameServerSignature hashes.
bool CultureLess(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (CharClass(x) != CharClass(y)) return CharClass(x) < CharClass(y);
        const int lx = std::tolower(x), ly = std::tolower(y);
        if (lx != ly) return lx < ly;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    for (std::size_t i = 0; i < n; ++i) {  // same letters: lower case first
        const bool lowerA = std::islower(static_cast<unsigned char>(a[i])), lowerB = std::islower(static_cast<unsigned char>(b[i]));
        if (lowerA != lowerB) return lowerA;
    }
    return false;
}

std::vector<std::string> SortedPairs(const nlohmann::ordered_json& forms) {
    return CultureSortedPairs(forms, Signature::Skip);
}

std::vector<std::string> SortedPairsWithSignature(const nlohmann::ordered_json& forms) {
    return CultureSortedPairs(forms, Signature::Keep);
}

std::string EscapeQueryValue(std::string_view value) {
    // Not engine::PercentEncode: only the bytes that would change how the query is read are
    // escaped, with upper-case digits as a URI parser writes them. The signature covers the
    // unescaped value, so the server's decoding gives back exactly what was signed.
    const auto keep = [](unsigned char c) {
        // "=" stays as it is, while spaces, control bytes and all bytes from 0x7F up are escaped:
        // "a+b c" becomes "a%2Bb%20c".
        return c > 0x20 && c < 0x7F && c != '&' && c != '#' && c != '+' && c != '%' && c != '?' && c != '"' &&
               c != '<' && c != '>' && c != '\\' && c != '^' && c != '`' && c != '{' && c != '|' && c != '}';
    };
    return engine::PercentEncodeBytes(value, keep, engine::HexCase::Upper);
}

std::string QueryFromPairs(const std::vector<std::string>& pairs) {
    std::string q;
    for (const std::string& p : pairs) {
        if (!q.empty()) q += '&';
        // Splits at the first "=", so "a=b=c" has the value "b=c". The name is copied unescaped.
        // Without any "=", eq + 1 wraps to 0 and the whole text is escaped as a value.
        const auto eq = p.find('=');
        q += p.substr(0, eq + 1);
        q += EscapeQueryValue(std::string_view(p).substr(eq + 1));
    }
    return q;
}

// Token and key are attached without a separator: token "T", fields b=2 and a=1, and key "K" hash
// the text "Ta=1&b=2K".
std::string GameServerSignature(const nlohmann::ordered_json& forms, std::string_view token, std::string_view key) {
    std::string text(token);
    const std::vector<std::string> pairs = SortedPairs(forms);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (i) text += '&';
        text += pairs[i];
    }
    text += key;
    return DigestUtils::Sha1Hex(text);
}

std::string PayCenterSignature(const nlohmann::ordered_json& forms, std::string_view secret) {
    std::vector<std::pair<std::string, std::string>> items = NamedTexts(forms, Signature::Skip);
    // Byte order puts "B" before "a", the reverse of CultureLess, so the two sorts are not
    // interchangeable.
    std::sort(items.begin(), items.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::string text;
    for (const auto& [name, value] : items) {
        text += Base64Helper::EncodeBase64(name);
        if (!value.empty()) text += Base64Helper::EncodeBase64(value);
        // The last pair gets its "&" too: a=1 alone gives "YQ==MQ==&" followed by the secret.
        text += '&';
    }
    text += secret;
    return DigestUtils::GetMD5Hash(text);
}

// Recurses through objects and arrays and keeps member order. A secret member is replaced whole,
// even when it is an object, but a null stays null so the log still shows that it had no value.
nlohmann::ordered_json MaskSecrets(const nlohmann::ordered_json& value) {
    if (value.is_object()) {
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        for (const auto& [name, member] : value.items())
            out[name] = IsSecretName(name) && !member.is_null() ? nlohmann::ordered_json("***") : MaskSecrets(member);
        return out;
    }
    if (value.is_array()) {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const auto& item : value) out.push_back(MaskSecrets(item));
        return out;
    }
    return value;
}

std::string MaskedForLog(std::string_view content) {
    // With exceptions turned off, malformed text comes back as a discarded value instead of
    // throwing.
    auto parsed = nlohmann::ordered_json::parse(content, nullptr, false);
    if (parsed.is_discarded()) {
        // Built by appending: g++ 12 at -O2 and above misreads "(" + text as an overlapping copy.
        std::string note = "(";
        note += std::to_string(content.size());
        note += " bytes, not JSON)";
        return note;
    }
    return MaskSecrets(parsed).dump();
}

}  // namespace zintra
