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

// True for a relative, "/"-separated path of valid UTF-8, at most kMaxAssetPathLength bytes, with
// no empty, blank, "." or ".." segment (so no leading or trailing "/"), no control character, no
// backslash, no ":" (drives "C:", schemes "file:", Windows stream names) and neither of the field
// separators of the asset path map (",") and the version list ("|"). Every other character,
// letters of any script included, is part of a name.
bool IsSafeAssetPath(std::string_view path);

// Why IsSafeAssetPath refused a path, for the error report ("" when it is safe).
const char* AssetPathProblem(std::string_view path);

}  // namespace engine
