/*
 * Turns a client's relative path into a real file in two passes: first the text is checked segment
 * by segment, then the resolved path is compared with the resolved root.
 */
#include "server/devserver/content_files.h"

#include <system_error>

namespace zintra::dev {
namespace {

bool SafeSegment(std::string_view s) {
    if (s.empty() || s == "." || s == "..") return false;
    return s.find('\\') == std::string_view::npos && s.find('\0') == std::string_view::npos;
}

// Whether `inner` is `outer` or lies below it; both canonical.
bool IsWithin(const std::filesystem::path& outer, const std::filesystem::path& inner) {
    // Compares whole components, not characters: /srv/content2 is not within /srv/content,
    // although the text begins the same.
    auto o = outer.begin(), i = inner.begin();
    for (; o != outer.end(); ++o, ++i)
        if (i == inner.end() || *o != *i) return false;
    return true;
}

}  // namespace

std::optional<std::filesystem::path> ResolveContentPath(const std::filesystem::path& root, std::string_view relative) {
    if (relative.empty()) return std::nullopt;
    std::filesystem::path path = root;
    // "a/b.png" yields "a", then "b.png" once no slash is left. A leading, doubled or trailing
    // slash yields an empty segment and is refused.
    for (std::size_t start = 0;;) {
        const std::size_t slash = relative.find('/', start);
        const std::string_view segment = relative.substr(start, slash - start);
        if (!SafeSegment(segment)) return std::nullopt;
        path /= std::filesystem::path(std::string(segment));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    // Links inside the folder may point anywhere; only where they finally lead counts.
    std::error_code ec;
    // canonical fails on a path that does not exist, so a missing file ends as nullopt as well.
    const std::filesystem::path realRoot = std::filesystem::canonical(root, ec);
    if (ec) return std::nullopt;
    const std::filesystem::path real = std::filesystem::canonical(path, ec);
    if (ec || !IsWithin(realRoot, real) || !std::filesystem::is_regular_file(real, ec)) return std::nullopt;
    return real;
}

}  // namespace zintra::dev
