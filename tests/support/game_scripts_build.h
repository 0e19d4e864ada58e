#pragma once
// The game's scripts and screens as committed (content/Lua and content/UI), built as the game
// ships them: what a test of the game's own screens runs on. The sounds and sprites stay out;
// the round draws its sprites in memory, and a build of them would only slow the test.
#include <filesystem>

#include "tools/pack/content_build.h"

namespace zintra::test {

// Copies the two folders of `sourceRoot`/content to `dir`/content and builds them, signed with
// `key`, into `dir`/out (the streaming folder is `dir`/out/streaming).
inline pack::ContentBuildResult BuildGameScripts(const std::filesystem::path& sourceRoot, const std::filesystem::path& dir,
                                                 const std::filesystem::path& key) {
    namespace fs = std::filesystem;
    fs::create_directories(dir / "content");
    for (const char* folder : {"Lua", "UI"})
        fs::copy(sourceRoot / "content" / folder, dir / "content" / folder, fs::copy_options::recursive);
    return pack::BuildContent({dir / "content", dir / "out", key});
}

}  // namespace zintra::test
