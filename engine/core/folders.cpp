#include "engine/core/folders.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace engine {
namespace {

std::filesystem::path FromEnv(const char* var, const char* fallbackBelowHome) {
    if (const char* v = std::getenv(var); v && *v == '/') return std::filesystem::path(v) / "zintra";
    const char* home = std::getenv("HOME");
    std::filesystem::path base = (home && *home) ? home : std::filesystem::temp_directory_path();
    return base / fallbackBelowHome / "zintra";
}

Folders& Storage() {
    static Folders folders = Folders::Defaults(std::filesystem::current_path());
    return folders;
}

}  // namespace

Folders Folders::Defaults(const std::filesystem::path& executableDir) {
    Folders f;
    f.streaming = executableDir / "streaming";
    f.persistent = FromEnv("XDG_DATA_HOME", ".local/share");
    f.temporaryCache = FromEnv("XDG_CACHE_HOME", ".cache");
    return f;
}

bool Folders::EnsureWritable(std::string& error) const {
    for (const auto& dir : {persistent, temporaryCache}) {
        std::error_code ec;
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
