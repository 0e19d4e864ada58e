#pragma once
// The review desk's pages as plain HTML: every value put in a page is escaped here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/devserver/game_store.h"

namespace zintra::dev {

std::string HtmlEscape(std::string_view text);
// "2027-01-03 19:37:09 UTC"; "—" for 0.
std::string UtcTime(int64_t unixSeconds);

// A whole page: title, the desk's little CSS, the body (already HTML). With a session, a
// header names it and offers its logout form.
struct PageSession {
    std::string name, csrf;
};
std::string Page(std::string_view title, const std::string& body, const std::optional<PageSession>& session = {});
std::string LoginPage(std::string_view message);

// One round of the queue with what the page shows beside it.
struct QueueEntry {
    RoundOutcome round;
    std::string playerName;
    int64_t prizeIfApproved = 0;
    bool sheetsOn = false;          // a sheet program is set
    std::optional<Sheet> sheet;     // none yet
};
std::string QueueBody(const std::vector<QueueEntry>& entries, const std::string& csrf);

// The judge's figures of one player over its judged rounds that are not invalid, and where
// they stand among all players (docs/verification.md, "Signals for a person").
struct PlayerSignals {
    std::optional<double> thinkMedian;  // median of its rounds' median think times, seconds
    std::optional<double> narrowShare;  // narrow scoring shots / measured scoring shots
    std::optional<double> scoreMedian;
};
// Percent of the other players whose figure is lower (ties count half); none when no other
// player has the figure.
struct Standing {
    std::optional<double> percentile;
    int players = 0;  // players that have the figure, this one included
};
PlayerSignals SignalsOf(const std::vector<RoundOutcome>& rounds);
// others: every other player's figure (none for a player without it).
Standing StandingOf(std::optional<double> mine, const std::vector<std::optional<double>>& others);

struct PlayerView {
    Player player;
    std::vector<RoundOutcome> rounds;  // judged, oldest first
    PlayerSignals signals;
    Standing think, narrow, score;
};
std::string PlayerBody(const PlayerView& view);

}  // namespace zintra::dev
