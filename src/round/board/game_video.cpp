#include "src/round/board/game_video.h"

#include <nlohmann/json.hpp>

#include "engine/prefs/preference_store.h"
#include "src/round/board/bubble_system.h"
#include "src/round/scene/game_countdown.h"

namespace zintra {

void GameVideo::AddActions(const std::array<int, 4>& theNewAction) {
    actions.push_back(theNewAction);
    Save();
}

void GameVideo::SetRemain(int lastTimeFrame, const std::string& lastBallCondition) {
    remainFrames = lastTimeFrame;
    remainBoard = lastBallCondition;
}

void GameVideo::Save() {
    // A record kept apart from any round has no board or clock to refresh from.
    BubbleSystem* board = round.linked() ? round.board() : nullptr;
    GameCountdown* clock = round.linked() ? round.countdown() : nullptr;
    if (board) board->SetAllBallLocation();
    float left = clock ? clock->timeCountdownNum : 0.0f;
    // The board string is copied into the record's own buffer, with no temporary in between.
    static const std::string kNoBoard;
    SetRemain(static_cast<int>(left * 60.0f), board ? board->allBallLocation : kNoBoard);
    if (!board || board->isGameVideoStored) engine::Prefs().SetString(kPreferenceKey, ToJson());
}

void GameVideo::Restart(const RoundLink& link) {
    actions.clear();
    remainFrames = 0;
    remainBoard.clear();
    round = link;
}

std::string GameVideo::ToJson() const {
    nlohmann::ordered_json j;
    auto list = nlohmann::ordered_json::array();
    for (const auto& a : actions) list.push_back({a[0], a[1], a[2], a[3]});
    j["actions"] = std::move(list);
    j["remain"] = {remainFrames, remainBoard};
    return j.dump();
}

}  // namespace zintra
