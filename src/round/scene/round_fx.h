#pragma once
// The round's sound and vibration calls. Every call is recorded (tests and zintra-sim report
// them) and then handed to the backend, if one is plugged in: the audio and platform layers
// install theirs at start-up. Main thread only.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "src/common/vibration_kinds.h"

namespace zintra {

class RoundFx {
public:
    struct Record {
        std::vector<std::string> sounds;  // names, in call order
        std::vector<int> vibrations;      // milliseconds, in call order
    };

    // The audio facade's PlaySound(name).
    static void PlaySound(std::string_view name);
    // The platform facade's StartVibrate(kind): 1 → 30 ms, 2 → 100, 3 → 300, anything else 1000.
    static void StartVibrate(int kind);
    static void StartVibrate(VibrationKind kind) { StartVibrate(static_cast<int>(kind)); }
    static int VibrateMilliseconds(int kind);

    static const Record& record();
    static void ClearRecord();

    // Backends; empty functions detach them. The vibration backend gets the kind, as the
    // platform bridge's StartVibrate takes it.
    static void SetSoundBackend(std::function<void(std::string_view)> backend);
    static void SetVibrationBackend(std::function<void(int)> backend);
    // While muted, calls are recorded but reach no backend: a replay viewer fast-forwarding
    // through a round must not sound or shake every shot at once.
    static void SetMuted(bool muted);
    static bool muted();
};

}  // namespace zintra
