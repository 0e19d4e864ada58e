#pragma once
// The crash-safe install of a content update: the verified files staged in P/"Temp" replace
// their namesakes in P/"AssetBundles" so that a process killed at any instant leaves, once
// Recover has run on the next launch, either the complete old set or the complete new set.
//
// How: every staged file and folder is flushed to disk; then a journal P/"install.journal"
// naming every staged file is written beside the folders and flushed (written as a temporary
// file and renamed, so it is there whole or not at all). Its arrival is the commit point. Each
// staged file is then renamed into place (one atomic rename per file, the same file system), and
// at the end the staging folder and the journal go. A journal found at start-up means the
// commit was made and the moves may be half done: Recover finishes them (a file already moved is
// no longer in the staging folder). Without a journal the staging folder is only a partial
// download and the installed set is untouched.
//
// Any one thread at a time: the updater installs on a loading thread, so that the flushes hold up
// no frame; the package manager recovers on the main thread before it reads. Failures are
// returned with a reason.
#include <string>
#include <vector>

namespace zintra {

class ContentInstall {
public:
    static constexpr const char* JournalFileName = "install.journal";

    // Installs every file below P/"Temp" (relative paths kept). Nothing staged: true, nothing done.
    // A failure before the commit point leaves the installed set as it was; one after it leaves
    // the journal, so that the next Recover finishes the job.
    static bool Install(std::string& error);
    // Finishes an install whose journal is there. True when there was none or it completed.
    static bool Recover(std::string& error);
    static bool HasPendingInstall();

    // Files below `folder`, relative, with "/" separators, sorted; empty when it is missing.
    static std::vector<std::string> ListFiles(const std::string& folder);
    // Flushes a file's or a folder's contents to disk. False when it cannot be opened or synced.
    static bool SyncPath(const std::string& path);
    // Writes `data` to `path` atomically: a ".part" file beside it, renamed over it. With `sync`
    // also durably: the file is flushed before the rename and the folder after it. Folders are
    // created. False (with errno's text), and no ".part" file left.
    static bool WriteFile(const std::string& path, const void* data, std::size_t size, bool sync, std::string& error);

private:
    static bool RollForward(const std::vector<std::string>& files, std::string& error);
};

}  // namespace zintra
