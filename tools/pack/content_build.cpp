/*
 * Turns a content folder into packages, a manifest and a signed version list. A Builder checks the
 * key and sources, collects files, reads dependencies and then writes, stopping at the first step
 * that fails. Collecting fills the table of package sources that the later steps work from. Each
 * written package adds its record to the manifest, so the manifest package has to be written after
 * the others. The version list is built from the finished files' hashes and sizes, and the
 * streaming folder is then copied for the server.
 */
#include "tools/pack/content_build.h"

#include <cerrno>
#include <cstring>

#include "tools/pack/content_generators.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>

#include "engine/assets/asset_path.h"
#include "engine/assets/decode.h"
#include "engine/core/hex.h"
#include "engine/packages/bundle_manifest.h"
#include "engine/packages/ed25519.h"
#include "engine/packages/package_writer.h"
#include "src/packages/asset_bundle_config.h"
#include "src/packages/asset_bundle_utility.h"
#include "src/packages/content_signature.h"

namespace zintra::pack {
namespace fs = std::filesystem;
namespace {

// A folder with this file is packed whole, subfolders included, unless a folder above it has a
// marker too. The leading dot of this name and the next two keeps them out of the packages, since
// ListFiles skips such names.
constexpr const char* kPackageMarker = ".package";
constexpr const char* kDependenciesFile = ".dependencies";
constexpr const char* kGenerateFile = ".generate";
constexpr const char* kStagingFolder = "staging";

using Bytes = std::vector<uint8_t>;

struct SourceFile {
    fs::path file;
    std::string assetPath;  // as stored: ".lua" files become ".lua.bytes"
};

// One package in the making. Collect fills in the files and the name and ReadDependencies the
// dependencies, which stay source paths until WriteAll turns them into package names.
struct PackageSource {
    std::string sourcePath;  // the folder or file it is named after
    std::vector<SourceFile> files;
    std::set<std::string> dependencySources;
    std::string name;
};

// An empty file gives empty bytes, while one that cannot be opened gives nullopt, so callers can
// tell the two apart.
std::optional<Bytes> ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

bool WriteFile(const fs::path& file, const Bytes& data, std::string& error) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // Closing flushes what is still buffered, so a disk that fills up on the last bytes is noticed
    // by the test below. A folder that could not be made shows there too, as the file does not
    // open.
    out.close();
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

Bytes ToBytes(std::string_view text) { return {text.begin(), text.end()}; }

std::string Sha256Hex(const Bytes& data) { return ContentSignature::Sha256Hex(data.data(), data.size()); }

// Runs "/bin/sh SCRIPT OUT_DIR" (arguments passed as they are, never through a shell line) and
// waits for it. On failure `error` says how it ended, with what it wrote to its error output.
bool RunGenerator(const fs::path& script, const fs::path& outDir, std::string& error) {
    // The pipe carries the script's error output back to this process, to be quoted if the script
    // fails.
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        error = "cannot start " + script.string();
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child the read end is closed, the write end becomes its error output, and the spare
    // descriptor is closed after being duplicated.
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    const std::string scriptArg = script.string(), outArg = outDir.string();
    char shell[] = "/bin/sh";
    char* argv[] = {shell, const_cast<char*>(scriptArg.c_str()), const_cast<char*>(outArg.c_str()), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, shell, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end, or the read loop would never see the end of the pipe
    // even after the script has finished.
    close(pipeFds[1]);
    std::string messages;
    char buf[4096];
    // The pipe is emptied before waiting for the child: a script that wrote more than the pipe
    // holds would otherwise block while this process waited for it to exit.
    for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        messages.append(buf, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    // A failed start is handled only now so that both pipe ends are closed on this path too. With
    // no child the loop above meets the end at once, and there is no process to wait for.
    if (spawned != 0) {
        error = "cannot run /bin/sh for " + script.string();
        return false;
    }
    int status = 0;
    // A signal can interrupt the wait, which is then taken up again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    while (!messages.empty() && (messages.back() == '\n' || messages.back() == '\r')) messages.pop_back();
    // A script that ends with status 2 after writing "no input" gives "exit status 2: no input";
    // its trailing line ends are cut off first.
    error = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status)) : std::string("killed by a signal");
    if (!messages.empty()) error += ": " + messages;
    return false;
}

std::string Trim(std::string s) {
    // Carriage returns count as blanks, so instruction files with Windows line ends work. For "
    // a.sh\r" b is 2 and e is 5, which keeps the 4 characters "a.sh"; a line of blanks gives an
    // empty string.
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The content hash: the package's entries (names and bytes, in name order), not its zip bytes.
engine::Hash128 ContentHash(const std::map<std::string, Bytes>& entries) {
    // Each entry is written as name, zero byte, size in digits, zero byte, data: "a" holding "bc"
    // becomes a, 0, "2", 0, bc. The sizes mark where data ends, so bytes cannot move from one
    // entry to the next and leave the same input to the hash.
    Bytes all;
    for (const auto& [name, data] : entries) {
        all.insert(all.end(), name.begin(), name.end());
        all.push_back(0);
        const std::string size = std::to_string(data.size());
        all.insert(all.end(), size.begin(), size.end());
        all.push_back(0);
        all.insert(all.end(), data.begin(), data.end());
    }
    return engine::Hash128::Of(all.data(), all.size());
}

// Holds the state of one build. The steps rely on what earlier ones left in the members, so an
// object is meant for a single Run.
class Builder {
public:
    Builder(const ContentBuildOptions& o, const std::function<void(std::string_view)>& p) : opt_(o), progress_(p) {}

    ContentBuildResult Run() {
        ContentBuildResult result;
        // Everything that can refuse the build is asked before anything is written: the key
        // (a missing or wrong key found only at the end left half an output folder), then the
        // scripts and layouts.
        if (!CheckKey(result.error) || !CheckSources(result.error) || !Collect(result.error) ||
            !ReadDependencies(result.error) || !WriteAll(result)) {
            // A late failure may come after some packages were written; the list is emptied so a
            // failed result does not carry part of a build.
            result.packages.clear();
            if (result.error.empty()) result.error = "content build failed";
        }
        return result;
    }

private:
    bool CheckKey(std::string& error) {
        std::vector<uint8_t> probe;
        // Signing an empty message proves that the key can be read and used; the signature itself
        // is thrown away.
        if (engine::SignEd25519(opt_.key.string(), {}, probe, error)) return true;
        error = "the signing key cannot be used: " + error;
        return false;
    }

    bool CheckSources(std::string& error) {
        std::error_code ec;
        // A missing content folder passes here on purpose, as Collect reports it with its path.
        // Otherwise CheckContent returns the problem as text, empty when there is none.
        if (!opt_.checkContent || !fs::is_directory(opt_.content, ec)) return true;
        error = CheckContent(opt_.content);
        return error.empty();
    }

    // Runs the generators, joins their files with the content files, and sorts the lot into
    // packages by source path. It must come before the dependencies are read, because those may
    // name only sources found here.
    bool Collect(std::string& error) {
        std::error_code ec;
        if (!fs::is_directory(opt_.content, ec)) {
            error = "content folder not found: " + opt_.content.string();
            return false;
        }
        std::vector<fs::path> files, generateFiles;
        if (!ListFiles(opt_.content, files, &generateFiles, error)) return false;
        // The staging copy holds what the generators make; it starts empty on every run.
        const fs::path staging = fs::absolute(opt_.out / kStagingFolder, ec);
        fs::remove_all(staging, ec);
        std::set<fs::path> generators;
        // Directory listings come in no fixed order; sorting makes the generators run in the same
        // order on every build.
        std::sort(generateFiles.begin(), generateFiles.end());
        for (const auto& g : generateFiles)
            if (!GenerateCached(g, staging, generators, error)) return false;
        std::vector<std::pair<fs::path, std::string>> generated;  // file, its path below the content
        std::vector<fs::path> made;
        // The staging folder may not exist when nothing was generated. Passing no list for
        // instruction files means a ".generate" written by a generator is ignored, not run.
        if (fs::is_directory(staging, ec) && !ListFiles(staging, made, nullptr, error)) return false;
        for (const auto& file : made) generated.emplace_back(file, fs::relative(file, staging).generic_string());

        std::vector<std::pair<fs::path, std::string>> all;
        // Scripts that the ".generate" files name make content but are not content, so they are
        // left out.
        for (const auto& file : files)
            if (!generators.count(file)) all.emplace_back(file, fs::relative(file, opt_.content).generic_string());
        std::set<std::string> sourcePaths;
        for (const auto& [file, rel] : all) sourcePaths.insert(rel);
        for (auto& g : generated) {
            // Neither file wins when a generator makes a path that the content folder also holds,
            // say Sounds/a.wav: the build stops, so no content file is silently replaced.
            if (sourcePaths.count(g.second)) {
                error = "generated file \"" + g.second + "\" has the name of a content file";
                return false;
            }
            all.push_back(std::move(g));
        }
        // Sorting by relative path mixes content and generated files into one order that does not
        // depend on where they lie on disk.
        std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        for (const auto& [file, rel] : all) {
            // AssetPathProblem gives an empty string for a good path, hence the test of its first
            // character.
            if (const char* problem = engine::AssetPathProblem(rel); *problem) {
                error = "content file \"" + rel + "\" has a name packages cannot carry: " + problem;
                return false;
            }
            // The map and the manifest are made by WriteAll, and a content file of the same name
            // would clash with them.
            if (rel == AssetBundleConfig::AssetsPathMapFileName || rel == std::string(engine::kManifestAssetName)) {
                error = "content file \"" + rel + "\" has a name the build reserves for itself";
                return false;
            }
            std::string assetPath = rel;
            // Lua/main.lua is stored as Lua/main.lua.bytes, but its package is looked up by the
            // name without the suffix.
            if (assetPath.ends_with(".lua")) assetPath += ".bytes";
            const std::string source = PackageSourceOf(rel);
            auto& pkg = sources_[source];
            pkg.sourcePath = source;
            pkg.files.push_back({file, assetPath});
        }
        std::map<std::string, std::string> byName;
        for (auto& [source, pkg] : sources_) {
            pkg.name = *AssetBundleUtility::AssetBundlePathToAssetBundleName(source);
            // Package names are derived from source paths, and they are also the file names in the
            // output. Two sources with one name would overwrite each other, so both are named in
            // the error.
            if (auto [it, fresh] = byName.emplace(pkg.name, source); !fresh) {
                error = "\"" + it->second + "\" and \"" + source + "\" would both be package " + pkg.name;
                return false;
            }
        }
        return true;
    }

    // Every regular file below `root` except build instructions and hidden files (names beginning
    // with "."); the ".generate" files found on the way go to `generateFiles` when asked for.
    static bool ListFiles(const fs::path& root, std::vector<fs::path>& files, std::vector<fs::path>* generateFiles,
                          std::string& error) {
        std::error_code ec;
        // The iterator is advanced by hand with an error code, so a folder that cannot be read
        // ends the loop and is reported below instead of throwing from the increment.
        for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            const std::string leaf = it->path().filename().string();
            if (!leaf.empty() && leaf[0] == '.') {
                // A hidden folder is not entered, so nothing below it is listed, whatever its
                // files are called.
                if (it->is_directory()) it.disable_recursion_pending();
                else if (generateFiles && leaf == kGenerateFile) generateFiles->push_back(it->path());
                continue;
            }
            if (it->is_regular_file()) files.push_back(it->path());
        }
        if (ec) {
            error = "cannot list " + root.string() + ": " + ec.message();
            return false;
        }
        return true;
    }

    // Generate, or a copy of what the same recipe made before (opt_.generatedCache). The recipe is
    // the .generate file, every file of its folder that it may run, and generatorIdentity.
    bool GenerateCached(const fs::path& generateFile, const fs::path& staging, std::set<fs::path>& generators,
                        std::string& error) {
        // Without a cache folder the generators run on every build.
        if (opt_.generatedCache.empty()) return Generate(generateFile, staging, generators, error);
        std::error_code ec;
        const fs::path folder = generateFile.parent_path();
        const std::string folderRel = fs::relative(folder, opt_.content).generic_string();
        const fs::path outDir = folderRel == "." ? staging : staging / folderRel;
        // The recipe text starts with the folder and the generator identity, so the same scripts
        // in another folder, or a changed identity, get their own cached copy.
        std::string recipe = folderRel + "\n" + opt_.generatorIdentity + "\n";
        std::vector<fs::path> scripts;
        // Only files directly in the folder count. A file that a script reads from elsewhere does
        // not change the recipe, so an earlier result would be used again after that file changed.
        for (const auto& entry : fs::directory_iterator(folder, ec))
            if (entry.is_regular_file(ec)) scripts.push_back(entry.path());
        // The order goes into the hash, so it must not depend on how the directory is listed.
        std::sort(scripts.begin(), scripts.end());
        for (const auto& file : scripts) {
            auto bytes = ReadFile(file);
            // An unreadable file adds its name and a size of 0 but no hash line, which keeps it
            // distinct from an empty file.
            recipe += file.filename().string() + "\n" + std::to_string(bytes ? bytes->size() : 0) + "\n";
            if (bytes) recipe += Sha256Hex(*bytes) + "\n";
        }
        // The hash of the recipe names the cached folder. Changing one byte of a script leads to a
        // new folder, and the old one stays where it is.
        const fs::path kept = opt_.generatedCache / Sha256Hex(ToBytes(recipe));
        // The scripts the .generate file names are build instructions either way, never packed.
        std::set<fs::path> named;
        if (fs::is_directory(kept, ec)) {
            // Even when nothing has to run, the lines are checked and the scripts collected, or
            // they would be packed as content.
            if (!Generate(generateFile, staging, named, error, /*dryRun=*/true)) return false;
            fs::create_directories(outDir, ec);
            fs::copy(kept, outDir, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
            if (ec) {
                error = "cannot copy the kept generated files of " + folderRel + ": " + ec.message();
                return false;
            }
            if (progress_) progress_("generated files of " + folderRel + " kept from an earlier build");
            generators.insert(named.begin(), named.end());
            return true;
        }
        if (!Generate(generateFile, staging, named, error)) return false;
        generators.insert(named.begin(), named.end());
        // The copy is made under a temporary name and renamed when complete, so a build that is
        // cut short does not leave a half-filled folder that a later one would take as finished.
        const fs::path temporary = kept.string() + ".new";
        fs::remove_all(temporary, ec);
        fs::create_directories(temporary.parent_path(), ec);
        fs::copy(outDir, temporary, fs::copy_options::recursive, ec);
        if (!ec) fs::rename(temporary, kept, ec);
        // Failing to fill the cache is not an error, for instance when the generators made no
        // folder to copy. The leftovers go, and the next build generates again.
        if (ec) fs::remove_all(temporary, ec);  // kept or not, this build has its files
        return true;
    }

    // ".generate" in a content folder names scripts of that folder, one a line, that make assets
    // the repository does not hold (the sounds, for one). Each runs as "sh SCRIPT OUT_DIR" with
    // OUT_DIR that folder's place in the staging copy, OUT/staging; what it writes there is packed
    // as if it lay in the folder, and the scripts themselves are not packed. A line
    // "builtin:NAME" runs a generator built into this program instead, into the same OUT_DIR.
    // With dryRun the lines are checked and the scripts named, and nothing runs.
    bool Generate(const fs::path& generateFile, const fs::path& staging, std::set<fs::path>& generators,
                  std::string& error, bool dryRun = false) {
        const fs::path folder = generateFile.parent_path();
        const std::string folderRel = fs::relative(folder, opt_.content).generic_string();
        // Errors name the file by its path below the content folder, such as Sounds/.generate, or
        // plain .generate at the top.
        const std::string where = (folderRel == "." ? std::string() : folderRel + "/") + kGenerateFile;
        auto data = ReadFile(generateFile);
        if (!data) {
            error = "cannot read " + generateFile.string() + ": " + std::strerror(errno);
            return false;
        }
        std::error_code ec;
        const fs::path outDir = folderRel == "." ? staging : staging / folderRel;
        std::istringstream in(std::string(data->begin(), data->end()));
        std::string line;
        // Blank lines and comments are counted too, so the number in an error matches what an
        // editor shows.
        for (int number = 1; std::getline(in, line); ++number) {
            line = Trim(line);
            if (line.empty() || line[0] == '#') continue;
            if (line.starts_with(kBuiltInPrefix)) {
                const std::string name = line.substr(kBuiltInPrefix.size());
                const BuiltInGenerator generator = FindBuiltInGenerator(name);
                if (!generator) {
                    std::string known;
                    for (const auto& n : BuiltInGeneratorNames()) known += (known.empty() ? "" : ", ") + n;
                    error = where + " line " + std::to_string(number) + ": no built-in generator \"" + name +
                            "\" (there are: " + known + ")";
                    return false;
                }
                if (dryRun) continue;
                fs::create_directories(outDir, ec);
                if (progress_) progress_("generating with " + line + " into " + (folderRel == "." ? std::string("the top") : folderRel));
                std::string failure;
                // If the output folder could not be made the generator is not called, and the
                // reason given is the folder's error.
                if (ec || !generator(outDir, failure)) {
                    error = "content generator " + line + " failed (" + (ec ? ec.message() : failure) + ")";
                    return false;
                }
                continue;
            }
            const fs::path script = folder / line;
            // A line must be a plain file name in this folder: "sub/make.sh" is refused for its
            // slash, and a name with no regular file behind it is refused as well.
            if (*engine::AssetPathProblem(line) || line.find('/') != std::string::npos || !fs::is_regular_file(script, ec)) {
                error = where + " line " + std::to_string(number) + ": \"" + line + "\" is not a script in its folder";
                return false;
            }
            const std::string name = (folderRel == "." ? std::string() : folderRel + "/") + line;
            if (dryRun) {
                generators.insert(script);
                continue;
            }
            fs::create_directories(outDir, ec);
            if (progress_) progress_("generating with " + name);
            std::string failure;
            if (!RunGenerator(script, outDir, failure)) {
                error = "content generator " + name + " failed (" + failure + ")";
                return false;
            }
            // The path is built from the folder as it was listed, so it equals the entry in
            // Collect's file list and can be matched there to leave the script out.
            generators.insert(script);
        }
        return true;
    }

    // The nearest folder (from the root down) that holds a ".package" marker, else the file.
    std::string PackageSourceOf(const std::string& rel) const {
        std::string prefix;
        std::size_t start = 0;
        // For UI/Menu/a.json this tries UI and then UI/Menu, so a marker in UI wins over one in
        // UI/Menu. A marker at the content root itself is not looked at, and the file name is
        // never tried as a folder.
        for (std::size_t slash; (slash = rel.find('/', start)) != std::string::npos; start = slash + 1) {
            prefix = rel.substr(0, slash);
            std::error_code ec;
            // Markers are looked up in the content folder even for generated files, so a generator
            // cannot turn its output folder into a package by writing one.
            if (fs::exists(opt_.content / prefix / kPackageMarker, ec)) return prefix;
        }
        return rel;
    }

    // ".dependencies" at the content root: "SOURCE: DEPENDENCY[, DEPENDENCY...]" per line, each a
    // folder or file path below the content folder that is packed as a package of its own.
    bool ReadDependencies(std::string& error) {
        const fs::path file = opt_.content / kDependenciesFile;
        std::error_code ec;
        // The file is optional; without it no package has dependencies.
        if (!fs::exists(file, ec)) return true;
        auto data = ReadFile(file);
        if (!data) {
            error = "cannot read " + file.string() + ": " + std::strerror(errno);
            return false;
        }
        std::istringstream in(std::string(data->begin(), data->end()));
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            line = Trim(line);
            if (line.empty() || line[0] == '#') continue;
            const auto colon = line.find(':');
            const std::string where = kDependenciesFile + std::string(" line ") + std::to_string(number);
            if (colon == std::string::npos) {
                error = where + ": expected \"SOURCE: DEPENDENCY, ...\"";
                return false;
            }
            // The source must be a key made by Collect: a marked folder or a file packed alone. A
            // file inside a marked folder is not one and is refused.
            auto it = sources_.find(Trim(line.substr(0, colon)));
            if (it == sources_.end()) {
                error = where + ": \"" + Trim(line.substr(0, colon)) + "\" is not a package source";
                return false;
            }
            std::istringstream deps(line.substr(colon + 1));
            for (std::string dep; std::getline(deps, dep, ',');) {
                dep = Trim(dep);
                // Empty items are passed over, so a trailing comma does no harm.
                if (dep.empty()) continue;
                // Checking here means WriteAll can look up every dependency's name without a
                // missing entry. A package that names itself is refused.
                if (!sources_.count(dep) || dep == it->first) {
                    error = where + ": \"" + dep + "\" is not another package source";
                    return false;
                }
                // Several lines may add to one source. The set drops repeats and gives a fixed
                // order.
                it->second.dependencySources.insert(dep);
            }
        }
        return true;
    }

    // Writes one package and records it in the manifest. The manifest package itself is passed
    // with listed false, which keeps it out of the result and so out of the version list.
    bool WritePackage(const std::string& name, const std::map<std::string, Bytes>& entries, std::vector<std::string> deps,
                      ContentBuildResult& result, bool listed) {
        engine::PackageWriter writer;
        for (const auto& [entry, data] : entries)
            if (!writer.Add(entry, data, result.error)) return false;
        const fs::path file = streaming_ / name;
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        if (!writer.Write(file.string(), result.error)) return false;
        // The hash and size in the version list describe the finished file, so they are taken from
        // what was written to disk and not from the entries.
        auto bytes = ReadFile(file);
        if (!bytes) {
            result.error = "cannot read back " + file.string();
            return false;
        }
        // The manifest gets the hash of the contents, while the version list gets that of the
        // file. The dependencies are copied here because the next step moves them away.
        manifest_.Add({name, ContentHash(entries), deps, ""});
        if (!listed) return true;
        BuiltPackage built{name, {}, std::move(deps), Sha256Hex(*bytes), bytes->size()};
        // Entries carry the package path prefix inside the file; the reported asset names are cut
        // back to paths below the content folder.
        for (const auto& [entry, data] : entries) built.assets.push_back(entry.substr(std::string_view(AssetBundleConfig::PackagePathPrefix).size()));
        if (progress_)
            progress_("packed " + name + " (" + std::to_string(entries.size()) + " assets, " + std::to_string(built.size) + " bytes)");
        result.packages.push_back(std::move(built));
        return true;
    }

    // Writes the packages, then the map, the manifest, the version list and the signatures, in
    // that order, since each is made from the ones before it.
    bool WriteAll(ContentBuildResult& result) {
        const fs::path streamingRoot = opt_.out / "streaming" / AssetBundleConfig::AssetBundlesFolderName;
        const fs::path serverRoot = opt_.out / "server" / AssetBundleConfig::AssetBundlesFolderName;
        streaming_ = streamingRoot;
        std::error_code ec;
        // Stale packages of an earlier build must not linger beside the new version list.
        fs::remove_all(streamingRoot, ec);
        fs::remove_all(serverRoot, ec);
        fs::create_directories(streamingRoot, ec);
        if (ec) {
            result.error = "cannot create " + streamingRoot.string() + ": " + ec.message();
            return false;
        }

        std::string map;
        // The table is keyed by source path, so packages are written in the same order on every
        // build.
        for (auto& [source, pkg] : sources_) {
            std::map<std::string, Bytes> entries;
            for (const auto& f : pkg.files) {
                auto data = ReadFile(f.file);
                if (!data) {
                    result.error = "cannot read " + f.file.string() + ": " + std::strerror(errno);
                    return false;
                }
                // The map of entries keeps them in name order, which both the package and its
                // content hash rely on.
                entries.emplace(AssetBundleConfig::PackagePathPrefix + f.assetPath, std::move(*data));
            }
            std::vector<std::string> deps;
            for (const auto& d : pkg.dependencySources) deps.push_back(sources_.at(d).name);
            if (!WritePackage(pkg.name, entries, deps, result, true)) return false;
        }
        // The map lists every asset, sorted by asset path, so it changes only when content does.
        std::map<std::string, std::string> lines;
        for (const auto& [source, pkg] : sources_)
            for (const auto& f : pkg.files) lines.emplace(f.assetPath, pkg.name);
        // Each line reads "package,asset", for example "lua,Lua/main.lua.bytes" for a package
        // called lua.
        for (const auto& [asset, name] : lines) map += name + "," + asset + "\n";
        const std::string mapName = *AssetBundleUtility::AssetBundlePathToAssetBundleName(
            std::string(AssetBundleConfig::PackagePathPrefix) + AssetBundleConfig::AssetsPathMapFileName);
        std::map<std::string, Bytes> mapEntries;
        mapEntries.emplace(std::string(AssetBundleConfig::PackagePathPrefix) + AssetBundleConfig::AssetsPathMapFileName, ToBytes(map));
        // The map goes out as an ordinary listed package, so it appears in both the manifest and
        // the version list.
        if (!WritePackage(mapName, mapEntries, {}, result, true)) return false;

        std::map<std::string, Bytes> manifestEntries;
        // The text is fixed before WritePackage adds the manifest's own record, so the manifest
        // describes the other packages but not itself.
        manifestEntries.emplace(std::string(engine::kManifestAssetName), ToBytes(manifest_.ToJson().dump(2)));
        if (!WritePackage(AssetBundleConfig::ManifestBundleName, manifestEntries, {}, result, false)) return false;

        // The packages were written in source path order; the version list goes by package name.
        std::sort(result.packages.begin(), result.packages.end(), [](auto& a, auto& b) { return a.name < b.name; });
        std::string versions;
        // One line per package, such as "lua|HASH|5120" for a file of 5120 bytes. The signature
        // covers exactly these bytes, so the same buffer is signed and later written.
        for (const auto& p : result.packages) versions += p.name + "|" + p.sha256 + "|" + std::to_string(p.size) + "\n";
        const Bytes versionBytes = ToBytes(versions);
        std::vector<uint8_t> signature;
        if (!engine::SignEd25519(opt_.key.string(), versionBytes, signature, result.error)) return false;
        // Build number, protocol version, app version and channel, split by "|": build 12 with
        // protocol 3, version 1.0 and channel beta gives "12|3|1.0|beta".
        const std::string config = std::to_string(opt_.buildNumber) + "|" + std::to_string(opt_.protocolVersion) + "|" +
                                   opt_.appVersion + "|" + opt_.channel;
        const auto manifestBytes = ReadFile(streamingRoot / AssetBundleConfig::ManifestBundleName);
        if (!manifestBytes) {
            result.error = "cannot read back the manifest package";
            return false;
        }
        // The manifest package is missing from the version list, so its hash and size get a line
        // of their own in the same form.
        const std::string manifestLine = std::string(AssetBundleConfig::ManifestBundleName) + "|" +
                                         Sha256Hex(*manifestBytes) + "|" + std::to_string(manifestBytes->size()) + "\n";
        std::vector<uint8_t> releaseSignature;
        // This second signature covers the configuration, the manifest line and the version list
        // together, so replacing one of them with that of another build makes the signature fail.
        if (!engine::SignEd25519(opt_.key.string(), ContentSignature::ReleaseStatement(config, manifestLine, versions),
                                 releaseSignature, result.error))
            return false;
        const std::string sig = ContentSignature::SignatureSuffix;
        // The version list's signature lies beside the list and the release signature beside the
        // configuration, each under the same name with the suffix added. Whoever changes how one
        // of these texts is written must keep it equal to what was signed.
        if (!WriteFile(streamingRoot / AssetBundleConfig::VersionsFileName, versionBytes, result.error) ||
            !WriteFile(streamingRoot / (AssetBundleConfig::VersionsFileName + sig), signature, result.error) ||
            !WriteFile(streamingRoot / AssetBundleConfig::VersionConfigFileName, ToBytes(config), result.error) ||
            !WriteFile(streamingRoot / (AssetBundleConfig::VersionConfigFileName + sig), releaseSignature, result.error) ||
            !WriteFile(streamingRoot / ContentSignature::ManifestVersionFileName, ToBytes(manifestLine), result.error))
            return false;

        // The server serves the same files below its base URL.
        fs::create_directories(serverRoot, ec);
        // The copy comes after the last signed file is written, so the server folder gets the
        // complete set.
        if (!ec) fs::copy(streamingRoot, serverRoot, fs::copy_options::recursive, ec);
        if (ec) {
            result.error = "cannot copy to " + serverRoot.string() + ": " + ec.message();
            return false;
        }
        // Only the shipped app reads the test server's address; the server has no use for it.
        if (!opt_.contentServerUrl.empty() &&
            !WriteFile(streamingRoot / AssetBundleConfig::AssetBundleServerUrlFileName, ToBytes(opt_.contentServerUrl),
                       result.error))
            return false;
        return true;
    }

    // Both members refer to the caller's objects, which must outlive the Builder. The progress
    // function may be empty and is tested before each call.
    const ContentBuildOptions& opt_;
    const std::function<void(std::string_view)>& progress_;
    std::map<std::string, PackageSource> sources_;  // by source path: a stable build order
    // Grows by one record with each package written, so it is complete only when the map package
    // is done.
    engine::AssetBundleManifest manifest_;
    fs::path streaming_;
};

}  // namespace

// A new Builder for each call keeps one build's sources and manifest records out of the next. It
// is gone when the call returns, so the references it holds need not last longer.
ContentBuildResult BuildContent(const ContentBuildOptions& options, const std::function<void(std::string_view)>& progress) {
    return Builder(options, progress).Run();
}

}  // namespace zintra::pack
