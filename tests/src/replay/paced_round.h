#pragma once
// Genuine rounds played at a client's own pace: the autoplay bot through the round's own scene,
// with frames as a device gives them (a steady rate, jitter around it, and now and then a
// hitch), so that the verifier can be held to rounds it never sees the frame rate of.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/time.h"
#include "src/bot/autoplay_bot.h"
#include "src/bot/bot_round.h"
#include "src/replay/replay_record.h"

namespace zintra::test {

struct Pace {
    double fps = 60.0;
    double jitter = 0.0;   // each frame lasts 1/fps times a factor in [1 - jitter, 1 + jitter]
    int hitchEvery = 0;    // every so many frames one frame lasts `hitch` seconds (0: never)
    double hitch = 0.0;
    uint64_t seed = 1;
};

// Frame times of a device: clamped to what the engine hands out (its shortest frame is that of
// the fastest display, its longest the clock's cap).
class PacedClock final : public engine::Clock {
public:
    explicit PacedClock(const Pace& pace) : pace_(pace), state_(pace.seed * 0x9E3779B97F4A7C15ull + 7) {}
    double NextFrameDelta() override {
        ++frame_;
        double dt = 1.0 / pace_.fps;
        if (pace_.jitter > 0.0) dt *= 1.0 + pace_.jitter * (2.0 * Uniform() - 1.0);
        if (pace_.hitchEvery > 0 && frame_ % pace_.hitchEvery == 0) dt = pace_.hitch;
        return std::clamp(dt, 1.0 / 240.0, 0.25);
    }

private:
    double Uniform() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<double>(state_ >> 11) * (1.0 / 9007199254740992.0);
    }
    Pace pace_;
    uint64_t state_;
    int64_t frame_ = 0;
};

// One bot round at the pace given, read back as a server receives it; false when it did not
// start or its record does not parse.
inline bool PlayPacedBotRound(const RoundSetup& setup, const AutoplaySettings& bot, const Pace& pace,
                              ReplayRecord& rec, BotRoundResult* result = nullptr) {
    BotRoundOptions options;
    options.round.storesRecord = false;
    options.round.clock = [&pace] { return std::make_unique<PacedClock>(pace); };
    const BotRoundResult played = PlayBotRound(setup, bot, options);
    if (!played.started) return false;
    if (result) *result = played;
    ReplayRecord out;
    out.setup = setup;  // before `rec` is written: `setup` may be its own
    std::string problem;
    const bool parsed = ParseGameVideoText(played.gameVideo, out, problem);
    rec = std::move(out);
    return parsed;
}

}  // namespace zintra::test
