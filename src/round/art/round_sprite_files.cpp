/*
 * Builds the full set of round sprites, writes it out as PNGs, and narrows a table of such
 * pictures down to the one a round draws. The suffixed name ties these steps together: generation
 * stores a symbol-free bubble under it, the PNG takes it as its stem, and selection looks it up
 * again. A table passed to the selection must therefore be keyed by those same names.
 */
#include "src/round/art/round_sprite_files.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "engine/png/encode_png.h"

namespace zintra::art {

namespace {

constexpr std::string_view kPlainSuffix = "_plain";

}  // namespace

std::string PlainSpriteName(std::string_view colourSprite) { return std::string(colourSprite) + std::string(kPlainSuffix); }

std::shared_ptr<const RoundSpriteTable> GenerateAllRoundSprites(int bubblePixels) {
    RoundArtSettings settings;
    settings.bubblePixels = bubblePixels;
    settings.colourSymbols = true;
    // The generated table is const, so the plain bubbles go into a copy of it.
    auto all = std::make_shared<RoundSpriteTable>(*GenerateRoundSprites(settings));
    for (int colour = 0; colour < static_cast<int>(kColourSpriteNames.size()); ++colour) {
        const std::string name = PlainSpriteName(kColourSpriteNames[static_cast<std::size_t>(colour)]);
        auto tex = DrawBubble(colour, false, bubblePixels);
        tex->name = name;
        auto sprite = std::make_shared<engine::Sprite>(name);
        // The size is read here because the next statement moves the texture pointer away.
        sprite->rect = {0, 0, tex->width, tex->height};
        sprite->texture = std::move(tex);
        (*all)[name] = std::move(sprite);
    }
    return all;
}

std::shared_ptr<const RoundSpriteTable> SelectRoundSprites(const RoundSpriteTable& pictures, bool colourSymbols,
                                                           std::string* missing) {
    // What the round draws is what the generator makes for the same setting: the same names.
    static const std::vector<std::string> kNeeded = [] {
        std::vector<std::string> names;
        // Only the names are kept, so tiny 8-pixel bubbles do; this runs once, on the first call.
        const auto generated = GenerateRoundSprites({true, 8});
        for (const auto& [name, sprite] : *generated) names.push_back(name);
        // Sorted, so that with several pictures absent the same one is reported each time.
        std::sort(names.begin(), names.end());
        return names;
    }();
    auto table = std::make_shared<RoundSpriteTable>();
    for (const std::string& name : kNeeded) {
        const bool colourBubble =
            std::find(kColourSpriteNames.begin(), kColourSpriteNames.end(), name) != kColourSpriteNames.end();
        // With symbols off, "bubble_blue" is fetched as "bubble_blue_plain" but still stored below
        // as "bubble_blue", so the drawing code needs no second set of names. Rainbow and bomb
        // keep their own name either way.
        const std::string source = colourBubble && !colourSymbols ? PlainSpriteName(name) : name;
        auto it = pictures.find(source);
        if (it == pictures.end() || !it->second || !it->second->texture) {
            if (missing) *missing = source;
            return nullptr;
        }
        (*table)[name] = it->second;
    }
    return table;
}

bool WriteRoundSpritePngs(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // A folder that already exists sets no error, so repeated runs pass.
    if (ec) {
        error = "cannot create " + folder.string() + ": " + ec.message();
        return false;
    }
    auto all = GenerateAllRoundSprites();
    // In name order, so that a failure is the same one on every run.
    std::vector<std::string> names;
    for (const auto& [name, sprite] : *all) names.push_back(name);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::vector<std::uint8_t> png = engine::EncodePng(*all->at(name)->texture, error);
        if (png.empty()) return false;
        const std::filesystem::path file = folder / (name + ".png");
        std::ofstream stream(file, std::ios::binary | std::ios::trunc);
        stream.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // Closing flushes the buffered bytes, so the test after it also catches a write that fails
        // only then. Files written before a failure stay in the folder.
        stream.close();
        if (!stream) {
            error = "cannot write " + file.string();
            return false;
        }
    }
    return true;
}

}  // namespace zintra::art
