#pragma once
// zintra --content-dir DIR (development clients): the game runs straight from a content folder.
// The folder is built by the content build itself (tools/pack), exactly as zintra-pack builds
// it, into a folder of the cache that the run then takes as its streaming folder; a stamp of
// every file's size and time (and of the client program, whose code draws the built-in sprites)
// says whether the last build is still good, so an unchanged folder starts without a build, and
// the generated sprites and sounds are kept by the recipe that made them and not made again
// while it is unchanged.
#include <filesystem>
#include <string>

namespace zintra::client::dev {

class ContentFolder {
public:
    // `source`: the content folder; `cacheRoot`: the run's cache folder.
    ContentFolder(std::filesystem::path source, const std::filesystem::path& cacheRoot);

    std::filesystem::path streaming() const { return out_ / "streaming"; }

    // The folder as it is now, from one walk through it.
    struct Look {
        // One line per file (path, size, time) and the program's.
        std::string stamp;
        // When the newest file of the folder was written (a saved change: the reload's start).
        std::filesystem::file_time_type newestWrite;
    };
    Look LookNow() const;

    // Builds the folder unless the last build's stamp is `stamp` (the folder's, from LookNow).
    // False with the build's reason (a broken script or layout names its file and line); the
    // last good build is kept then, so the game can go on with it.
    // With check false the build skips its script and layout checks: a folder that fails them
    // still starts, and its errors come up where the game meets them.
    bool Prepare(const std::string& stamp, std::string& error, bool* rebuilt = nullptr, bool check = true);
    // The stamp of the last good build (what Prepare compares with).
    const std::string& builtStamp() const { return builtStamp_; }

private:
    bool Build(const std::string& stamp, bool check, std::string& error);

    std::filesystem::path source_, out_;
    std::string builtStamp_;
};

}  // namespace zintra::client::dev
