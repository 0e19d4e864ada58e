#pragma once
// The three roots the game reads and writes: streaming (shipped with the app, read-only),
// persistent (the player's data, kept across runs) and the temporary cache (may be wiped by the
// system). Defaults follow the XDG base directories; the command line can override each.
#include <filesystem>

namespace engine {

struct Folders {
    std::filesystem::path streaming;
    std::filesystem::path persistent;
    std::filesystem::path temporaryCache;

    // streaming: "streaming" beside the executable (a build tree); when there is none, the first
    // installed one of <prefix>/share/zintra/streaming (the executable in <prefix>/bin) and
    // zintra/streaming in each XDG data folder ($XDG_DATA_DIRS, else /usr/local/share:/usr/share);
    // "streaming" beside the executable again when none exists. persistent: $XDG_DATA_HOME/zintra (else
    // ~/.local/share/zintra); cache: $XDG_CACHE_HOME/zintra (else ~/.cache/zintra).
    static Folders Defaults(const std::filesystem::path& executableDir);
    // Creates the persistent and cache roots. False (with the reason in `error`) when one cannot
    // be created.
    bool EnsureWritable(std::string& error) const;
};

// The process's folders; set once at start-up (the defaults until then).
const Folders& AppFolders();
void SetAppFolders(Folders folders);

}  // namespace engine
