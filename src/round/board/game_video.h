#pragma once
// The replay record of one round: one action per resolved shot and the state at the last save.
// Saved as compact JSON under the preference key "gameVideo" after every shot and at round
// start: {"actions":[[e,b,l,p],...],"remain":[f,"board"]}.
#include <array>
#include <string>
#include <vector>

#include "src/round/scene/round_context.h"

namespace zintra {

class GameVideo {
public:
    static constexpr const char* kPreferenceKey = "gameVideo";

    // {elapsed frames, bullet number mod 10000, landing cell index, points}
    std::vector<std::array<int, 4>> actions;
    int remainFrames = 0;       // remain[0]
    std::string remainBoard;    // remain[1]
    RoundLink round;            // the board and clock whose state each save takes

    // Appends the action and saves the whole record (board string and remaining time refreshed
    // from the round's board and clock).
    void AddActions(const std::array<int, 4>& theNewAction);
    void SetRemain(int lastTimeFrame, const std::string& lastBallCondition);
    // Refreshes `remain` from the round's board and clock and writes the record under "gameVideo".
    void Save();

    std::string ToJson() const;
    // Empty again, as a new record, for the round of `link`; the buffers are kept.
    void Restart(const RoundLink& link);
};

}  // namespace zintra
