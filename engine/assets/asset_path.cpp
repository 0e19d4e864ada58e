/*
 * Decides whether an outside name may serve as a relative asset path. One pass walks the
 * characters, a second walks the "/"-separated segments, and the first problem found is returned
 * as text. The yes/no check is that same text compared with the empty string, so the two answers
 * cannot disagree.
 */
#include "engine/assets/asset_path.h"

namespace engine {
namespace {

// The length of the UTF-8 sequence at the front of `text`, 0 when it is not a valid one
// (overlong forms, surrogates and code points past U+10FFFF included).
std::size_t Utf8SequenceLength(std::string_view text) {
    // Reads the first byte straight away, so the text must not be empty.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    char32_t code = 0, least = 0;
    if ((lead & 0xE0) == 0xC0) length = 2, code = lead & 0x1F, least = 0x80;
    else if ((lead & 0xF0) == 0xE0) length = 3, code = lead & 0x0F, least = 0x800;
    else if ((lead & 0xF8) == 0xF0) length = 4, code = lead & 0x07, least = 0x10000;
    else return 0;
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // `least` catches overlong forms: the bytes C0 AF decode to 0x2F, a "/" in disguise, which is
    // below 0x80 and so refused.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    // C1 control characters (U+0080..U+009F) are controls like the ASCII ones.
    if (code <= 0x9F) return 0;
    return length;
}

}  // namespace

const char* AssetPathProblem(std::string_view path) {
    if (path.empty()) return "empty name";
    if (path.size() > kMaxAssetPathLength) return "name too long";
    if (path.front() == '/') return "absolute path";
    for (std::size_t i = 0; i < path.size();) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (c < 0x20 || c == 0x7F) return "control character in name";
        if (c == ':') return "drive or scheme in name";
        if (c == '\\') return "backslash in name";
        if (c == ',' || c == '|') return "separator of the asset map or version list in name";
        const std::size_t length = Utf8SequenceLength(path.substr(i));
        if (length == 0) return "name is not valid UTF-8 text";
        // Steps over the whole sequence, so continuation bytes are not examined as characters of
        // their own.
        i += length;
    }
    std::size_t start = 0;
    // The `<=` matters: for "a/" the second round starts at 2, the size, and finds the empty
    // segment after the slash.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view segment = path.substr(start, end - start);
        if (segment.empty()) return "empty path segment";
        if (segment == "." || segment == "..") return "relative segment in name";
        if (segment.find_first_not_of(' ') == std::string_view::npos) return "blank path segment";
        start = end + 1;
    }
    return "";
}

bool IsSafeAssetPath(std::string_view path) { return *AssetPathProblem(path) == '\0'; }

}  // namespace engine
