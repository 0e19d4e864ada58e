/*
 * Turns a content folder into a streaming folder and remembers, by a text stamp, which state of
 * the folder it was built from. The constructor picks the output folder and reads the stamp an
 * earlier run left there. LookNow makes the stamp of the present state, and Prepare compares the
 * two and either returns at once or runs Build. Build works in a directory of its own, renames the
 * result into place and only then takes over the new stamp, in memory and on disk.
 */
#include "src/client/dev/content_folder.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/assets/file_bytes.h"
#include "engine/core/log.h"
#include "engine/packages/ed25519.h"
#include "src/packages/content_signature.h"
#include "tools/pack/content_build.h"

namespace zintra::client::dev {
namespace fs = std::filesystem;

namespace {

// A file that cannot be read gives an empty string. For the stamp this means "no build yet":
// LookNow's stamp has at least the program's line, so it never equals an empty one.
std::string ReadText(const fs::path& file) {
    const auto bytes = engine::ReadFileBytes(file);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Writes beside the target and renames over it, so a run that stops halfway leaves the old text
// and not a part of the new. False when the writing or the rename failed.
bool WriteText(const fs::path& file, const std::string& text) {
    std::error_code ec;
    const fs::path temporary = file.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) return false;
    }
    fs::rename(temporary, file, ec);
    return !ec;
}

// Errors are not reported: a file that cannot be read still gets its line, with the values the
// failed calls return.
void StampLine(std::ostringstream& out, const std::string& name, const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    const auto time = fs::last_write_time(file, ec).time_since_epoch().count();
    out << name << '|' << size << '|' << time << '\n';
}

}  // namespace

ContentFolder::ContentFolder(fs::path source, const fs::path& cacheRoot) : source_(std::move(source)) {
    std::error_code ec;
    // The hash below is taken from this path, so "content" and "./content" given from the same
    // directory must come out as one spelling to share a build.
    source_ = fs::weakly_canonical(fs::absolute(source_, ec), ec);
    // One build folder per content folder, so that two folders never take each other's build.
    const std::string where = source_.string();
    const std::string hash = ContentSignature::Sha256Hex(where.data(), where.size());
    out_ = cacheRoot / "content-dir" / hash.substr(0, 16);
    builtStamp_ = ReadText(out_ / "stamp");
}

ContentFolder::Look ContentFolder::LookNow() const {
    std::ostringstream out;
    std::error_code ec;
    // The built-in generators are code of this program: a new program may draw new sprites.
    StampLine(out, "(program)", fs::read_symlink("/proc/self/exe", ec));
    // The lowest time is the start for the max below; a folder without files leaves it at that.
    Look look{.newestWrite = fs::file_time_type::min()};
    std::vector<std::pair<std::string, fs::path>> files;
    for (auto it = fs::recursive_directory_iterator(source_, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        files.emplace_back(fs::relative(it->path(), source_, ec).generic_string(), it->path());
        look.newestWrite = std::max(look.newestWrite, it->last_write_time(ec));
    }
    // A directory walk has no fixed order. Sorting by name makes the same files give the same
    // stamp.
    std::sort(files.begin(), files.end());
    for (const auto& [name, file] : files) StampLine(out, name, file);
    look.stamp = out.str();
    return look;
}

bool ContentFolder::Prepare(const std::string& stamp, std::string& error, bool* rebuilt, bool check) {
    if (rebuilt) *rebuilt = false;
    std::error_code ec;
    // The stamp alone is not enough, as the streaming folder may have been deleted since. The
    // check flag is not compared: it matters only when a build runs.
    if (stamp == builtStamp_ && fs::is_directory(streaming() / "AssetBundles", ec)) return true;
    if (!Build(stamp, check, error)) return false;
    if (rebuilt) *rebuilt = true;
    return true;
}

bool ContentFolder::Build(const std::string& stamp, bool check, std::string& error) {
    std::error_code ec;
    fs::create_directories(out_, ec);
    // The streaming copy is never checked against a key (only a served release is), so a key of
    // this build folder's own signs it: no key of the project is needed to run from source.
    const fs::path key = out_ / "key" / "content-signing.pem", publicKey = out_ / "key" / "content-signing.pub.pem";
    if (!fs::exists(key, ec)) {
        fs::create_directories(key.parent_path(), ec);
        if (!engine::GenerateEd25519KeyPair(key.string(), publicKey.string(), error)) return false;
    }
    pack::ContentBuildOptions options;
    options.content = source_;
    options.out = out_ / "build";
    options.key = key;
    options.generatedCache = out_ / "generated";
    // The stamp's first line is the program's. For "(program)|5|7\na.lua|1|2\n" the identity is
    // "(program)|5|7", so an edited content file does not change it.
    options.generatorIdentity = stamp.substr(0, stamp.find('\n'));
    options.checkContent = check;
    const auto started = std::chrono::steady_clock::now();
    const pack::ContentBuildResult result = pack::BuildContent(options, [&started](std::string_view line) {
        const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        engine::LogDebug("content build, " + std::to_string(static_cast<int>(ms)) + " ms: " + std::string(line));
    });
    if (!result.ok()) {
        error = result.error;
        return false;
    }
    // The run reads streaming/ only: swap it in whole, so a build never leaves half a set there.
    const fs::path old = out_ / "streaming.old";
    // A leftover from an earlier swap must go first, because a directory cannot be renamed onto
    // one that has files in it.
    fs::remove_all(old, ec);
    if (fs::exists(streaming(), ec)) fs::rename(streaming(), old, ec);
    fs::rename(options.out / "streaming", streaming(), ec);
    if (ec) {
        error = "cannot move the content build into " + streaming().string() + ": " + ec.message();
        return false;
    }
    fs::remove_all(old, ec);
    // Set only after the swap, so that a failed build never passes for a good one in Prepare. A
    // stamp that cannot be written is only logged, since this run compares with the one in memory.
    builtStamp_ = stamp;
    if (!WriteText(out_ / "stamp", stamp)) engine::LogInfo("zintra: cannot write the content build's stamp");
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    engine::LogInfo("zintra: built " + source_.string() + " (" + std::to_string(result.packages.size()) + " packages, " +
                    std::to_string(static_cast<int>(ms)) + " ms)");
    return true;
}

}  // namespace zintra::client::dev
