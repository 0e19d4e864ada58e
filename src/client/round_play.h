#pragma once
// `zintra --round`: one round on screen, played with the mouse or a finger. The client stands
// in for the game's scripts here: it starts the round from the given seeds, runs the intro and
// then the countdown, pauses and resumes on the pause button, and reports the result when the
// round has ended.
#include <cstdint>
#include <memory>
#include <string>

#include "src/round/scene/round_ui.h"

namespace engine {
class World;
}

namespace zintra {
class ABundleManager;
class BubbleSystem;
}

namespace zintra::client {

struct RoundPlayOptions {
    std::string stage = "111222333444555111222333444555111";
    std::string prepare = "12345";
    std::string bullet = "1234512345";
    int colors = 5;
    // The bot plays (development clients only, see ZINTRA_CLIENT_AUTOPLAY; ignored otherwise).
    bool autoplay = false;
    std::uint64_t autoplaySeed = 1;  // the bot's own seed: the same seed plays the same round
    bool colourSymbols = true;
};

// The player's colour-symbol setting (on unless turned off), kept in the preference store.
inline constexpr const char* kColourSymbolsKey = "client_colour_symbols";
bool ColourSymbolsSetting();
void SetColourSymbolsSetting(bool on);

struct RoundPlayState {
    BubbleSystem* board = nullptr;
    bool ended = false;
    std::string resultLine;  // one line for the player once ended
    bool failed = false;     // the round could not begin (the reason was logged)
};

// Builds the round in `world` and starts it. False, with the reason, when the seeds are refused.
// The round's sprites come from their package when StartPackages found packages: the round then
// begins once they are loaded, a few frames later (`state.board` is set from then on). Without
// packages, or when the package is absent or incomplete, they are generated in memory, and one
// info line says so.
bool StartRoundPlay(engine::World& world, const RoundPlayOptions& options, RoundPlayState& state, std::string& error);

// The round's sprite table, for the symbol setting, from the pictures of the sprites package
// that the package manager has loaded and keeps; null, naming the first missing picture, when
// one the round draws is not there.
std::shared_ptr<const RoundSpriteTable> LoadedRoundSprites(const ABundleManager& packages, bool colourSymbols,
                                                           std::string& missing);
// The same table generated in memory.
std::shared_ptr<const RoundSpriteTable> GeneratedRoundSprites(bool colourSymbols);

}  // namespace zintra::client
