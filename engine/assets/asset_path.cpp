#include "engine/assets/asset_path.h"

namespace engine {
namespace {

bool AllowedChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
        case ' ': case '_': case '-': case '.': case '@': case '+': case '(': case ')': case '#':
        case '/':
            return true;
        default:
            return false;
    }
}

}  // namespace

const char* AssetPathProblem(std::string_view path) {
    if (path.empty()) return "empty name";
    if (path.size() > kMaxAssetPathLength) return "name too long";
    if (path.front() == '/') return "absolute path";
    for (char c : path) {
        // ':' is what drives ("C:") and schemes ("file:") need, '\\' what Windows paths need;
        // neither is in the alphabet, so both are refused here with everything else.
        if (!AllowedChar(c)) return c == ':' ? "drive or scheme in name" : "character outside the name alphabet";
    }
    std::size_t start = 0;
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
