// Path conversions, listings, platform and pointer queries of GameUtility.
#include "src/utils/game_utility.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>

#include "engine/core/folders.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/host/desktop/desktop_shell.h"
#include "engine/host/system_info.h"

namespace fs = std::filesystem;

namespace zintra {

namespace {

// A function-local static, built on first use, so it is ready whatever the start-up order of other
// statics. Until SetUiHitTest stores something it is an empty std::function, which tests as false.
GameUtility::UiHitTest& HitTest() {
    static GameUtility::UiHitTest hitTest;
    return hitTest;
}

// An empty optional means SetDataPath was never called, and DataPath then falls back to the
// streaming folder.
std::optional<std::string>& DataPathSetting() {
    static std::optional<std::string> path;
    return path;
}

// Works byte by byte. The unsigned char parameter matters: std::tolower is undefined for negative
// values, which a plain char can hold for non-ASCII bytes.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Case-sensitive match of the whole name. A star is resolved by trying the remaining pattern at
// each later position: "ab.txt" against "*.txt" tries "ab.txt", then "b.txt", then ".txt", which
// fits.
bool Match(const char* name, const char* pattern) {
    for (; *pattern; ++pattern) {
        if (*pattern == '*') {
            while (pattern[1] == '*') ++pattern;
            // A star at the end accepts whatever is left, including nothing.
            if (!pattern[1]) return true;
            for (const char* rest = name; *rest; ++rest)
                if (Match(rest, pattern + 1)) return true;
            // Here the star would swallow the whole name, but the remaining pattern starts with a
            // plain character or '?', which needs one more byte, so the answer is false.
            return Match("", pattern + 1);
        }
        if (!*name || (*pattern != '?' && *pattern != *name)) return false;
        ++name;
    }
    // The pattern is used up, so the name must be too: "a" does not match "ab".
    return !*name;
}

// Every file (or folder) below root, recursively, spelled as root joined with its relative name.
template <class Keep> std::vector<std::string> Walk(const std::string& root, bool directories, Keep keep) {
    std::vector<std::string> out;
    // Links to folders are not entered, which also prevents endless loops, yet is_directory
    // follows them, so such a link is itself listed as a folder.
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(root))) {
        const bool isDir = entry.is_directory();
        // The filter sees the bare name, not the path, so patterns and extensions cannot select by
        // folder.
        if (isDir == directories && keep(entry.path().filename().string()))
            out.push_back(entry.path().string());
    }
    // Directory iteration has no defined order; sorting makes results repeatable. The comparison
    // is bytewise, so "B" comes before "a".
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

std::string GameUtility::FormatToEnginePath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string GameUtility::FormatToSysFilePath(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Uses the same compile-time conditions as IsMobile; change both together.
std::string GameUtility::GetPlatform() {
#if defined(__ANDROID__)
    return "Android";
#elif defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
    return "IOS";
#else
    return "Windows";  // the scripts' word for every desktop build
#endif
}

bool GameUtility::IsMobile() {
#if defined(__ANDROID__) || (defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE)
    return true;
#else
    return false;
#endif
}

int GameUtility::GetInternet() {
    // A desktop reaches the network through a local one, never through a carrier.
    return engine::SystemInfo::networkAvailable() ? 2 : 0;
}

void GameUtility::NeverSleep() { engine::DesktopKeepScreenOn(); }

std::string GameUtility::GetTimeStamp() { return std::to_string(static_cast<long long>(std::time(nullptr))); }

void GameUtility::SetUiHitTest(UiHitTest hitTest) { HitTest() = std::move(hitTest); }

// Looks at the first touch only. The empty-function test must precede the call, since calling an
// empty std::function throws.
bool GameUtility::IsPointerOverSceneObject() {
    engine::World* world = engine::World::Current();
    if (!world || !HitTest() || world->input.touchCount() == 0) return false;
    return !HitTest()(world->input.GetTouch(0).position).empty();
}

// The out parameter is cleared first, so it is null whenever the result is false. A successful
// query runs the installed hit test twice, once through IsPointerOverSceneObject and once here,
// hence the second check for an empty list.
bool GameUtility::GetPointerOverSceneObject(engine::SceneObject*& pressObject) {
    pressObject = nullptr;
    if (!IsPointerOverSceneObject()) return false;
    engine::World& world = engine::World::Get();
    const engine::Vec2 point = world.input.touchCount() > 0 ? world.input.GetTouch(0).position : engine::Vec2{0, 0};
    const auto hits = HitTest()(point);
    if (hits.empty()) return false;
    pressObject = hits.front();
    return true;
}

// Depth first: a child's whole subtree is searched before its next sibling, so a deep match under
// the first child wins over a direct second child. The parent itself is not compared.
engine::SceneObject* GameUtility::FindChildRecursion(const engine::SceneObject* parent, const std::string& name) {
    if (!parent) return nullptr;
    for (std::size_t i = 0; i < parent->childCount(); ++i) {
        engine::SceneObject* child = parent->GetChild(i);
        if (child->name() == name) return child;
        if (engine::SceneObject* found = FindChildRecursion(child, name)) return found;
    }
    return nullptr;
}

void GameUtility::SetDataPath(std::string path) { DataPathSetting() = std::move(path); }

std::string GameUtility::DataPath() {
    return FormatToEnginePath(DataPathSetting() ? *DataPathSetting() : engine::AppFolders().streaming.string());
}

// Both sides use forward slashes before the case-sensitive prefix comparison. With data folder
// "/game/Data", "/game/Data/ui/a.png" becomes "Assets/ui/a.png"; a path outside gives an empty
// optional.
std::optional<std::string> GameUtility::FullPathToAssetPath(const std::string& full_path) {
    const std::string path = FormatToEnginePath(full_path);
    const std::string data = DataPath();
    if (path.compare(0, data.size(), data) != 0) return std::nullopt;
    return AssetsFolderName + path.substr(data.size());
}

// The result is lower case and keeps its dot: "Hero.PNG" gives ".png", "a.tar.gz" gives ".gz", and
// a name such as ".config" gives an empty string.
std::string GameUtility::GetFileExtension(const std::string& path) {
    // "name." has no extension, although the path library calls "." one.
    const std::string ext = fs::path(path).extension().string();
    return ext == "." ? std::string() : Lower(ext);
}

bool GameUtility::MatchesPattern(const std::string& name, const std::string& pattern) {
    // "*.*" is every file, with or without an extension, as on the platforms the game came from.
    if (pattern == "*.*" || pattern == "*") return true;
    return Match(name.c_str(), pattern.c_str());
}

std::optional<std::vector<std::string>> GameUtility::GetSpecifyFilesInFolder(
    const std::string& path, const std::optional<std::vector<std::string>>& extensions, bool exclude) {
    if (path.empty()) return std::nullopt;
    return Walk(path, false, [&](const std::string& name) {
        // Without a list every file is kept, and exclude has no effect.
        if (!extensions) return true;
        const std::string ext = GetFileExtension(name);
        const bool listed = std::find(extensions->begin(), extensions->end(), ext) != extensions->end();
        // Keeps listed files, or unlisted ones when exclude is set: {".meta"} with exclude keeps
        // "a.png" and drops "a.meta". Entries must be lower case with the dot, because only the
        // file's extension is normalized.
        return listed != exclude;
    });
}

std::optional<std::vector<std::string>> GameUtility::GetSpecifyFilesInFolder(const std::string& path,
                                                                             const std::string& pattern) {
    if (path.empty()) return std::nullopt;
    return Walk(path, false, [&](const std::string& name) { return MatchesPattern(name, pattern); });
}

std::optional<std::vector<std::string>> GameUtility::GetAllFilesInFolder(const std::string& path) {
    return GetSpecifyFilesInFolder(path, std::nullopt, false);
}

// Unlike the file listings, this has no empty-path answer: an empty path reaches the iterator and
// throws.
std::vector<std::string> GameUtility::GetAllDirsInFolder(const std::string& path) {
    return Walk(path, true, [](const std::string&) { return true; });
}

}  // namespace zintra
