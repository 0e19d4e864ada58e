#pragma once
// The content build: turns a content folder (the package source folder, "AssetsPackage") into
// the packages, the manifest package, the asset path map package, the signed resource version
// list and the version configuration, for the app's streaming folder and for the content server.
// The packing rule is written down in docs/content-build.md.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <cstdint>
#include <vector>

namespace zintra::pack {

struct ContentBuildOptions {
    std::filesystem::path content;  // the package source folder
    std::filesystem::path out;      // receives streaming/AssetBundles and server/AssetBundles
    std::filesystem::path key;      // Ed25519 private key, PEM
    int buildNumber = 1;
    int protocolVersion = 1;
    std::string appVersion = "0.0.0";
    std::string channel = "DevelopTest";
    // When set, written to streaming/AssetBundles/AssetBundleServerUrl.txt: the base URL from which
    // a development build downloads content (URL + "AssetBundles/" + name).
    std::string contentServerUrl;
    // When set, what the generators made is kept here by their recipe (the .generate file, the
    // scripts it names and generatorIdentity) and copied instead of made again while the recipe
    // is unchanged. zintra-pack leaves it empty: a release build makes everything afresh.
    std::filesystem::path generatedCache;
    std::string generatorIdentity;  // whatever else the built-in generators' output depends on
    // Compile every Lua file and read every layout before anything is written (the default).
    bool checkContent = true;
};

// The content checks the build runs before it writes: every "*.lua" compiles (Lua 5.4, as the
// game loads it) and every "*.layout.json" is a JSON object of the layout format. Empty when
// all pass, else the first problem, naming the file (below `content`) and the line.
std::string CheckContent(const std::filesystem::path& content);

struct BuiltPackage {
    std::string name;                 // as the package manager names it
    std::vector<std::string> assets;  // asset paths, sorted
    std::vector<std::string> dependencies;
    std::string sha256;               // of the package file, lower-case hex
    std::uintmax_t size = 0;
};

struct ContentBuildResult {
    std::vector<BuiltPackage> packages;  // by name, the map package included, the manifest not
    std::string error;                   // empty on success
    bool ok() const { return error.empty(); }
};

// `progress` (may be empty) receives one line per package written.
ContentBuildResult BuildContent(const ContentBuildOptions& options,
                                const std::function<void(std::string_view)>& progress = {});

}  // namespace zintra::pack
