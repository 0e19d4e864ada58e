#pragma once
// The content build's built-in generators: C++ code linked into zintra-pack that makes assets
// into a staging folder, named from a ".generate" line as "builtin:NAME". They run in the build's
// own process, so they need no tool installed beside it and give the same bytes on every machine.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zintra::pack {

// Writes the generator's files into `outDir` (which exists). False, with the reason, on failure.
using BuiltInGenerator = bool (*)(const std::filesystem::path& outDir, std::string& error);

inline constexpr std::string_view kBuiltInPrefix = "builtin:";

// The generator of that name ("round-sprites"), or null.
BuiltInGenerator FindBuiltInGenerator(std::string_view name);

// Every built-in generator's name, for messages.
std::vector<std::string> BuiltInGeneratorNames();

}  // namespace zintra::pack
