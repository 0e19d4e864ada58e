#pragma once
// Names that come from outside the program (zip entry names, package names in a manifest, lines
// of the asset path map, names in a version list) may only ever be relative paths below a folder
// we choose. Everything that turns such a name into a file path, or keeps it as a key, checks it
// here first; a name that fails is refused and never reaches the file system.
#include <cstddef>
#include <string_view>

namespace engine {

// Longest name accepted; real asset paths are far shorter.
inline constexpr std::size_t kMaxAssetPathLength = 512;

// True for a relative, "/"-separated path of ASCII letters, digits, space and "_-.@+()#", with
// no empty, blank, "." or ".." segment, no leading or trailing "/", no backslash, no drive ("C:")
// and no scheme ("file:"), at most kMaxAssetPathLength long.
bool IsSafeAssetPath(std::string_view path);

// Why IsSafeAssetPath refused a path, for the error report ("" when it is safe).
const char* AssetPathProblem(std::string_view path);

}  // namespace engine
