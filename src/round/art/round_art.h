#pragma once
// The round's sprites, generated rather than drawn by hand: the seven bubble colours (each with
// its own symbol, so that the colours can be told apart without seeing colour), rainbow and bomb
// bubbles, a white aim dot that the aim colour tints, life dots, and the board's panels, buttons
// and effects. The same settings always give the same pixels.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets/asset.h"
#include "src/round/scene/round_ui.h"

namespace zintra::art {

struct RoundArtSettings {
    bool colourSymbols = true;  // the player's setting; off draws plain colours
    int bubblePixels = 128;     // bubble sprites are square; a bubble is 100 layout units across
};

// Sprite names of the seven colours, in colour order (0 to 6), then rainbow and bomb.
inline constexpr std::array<const char*, 7> kColourSpriteNames{
    "bubble_blue", "bubble_green", "bubble_pink", "bubble_purple", "bubble_red", "bubble_yellow", "bubble_teal"};
inline constexpr const char* kRainbowSpriteName = "bubble_rainbow";
inline constexpr const char* kBombSpriteName = "bubble_boom";

// The body colour of each of the seven colours.
Rgba ColourOf(int colour);

// One bubble: colour 0 to 6, or 100 (rainbow) or 200 (bomb). Invalid kinds give null.
std::shared_ptr<engine::Texture> DrawBubble(int kind, bool symbol, int pixels);

// Every sprite the round's layout and components name, keyed by name.
std::shared_ptr<const RoundSpriteTable> GenerateRoundSprites(const RoundArtSettings& settings = {});

}  // namespace zintra::art
