/*
 * Logs each sound and vibration request, then passes it to a backend if one is set and muting is
 * off. The log, backends and mute flag share one state.
 */
#include "src/round/scene/round_fx.h"

#include "src/common/vibration_kinds.h"

namespace zintra {
namespace {
struct State {
    RoundFx::Record record;
    std::function<void(std::string_view)> sound;
    std::function<void(int)> vibration;
    bool muted = false;
};
State& S() {
    // One state per thread: a backend or mute set on one thread has no effect on another.
    static thread_local State s;
    return s;
}
}  // namespace

void RoundFx::PlaySound(std::string_view name) {
    State& s = S();
    s.record.sounds.emplace_back(name);
    if (s.sound && !s.muted) s.sound(name);
}

int RoundFx::VibrateMilliseconds(int kind) { return VibrationMilliseconds(kind); }

void RoundFx::StartVibrate(int kind) {
    State& s = S();
    // The record keeps the duration, while the backend below receives the kind itself.
    s.record.vibrations.push_back(VibrateMilliseconds(kind));
    if (s.vibration && !s.muted) s.vibration(kind);
}

// A live reference: later calls add to it and ClearRecord empties it.
const RoundFx::Record& RoundFx::record() { return S().record; }
// Emptied, not freed: a verifier clears it before every round and fills it again.
void RoundFx::ClearRecord() {
    State& s = S();
    s.record.sounds.clear();
    s.record.vibrations.clear();
}
void RoundFx::SetSoundBackend(std::function<void(std::string_view)> backend) { S().sound = std::move(backend); }
void RoundFx::SetMuted(bool muted) { S().muted = muted; }
bool RoundFx::muted() { return S().muted; }
void RoundFx::SetVibrationBackend(std::function<void(int)> backend) { S().vibration = std::move(backend); }

}  // namespace zintra
