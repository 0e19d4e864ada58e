/*
 * Keeps players, rounds, verdicts and contact sheets in one SQLite file, and moves money only
 * together with the round state that justifies it. A round goes from open to verifying when it is
 * claimed, then to done or late when its verdict is stored; an open one may instead become
 * abandoned, and can still be claimed if its deadline closed it. A person's review is recorded
 * beside that state and does not change it. Open must succeed before any other call. The queries
 * run under one mutex over one connection, which also keeps sqlite3_changes tied to the statement
 * just run.
 */
#include "server/devserver/game_store.h"

#include <openssl/rand.h>
#include <openssl/sha.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>

#include "engine/core/hex.h"
#include "server/devserver/replay_guard.h"

namespace zintra::dev {

namespace {

// 2 keeps the submitted record of each judged round (1 did not; its rounds have none); 3 adds
// the deadline, the abandoned and late states and what a claim needs to be judged again; 4 the
// judge's figures a person reviews by, the review's decision and the contact sheets.
constexpr int kSchemaVersion = 4;

// Run at each opening, after the upgrades. IF NOT EXISTS leaves an existing table as it is, so a
// new column must be added both here and in an upgrade step with a higher kSchemaVersion; a whole
// new table, as sheets was for version 3 files, needs only its entry here.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS players(
  id INTEGER PRIMARY KEY,
  device_id TEXT NOT NULL UNIQUE,
  token_hash TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  balance INTEGER NOT NULL DEFAULT 0,
  created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS rounds(
  id TEXT PRIMARY KEY,
  player_id INTEGER NOT NULL REFERENCES players(id),
  stage TEXT NOT NULL, prepare TEXT NOT NULL, bullet TEXT NOT NULL,
  colors INTEGER NOT NULL, life_num INTEGER NOT NULL, seconds REAL NOT NULL,
  started INTEGER NOT NULL,
  state TEXT NOT NULL DEFAULT 'open',
  verdict TEXT NOT NULL DEFAULT '', reason TEXT NOT NULL DEFAULT '',
  score INTEGER NOT NULL DEFAULT 0, prize INTEGER NOT NULL DEFAULT 0,
  submitted INTEGER NOT NULL DEFAULT 0,
  game_video TEXT NOT NULL DEFAULT '',
  deadline INTEGER NOT NULL DEFAULT 0,
  closed INTEGER NOT NULL DEFAULT 0,
  closed_by TEXT NOT NULL DEFAULT '',
  claim_signature TEXT NOT NULL DEFAULT '',
  claimed_score INTEGER,
  balance_after INTEGER NOT NULL DEFAULT 0,
  score_max INTEGER, think_median REAL, scoring_shots INTEGER, narrow_shots INTEGER,
  review TEXT NOT NULL DEFAULT '', review_note TEXT NOT NULL DEFAULT '', reviewed INTEGER NOT NULL DEFAULT 0,
  review_session TEXT NOT NULL DEFAULT '', review_prize INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS sheets(
  round_id TEXT PRIMARY KEY REFERENCES rounds(id),
  png BLOB, problem TEXT NOT NULL DEFAULT '', made INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS rounds_by_player ON rounds(player_id, started);
CREATE INDEX IF NOT EXISTS rounds_by_state ON rounds(state);
)sql";

// From 2 to 3. Rounds issued before get the deadline the default grace gives. A round left
// "verifying" by an older server kept no record with its claim and nobody judged it: it opens
// again, so that the player's retry is judged instead of refused.
constexpr const char* kUpgradeTo3 = R"sql(
ALTER TABLE rounds ADD COLUMN deadline INTEGER NOT NULL DEFAULT 0;
ALTER TABLE rounds ADD COLUMN closed INTEGER NOT NULL DEFAULT 0;
ALTER TABLE rounds ADD COLUMN closed_by TEXT NOT NULL DEFAULT '';
ALTER TABLE rounds ADD COLUMN claim_signature TEXT NOT NULL DEFAULT '';
ALTER TABLE rounds ADD COLUMN claimed_score INTEGER;
ALTER TABLE rounds ADD COLUMN balance_after INTEGER NOT NULL DEFAULT 0;
UPDATE rounds SET state = 'open' WHERE state = 'verifying';
)sql";

// From 3 to 4. Rounds judged before keep no figures (NULL: not known), and none was reviewed.
constexpr const char* kUpgradeTo4 = R"sql(
ALTER TABLE rounds ADD COLUMN score_max INTEGER;
ALTER TABLE rounds ADD COLUMN think_median REAL;
ALTER TABLE rounds ADD COLUMN scoring_shots INTEGER;
ALTER TABLE rounds ADD COLUMN narrow_shots INTEGER;
ALTER TABLE rounds ADD COLUMN review TEXT NOT NULL DEFAULT '';
ALTER TABLE rounds ADD COLUMN review_note TEXT NOT NULL DEFAULT '';
ALTER TABLE rounds ADD COLUMN reviewed INTEGER NOT NULL DEFAULT 0;
ALTER TABLE rounds ADD COLUMN review_session TEXT NOT NULL DEFAULT '';
ALTER TABLE rounds ADD COLUMN review_prize INTEGER NOT NULL DEFAULT 0;
)sql";

// What a person may settle: judged, either late or suspicious, not yet settled.
constexpr const char* kForReview = "state IN ('done', 'late') AND (state = 'late' OR verdict = 'suspicious')";

// ReadIssued reads them in this order.
constexpr const char* kIssuedColumns = "id, player_id, stage, prepare, bullet, colors, life_num, seconds, started, deadline";

// ReadOutcome reads these by position, so a change here must be matched there. The record itself
// is not fetched: the comparison with '' gives 1 or 0, which keeps lists of rounds light.
constexpr const char* kOutcomeColumns =
    "id, started, deadline, submitted, closed, closed_by, state, verdict, reason, score, prize, balance_after, "
    "game_video != '', player_id, score_max, think_median, scoring_shots, narrow_shots, review, review_note, "
    "reviewed, review_session, review_prize";

// One prepared statement; finalised when it goes out of scope.
class Stmt {
public:
    // A failed prepare leaves ok_ false, after which Bind and Step do nothing and Run returns
    // false. Calls can therefore be chained and checked once at the end.
    Stmt(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) == SQLITE_OK; }
    ~Stmt() { sqlite3_finalize(st_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so a temporary such as the
    // result of Sha256Hex may be passed. Parameter numbers start at 1, while the column numbers of
    // the readers below start at 0.
    Stmt& Bind(int i, const std::string& v) {
        ok_ = ok_ && sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT) == SQLITE_OK;
        return *this;
    }
    Stmt& Bind(int i, int64_t v) {
        ok_ = ok_ && sqlite3_bind_int64(st_, i, v) == SQLITE_OK;
        return *this;
    }
    Stmt& Bind(int i, std::optional<int64_t> v) {
        if (v) return Bind(i, *v);
        ok_ = ok_ && sqlite3_bind_null(st_, i) == SQLITE_OK;
        return *this;
    }
    Stmt& BindBlob(int i, const std::string& v) {
        ok_ = ok_ && sqlite3_bind_blob(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT) == SQLITE_OK;
        return *this;
    }
    bool IsNull(int c) const { return sqlite3_column_type(st_, c) == SQLITE_NULL; }
    Stmt& Bind(int i, double v) {
        ok_ = ok_ && sqlite3_bind_double(st_, i, v) == SQLITE_OK;
        return *this;
    }
    // True for a row; false when done or failed (failed() tells which).
    bool Step() {
        if (!ok_) return false;
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        ok_ = rc == SQLITE_DONE;
        return false;
    }
    // For statements whose rows do not matter. True means that the statement ran without error,
    // not that it changed anything: an UPDATE matching no row succeeds too, which is why callers
    // look at sqlite3_changes as well.
    bool Run() {
        Step();
        return ok_;
    }
    bool failed() const { return !ok_; }
    int64_t Int(int c) const { return sqlite3_column_int64(st_, c); }
    double Real(int c) const { return sqlite3_column_double(st_, c); }
    // The length comes from SQLite rather than from a terminating zero, so a PNG with zero bytes
    // inside comes back whole. NULL and an empty value both give an empty string; IsNull tells
    // them apart.
    std::string Blob(int c) const {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(st_, c));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st_, c))) : std::string();
    }
    std::string Text(int c) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, c));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st_, c))) : std::string();
    }

private:
    sqlite3_stmt* st_ = nullptr;
    bool ok_ = false;
};

// BEGIN IMMEDIATE … COMMIT, rolled back unless committed.
class Transaction {
public:
    // IMMEDIATE takes the write lock at the start, so what a method reads inside cannot be changed
    // by another connection before it writes. When ok() is false nothing was begun and there is
    // nothing to roll back.
    explicit Transaction(sqlite3* db) : db_(db) { ok_ = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK; }
    ~Transaction() {
        if (ok_ && !done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    bool ok() const { return ok_; }
    bool Commit() {
        // A failed COMMIT leaves done_ false, so the destructor still rolls back and the
        // connection is free for the next transaction. Statements declared after the Transaction
        // are finalised before that happens.
        done_ = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        return done_;
    }

private:
    sqlite3* db_;
    bool ok_ = false, done_ = false;
};

// The first columns, kIssuedColumns.
IssuedRound ReadIssued(const Stmt& st) {
    IssuedRound r;
    r.id = st.Text(0);
    r.player = st.Int(1);
    r.stage = st.Text(2);
    r.prepare = st.Text(3);
    r.bullet = st.Text(4);
    r.colors = static_cast<int>(st.Int(5));
    r.lifeNum = static_cast<int>(st.Int(6));
    r.seconds = static_cast<float>(st.Real(7));
    r.started = st.Int(8);
    r.deadline = st.Int(9);
    return r;
}

RoundOutcome ReadOutcome(const Stmt& st) {
    RoundOutcome r;
    r.id = st.Text(0);
    r.started = st.Int(1);
    r.deadline = st.Int(2);
    r.submitted = st.Int(3);
    r.closed = st.Int(4);
    r.closedBy = st.Text(5);
    r.state = st.Text(6);
    r.verdict = st.Text(7);
    r.reason = st.Text(8);
    r.score = st.Int(9);
    r.prize = st.Int(10);
    r.balance = st.Int(11);
    r.hasRecord = st.Int(12) != 0;
    r.player = st.Int(13);
    // Columns that may be NULL are copied only when they hold a value; otherwise the field keeps
    // its default, so a figure nobody recorded is not read as a measured zero.
    if (!st.IsNull(14)) r.scoreMax = st.Int(14);
    if (!st.IsNull(15)) r.figures.thinkMedian = st.Real(15);
    if (!st.IsNull(16)) r.figures.scoringShots = st.Int(16);
    if (!st.IsNull(17)) r.figures.narrowShots = st.Int(17);
    // One column answers for both shot counts, because FinishRound writes the two together, either
    // as numbers or as NULL. The thinking median has its own NULL and may be absent while the
    // counts are known.
    r.figures.known = !st.IsNull(16);
    r.review = st.Text(18);
    r.reviewNote = st.Text(19);
    r.reviewed = st.Int(20);
    r.reviewSession = st.Text(21);
    r.reviewPrize = st.Int(22);
    return r;
}

std::optional<Player> ReadPlayer(Stmt& st) {
    if (!st.Step()) return std::nullopt;
    return Player{st.Int(0), st.Text(1), st.Int(2)};
}

// For callers that hold the store's mutex, inside a transaction of theirs or not.
std::optional<RoundOutcome> OutcomeOf(sqlite3* db, const std::string& id) {
    Stmt st(db, (std::string("SELECT ") + kOutcomeColumns + " FROM rounds WHERE id = ?1").c_str());
    st.Bind(1, id);
    if (!st.Step()) return std::nullopt;
    return ReadOutcome(st);
}

}  // namespace

// A part of a second counts as a whole one, so the round's length is never cut short: started at
// 1000 with 90.5 seconds and a grace of 600, the deadline is 1000 + 91 + 600 = 1691, plus
// kIntroSeconds. The upgrade to version 3 repeats this sum in SQL and has to agree with it.
int64_t RoundDeadline(int64_t started, float seconds, int64_t grace) {
    return started + static_cast<int64_t>(std::ceil(seconds)) + kIntroSeconds + grace;
}

// An empty result means that the random generator failed. Callers must check for it, as Login
// does, rather than use the empty string as a token or an id.
std::string RandomHex16() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
    return engine::HexString(bytes, sizeof bytes);
}

std::string Sha256Hex(std::string_view text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return engine::HexString(digest, sizeof digest);
}

std::string ReviewLabel(const RoundOutcome& r) {
    if (r.review == "approved") return "paid after review";
    if (r.review == "rejected") return "refused after review";
    return {};
}

GameStore::~GameStore() { sqlite3_close(db_); }

bool GameStore::Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool GameStore::Open(const std::filesystem::path& file, std::string* error) {
    std::lock_guard lock(mutex_);
    const auto fail = [&](const std::string& what) {
        // The message is read before the handle is closed, since it belongs to the handle.
        // sqlite3_open_v2 can return a handle even when it fails, so that case is closed here too;
        // db_ is then null and the destructor has nothing left to close.
        if (error) *error = what + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    };
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) !=
        SQLITE_OK)
        return fail("cannot open the state file " + file.string());
    sqlite3_busy_timeout(db_, 5000);
    // A committed payment survives a killed server; NORMAL keeps that in WAL mode.
    if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=NORMAL") || !Exec("PRAGMA foreign_keys=ON"))
        return fail("cannot set up the state file " + file.string());
    // SQLite reports 0 for a file whose version was never set, which is how a new file is told
    // from one to upgrade. A version above kSchemaVersion is refused below, because this code does
    // not know what a newer layout means.
    int64_t version = 0;
    {
        Stmt st(db_, "PRAGMA user_version");
        if (st.Step()) version = st.Int(0);
    }
    if (version < 0 || version > kSchemaVersion)
        return fail("the state file " + file.string() + " has version " + std::to_string(version));
    // The column and the version move together, so a failed upgrade is tried again whole.
    if (version == 1 && !Exec("BEGIN IMMEDIATE; ALTER TABLE rounds ADD COLUMN game_video TEXT NOT NULL DEFAULT ''; "
                              "PRAGMA user_version=2; COMMIT")) {
        // sqlite3_exec stops at the first statement that fails, so the COMMIT at the end of the
        // batch is not reached and the transaction stays open until it is ended here.
        Exec("ROLLBACK");
        return fail("cannot bring the state file " + file.string() + " to version " + std::to_string(kSchemaVersion));
    }
    // The steps run one after another within the same opening: a version 1 file goes to 2, then 3,
    // then 4. Each commits by itself, so an opening that stops halfway resumes from the last
    // version reached.
    if (version == 1) version = 2;
    if (version == 2) {
        version = 3;
        // SQL form of the rounding up in RoundDeadline: the cast drops the fraction and the
        // comparison adds 1 if there was one. 90.5 gives 90 + 1 = 91, and 120.0 gives 120 + 0 =
        // 120.
        const std::string upgrade = std::string("BEGIN IMMEDIATE;") + kUpgradeTo3 +
                                    "UPDATE rounds SET deadline = started + CAST(seconds AS INTEGER) + (seconds > CAST(seconds AS INTEGER)) + " +
                                    std::to_string(kIntroSeconds + kDefaultSubmitGrace) + "; PRAGMA user_version=3; COMMIT";
        if (!Exec(upgrade.c_str())) {
            Exec("ROLLBACK");
            return fail("cannot bring the state file " + file.string() + " to version " + std::to_string(kSchemaVersion));
        }
    }
    if (version == 3) {
        const std::string upgrade = std::string("BEGIN IMMEDIATE;") + kUpgradeTo4 + "PRAGMA user_version=4; COMMIT";
        if (!Exec(upgrade.c_str())) {
            Exec("ROLLBACK");
            return fail("cannot bring the state file " + file.string() + " to version " + std::to_string(kSchemaVersion));
        }
    }
    if (!Exec(kSchema)) return fail("the state file " + file.string() + " is not this server's");
    // The version of a new file is written last. If the server stops before this, the file still
    // says 0 and the next opening goes through the schema again, which skips the tables already
    // there.
    if (version == 0 && !Exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str()))
        return fail("cannot write the state file " + file.string());
    return true;
}

// Finds the device's player or creates one, and replaces the token either way, so a second login
// on the same device ends the first one's token. The file keeps only the token's hash; the token
// itself leaves through the parameter. It is filled in before the database work, so it is valid
// only when a player is returned.
std::optional<Player> GameStore::Login(const std::string& deviceId, std::string& token) {
    std::lock_guard lock(mutex_);
    token = RandomHex16();
    if (token.empty()) return std::nullopt;
    Transaction tx(db_);
    if (!tx.ok()) return std::nullopt;
    Stmt update(db_, "UPDATE players SET token_hash = ?1 WHERE device_id = ?2");
    if (!update.Bind(1, Sha256Hex(token)).Bind(2, deviceId).Run()) return std::nullopt;
    // No row updated means that the device is new. The name contains the id SQLite hands out, so
    // the row goes in with an empty name and is named afterwards: id 7 becomes "Guest 7". Both
    // steps share the transaction, so no nameless player remains if the second fails.
    if (sqlite3_changes(db_) == 0) {
        Stmt insert(db_, "INSERT INTO players(device_id, token_hash, name, created) VALUES(?1, ?2, '', ?3)");
        if (!insert.Bind(1, deviceId).Bind(2, Sha256Hex(token)).Bind(3, UnixSeconds()).Run()) return std::nullopt;
        const int64_t id = sqlite3_last_insert_rowid(db_);
        Stmt name(db_, "UPDATE players SET name = ?1 WHERE id = ?2");
        if (!name.Bind(1, "Guest " + std::to_string(id)).Bind(2, id).Run()) return std::nullopt;
    }
    Stmt read(db_, "SELECT id, name, balance FROM players WHERE device_id = ?1");
    read.Bind(1, deviceId);
    std::optional<Player> player = ReadPlayer(read);
    if (!player || !tx.Commit()) return std::nullopt;
    return player;
}

std::optional<Player> GameStore::PlayerByToken(const std::string& token) {
    std::lock_guard lock(mutex_);
    Stmt st(db_, "SELECT id, name, balance FROM players WHERE token_hash = ?1");
    st.Bind(1, Sha256Hex(token));
    return ReadPlayer(st);
}

std::optional<Player> GameStore::PlayerById(int64_t id) {
    std::lock_guard lock(mutex_);
    Stmt st(db_, "SELECT id, name, balance FROM players WHERE id = ?1");
    st.Bind(1, id);
    return ReadPlayer(st);
}

namespace {

// The state is left to its default, open. With foreign keys switched on in Open, an unknown player
// makes the insert fail, as does an id that is already taken.
bool InsertRound(sqlite3* db, const IssuedRound& r) {
    Stmt st(db,
            "INSERT INTO rounds(id, player_id, stage, prepare, bullet, colors, life_num, seconds, started, deadline) "
            "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    return st.Bind(1, r.id)
        .Bind(2, r.player)
        .Bind(3, r.stage)
        .Bind(4, r.prepare)
        .Bind(5, r.bullet)
        .Bind(6, int64_t{r.colors})
        .Bind(7, int64_t{r.lifeNum})
        .Bind(8, double{r.seconds})
        .Bind(9, r.started)
        .Bind(10, r.deadline)
        .Run();
}

// Abandons open rounds of a player (every player's when 0): those past their deadline as closed
// by it, at their deadline; with `replacedAt` set, the others as closed by a newer start.
bool CloseOpen(sqlite3* db, int64_t player, int64_t now, std::optional<int64_t> replacedAt) {
    // This has to run before the update below, which would otherwise mark overdue rounds as closed
    // by the newer start. The difference matters to ClaimRound: a round closed by its deadline can
    // still be claimed, one closed by a start cannot. The comparison is strict, so with a deadline
    // of 1691 the round is still open at 1691 and closes from 1692.
    Stmt expired(db,
                 "UPDATE rounds SET state = 'abandoned', closed = deadline, closed_by = 'deadline' "
                 "WHERE state = 'open' AND deadline < ?2 AND (?1 = 0 OR player_id = ?1)");
    if (!expired.Bind(1, player).Bind(2, now).Run()) return false;
    if (!replacedAt) return true;
    Stmt replaced(db,
                  "UPDATE rounds SET state = 'abandoned', closed = ?2, closed_by = 'start' "
                  "WHERE state = 'open' AND player_id = ?1");
    return replaced.Bind(1, player).Bind(2, *replacedAt).Run();
}

}  // namespace

// Inserts the round and leaves the player's other open rounds alone; StartRound is the one that
// keeps a player to a single open round.
bool GameStore::AddRound(const IssuedRound& r) {
    std::lock_guard lock(mutex_);
    return InsertRound(db_, r);
}

// Closing the old rounds and adding the new one succeed or fail together: if the insert fails, the
// rollback opens the player's earlier round again.
bool GameStore::StartRound(const IssuedRound& r, int64_t now) {
    std::lock_guard lock(mutex_);
    Transaction tx(db_);
    return tx.ok() && CloseOpen(db_, r.player, now, now) && InsertRound(db_, r) && tx.Commit();
}

bool GameStore::CloseExpired(int64_t player, int64_t now) {
    std::lock_guard lock(mutex_);
    return CloseOpen(db_, player, now, std::nullopt);
}

std::optional<IssuedRound> GameStore::FindRound(const std::string& id) {
    std::lock_guard lock(mutex_);
    Stmt st(db_, (std::string("SELECT ") + kIssuedColumns + " FROM rounds WHERE id = ?1").c_str());
    st.Bind(1, id);
    if (!st.Step()) return std::nullopt;
    return ReadIssued(st);
}

// The UPDATE is both the check and the claim, so of two submissions of the same round only one can
// change the row. The record and the ticket's other fields are stored in that statement, so a
// verifying round has what Unjudged needs to hand it out again. A round closed by its deadline is
// accepted and its closing marks are cleared.
Claim GameStore::ClaimRound(const std::string& id, int64_t player, const ClaimTicket& t) {
    std::lock_guard lock(mutex_);
    Stmt claim(db_,
               "UPDATE rounds SET state = 'verifying', submitted = ?3, game_video = ?4, claimed_score = ?5, "
               "claim_signature = ?6, closed = 0, closed_by = '' WHERE id = ?1 AND player_id = ?2 "
               "AND (state = 'open' OR (state = 'abandoned' AND closed_by = 'deadline'))");
    if (claim.Bind(1, id).Bind(2, player).Bind(3, t.at).Bind(4, t.gameVideo).Bind(5, t.score).Bind(6, t.signature).Run() &&
        sqlite3_changes(db_) == 1)
        return Claim::Claimed;
    // Reached when the claim did not take the round; the rest only finds out why. The owner is
    // compared before the state, so another player's round gives OtherPlayer whatever has become
    // of it.
    Stmt row(db_, "SELECT player_id, state, claim_signature FROM rounds WHERE id = ?1");
    row.Bind(1, id);
    if (!row.Step()) return Claim::Unknown;
    if (row.Int(0) != player) return Claim::OtherPlayer;
    const std::string state = row.Text(1);
    if (state == "abandoned") return Claim::Abandoned;
    // An equal signature marks the same submission sent again, so the caller can tell a retry from
    // a second attempt: Judging while the verdict is pending, Repeated once it is stored. An empty
    // signature is excluded because the column defaults to '' and would match rounds claimed
    // without one.
    if (!t.signature.empty() && row.Text(2) == t.signature) return state == "verifying" ? Claim::Judging : Claim::Repeated;
    return Claim::AlreadySubmitted;
}

// Stores the verdict and pays the prize in one transaction, and only for a round still being
// verified. A second call for the same round finds no such row, pays nothing and returns false.
bool GameStore::FinishRound(const std::string& id, const std::string& verdict, const std::string& reason, int64_t score,
                            int64_t prize, bool late, int64_t scoreMax, const RoundFigures& figures) {
    std::lock_guard lock(mutex_);
    Transaction tx(db_);
    if (!tx.ok()) return false;
    // Payment comes before the state change, since its subquery looks for the verifying state that
    // the next statement ends. It runs for a prize of 0 as well: the row still counts as changed,
    // so the check of one change also proves that the round was waiting for a verdict.
    Stmt pay(db_, "UPDATE players SET balance = balance + ?2 WHERE id = (SELECT player_id FROM rounds WHERE id = ?1 "
                  "AND state = 'verifying')");
    if (!pay.Bind(1, id).Bind(2, prize).Run() || sqlite3_changes(db_) != 1) return false;
    // balance_after is read after the payment within the same transaction, so it includes the
    // prize: a balance of 50 and a prize of 12 store 62. Later payments do not alter it.
    Stmt done(db_,
              "UPDATE rounds SET state = ?2, verdict = ?3, reason = ?4, score = ?5, prize = ?6, "
              "balance_after = (SELECT balance FROM players WHERE players.id = rounds.player_id), "
              "score_max = ?7, think_median = ?8, scoring_shots = ?9, narrow_shots = ?10 "
              "WHERE id = ?1 AND state = 'verifying'");
    // The stored maximum is never below the verified score: a score of 900 with a scoreMax of 0
    // stores 900.
    done.Bind(1, id).Bind(2, std::string(late ? "late" : "done")).Bind(3, verdict).Bind(4, reason).Bind(5, score)
        .Bind(6, prize).Bind(7, std::max(score, scoreMax));
    if (figures.thinkMedian)
        done.Bind(8, *figures.thinkMedian);
    else
        done.Bind(8, std::optional<int64_t>{});
    const auto known = [&](int64_t v) { return figures.known ? std::optional<int64_t>(v) : std::nullopt; };
    done.Bind(9, known(figures.scoringShots)).Bind(10, known(figures.narrowShots));
    return done.Run() && sqlite3_changes(db_) == 1 && tx.Commit();
}

// Only an open round can be closed this way. Unchanged covers a round of this player that was
// already claimed, judged or abandoned, so repeating the call is harmless and cannot take back a
// submission.
Abandon GameStore::AbandonRound(const std::string& id, int64_t player, int64_t now) {
    std::lock_guard lock(mutex_);
    Stmt close(db_,
               "UPDATE rounds SET state = 'abandoned', closed = ?3, closed_by = 'abandon' "
               "WHERE id = ?1 AND player_id = ?2 AND state = 'open'");
    if (close.Bind(1, id).Bind(2, player).Bind(3, now).Run() && sqlite3_changes(db_) == 1) return Abandon::Closed;
    Stmt owner(db_, "SELECT player_id FROM rounds WHERE id = ?1");
    owner.Bind(1, id);
    if (!owner.Step()) return Abandon::Unknown;
    return owner.Int(0) == player ? Abandon::Unchanged : Abandon::OtherPlayer;
}

std::vector<UnjudgedRound> GameStore::Unjudged() {
    std::lock_guard lock(mutex_);
    std::vector<UnjudgedRound> out;
    // The ticket's columns follow the ten of kIssuedColumns, hence positions 10 to 13 below;
    // adding an issued column shifts them. The oldest submission comes first, and rowid settles
    // those made in the same second.
    Stmt st(db_, (std::string("SELECT ") + kIssuedColumns +
                  ", game_video, claimed_score, claim_signature, submitted FROM rounds WHERE state = 'verifying' "
                  "ORDER BY submitted, rowid")
                     .c_str());
    while (st.Step()) {
        UnjudgedRound u{ReadIssued(st), {}};
        u.ticket.gameVideo = st.Text(10);
        if (!st.IsNull(11)) u.ticket.score = st.Int(11);
        u.ticket.signature = st.Text(12);
        u.ticket.at = st.Int(13);
        out.push_back(std::move(u));
    }
    return out;
}

std::optional<RoundOutcome> GameStore::Outcome(const std::string& id) {
    std::lock_guard lock(mutex_);
    return OutcomeOf(db_, id);
}

std::vector<RoundOutcome> GameStore::History(int64_t player, int limit) {
    std::lock_guard lock(mutex_);
    std::vector<RoundOutcome> out;
    Stmt st(db_, (std::string("SELECT ") + kOutcomeColumns +
                  " FROM rounds WHERE player_id = ?1 ORDER BY started DESC, rowid DESC LIMIT ?2")
                     .c_str());
    st.Bind(1, player).Bind(2, int64_t{limit});
    while (st.Step()) out.push_back(ReadOutcome(st));
    return out;
}

std::vector<RoundOutcome> GameStore::ReviewQueue() {
    std::lock_guard lock(mutex_);
    std::vector<RoundOutcome> out;
    Stmt st(db_, (std::string("SELECT ") + kOutcomeColumns + " FROM rounds WHERE review = '' AND " + kForReview +
                  " ORDER BY submitted, rowid")
                     .c_str());
    while (st.Step()) out.push_back(ReadOutcome(st));
    return out;
}

// Player 0 stands for all players, as in CloseOpen. Rounds still being verified are left out, and
// settled ones stay in the list, unlike in ReviewQueue.
std::vector<RoundOutcome> GameStore::JudgedRounds(int64_t player) {
    std::lock_guard lock(mutex_);
    std::vector<RoundOutcome> out;
    Stmt st(db_, (std::string("SELECT ") + kOutcomeColumns +
                  " FROM rounds WHERE state IN ('done', 'late') AND (?1 = 0 OR player_id = ?1) ORDER BY submitted, rowid")
                     .c_str());
    st.Bind(1, player);
    while (st.Step()) out.push_back(ReadOutcome(st));
    return out;
}

// Applies one person's decision on a late or suspicious round. The state, verdict and first prize
// stay as the judge left them; the decision and its payment go into the review columns. A return
// before the commit undoes whatever was written.
Settle GameStore::SettleRound(const std::string& id, const ReviewDecision& d, RoundOutcome* after) {
    std::lock_guard lock(mutex_);
    Transaction tx(db_);
    if (!tx.ok()) return Settle::Storage;
    // The check and the change in one transaction: a second decision finds the first one's.
    Stmt row(db_, (std::string("SELECT review, verdict, score, ") + kForReview + " FROM rounds WHERE id = ?1").c_str());
    row.Bind(1, id);
    if (!row.Step()) return row.failed() ? Settle::Storage : Settle::Unknown;
    if (!row.Text(0).empty()) return Settle::Settled;
    if (row.Int(3) == 0) return Settle::NotForReview;
    const bool invalid = row.Text(1) == "invalid";
    // A late round can also carry an invalid verdict and so appear in the queue. It may be
    // refused, which settles it, but not approved.
    if (d.approve && invalid) return Settle::Invalid;
    const int64_t prize = d.approve ? PrizeFor(row.Int(2), d.pointsPerCoin) : 0;
    Stmt decide(db_,
                "UPDATE rounds SET review = ?2, review_note = ?3, reviewed = ?4, review_session = ?5, review_prize = ?6 "
                "WHERE id = ?1 AND review = ''");
    if (!decide.Bind(1, id).Bind(2, std::string(d.approve ? "approved" : "rejected")).Bind(3, d.note).Bind(4, d.at)
             .Bind(5, d.session).Bind(6, prize).Run() ||
        sqlite3_changes(db_) != 1)
        return Settle::Storage;
    // An approval whose prize comes to 0 skips the payment but is still recorded as approved and
    // answered as Paid.
    if (prize > 0) {
        Stmt pay(db_, "UPDATE players SET balance = balance + ?2 WHERE id = (SELECT player_id FROM rounds WHERE id = ?1)");
        if (!pay.Bind(1, id).Bind(2, prize).Run() || sqlite3_changes(db_) != 1) return Settle::Storage;
    }
    if (after) {
        // Read inside the transaction, so it shows the decision just written. Since the commit can
        // still fail, the caller may rely on it only when the answer is Paid or Refused. Its
        // balance is the one stored at judging, without the review's prize.
        std::optional<RoundOutcome> read = OutcomeOf(db_, id);
        if (!read) return Settle::Storage;
        *after = std::move(*read);
    }
    if (!tx.Commit()) return Settle::Storage;
    return d.approve ? Settle::Paid : Settle::Refused;
}

// A later sheet replaces the earlier one of the same round. An empty picture is stored as NULL
// beside its problem text, and SheetOf returns it as an empty string.
bool GameStore::PutSheet(const std::string& id, const Sheet& sheet) {
    std::lock_guard lock(mutex_);
    Stmt st(db_, "INSERT OR REPLACE INTO sheets(round_id, png, problem, made) VALUES(?1, ?2, ?3, ?4)");
    st.Bind(1, id);
    if (sheet.png.empty())
        st.Bind(2, std::optional<int64_t>{});
    else
        st.BindBlob(2, sheet.png);
    return st.Bind(3, sheet.problem).Bind(4, sheet.made).Run();
}

std::optional<Sheet> GameStore::SheetOf(const std::string& id) {
    std::lock_guard lock(mutex_);
    Stmt st(db_, "SELECT png, problem, made FROM sheets WHERE round_id = ?1");
    st.Bind(1, id);
    if (!st.Step()) return std::nullopt;
    return Sheet{st.Blob(0), st.Text(1), st.Int(2)};
}

// A row in sheets is enough to leave a round out, even one holding only a problem, so a sheet that
// could not be made is not asked for again and again. Settled rounds are skipped.
std::vector<std::string> GameStore::RoundsWithoutSheet() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    Stmt st(db_, (std::string("SELECT id FROM rounds WHERE review = '' AND ") + kForReview +
                  " AND id NOT IN (SELECT round_id FROM sheets) ORDER BY submitted, rowid")
                     .c_str());
    while (st.Step()) out.push_back(st.Text(0));
    return out;
}

// The record is in the row from the claim on, but it is given out only once the round is judged.
// Empty text, the column's default, means that no record was kept and gives nullopt, just as an
// unknown id does.
std::optional<std::string> GameStore::GameVideo(const std::string& id) {
    std::lock_guard lock(mutex_);
    Stmt st(db_, "SELECT game_video FROM rounds WHERE id = ?1 AND state IN ('done', 'late')");
    st.Bind(1, id);
    if (!st.Step()) return std::nullopt;
    std::string video = st.Text(0);
    if (video.empty()) return std::nullopt;
    return video;
}

}  // namespace zintra::dev
