#pragma once
// A bare vibration helper: 30 ms for 1, 100 ms for 2, 300 ms for 3, 1000 ms otherwise, straight
// to the device without the player's setting. The round's effects use RoundFx::StartVibrate.
namespace zintra {

class GameVibrate {
public:
    static void StartVibrate(int theNum);
};

}  // namespace zintra
