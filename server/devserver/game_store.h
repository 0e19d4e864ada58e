#pragma once
// GameStore: the game server's lasting state (players, their balances and rounds) in one SQLite
// file, so that a restarted server knows every player, balance and round it ever had.
//
// Tokens are bearer secrets: the file keeps only their SHA-256, so a copied state file logs no
// one in. Every operation is one transaction; the store serialises them on its own mutex, so the
// server's worker threads may call it at once.
//
// Money is in whole coins (64-bit). A round goes "open" (issued) → "verifying" (a submission has
// claimed it, and the record it sent is stored with the claim) → "done", or "late" when the claim
// came after the round's deadline (judged, never paid). An open round is "abandoned" when its
// player starts another, leaves it, or lets its deadline pass; only a round abandoned by its
// deadline can still be claimed (and is then late). The claim is the one step that lets a round
// be paid at most once, even when two submissions of it arrive together; a round left
// "verifying" by a crash keeps everything it needs to be judged again (Unjudged).
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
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
    int64_t deadline = 0;    // Unix seconds: a claim after it is late
};

// What the judge measured of a round that a person reviews by (docs/verification.md, "Signals for
// a person"). Rounds judged before these were kept have none (known false).
struct RoundFigures {
    bool known = false;
    std::optional<double> thinkMedian;  // seconds; none when the record has no shot
    int64_t scoringShots = 0;           // shots that scored and whose aim window was measured
    int64_t narrowShots = 0;            // of those, landed only through windows narrower than a pixel
};

struct RoundOutcome {
    std::string id;
    int64_t player = 0;
    int64_t started = 0, deadline = 0;   // Unix seconds
    int64_t submitted = 0;               // when the claiming submission arrived; 0 before
    int64_t closed = 0;                  // when it was abandoned; 0 unless abandoned
    std::string closedBy;                // "start", "abandon", "deadline"; empty unless abandoned
    std::string state;                   // "open", "verifying", "done", "late", "abandoned"
    std::string verdict, reason;         // "valid", "suspicious", "invalid"; empty while not judged
    int64_t score = 0, prize = 0;
    int64_t balance = 0;                 // the player's balance right after this round was paid
    bool hasRecord = false;              // the submitted record is kept (judged rounds of schema 2 on)
    std::optional<int64_t> scoreMax;     // the top of the verified score range (schema 4 on)
    RoundFigures figures;
    std::string review;                  // "approved", "rejected"; empty while not settled by a person
    std::string reviewNote;
    int64_t reviewed = 0;                // Unix seconds of the decision
    std::string reviewSession;           // the public name of the desk session that decided
    int64_t reviewPrize = 0;             // coins paid by an approval
};

// A person's decision on a round kept for review.
struct ReviewDecision {
    bool approve = false;
    std::string note;
    int64_t at = 0;
    std::string session;          // public name of the desk session; never its secret
    int64_t pointsPerCoin = 100;  // an approval pays the verified least score divided by this
};

enum class Settle {
    Paid,           // approved: the prize is credited
    Refused,        // rejected: nothing paid
    Unknown,        // no such round
    NotForReview,   // not judged, or neither late nor suspicious
    Settled,        // a person decided it before
    Invalid,        // an invalid round (late, so listed) can only be rejected
    Storage,
};

struct Sheet {
    std::string png;      // empty when it could not be made
    std::string problem;  // why not
    int64_t made = 0;
};

// What a submission claims a round with: kept with the claim, so that a crash before the
// verdict loses nothing and a retry of the same call is known by its signature.
struct ClaimTicket {
    std::string gameVideo;
    std::optional<int64_t> score;  // the score the client said it showed
    std::string signature;         // of the submitting call
    int64_t at = 0;                // Unix seconds it arrived
};

enum class Claim {
    Claimed,
    Unknown,
    OtherPlayer,
    AlreadySubmitted,  // by another call
    Abandoned,         // by the player (a newer round or round/abandon): never judged
    Repeated,          // the same call claimed it before and its verdict is stored
    Judging,           // the same call claimed it and its verdict is not stored yet
};

// A claimed round whose verdict was never stored (the server stopped while judging it).
struct UnjudgedRound {
    IssuedRound round;
    ClaimTicket ticket;
};

enum class Abandon { Closed, Unchanged, Unknown, OtherPlayer };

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

    // Stores a round as issued, beside whatever else its player holds.
    bool AddRound(const IssuedRound& round);
    // Stores a round as the player's one open round: in the same transaction the open round it
    // replaces is abandoned ("start", or "deadline" when that had passed before `now`).
    bool StartRound(const IssuedRound& round, int64_t now);
    std::optional<IssuedRound> FindRound(const std::string& id);
    // Marks an open round of this player (or one its deadline abandoned) as being judged, and
    // keeps the ticket with it.
    Claim ClaimRound(const std::string& id, int64_t player, const ClaimTicket& ticket);
    // Writes the judgement, and credits the prize, in one transaction: "late" instead of "done"
    // when `late`. False when the round was not being judged or nothing could be stored.
    bool FinishRound(const std::string& id, const std::string& verdict, const std::string& reason, int64_t score,
                     int64_t prize, bool late, int64_t scoreMax, const RoundFigures& figures);
    // Closes an open round of this player as abandoned by the client ("abandon").
    Abandon AbandonRound(const std::string& id, int64_t player, int64_t now);
    // Closes the player's open rounds whose deadline is before `now` (all players' when 0).
    bool CloseExpired(int64_t player, int64_t now);
    // The rounds claimed and never judged, oldest claim first.
    std::vector<UnjudgedRound> Unjudged();
    // One round as history lists it.
    std::optional<RoundOutcome> Outcome(const std::string& id);
    // The record a judged round was judged on; nullopt for a round not judged or judged before
    // records were kept. Ownership is the caller's to check (FindRound).
    std::optional<std::string> GameVideo(const std::string& id);
    // Newest first, at most `limit`.
    std::vector<RoundOutcome> History(int64_t player, int limit);

    // The rounds a person has to settle (judged late or suspicious, not settled), oldest
    // submission first.
    std::vector<RoundOutcome> ReviewQueue();
    // Every judged round, of one player (or all players' when 0), oldest first.
    std::vector<RoundOutcome> JudgedRounds(int64_t player);
    // A person's decision, in one transaction with the check that the round is still unsettled,
    // so that two decisions on one round (even at the same moment) pay at most once.
    Settle SettleRound(const std::string& id, const ReviewDecision& decision, RoundOutcome* after = nullptr);

    // The contact sheet made for a round under review.
    bool PutSheet(const std::string& id, const Sheet& sheet);
    std::optional<Sheet> SheetOf(const std::string& id);
    // Rounds in the review queue that have no sheet yet, oldest first.
    std::vector<std::string> RoundsWithoutSheet();

private:
    bool Exec(const char* sql);
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

// A round may be submitted until its length, the intro before its clock starts (about 2.4 s; this
// bounds it from above) and the server's grace have passed since it was started.
constexpr int64_t kIntroSeconds = 5;
constexpr int64_t kDefaultSubmitGrace = 600;
int64_t RoundDeadline(int64_t started, float seconds, int64_t grace);

// 16 bytes from the system's cryptographic generator as 32 lower-case hexadecimal digits.
std::string RandomHex16();

// The SHA-256 of the text as 64 lower-case hexadecimal digits: what is kept of a secret (a login
// token, a desk cookie) in place of the secret itself.
std::string Sha256Hex(std::string_view text);

// The coins a score pays: the score divided by the points a coin costs, rounded down; nothing
// when a coin costs no points.
inline int64_t PrizeFor(int64_t score, int64_t pointsPerCoin) { return pointsPerCoin > 0 ? score / pointsPerCoin : 0; }

// How a person's decision on the round reads to its player and on the desk; empty while none.
std::string ReviewLabel(const RoundOutcome& round);

}  // namespace zintra::dev
