/*
 * Looks up built-in asset generators by name in one constant table, which the lookup and the list
 * of names both read, so the two cannot disagree.
 */
#include "tools/pack/content_generators.h"

#include <array>
#include <utility>

#include "src/round/art/round_sprite_files.h"

namespace zintra::pack {

namespace {

bool RoundSprites(const std::filesystem::path& outDir, std::string& error) {
    return art::WriteRoundSpritePngs(outDir, error);
}

// The element count is written out, so a new row needs it raised too.
constexpr std::array<std::pair<std::string_view, BuiltInGenerator>, 1> kGenerators{{
    {"round-sprites", &RoundSprites},
}};

}  // namespace

BuiltInGenerator FindBuiltInGenerator(std::string_view name) {
    for (const auto& [known, generator] : kGenerators)
        if (known == name) return generator;
    return nullptr;
}

std::vector<std::string> BuiltInGeneratorNames() {
    std::vector<std::string> names;
    for (const auto& [known, generator] : kGenerators) names.emplace_back(known);
    return names;
}

}  // namespace zintra::pack
