#pragma once
// Round seeds drawn from a small linear congruential generator, for the bot's benchmarks and
// tests: every figure and every test names its round by the generator's state, colours and
// length, and gets the same seeds on every machine.
#include <cstdint>
#include <string>

#include "src/replay/round_setup.h"

namespace zintra {

// `count` cell codes of `colors` colours, advancing `state`.
inline std::string SeededCodes(uint64_t& state, int count, int colors) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        s += static_cast<char>('1' + static_cast<int>((state >> 33) % static_cast<uint64_t>(colors)));
    }
    return s;
}

// The seeds a generator at `state` draws: 55 stage codes, 23 prepare, 17 bullet.
inline RoundSetup SeededSetup(uint64_t state, int colors, float length) {
    RoundSetup s;
    s.stage = SeededCodes(state, 55, colors);
    s.prepare = SeededCodes(state, 23, colors);
    s.bullet = SeededCodes(state, 17, colors);
    s.colors = colors;
    s.settings.bubbleTypeAmount = colors;
    s.settings.timeCountdownMaxNum = length;
    return s;
}

}  // namespace zintra
