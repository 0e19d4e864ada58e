#pragma once
// The content server's one rule: a URL path names a regular file below the content folder, and
// nothing a client sends can name a file anywhere else.
#include <filesystem>
#include <optional>
#include <string_view>

namespace zintra::dev {

// The file below root that `relative` names ("/"-separated, already percent-decoded), or nullopt
// when it names none or could leave root: an empty, "." or ".." segment, a backslash or NUL, an
// absolute path, a folder, or a symbolic link that resolves outside root.
std::optional<std::filesystem::path> ResolveContentPath(const std::filesystem::path& root, std::string_view relative);

}  // namespace zintra::dev
