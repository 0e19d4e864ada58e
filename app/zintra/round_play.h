#pragma once
// `zintra --round`: one round on screen, played with the mouse or a finger. The client stands
// in for the game's scripts here: it starts the round from the given seeds, runs the intro and
// then the countdown, pauses and resumes on the pause button, and reports the result when the
// round has ended.
#include <cstdint>
#include <string>

namespace engine {
class World;
}

namespace zintra {
class BubbleSystem;
}

namespace zintra::client {

struct RoundPlayOptions {
    std::string stage = "111222333444555111222333444555111";
    std::string prepare = "12345";
    std::string bullet = "1234512345";
    int colors = 5;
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
};

// Builds the round in `world` and starts it. False, with the reason, when the seeds are refused.
bool StartRoundPlay(engine::World& world, const RoundPlayOptions& options, RoundPlayState& state, std::string& error);

}  // namespace zintra::client
