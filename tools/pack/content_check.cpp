// The content build's checks of scripts and layouts, run before anything is written (see
// CheckContent in content_build.h).
#include <lua.hpp>

#include <algorithm>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/decode.h"
#include "engine/assets/file_bytes.h"
#include "engine/layout/layout_loader.h"
#include "tools/pack/content_build.h"

namespace zintra::pack {
namespace fs = std::filesystem;
namespace {

// Compiles without running: the chunk is named "@PATH", so Lua's own message reads
// "PATH:LINE: what".
std::string CheckLua(lua_State* L, const std::string& rel, const std::vector<std::uint8_t>& bytes) {
    const std::string chunk = "@" + rel;
    const int status =
        luaL_loadbufferx(L, reinterpret_cast<const char*>(bytes.data()), bytes.size(), chunk.c_str(), "t");
    std::string problem;
    if (status != LUA_OK) {
        const char* message = lua_tostring(L, -1);
        problem = message ? message : rel + ": does not compile";
    }
    lua_settop(L, 0);
    return problem;
}

std::string CheckLayout(const std::string& rel, const std::vector<std::uint8_t>& bytes) {
    if (std::string why = engine::JsonObjectProblem(bytes); !why.empty()) return rel + ": " + why;
    const auto document = nlohmann::ordered_json::parse(bytes.begin(), bytes.end());
    const auto format = document.find("format");
    if (format == document.end() || !format->is_number_integer() || *format != engine::LayoutLoader::kFormat)
        return rel + ": \"format\" must be " + std::to_string(engine::LayoutLoader::kFormat);
    const auto root = document.find("root");
    if (root == document.end() || !root->is_object()) return rel + ": \"root\" must be an object";
    return {};
}

}  // namespace

std::string CheckContent(const fs::path& content) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(content, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // Hidden files and folders are build instructions, never packed: never checked either.
        if (it->path().filename().string().starts_with(".")) {
            if (it->is_directory(ec)) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(ec)) files.push_back(it->path());
    }
    if (ec) return "cannot list " + content.string() + ": " + ec.message();
    std::sort(files.begin(), files.end());
    std::unique_ptr<lua_State, void (*)(lua_State*)> L(luaL_newstate(), lua_close);
    if (!L) return "cannot start Lua to check the scripts";
    for (const auto& file : files) {
        const std::string rel = fs::relative(file, content, ec).generic_string();
        const bool lua = rel.ends_with(".lua"), layout = rel.ends_with(".layout.json");
        if (!lua && !layout) continue;
        // Taken as empty, an unreadable script would pass: an empty chunk compiles.
        const auto bytes = engine::ReadFileBytes(file);
        if (!bytes) return "cannot read " + rel;
        if (std::string problem = lua ? CheckLua(L.get(), rel, *bytes) : CheckLayout(rel, *bytes); !problem.empty())
            return problem;
    }
    return {};
}

}  // namespace zintra::pack
