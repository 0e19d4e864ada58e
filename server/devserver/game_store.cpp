#include "server/devserver/game_store.h"

#include <openssl/rand.h>
#include <openssl/sha.h>
#include <sqlite3.h>

#include <chrono>

#include "engine/core/hex.h"

namespace zintra::dev {

namespace {

// 2 keeps the submitted record of each judged round (1 did not; its rounds have none).
constexpr int kSchemaVersion = 2;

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
  game_video TEXT NOT NULL DEFAULT '');
CREATE INDEX IF NOT EXISTS rounds_by_player ON rounds(player_id, started);
)sql";

int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string TokenHash(const std::string& token) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest);
    return engine::HexString(digest, sizeof digest);
}

// One prepared statement; finalised when it goes out of scope.
class Stmt {
public:
    Stmt(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) == SQLITE_OK; }
    ~Stmt() { sqlite3_finalize(st_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    Stmt& Bind(int i, const std::string& v) {
        ok_ = ok_ && sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT) == SQLITE_OK;
        return *this;
    }
    Stmt& Bind(int i, int64_t v) {
        ok_ = ok_ && sqlite3_bind_int64(st_, i, v) == SQLITE_OK;
        return *this;
    }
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
    bool Run() {
        Step();
        return ok_;
    }
    bool failed() const { return !ok_; }
    int64_t Int(int c) const { return sqlite3_column_int64(st_, c); }
    double Real(int c) const { return sqlite3_column_double(st_, c); }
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
    explicit Transaction(sqlite3* db) : db_(db) { ok_ = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK; }
    ~Transaction() {
        if (ok_ && !done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    bool ok() const { return ok_; }
    bool Commit() {
        done_ = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        return done_;
    }

private:
    sqlite3* db_;
    bool ok_ = false, done_ = false;
};

std::optional<Player> ReadPlayer(Stmt& st) {
    if (!st.Step()) return std::nullopt;
    return Player{st.Int(0), st.Text(1), st.Int(2)};
}

}  // namespace

std::string RandomHex16() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
    return engine::HexString(bytes, sizeof bytes);
}

GameStore::~GameStore() { sqlite3_close(db_); }

bool GameStore::Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool GameStore::Open(const std::filesystem::path& file, std::string* error) {
    std::lock_guard lock(mutex_);
    const auto fail = [&](const std::string& what) {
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
        Exec("ROLLBACK");
        return fail("cannot bring the state file " + file.string() + " to version " + std::to_string(kSchemaVersion));
    }
    if (!Exec(kSchema)) return fail("the state file " + file.string() + " is not this server's");
    if (version == 0 && !Exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str()))
        return fail("cannot write the state file " + file.string());
    return true;
}

std::optional<Player> GameStore::Login(const std::string& deviceId, std::string& token) {
    std::lock_guard lock(mutex_);
    token = RandomHex16();
    if (token.empty()) return std::nullopt;
    Transaction tx(db_);
    if (!tx.ok()) return std::nullopt;
    Stmt update(db_, "UPDATE players SET token_hash = ?1 WHERE device_id = ?2");
    if (!update.Bind(1, TokenHash(token)).Bind(2, deviceId).Run()) return std::nullopt;
    if (sqlite3_changes(db_) == 0) {
        Stmt insert(db_, "INSERT INTO players(device_id, token_hash, name, created) VALUES(?1, ?2, '', ?3)");
        if (!insert.Bind(1, deviceId).Bind(2, TokenHash(token)).Bind(3, Now()).Run()) return std::nullopt;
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
    st.Bind(1, TokenHash(token));
    return ReadPlayer(st);
}

std::optional<Player> GameStore::PlayerById(int64_t id) {
    std::lock_guard lock(mutex_);
    Stmt st(db_, "SELECT id, name, balance FROM players WHERE id = ?1");
    st.Bind(1, id);
    return ReadPlayer(st);
}

bool GameStore::AddRound(const IssuedRound& r) {
    std::lock_guard lock(mutex_);
    Stmt st(db_,
            "INSERT INTO rounds(id, player_id, stage, prepare, bullet, colors, life_num, seconds, started) "
            "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    return st.Bind(1, r.id)
        .Bind(2, r.player)
        .Bind(3, r.stage)
        .Bind(4, r.prepare)
        .Bind(5, r.bullet)
        .Bind(6, int64_t{r.colors})
        .Bind(7, int64_t{r.lifeNum})
        .Bind(8, double{r.seconds})
        .Bind(9, r.started)
        .Run();
}

std::optional<IssuedRound> GameStore::FindRound(const std::string& id) {
    std::lock_guard lock(mutex_);
    Stmt st(db_,
            "SELECT id, player_id, stage, prepare, bullet, colors, life_num, seconds, started FROM rounds WHERE id = ?1");
    st.Bind(1, id);
    if (!st.Step()) return std::nullopt;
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
    return r;
}

Claim GameStore::ClaimRound(const std::string& id, int64_t player) {
    std::lock_guard lock(mutex_);
    Stmt claim(db_, "UPDATE rounds SET state = 'verifying' WHERE id = ?1 AND player_id = ?2 AND state = 'open'");
    if (claim.Bind(1, id).Bind(2, player).Run() && sqlite3_changes(db_) == 1) return Claim::Claimed;
    Stmt owner(db_, "SELECT player_id FROM rounds WHERE id = ?1");
    owner.Bind(1, id);
    if (!owner.Step()) return Claim::Unknown;
    return owner.Int(0) == player ? Claim::AlreadySubmitted : Claim::OtherPlayer;
}

std::optional<int64_t> GameStore::FinishRound(const std::string& id, const std::string& verdict,
                                              const std::string& reason, int64_t score, int64_t prize,
                                              const std::string& gameVideo) {
    std::lock_guard lock(mutex_);
    Transaction tx(db_);
    if (!tx.ok()) return std::nullopt;
    Stmt done(db_,
              "UPDATE rounds SET state = 'done', verdict = ?2, reason = ?3, score = ?4, prize = ?5, submitted = ?6, "
              "game_video = ?7 WHERE id = ?1 AND state = 'verifying'");
    if (!done.Bind(1, id).Bind(2, verdict).Bind(3, reason).Bind(4, score).Bind(5, prize).Bind(6, Now()).Bind(7, gameVideo).Run() ||
        sqlite3_changes(db_) != 1)
        return std::nullopt;
    Stmt pay(db_, "UPDATE players SET balance = balance + ?2 WHERE id = (SELECT player_id FROM rounds WHERE id = ?1)");
    if (!pay.Bind(1, id).Bind(2, prize).Run()) return std::nullopt;
    Stmt read(db_, "SELECT balance FROM players WHERE id = (SELECT player_id FROM rounds WHERE id = ?1)");
    read.Bind(1, id);
    if (!read.Step()) return std::nullopt;
    const int64_t balance = read.Int(0);
    if (!tx.Commit()) return std::nullopt;
    return balance;
}

std::vector<RoundOutcome> GameStore::History(int64_t player, int limit) {
    std::lock_guard lock(mutex_);
    std::vector<RoundOutcome> out;
    Stmt st(db_,
            "SELECT id, started, submitted, state, verdict, reason, score, prize, game_video != '' FROM rounds "
            "WHERE player_id = ?1 ORDER BY started DESC, rowid DESC LIMIT ?2");
    st.Bind(1, player).Bind(2, int64_t{limit});
    while (st.Step())
        out.push_back({st.Text(0), st.Int(1), st.Int(2), st.Text(3), st.Text(4), st.Text(5), st.Int(6), st.Int(7),
                       st.Int(8) != 0});
    return out;
}

std::optional<std::string> GameStore::GameVideo(const std::string& id) {
    std::lock_guard lock(mutex_);
    Stmt st(db_, "SELECT game_video FROM rounds WHERE id = ?1 AND state = 'done'");
    st.Bind(1, id);
    if (!st.Step()) return std::nullopt;
    std::string video = st.Text(0);
    if (video.empty()) return std::nullopt;
    return video;
}

}  // namespace zintra::dev
