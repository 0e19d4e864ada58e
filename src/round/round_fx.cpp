/*
 * Records each sound and vibration a round asks for, then hands it to the matching backend if one
 * is set and output isn't muted.
 */
#include "src/round/round_fx.h"

#include "src/common/vibration_kinds.h"

namespace zintra {
namespace {
struct State {
    RoundFx::Record record;
    std::function<void(std::string_view)> sound;
    std::function<void(int)> vibration;
    bool muted = false;
};
// Created on a thread's first use, so record, backends and mute flag set on one thread don't reach
// another.
State& S() {
    static thread_local State s;
    return s;
}
}  // namespace

void RoundFx::PlaySound(std::string_view name) {
    // Recorded before the mute check, which keeps the record the same with or without output.
    S().record.sounds.emplace_back(name);
    if (S().sound && !S().muted) S().sound(name);
}

int RoundFx::VibrateMilliseconds(int kind) { return VibrationMilliseconds(kind); }

void RoundFx::StartVibrate(int kind) {
    // The record holds the duration, while the backend gets the kind itself.
    S().record.vibrations.push_back(VibrateMilliseconds(kind));
    if (S().vibration && !S().muted) S().vibration(kind);
}

const RoundFx::Record& RoundFx::record() { return S().record; }
// Emptied, not freed: a verifier clears it before every round and fills it again.
void RoundFx::ClearRecord() {
    S().record.sounds.clear();
    S().record.vibrations.clear();
}
void RoundFx::SetSoundBackend(std::function<void(std::string_view)> backend) { S().sound = std::move(backend); }
void RoundFx::SetMuted(bool muted) { S().muted = muted; }
bool RoundFx::muted() { return S().muted; }
void RoundFx::SetVibrationBackend(std::function<void(int)> backend) { S().vibration = std::move(backend); }

}  // namespace zintra
