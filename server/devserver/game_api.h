#pragma once
// GameApi: the game server's own calls, answered above the signed-request checks of DevServer
// (docs/server-protocol.md describes each one):
//
//   login          guest login by the device's "udid"; the only call that needs no token
//   round/start    a round's seeds from this server's generator, its colour count and round id
//   round/submit   the round's record, re-run against the seeds and settings this server issued
//   round/abandon  the client left the round: it is closed unpaid
//   user/balance   the player's balance
//   round/history  the player's last rounds and their verdicts
//   round/record   one of the player's judged rounds as the file zintra-verify reads (for "Watch")
//   user/avatar    the address of the player's picture (served unsigned, as a PNG)
//
// The submitted record is judged with ReplayVerifier on the judge pool (JudgePool: a fixed number
// of threads, each keeping its verifier's round scene, taking first the work of players who have
// cost it least). A round is paid at most once: a submission first claims its round in the store,
// with its record, so that a round being judged when the server stopped is judged again when it
// opens the state file, before it answers anyone. A player holds one open round at a time, and a
// round claimed after its deadline is judged but not paid (late).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "src/replay/fair_play.h"

namespace zintra {
struct ReplayRecord;
}

namespace zintra::dev {

class GameStore;
class JudgePool;
struct IssuedRound;
struct ClaimTicket;
struct RoundOutcome;

// Refusal codes of the game calls, answered in the envelope like those of the request checks.
enum GameCode : int32_t {
    kGameOk = 0,
    kGameBadParams = 1001,       // a parameter is missing or not well formed
    kGameStorage = 2000,         // the state file could not be read or written
    kGameUnknownRound = 2001,    // no round of that id was issued
    kGameOtherPlayer = 2002,     // the round was issued to another player
    kGameAlreadySubmitted = 2003,
    kGameNoRecord = 2004,        // the round has not been judged, or was judged before records were kept
    kGameLate = 2005,            // submitted after its deadline: judged, kept for review, not paid
    kGameAbandoned = 2006,       // the round was abandoned (a newer round, or the client left it): not judged
};

struct GameOptions {
    std::filesystem::path state;  // the SQLite state file; empty: a temporary one, removed at the end
    int colors = 5;               // colour count of the rounds handed out (3..7)
    int lifeNum = 4;              // lives a round begins with
    float seconds = 120.0f;       // a round's length
    int64_t pointsPerCoin = 100;  // a valid round pays its verified score divided by this, rounded down
    bool searchReachability = true;
    int64_t submitGrace = 600;    // seconds after a round's length and intro within which it is paid
    int judges = 0;               // threads judging submissions; 0: one per core
    // The server's clock for deadlines, in Unix seconds (the system's when unset). Freshness of
    // signed calls keeps the system clock.
    std::function<int64_t()> clock;
};

struct GameAnswer {
    int32_t code = kGameOk;
    nlohmann::ordered_json data;
    std::string message;
};

class GameApi {
public:
    explicit GameApi(GameOptions options);
    ~GameApi();
    GameApi(const GameApi&) = delete;
    GameApi& operator=(const GameApi&) = delete;

    // Opens the state file and judges the rounds a stopped server left being judged. False with a
    // message when it cannot be used.
    bool Open(std::string* error);
    // Told the id of every round judged late or suspicious, after its verdict is stored (on the
    // judging thread): the review desk makes its contact sheet. Set while nothing is being judged:
    // after Open (whose rounds the desk finds when it starts, as rounds without a sheet) and
    // before calls are answered, or once they no longer are.
    void OnReview(std::function<void(const std::string&)> f) { onReview_ = std::move(f); }
    GameStore& store() const { return *store_; }
    // The file zintra-verify and zintra --replay read for a judged round; nullopt for a round not
    // judged (or judged before records were kept).
    std::optional<std::string> RecordFile(const std::string& id) const;
    int64_t pointsPerCoin() const { return options_.pointsPerCoin; }
    int64_t Now() const;
    // Where pictures are served from: the game server's base URL ("http://127.0.0.1:P/api/").
    void SetBaseUrl(std::string url) { baseUrl_ = std::move(url); }

    static bool Handles(const std::string& path);
    // Whether the call changes what the server holds (a token, a round, a balance). Only such a
    // call must never run twice; a read may, and then answers what is true now.
    static bool ChangesState(const std::string& path);
    static bool IsOpen(const std::string& path) { return path == "login"; }
    // Whether a login issued this token (and it is the player's current one).
    bool KnowsToken(const std::string& token) const;

    // One call whose signature and token have been checked. forms hold its parameters.
    GameAnswer Handle(const std::string& path, const nlohmann::ordered_json& forms, const std::string& token) const;
    // PNG bytes for an unsigned GET of "avatar/ID.png"; nullopt for any other path or player.
    std::optional<std::string> Avatar(const std::string& path) const;

private:
    GameAnswer Login(const nlohmann::ordered_json& forms) const;
    GameAnswer StartRound(int64_t player) const;
    GameAnswer SubmitRound(int64_t player, const nlohmann::ordered_json& forms) const;
    GameAnswer AbandonRound(int64_t player, const nlohmann::ordered_json& forms) const;
    // Judges a claimed round on the pool and stores the verdict; the answer its submission gets.
    // `parsed`: the ticket's record as the submission already read it; without it (a round a
    // stopped server left being judged) the record is read here.
    GameAnswer Judge(const IssuedRound& issued, const ClaimTicket& ticket, const ReplayRecord* parsed = nullptr) const;
    GameAnswer History(int64_t player, const nlohmann::ordered_json& forms) const;
    GameAnswer Record(int64_t player, const nlohmann::ordered_json& forms) const;
    std::optional<std::string> RecordFile(const IssuedRound& issued) const;
    std::string AvatarUrl(int64_t player) const;

    GameOptions options_;
    std::filesystem::path tempFolder_;  // holds the temporary state file when no file was named
    std::unique_ptr<GameStore> store_;
    std::unique_ptr<JudgePool> judges_;
    std::string baseUrl_;
    std::function<void(const std::string&)> onReview_;
};

// One pixel of pointer movement at the farthest point of the board turns the aim by this much
// (radians): the verifier flags only landings ten times narrower.
inline constexpr double kPixelAim = 10 * kPointerResolution;

}  // namespace zintra::dev
