#pragma once
// Opens fonts by family name ("DejaVuSans", "DejaVuSans-Bold") at a pixel size, through SDL2_ttf.
// Where a font comes from, in order: the asset source ("Fonts/<name>.ttf", so fonts ship in
// content like everything else), the folders added with AddSearchFolder, Debian's DejaVu folder,
// then the fonts folders of the XDG data directories. Main thread only.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class AssetSource;

class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    static constexpr std::string_view kDefaultFont = "DejaVuSans";

    // Not owned; may be null. Fonts already open stay open.
    void SetAssetSource(AssetSource* source) { source_ = source; }
    void AddSearchFolder(std::filesystem::path folder) { folders_.push_back(std::move(folder)); }

    // Null when the font cannot be found or opened; the reason is logged once per name. An
    // unknown name falls back to the default font before giving up.
    TTF_Font* Get(std::string_view name, int pixelSize);

    // Where a font file of that name would be read from disk, if anywhere.
    std::optional<std::filesystem::path> FindFile(std::string_view name) const;

private:
    struct Face;
    TTF_Font* Open(const std::string& name, int pixelSize);

    AssetSource* source_ = nullptr;
    std::vector<std::filesystem::path> folders_;
    std::map<std::string, std::shared_ptr<Face>> faces_;  // by name: bytes kept alive for the fonts
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::map<TTF_Font*, std::string> ownerOf_;  // the name each open handle was opened for
    std::map<std::string, bool> reported_;
    bool ttf_ready_ = false;
};

}  // namespace engine
