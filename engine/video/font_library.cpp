#include "engine/video/font_library.h"

#include <SDL_ttf.h>

#include <cstdlib>

#include "engine/assets/asset_source.h"
#include "engine/assets/file_bytes.h"
#include "engine/core/log.h"

namespace engine {

// The bytes of one font file. SDL2_ttf reads glyphs lazily from them, so they live as long as any
// size opened from them.
struct FontLibrary::Face {
    // Must not change once a font is open on it, because the handles read from this buffer
    // directly.
    std::vector<std::uint8_t> bytes;
};

namespace {

// Debian's fonts-dejavu-core puts the family here; other systems are found through XDG below.
constexpr const char* kDebianDejaVuFolder = "/usr/share/fonts/truetype/dejavu";

std::vector<std::filesystem::path> XdgFontFolders() {
    std::vector<std::filesystem::path> out;
    // An empty variable counts as unset, here and for XDG_DATA_DIRS.
    if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home) out.emplace_back(std::filesystem::path(home) / "fonts");
    else if (const char* h = std::getenv("HOME"); h && *h) out.emplace_back(std::filesystem::path(h) / ".local/share/fonts");
    std::string dirs = "/usr/local/share:/usr/share";
    if (const char* d = std::getenv("XDG_DATA_DIRS"); d && *d) dirs = d;
    std::size_t start = 0;
    // Empty parts are skipped: "/a::/b" gives /a/fonts and /b/fonts. After the last part start
    // passes the size, which ends the loop.
    while (start <= dirs.size()) {
        std::size_t end = std::min(dirs.find(':', start), dirs.size());
        if (end > start) out.emplace_back(std::filesystem::path(dirs.substr(start, end - start)) / "fonts");
        start = end + 1;
    }
    return out;
}

std::optional<std::filesystem::path> FindIn(const std::filesystem::path& folder, const std::string& file,
                                            bool recursive) {
    // The error_code overloads keep a missing or unreadable folder from throwing; it simply yields
    // no match.
    std::error_code ec;
    if (auto direct = folder / file; std::filesystem::is_regular_file(direct, ec)) return direct;
    if (!recursive || !std::filesystem::is_directory(folder, ec)) return std::nullopt;
    for (auto it = std::filesystem::recursive_directory_iterator(
             folder, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().filename() == file && it->is_regular_file(ec)) return it->path();
    }
    return std::nullopt;
}

}  // namespace

FontLibrary::FontLibrary() {
    // TTF_Init counts its callers, so every library pairs its own init with a quit.
    ttf_ready_ = TTF_Init() == 0;
    if (!ttf_ready_) LogError(std::string("fonts: TTF_Init failed: ") + TTF_GetError());
}

FontLibrary::~FontLibrary() {
    // A fallback shares the default font's handle: close each handle once.
    for (auto& [key, font] : fonts_)
        if (font && key.first == ownerOf_[font]) TTF_CloseFont(font);
    fonts_.clear();
    // Comes after the handles are closed, as they need the library running. The bytes in faces_
    // are members and outlive this body.
    if (ttf_ready_) TTF_Quit();
}

std::optional<std::filesystem::path> FontLibrary::FindFile(std::string_view name) const {
    const std::string file = std::string(name) + ".ttf";
    for (const auto& folder : folders_)
        if (auto p = FindIn(folder, file, false)) return p;
    if (auto p = FindIn(kDebianDejaVuFolder, file, false)) return p;
    // Only the XDG folders are searched through their subfolders; the ones before are checked at
    // the top level.
    for (const auto& folder : XdgFontFolders())
        if (auto p = FindIn(folder, file, true)) return p;
    return std::nullopt;
}

TTF_Font* FontLibrary::Get(std::string_view name, int pixelSize) {
    if (!ttf_ready_ || pixelSize <= 0) return nullptr;
    const std::string key(name.empty() ? kDefaultFont : name);
    if (auto it = fonts_.find({key, pixelSize}); it != fonts_.end()) return it->second;
    TTF_Font* font = Open(key, pixelSize);
    if (font) ownerOf_[font] = key;
    else if (key != kDefaultFont) font = Get(kDefaultFont, pixelSize);
    // After a fallback two keys share one handle: an unknown "Foo" at 24 and "DejaVuSans" at 24.
    // ownerOf_ names only the latter, which is how the destructor closes it once.
    fonts_[{key, pixelSize}] = font;
    return font;
}

TTF_Font* FontLibrary::Open(const std::string& name, int pixelSize) {
    std::shared_ptr<Face>& face = faces_[name];
    if (!face) {
        face = std::make_shared<Face>();
        // Only plain names: a font name comes from content and must not walk the file system.
        const bool safeName = IsSafeAssetPath(name) && name.find('/') == std::string::npos;
        // Content may ship its fonts or leave them to the system's: only one it ships is loaded.
        if (const std::string path = "Fonts/" + name + ".ttf"; safeName && source_ && source_->Contains(path))
            if (auto text = AssetAs<TextAsset>(source_->Load(path, AssetType::Text))) face->bytes = text->bytes;
        if (face->bytes.empty() && safeName)
            if (auto file = FindFile(name))
                if (auto bytes = ReadFileBytes(*file)) face->bytes = std::move(*bytes);
    }
    if (face->bytes.empty()) {
        if (!reported_[name]) LogError("fonts: no font named \"" + name + "\" was found");
        reported_[name] = true;
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(face->bytes.data(), static_cast<int>(face->bytes.size()));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (!font && !reported_[name]) {
        LogError("fonts: cannot open \"" + name + "\": " + TTF_GetError());
        reported_[name] = true;
    }
    return font;
}

}  // namespace engine
