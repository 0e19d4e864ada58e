#pragma once
// The game's vibration kinds and their lengths, shared by the round (which records them) and the
// platform bridge (which asks the device for them). The bridge and the scripts pass the kind as
// its number; the game's own code names it.

namespace zintra {

enum class VibrationKind : int {
    Tick = 1,    // 30 ms: a bubble lands or bursts
    Bump = 2,    // 100 ms
    Strong = 3,  // 300 ms: a bomb goes off
    Long = 4,    // 1000 ms (as every number outside 1 to 3): time warnings and the round's end
};

// 1 → 30 ms, 2 → 100, 3 → 300, anything else 1000.
constexpr int VibrationMilliseconds(int kind) {
    switch (kind) {
        case 1: return 30;
        case 2: return 100;
        case 3: return 300;
        default: return 1000;
    }
}

}  // namespace zintra
