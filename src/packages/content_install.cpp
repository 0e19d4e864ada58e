/*
 * Replaces files by means of a redo list on disk. Install lists the staging folder, flushes it,
 * commits the list through WriteFile and hands it to RollForward; Recover reads the same list back
 * with ReadJournal and enters RollForward at the same point, so RollForward has to cope with a set
 * that is partly moved. No state is kept in memory between calls: the folders and the journal on
 * disk carry it.
 */
#include "src/packages/content_install.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "src/packages/asset_bundle_config.h"
#include "engine/core/folders.h"

namespace zintra {
namespace {

namespace fs = std::filesystem;

// ReadJournal accepts a list only when it reaches this line, so a list cut short is not taken for
// a smaller install.
constexpr std::string_view kJournalEnd = "end";

std::string PersistentRoot() { return fs::path(engine::AppFolders().persistent).string(); }
std::string JournalPath() { return (fs::path(PersistentRoot()) / ContentInstall::JournalFileName).string(); }
std::string TempRoot() { return (fs::path(PersistentRoot()) / AssetBundleConfig::TempFolderName).string(); }
std::string DataRoot() { return (fs::path(PersistentRoot()) / AssetBundleConfig::AssetBundlesFolderName).string(); }

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

// The journal's file list, or false when it is missing or not whole.
bool ReadJournal(std::vector<std::string>& files) {
    std::ifstream in(JournalPath(), std::ios::binary);
    if (!in) return false;
    files.clear();
    std::string line;
    bool ended = false;
    // "a/x", "b", "end" on three lines gives two files and true. Without the last line the names
    // are still in `files` but the result is false, so callers must test it first.
    while (std::getline(in, line)) {
        if (line == kJournalEnd) {
            ended = true;
            break;
        }
        if (!line.empty()) files.push_back(line);
    }
    return ended;
}

// Every folder on the way from `root` down to `file`'s folder, deepest first.
std::vector<fs::path> FoldersOf(const fs::path& root, const std::string& file) {
    std::vector<fs::path> out;
    // For root "/p/Temp" and file "a/b/c" this yields /p/Temp/a/b, /p/Temp/a and /p/Temp. The
    // length test ends the walk if it climbs past the root without ever comparing equal to it.
    for (fs::path p = (root / file).parent_path(); p.string().size() >= root.string().size(); p = p.parent_path()) {
        out.push_back(p);
        if (p == root) break;
    }
    return out;
}

}  // namespace

std::vector<std::string> ContentInstall::ListFiles(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return out;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) out.push_back(fs::relative(it->path(), folder, ec).generic_string());
    // Directory order is unspecified; sorting makes the journal and the order of the moves
    // repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

bool ContentInstall::SyncPath(const std::string& path) {
    // Read-only is enough for fsync, and it is the only mode in which a folder can be opened.
    // Syncing a folder makes the names in it durable, such as those a rename has just changed.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool ContentInstall::WriteFile(const std::string& path, const void* data, std::size_t size, bool sync, std::string& error) {
    std::error_code ec;
    const fs::path target(path);
    fs::create_directories(target.parent_path(), ec);
    const std::string tmp = path + ".part";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Errno("cannot create " + tmp);
        return false;
    }
    const auto* p = static_cast<const char*>(data);
    std::size_t left = size;
    // write may take only part of the data: if 6 of 10 bytes go out, p moves on by 6 and 4 are
    // left. With size 0 the loop is skipped and an empty file results.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = Errno("cannot write " + tmp);
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // The flush has to precede the rename, or a power cut could leave the final name pointing at
    // contents that never reached the disk.
    if (sync && ::fsync(fd) != 0) {
        error = Errno("cannot flush " + tmp);
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    ::close(fd);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        error = Errno("cannot rename " + tmp);
        ::unlink(tmp.c_str());
        return false;
    }
    if (sync) SyncPath(target.parent_path().string());
    return true;
}

bool ContentInstall::HasPendingInstall() {
    std::error_code ec;
    return fs::exists(JournalPath(), ec);
}

bool ContentInstall::Install(std::string& error) {
    const std::vector<std::string> files = ListFiles(TempRoot());
    if (files.empty()) return true;
    // Everything staged must be on disk before the journal says it is to be used.
    const fs::path temp(TempRoot());
    std::vector<fs::path> folders;
    for (const auto& f : files) {
        if (!SyncPath((temp / f).string())) {
            error = Errno("cannot flush staged file " + f);
            return false;
        }
        for (auto& d : FoldersOf(temp, f)) folders.push_back(std::move(d));
    }
    // Files in one folder yield the same folders again: a/x and a/y give four entries, of which
    // two differ. unique drops only neighbours, hence the sort.
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (const auto& d : folders) SyncPath(d.string());

    std::string journal;
    for (const auto& f : files) journal += f + "\n";
    journal += std::string(kJournalEnd) + "\n";
    // The sync is needed here: the moves that follow must not reach the disk ahead of the list
    // that explains them.
    if (!WriteFile(JournalPath(), journal.data(), journal.size(), true, error)) return false;
    return RollForward(files, error);
}

bool ContentInstall::Recover(std::string& error) {
    std::error_code ec;
    if (!fs::exists(JournalPath(), ec)) {
        fs::remove(JournalPath() + ".part", ec);  // a journal never committed
        return true;
    }
    std::vector<std::string> files;
    if (!ReadJournal(files)) {
        // Renamed into place only when whole, so this is damage from outside: the staged set
        // can no longer be trusted to be complete. Keep what is installed.
        fs::remove(JournalPath(), ec);
        fs::remove_all(TempRoot(), ec);
        error = "install journal is damaged; the update will be downloaded again";
        return false;
    }
    return RollForward(files, error);
}

bool ContentInstall::RollForward(const std::vector<std::string>& files, std::string& error) {
    const fs::path temp(TempRoot()), data(DataRoot());
    std::error_code ec;
    std::vector<fs::path> touched;
    for (const auto& f : files) {
        const fs::path from = temp / f, to = data / f;
        // A listed file is in one of three states: still staged, so it is moved; gone from staging
        // but installed, so it is skipped; in neither folder, which stops the run with the journal
        // kept. If a of a, b, c was moved before a kill, the next run skips a and moves b and c.
        if (!fs::exists(from, ec)) {
            if (fs::exists(to, ec)) continue;  // moved before the interruption
            error = "staged file " + f + " is missing from both folders";
            return false;
        }
        fs::create_directories(to.parent_path(), ec);
        if (::rename(from.c_str(), to.c_str()) != 0) {
            error = Errno("cannot move " + f + " into place");
            return false;
        }
        touched.push_back(to.parent_path());
    }
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (const auto& d : touched) SyncPath(d.string());
    // The new set is durable in place; only now may the journal go.
    fs::remove_all(temp, ec);
    // The journal goes after the staging folder: a process killed between the two finds every
    // listed file installed next time, skips them all and just repeats the cleanup. A journal
    // already gone counts as removed.
    if (::unlink(JournalPath().c_str()) != 0 && errno != ENOENT) {
        error = Errno("cannot remove the install journal");
        return false;
    }
    SyncPath(PersistentRoot());
    return true;
}

}  // namespace zintra
