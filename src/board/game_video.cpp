#include "src/board/game_video.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "engine/prefs/preference_store.h"
#include "src/board/bubble_system.h"
#include "src/round/game_countdown.h"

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
    SetRemain(static_cast<int>(left * 60.0f), board ? board->allBallLocation : std::string());
    if (!board || board->isGameVideoStored) engine::Prefs().SetString(kPreferenceKey, ToJson());
}

namespace {
// Whether JSON writes the text inside its quotes as it stands: printable ASCII without quote or
// backslash, as the cell codes are.
bool WrittenAsItStands(const std::string& text) {
    for (unsigned char ch : text)
        if (ch < 0x20 || ch >= 0x7f || ch == '"' || ch == '\\') return false;
    return true;
}

void AppendInt(std::string& out, int value) {
    char digits[16];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

std::string LibraryJson(const GameVideo& video) {
    nlohmann::ordered_json j;
    auto list = nlohmann::ordered_json::array();
    for (const auto& a : video.actions) list.push_back({a[0], a[1], a[2], a[3]});
    j["actions"] = std::move(list);
    j["remain"] = {video.remainFrames, video.remainBoard};
    return j.dump();
}
}  // namespace

// Written out directly, byte for byte as the JSON library writes it: the record is saved after
// every shot and grows with the round. A board text that JSON would escape goes through the
// library.
std::string GameVideo::ToJson() const {
    if (!WrittenAsItStands(remainBoard)) return LibraryJson(*this);
    std::string out;
    out.reserve(32 + actions.size() * 24 + remainBoard.size());
    out += "{\"actions\":[";
    for (std::size_t i = 0; i < actions.size(); ++i) {
        out += i == 0 ? "[" : ",[";
        for (std::size_t k = 0; k < 4; ++k) {
            if (k != 0) out += ',';
            AppendInt(out, actions[i][k]);
        }
        out += ']';
    }
    out += "],\"remain\":[";
    AppendInt(out, remainFrames);
    out += ",\"";
    out += remainBoard;
    out += "\"]}";
    return out;
}

}  // namespace zintra
