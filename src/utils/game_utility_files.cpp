// The file and folder operations of GameUtility. The Safe... ones catch every failure; the others
// let it reach the caller.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "src/utils/game_utility.h"
#include "src/common/logger.h"

namespace fs = std::filesystem;

namespace zintra {

namespace {

fs::path P(const std::string& path) { return fs::path(path); }

// Inspects the link itself, so a dangling link, or one to a folder, counts as a file that can be
// deleted or replaced. Any query error reads as "no".
bool FileExists(const fs::path& path) {
    std::error_code ec;
    const auto status = fs::symlink_status(path, ec);
    return !ec && fs::exists(status) && !fs::is_directory(status);
}

// Follows links, unlike FileExists, so a link to a folder satisfies both tests. Errors read as
// "no".
bool DirExists(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// The desktop meaning of "attributes to normal": the owner may read and write the file again.
void ClearAttributes(const fs::path& path) {
    // Changing permissions through a link would alter its target, so links are skipped. The add
    // option leaves the other permission bits alone. A missing path throws, so callers check
    // existence first.
    if (!fs::is_symlink(path)) fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
}

// Reads errno at the time of the throw, so a caller that cleans up first must save errno and put
// it back.
[[noreturn]] void ThrowErrno(const std::string& what, const fs::path& path) {
    throw fs::filesystem_error(what, path, std::error_code(errno, std::generic_category()));
}

// Shared by the writer and the stale-file sweep, which must agree on the name: process 4242
// writing "save.dat" uses "save.dat.writing-4242".
constexpr std::string_view kWritingSuffix = ".writing-";

// Removes the `<file>.writing-<pid>` siblings that writers killed mid-write left behind. A
// sibling whose process still runs may be a write in progress and stays.
void RemoveStaleTemporaries(const fs::path& target) {
    const std::string prefix = target.filename().string() + std::string(kWritingSuffix);
    std::error_code ec;
    // A bare file name has an empty parent path, so "." stands in for the current folder. Errors
    // end the loop without an exception, so a failed sweep does not stop the write that follows.
    for (fs::directory_iterator it(target.parent_path().empty() ? fs::path(".") : target.parent_path(), ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) continue;
        const std::string pid = name.substr(prefix.size());
        // Accepts digits only, at most nine of them: 999999999 still fits a 32-bit pid_t, and
        // std::stol cannot throw on such input.
        if (pid.empty() || pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t owner = static_cast<pid_t>(std::stol(pid));
        // Signal 0 delivers nothing and only asks whether the process exists. Only ESRCH proves it
        // gone; a permission error means it lives under another user. Zero is rejected before the
        // call because it would address the whole process group.
        if (owner == ::getpid() || owner <= 0 || ::kill(owner, 0) == 0 || errno != ESRCH) continue;
        std::error_code removeError;
        fs::remove(it->path(), removeError);
    }
}

// The whole file is replaced at once: the data goes to a sibling file, reaches the disk, and is
// renamed over the old one, so a crash mid-write leaves the old file or the new one, never half.
void WriteFileAtomically(const std::string& outFile, const void* data, std::size_t size) {
    GameUtility::CheckFileAndCreateDirWhenNeeded(outFile);
    const fs::path target = P(outFile);
    // A missing target is skipped, since changing its permissions would throw.
    if (FileExists(target)) ClearAttributes(target);
    if (DirExists(target)) throw fs::filesystem_error("is a directory", target, std::make_error_code(std::errc::is_a_directory));
    RemoveStaleTemporaries(target);
    // The sibling sits in the target's folder so that the rename stays within one file system. The
    // process id keeps processes apart, but two simultaneous writes to one target inside the same
    // process would share this name.
    const fs::path temp = target.string() + std::string(kWritingSuffix) + std::to_string(::getpid());
    // O_TRUNC discards a leftover carrying our own process id, which the sweep keeps. The new file
    // gets mode 0644 less the umask, not the permissions of the file it replaces.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) ThrowErrno("open", temp);
    const auto* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    // A write may accept fewer bytes than asked: if 4096 of 10000 go through, the next call starts
    // at offset 4096 with 5904 left. A size of zero skips the loop and yields an empty file.
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0) {
            // A signal interrupted the call before any byte was written, so the same range is
            // tried again.
            if (errno == EINTR) continue;
            // close and unlink may overwrite errno, and the exception has to report the write
            // error.
            const int saved = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            errno = saved;
            ThrowErrno("write", temp);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        ThrowErrno("fsync", temp);
    }
    std::error_code ec;
    // If the target is a link, the rename replaces the link and leaves the file it pointed to as
    // it was.
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp);
        throw fs::filesystem_error("rename", temp, target, ec);
    }
}

std::string ReadWholeFile(const fs::path& path) {
    // On some systems a folder opens for reading without error and fails only later, so it is
    // rejected up front with a clear message.
    if (DirExists(path)) throw fs::filesystem_error("is a directory", path, std::make_error_code(std::errc::is_a_directory));
    std::ifstream in(path, std::ios::binary);
    if (!in) ThrowErrno("open", path);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) ThrowErrno("read", path);
    return data;
}

// Removes one leading UTF-8 byte order mark; shorter or unmarked text passes through unchanged.
std::string StripBom(std::string text) {
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    return text;
}

// Any failure, from the file system or elsewhere, as its message text.
template <class F, class R> R Guard(F&& body, R failure, const std::function<void(const std::string&)>& report) {
    // Success returns the body's value directly. After an exception the report runs once and
    // control falls to the failure value, so the Safe... callers differ only in their body,
    // failure value and log text.
    try {
        return body();
    } catch (const std::exception& e) {
        report(e.what());
    } catch (...) {
        report("unknown error");
    }
    return failure;
}

}  // namespace

// For "a/b/c.txt" this creates "a/b", including missing parents. An empty path or a bare file name
// needs no folder and is left alone.
void GameUtility::CheckFileAndCreateDirWhenNeeded(const std::string& filePath) {
    if (filePath.empty()) return;
    const fs::path dir = P(filePath).parent_path();
    if (!dir.empty() && !DirExists(dir)) fs::create_directories(dir);
}

void GameUtility::CheckDirAndCreateWhenNeeded(const std::string& folderPath) {
    if (folderPath.empty()) return;
    if (!DirExists(P(folderPath))) fs::create_directories(P(folderPath));
}

void GameUtility::DeleteDirectory(const std::string& dirPath) {
    const fs::path dir = P(dirPath);
    // Entries are collected before anything is removed, because changing a folder during iteration
    // may or may not show up in the iterator.
    std::vector<fs::path> files, dirs;
    for (const auto& entry : fs::directory_iterator(dir)) {
        // A link is removed as a link; what it points to is never touched.
        if (entry.is_directory() && !entry.is_symlink())
            dirs.push_back(entry.path());
        else
            files.push_back(entry.path());
    }
    for (const auto& file : files) {
        // Runs before the removal for files and links alike; links pass through it unchanged.
        ClearAttributes(file);
        fs::remove(file);
    }
    // Subfolders go after the files and before the folder itself, which can only be removed once
    // empty. An exception at any level stops the work, leaving what was already deleted gone.
    for (const auto& sub : dirs) DeleteDirectory(sub.string());
    // A false result means the folder was no longer there, which is treated as a failure here.
    if (!fs::remove(dir)) throw fs::filesystem_error("remove", dir, std::make_error_code(std::errc::no_such_file_or_directory));
}

bool GameUtility::SafeWriteAllBytes(const std::string& outFile, const std::vector<std::uint8_t>& outBytes) {
    // An empty path fails without a log entry, as in the other Safe... writers and readers.
    if (outFile.empty()) return false;
    return Guard([&] { WriteFileAtomically(outFile, outBytes.data(), outBytes.size()); return true; }, false,
                 [&](const std::string& err) { Logger::LogError("SafeWriteAllBytes failed! path = {0} with err = {1}", outFile, err); });
}

bool GameUtility::SafeWriteAllLines(const std::string& outFile, const std::vector<std::string>& outLines) {
    if (outFile.empty()) return false;
    std::string text;
    // Each line, the last included, gets a line break, so SafeReadAllLines gives back the same
    // number of lines provided none contains a break itself.
    for (const auto& line : outLines) text += line + "\n";
    return Guard([&] { WriteFileAtomically(outFile, text.data(), text.size()); return true; }, false,
                 [&](const std::string& err) { Logger::LogError("SafeWriteAllLines failed! path = {0} with err = {1}", outFile, err); });
}

bool GameUtility::SafeWriteAllText(const std::string& outFile, const std::string& text) {
    if (outFile.empty()) return false;
    return Guard([&] { WriteFileAtomically(outFile, text.data(), text.size()); return true; }, false,
                 [&](const std::string& err) { Logger::LogError("SafeWriteAllText failed! path = {0} with err = {1}", outFile, err); });
}

std::optional<std::vector<std::uint8_t>> GameUtility::SafeReadAllBytes(const std::string& inFile) {
    using Result = std::optional<std::vector<std::uint8_t>>;
    if (inFile.empty()) return std::nullopt;
    return Guard([&]() -> Result {
        // A missing file is an ordinary answer and is not logged; only exceptions reach the log.
        // The other two readers do the same.
        if (!fs::exists(P(inFile))) return std::nullopt;
        ClearAttributes(P(inFile));
        const std::string data = ReadWholeFile(P(inFile));
        // The bytes are returned exactly as stored, with any byte order mark kept, unlike in the
        // text readers.
        return std::vector<std::uint8_t>(data.begin(), data.end());
    }, Result(), [&](const std::string& err) { Logger::LogError("SafeReadAllBytes failed! path = {0} with err = {1}", inFile, err); });
}

std::optional<std::vector<std::string>> GameUtility::SafeReadAllLines(const std::string& inFile) {
    using Result = std::optional<std::vector<std::string>>;
    if (inFile.empty()) return std::nullopt;
    return Guard([&]() -> Result {
        if (!fs::exists(P(inFile))) return std::nullopt;
        ClearAttributes(P(inFile));
        const std::string text = StripBom(ReadWholeFile(P(inFile)));
        // Lines end at "\r\n", "\n" or "\r"; a final line break adds no empty line.
        std::vector<std::string> lines;
        // An existing but empty file gives an empty list, not an empty optional. "a\n\nb\r\n"
        // gives "a", "" and "b".
        std::string line;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '\r' || c == '\n') {
                lines.push_back(std::move(line));
                // A moved-from string has an unspecified value, so it is cleared before it
                // collects the next line.
                line.clear();
                // Steps over the "\n" of a "\r\n" pair, which would otherwise add an empty line.
                // The bound check covers a "\r" as the last character.
                if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            } else {
                line += c;
            }
        }
        // Keeps a last line that has no line break after it.
        if (!line.empty()) lines.push_back(std::move(line));
        return lines;
    }, Result(), [&](const std::string& err) { Logger::LogError("SafeReadAllLines failed! path = {0} with err = {1}", inFile, err); });
}

std::optional<std::string> GameUtility::SafeReadAllText(const std::string& inFile) {
    using Result = std::optional<std::string>;
    if (inFile.empty()) return std::nullopt;
    return Guard([&]() -> Result {
        if (!fs::exists(P(inFile))) return std::nullopt;
        ClearAttributes(P(inFile));
        return StripBom(ReadWholeFile(P(inFile)));
    }, Result(), [&](const std::string& err) { Logger::LogError("SafeReadAllText failed! path = {0} with err = {1}", inFile, err); });
}

// Empties the folder by deleting it and creating it anew, so a missing folder is created as well.
// An empty path counts as success and touches nothing.
bool GameUtility::SafeClearDir(const std::string& folderPath) {
    if (folderPath.empty()) return true;
    return Guard([&] {
        if (DirExists(P(folderPath))) DeleteDirectory(folderPath);
        fs::create_directories(P(folderPath));
        return true;
    }, false, [&](const std::string& err) { Logger::LogError("SafeClearDir failed! path = {0} with err = {1}", folderPath, err); });
}

bool GameUtility::SafeDeleteDir(const std::string& folderPath) {
    if (folderPath.empty()) return true;
    return Guard([&] {
        // A missing folder already meets the goal and counts as success; without this test
        // DeleteDirectory would throw.
        if (DirExists(P(folderPath))) DeleteDirectory(folderPath);
        return true;
    }, false, [&](const std::string& err) { Logger::LogError("SafeDeleteDir failed! path = {0} with err: {1}", folderPath, err); });
}

bool GameUtility::SafeDeleteFile(const std::string& filePath) {
    if (filePath.empty()) return true;
    return Guard([&] {
        // Folders and missing paths are left alone, and the call still reports success.
        if (FileExists(P(filePath))) {
            ClearAttributes(P(filePath));
            fs::remove(P(filePath));
        }
        return true;
    }, false, [&](const std::string& err) { Logger::LogError("SafeDeleteFile failed! path = {0} with err: {1}", filePath, err); });
}

bool GameUtility::SafeRenameFile(const std::string& sourceFileName, const std::string& destFileName) {
    if (sourceFileName.empty()) return false;
    return Guard([&] {
        // Nothing to rename counts as success here, whereas SafeCopyFile answers false for a
        // missing source.
        if (!FileExists(P(sourceFileName))) return true;
        // SafeDeleteFile logs its own error and returns false; the throw turns that into a failure
        // of this call, which adds a second log entry naming the source.
        if (!SafeDeleteFile(destFileName)) throw std::runtime_error("the destination could not be deleted");
        ClearAttributes(P(sourceFileName));
        std::error_code ec;
        fs::rename(P(sourceFileName), P(destFileName), ec);
        // A rename cannot cross file systems, so the content is copied and the source removed
        // afterwards. If the copy throws, the source is still in place.
        if (ec == std::errc::cross_device_link) {
            fs::copy_file(P(sourceFileName), P(destFileName), fs::copy_options::overwrite_existing);
            fs::remove(P(sourceFileName));
        } else if (ec) {
            throw fs::filesystem_error("rename", P(sourceFileName), P(destFileName), ec);
        }
        return true;
    }, false, [&](const std::string& err) { Logger::LogError("SafeRenameFile failed! path = {0} with err: {1}", sourceFileName, err); });
}

bool GameUtility::SafeCopyFile(const std::string& fromFile, const std::string& toFile) {
    if (fromFile.empty()) return false;
    return Guard([&] {
        // A missing source returns false without a log entry.
        if (!FileExists(P(fromFile))) return false;
        CheckFileAndCreateDirWhenNeeded(toFile);
        // Removing the destination first means that a link there is replaced by a real file;
        // copying onto the link would write into whatever it points to.
        if (!SafeDeleteFile(toFile)) throw std::runtime_error("the destination could not be deleted");
        fs::copy_file(P(fromFile), P(toFile), fs::copy_options::overwrite_existing);
        return true;
    }, false, [&](const std::string& err) { Logger::LogError("SafeCopyFile failed! formFile = {0}, toFile = {1}, with err = {2}", fromFile, toFile, err); });
}

}  // namespace zintra
