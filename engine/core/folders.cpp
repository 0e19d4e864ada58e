/*
 * Works out the three root folders from the executable's place, the environment and what exists on
 * disk, and holds the process's one copy of them. Defaults only looks; EnsureWritable is the step
 * that creates folders. The shared copy is filled on first use, with the current directory in the
 * executable's place, and SetAppFolders then overwrites it.
 */
#include "engine/core/folders.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace engine {
namespace {

std::filesystem::path FromEnv(const char* var, const char* fallbackBelowHome) {
    // A relative value counts as unset, as the XDG rules ask.
    if (const char* v = std::getenv(var); v && *v == '/') return std::filesystem::path(v) / "zintra";
    const char* home = std::getenv("HOME");
    // With no HOME the paths go below the temporary folder, for example /tmp/.cache/zintra.
    std::filesystem::path base = (home && *home) ? home : std::filesystem::temp_directory_path();
    return base / fallbackBelowHome / "zintra";
}

// Where an installed game's content is: the prefix the executable sits in (<prefix>/bin ->
// <prefix>/share), then every XDG data folder ($XDG_DATA_DIRS, else /usr/local/share and
// /usr/share), each with "zintra/streaming" below it.
std::vector<std::filesystem::path> InstalledStreamingFolders(const std::filesystem::path& executableDir) {
    std::vector<std::filesystem::path> out{executableDir.parent_path() / "share" / "zintra" / "streaming"};
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    for (std::size_t start = 0; start <= list.size();) {
        // The last entry has no colon after it, so npos is cut to the size and the next start ends
        // the loop. "/a::b" yields "/a", "" and "b", of which only "/a" is kept.
        const std::size_t end = std::min(list.find(':', start), list.size());
        const std::string dir = list.substr(start, end - start);
        if (!dir.empty() && dir.front() == '/') out.push_back(std::filesystem::path(dir) / "zintra" / "streaming");
        start = end + 1;
    }
    return out;
}

Folders& Storage() {
    static Folders folders = Folders::Defaults(std::filesystem::current_path());
    return folders;
}

}  // namespace

Folders Folders::Defaults(const std::filesystem::path& executableDir) {
    Folders f;
    f.streaming = executableDir / "streaming";
    // With an error code, a folder that cannot be examined counts as absent instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_directory(f.streaming, ec)) {
        for (const auto& installed : InstalledStreamingFolders(executableDir))
            if (std::filesystem::is_directory(installed, ec)) {
                f.streaming = installed;
                break;
            }
    }
    f.persistent = FromEnv("XDG_DATA_HOME", ".local/share");
    f.temporaryCache = FromEnv("XDG_CACHE_HOME", ".cache");
    return f;
}

bool Folders::EnsureWritable(std::string& error) const {
    for (const auto& dir : {persistent, temporaryCache}) {
        std::error_code ec;
        // A folder that already exists is no error, so this can run at every start.
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            error = "cannot create " + dir.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

const Folders& AppFolders() { return Storage(); }
void SetAppFolders(Folders folders) { Storage() = std::move(folders); }

}  // namespace engine
