#pragma once
// The game's vibration kinds and their lengths, shared by the round (which records them) and the
// platform bridge (which asks the device for them).

namespace zintra {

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
