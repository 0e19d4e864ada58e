#pragma once
// Genuine records for the replay tests: rounds played by the autoplay bot from seeds drawn from
// a small generator, so every test names its round by (seed, colours, length).
#include <cstdint>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "src/bot/bot_round.h"
#include "src/bot/bot_seeds.h"
#include "src/replay/replay_record.h"

namespace zintra::test {

inline RoundSetup BotSetup(uint64_t seed, int colors, float length) {
    return SeededSetup(seed * 7919 + static_cast<uint64_t>(colors), colors, length);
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
