// Admin signature, over any ordered container of (name, value) text pairs.
#include <algorithm>
#include <cctype>

#include "engine/web/url_encoding.h"
#include "src/net/digest_utils.h"

namespace zintra {

template <class Pairs>
std::string AdminSignature(const Pairs& params, std::string_view key, std::string_view secret) {
    std::vector<std::pair<std::string, std::string>> sorted(params.begin(), params.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text;
    for (const auto& [name, value] : sorted) {
        text += name;
        const std::string encoded = engine::PercentEncode(value);
        if (!encoded.empty()) text += "=" + encoded;
        text += "&";
    }
    text += "app_key=";
    text += key;
    text += secret;
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string digest = DigestUtils::GetMD5Hash(text);
    std::transform(digest.begin(), digest.end(), digest.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return digest;
}

}  // namespace zintra
