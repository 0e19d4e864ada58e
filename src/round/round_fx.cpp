#include "src/round/round_fx.h"

#include "src/common/vibration_kinds.h"

namespace zintra {
namespace {
struct State {
    RoundFx::Record record;
    std::function<void(std::string_view)> sound;
    std::function<void(int)> vibration;
};
State& S() {
    static thread_local State s;
    return s;
}
}  // namespace

void RoundFx::PlaySound(std::string_view name) {
    S().record.sounds.emplace_back(name);
    if (S().sound) S().sound(name);
}

int RoundFx::VibrateMilliseconds(int kind) { return VibrationMilliseconds(kind); }

void RoundFx::StartVibrate(int kind) {
    S().record.vibrations.push_back(VibrateMilliseconds(kind));
    if (S().vibration) S().vibration(kind);
}

const RoundFx::Record& RoundFx::record() { return S().record; }
void RoundFx::ClearRecord() { S().record = {}; }
void RoundFx::SetSoundBackend(std::function<void(std::string_view)> backend) { S().sound = std::move(backend); }
void RoundFx::SetVibrationBackend(std::function<void(int)> backend) { S().vibration = std::move(backend); }

}  // namespace zintra
