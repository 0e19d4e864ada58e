#pragma once
// GameApi: the game server's own calls, answered above the signed-request checks of DevServer
// (docs/server-protocol.md describes each one):
//
//   login          guest login by the device's "udid"; the only call that needs no token
//   round/start    a round's seeds from this server's generator, its colour count and round id
//   round/submit   the round's record, re-run against the seeds and settings this server issued
//   user/balance   the player's balance
//   round/history  the player's last rounds and their verdicts
//   round/record   one of the player's judged rounds as the file zintra-verify reads (for "Watch")
//   user/avatar    the address of the player's picture (served unsigned, as a PNG)
//
// The submitted record is judged with ReplayVerifier on the worker thread that received it
// (verifiers keep their round scene per thread), so submissions are verified side by side on
// every core. A round is paid at most once: a submission first claims its round in the store.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace zintra::dev {

class GameStore;

// Refusal codes of the game calls, answered in the envelope like those of the request checks.
enum GameCode : int32_t {
    kGameOk = 0,
    kGameBadParams = 1001,       // a parameter is missing or not well formed
    kGameStorage = 2000,         // the state file could not be read or written
    kGameUnknownRound = 2001,    // no round of that id was issued
    kGameOtherPlayer = 2002,     // the round was issued to another player
    kGameAlreadySubmitted = 2003,
    kGameNoRecord = 2004,        // the round has not been judged, or was judged before records were kept
};

struct GameOptions {
    std::filesystem::path state;  // the SQLite state file; empty: a temporary one, removed at the end
    int colors = 5;               // colour count of the rounds handed out (3..7)
    int lifeNum = 4;              // lives a round begins with
    float seconds = 120.0f;       // a round's length
    int64_t pointsPerCoin = 100;  // a valid round pays its verified score divided by this, rounded down
    bool searchReachability = true;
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

    // Opens the state file. False with a message when it cannot be used.
    bool Open(std::string* error);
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
    GameAnswer History(int64_t player, const nlohmann::ordered_json& forms) const;
    GameAnswer Record(int64_t player, const nlohmann::ordered_json& forms) const;
    std::string AvatarUrl(int64_t player) const;

    GameOptions options_;
    std::filesystem::path tempFolder_;  // holds the temporary state file when no file was named
    std::unique_ptr<GameStore> store_;
    std::string baseUrl_;
};

}  // namespace zintra::dev
