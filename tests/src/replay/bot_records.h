#pragma once
// Genuine records for the replay tests: rounds played by the autoplay bot from seeds drawn from
// a small generator, so every test names its round by (seed, colours, length).
#include <cstdint>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "src/bot/bot_round.h"
#include "src/replay/replay_record.h"

namespace zintra::test {

inline std::string Codes(uint64_t& state, int count, int colors) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        s += static_cast<char>('1' + static_cast<int>((state >> 33) % static_cast<uint64_t>(colors)));
    }
    return s;
}

inline RoundSetup BotSetup(uint64_t seed, int colors, float length) {
    RoundSetup s;
    uint64_t state = seed * 7919 + static_cast<uint64_t>(colors);
    s.stage = Codes(state, 55, colors);
    s.prepare = Codes(state, 23, colors);
    s.bullet = Codes(state, 17, colors);
    s.colors = colors;
    s.settings.bubbleTypeAmount = colors;
    s.settings.timeCountdownMaxNum = length;
    return s;
}

// Plays the round and reads its record back the way a server would receive it.
inline ReplayRecord BotRecord(uint64_t seed, int colors, float length, BotRoundResult* played = nullptr) {
    ReplayRecord rec;
    rec.setup = BotSetup(seed, colors, length);
    BotRoundResult round = PlayBotRound(rec.setup, {seed, 0.4f});
    EXPECT_TRUE(round.started);
    std::string problem;
    EXPECT_TRUE(ParseGameVideoText(round.gameVideo, rec, problem)) << problem;
    if (played) *played = round;
    return rec;
}

// The file a server would judge: the round's setup and its "gameVideo" text.
inline std::string RoundFileText(const RoundSetup& s, const std::string& gameVideo) {
    nlohmann::ordered_json j;
    j["seeds"] = {{"stage", s.stage}, {"prepare", s.prepare}, {"bullet", s.bullet}};
    j["colors"] = s.colors;
    j["settings"] = {{"timeCountdownMaxNum", s.settings.timeCountdownMaxNum}};
    j["gameVideo"] = gameVideo;
    return j.dump();
}

}  // namespace zintra::test
