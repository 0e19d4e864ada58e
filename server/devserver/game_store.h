#pragma once
// GameStore: the game server's lasting state (players, their balances and rounds) in one SQLite
// file, so that a restarted server knows every player, balance and round it ever had.
//
// Tokens are bearer secrets: the file keeps only their SHA-256, so a copied state file logs no
// one in. Every operation is one transaction; the store serialises them on its own mutex, so the
// server's worker threads may call it at once.
//
// Money is in whole coins (64-bit). A round goes "open" (issued) → "verifying" (a submission has
// claimed it) → "done"; the claim is the one step that lets a round be paid at most once, even
// when two submissions of it arrive together.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace zintra::dev {

struct Player {
    int64_t id = 0;
    std::string name;
    int64_t balance = 0;
};

struct IssuedRound {
    std::string id;  // 32 hexadecimal digits
    int64_t player = 0;
    std::string stage, prepare, bullet;
    int colors = 0;
    int lifeNum = 4;
    float seconds = 120.0f;  // the round's length
    int64_t started = 0;     // Unix seconds
};

struct RoundOutcome {
    std::string id;
    int64_t started = 0, submitted = 0;  // Unix seconds; submitted 0 while not judged
    std::string state;                   // "open", "verifying", "done"
    std::string verdict, reason;         // "valid", "suspicious", "invalid"; empty while not judged
    int64_t score = 0, prize = 0;
    bool hasRecord = false;              // the submitted record is kept (judged rounds of schema 2 on)
};

enum class Claim { Claimed, Unknown, OtherPlayer, AlreadySubmitted };

class GameStore {
public:
    GameStore() = default;
    ~GameStore();
    GameStore(const GameStore&) = delete;
    GameStore& operator=(const GameStore&) = delete;

    // Opens (creating when missing) the file. False with a message when it cannot be opened or
    // is not a state file of this server.
    bool Open(const std::filesystem::path& file, std::string* error);

    // The player of a device, created on its first login with a fresh name; a new token every
    // login (the previous one stops working). nullopt on a storage failure.
    std::optional<Player> Login(const std::string& deviceId, std::string& token);
    std::optional<Player> PlayerByToken(const std::string& token);
    std::optional<Player> PlayerById(int64_t id);

    bool AddRound(const IssuedRound& round);
    std::optional<IssuedRound> FindRound(const std::string& id);
    // Marks an open round of this player as being judged.
    Claim ClaimRound(const std::string& id, int64_t player);
    // Writes the judgement and the record it judged, and credits the prize, in one transaction;
    // the new balance, or nullopt when the round was not claimed.
    std::optional<int64_t> FinishRound(const std::string& id, const std::string& verdict, const std::string& reason,
                                       int64_t score, int64_t prize, const std::string& gameVideo);
    // The record a judged round was judged on; nullopt for a round not judged or judged before
    // records were kept. Ownership is the caller's to check (FindRound).
    std::optional<std::string> GameVideo(const std::string& id);
    // Newest first, at most `limit`.
    std::vector<RoundOutcome> History(int64_t player, int limit);

private:
    bool Exec(const char* sql);
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

// 16 bytes from the system's cryptographic generator as 32 lower-case hexadecimal digits.
std::string RandomHex16();

}  // namespace zintra::dev
