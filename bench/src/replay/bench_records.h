#pragma once
// Genuine records for the verifier's benchmarks: 120-second rounds played by the autoplay bot
// over seeds from a small generator, so every figure names its rounds.
#include <cstdint>
#include <string>
#include <vector>

#include "src/bot/bot_round.h"
#include "src/bot/bot_seeds.h"
#include "src/replay/replay_record.h"

namespace zintra::bench {

// The seeds of round `seed` with `colors` colours.
inline RoundSetup RandomSetup(uint64_t seed, int colors, float length = 120.0f) {
    return SeededSetup(seed, colors, length);
}

// Sixteen genuine 120-second rounds over four colour counts, played once per process.
inline const std::vector<ReplayRecord>& Records() {
    static const std::vector<ReplayRecord> records = [] {
        std::vector<ReplayRecord> out;
        for (int i = 0; i < 16; ++i) {
            ReplayRecord rec;
            rec.setup = RandomSetup(1000 + static_cast<uint64_t>(i), 3 + i % 4);
            BotRoundResult round = PlayBotRound(rec.setup, {static_cast<uint64_t>(i + 1), 0.4f});
            if (std::string e; !ParseGameVideoText(round.gameVideo, rec, e)) continue;
            out.push_back(std::move(rec));
        }
        return out;
    }();
    return records;
}

}  // namespace zintra::bench
