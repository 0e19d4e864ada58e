#pragma once
// The round's sprites as files: the content build writes every picture the round may need as a
// PNG (the colour bubbles both with their symbols and without), and the client picks the round's
// sprite table out of the packed pictures for the player's symbol setting. The pictures are the
// generated ones, pixel for pixel, so the round looks the same whether its sprites were packed or
// generated at start-up.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "src/round/art/round_art.h"

namespace zintra::art {

// Where the content build puts the pictures (a folder packed as one package), and that package.
inline constexpr const char* kRoundSpritesFolder = "Round/Sprites";
inline constexpr const char* kRoundSpritesPackage = "round/sprites.assetbundle";

// The symbol-free picture of a colour bubble: "bubble_blue" -> "bubble_blue_plain".
std::string PlainSpriteName(std::string_view colourSprite);

// Every picture the round may draw, by name: the sprites with symbols, and the colour bubbles
// once more without them under their plain names.
std::shared_ptr<const RoundSpriteTable> GenerateAllRoundSprites(int bubblePixels = RoundArtSettings{}.bubblePixels);

// The table the round draws, taken from packed pictures: with symbols off the plain pictures
// stand in for the colour bubbles. Null when a picture the round needs is missing; `missing`
// then names the first one.
std::shared_ptr<const RoundSpriteTable> SelectRoundSprites(const RoundSpriteTable& pictures, bool colourSymbols,
                                                           std::string* missing = nullptr);

// Writes every picture of GenerateAllRoundSprites as "<name>.png" into `folder` (made if need
// be). The same pictures always give the same bytes. False, with the reason, when a file cannot
// be written.
bool WriteRoundSpritePngs(const std::filesystem::path& folder, std::string& error);

}  // namespace zintra::art
