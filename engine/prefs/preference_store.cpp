/*
 * Stores typed values in one SQLite table, with staged_ as a layer of pending writes in front of
 * it. Each setter goes through Stage and AfterStaging, which either commits at once or leaves the
 * work to a callback at the frame's end. Getters ask staged_ first, then clear_staged_, and only
 * then the table, so pending changes hide older rows. Opening runs OpenFile and Prepare, and the
 * constructor turns their outcome into a file store, a fresh file or an in-memory store. Close
 * must commit before it finalizes the statements, because Commit runs on them.
 */
#include "engine/prefs/preference_store.h"

#include <sqlite3.h>

#include <chrono>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// Built on first use, so Shared and SetShared work whatever the order in which other static
// objects are initialised.
std::unique_ptr<PreferenceStore>& SharedSlot() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}

// SQLite allocates msg, so it is copied into `error` and then freed here; freeing null does
// nothing. `error` is untouched on success.
bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        error = msg ? msg : sqlite3_errmsg(db);
        sqlite3_free(msg);
        return false;
    }
    return true;
}

// Whether the last failure on `db` says the file itself is damaged, as opposed to busy, locked,
// unreadable or full: only damage justifies moving the player's file aside.
bool Damaged(sqlite3* db) {
    // The low byte is the primary code. An extended code such as 779 (SQLITE_CORRUPT_INDEX) masks
    // to 11, SQLITE_CORRUPT, and so still counts as damage.
    const int code = sqlite3_errcode(db) & 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// quick_check answers "ok" in one row for a sound file.
bool Healthy(sqlite3* db, std::string& error, bool& damaged) {
    // `damaged` is only written on failure. The error text and code are read before the statement
    // is finalized, as later calls on the handle can replace them.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        damaged = Damaged(db);
        return false;
    }
    const int step = sqlite3_step(st);
    if (step != SQLITE_ROW) {
        error = sqlite3_errmsg(db);
        damaged = Damaged(db);
        sqlite3_finalize(st);
        return false;
    }
    // The text belongs to the statement, so it is compared before sqlite3_finalize releases it.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    const bool ok = text && std::string_view(text) == "ok";
    if (!ok) error = "integrity check failed", damaged = true;
    sqlite3_finalize(st);
    return ok;
}

}  // namespace

PreferenceStore::PreferenceStore() { OpenInMemory(); }

void PreferenceStore::OpenInMemory() {
    std::string error;
    // Set before opening, so inMemory() answers true even when no store could be opened.
    in_memory_ = true;
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK || !Prepare(error))
        LogError("preference store: cannot open an in-memory store: " + error);
}

PreferenceStore::PreferenceStore(const std::filesystem::path& file, int lockWaitMs) {
    std::string error;
    const Opened opened = OpenFile(file, lockWaitMs, error);
    if (opened == Opened::Yes) return;
    // Releases the handle and any prepared statements before the file is renamed or another
    // database is opened into db_. Nothing is staged during construction, so the Commit inside
    // Close returns at once.
    Close();
    if (opened == Opened::Unusable) {
        LogError("preference store " + file.string() + " cannot be used (" + error +
                 "); keeping preferences in memory for this run, the file is left as it is");
        OpenInMemory();
        return;
    }
    // Keep the bad file for a developer to look at, then start afresh.
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    // The suffix is appended to the whole name: "prefs.db" at second 1700000000 becomes
    // "prefs.db.corrupt-1700000000" in the same directory.
    std::filesystem::path aside = file;
    aside += ".corrupt-" + std::to_string(stamp);
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    // SQLite's write-ahead log and shared-memory index are found by the database's name. Left
    // behind, they would sit beside the new, unrelated database. A missing one is no error, hence
    // the ignored ec.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path side = file;
        side += suffix;
        std::filesystem::remove(side, ec);
    }
    LogError("preference store " + file.string() + " unreadable (" + error + "); moved to " +
             aside.string() + " and replaced by an empty store");
    LogInfo("preference store was unreadable and has been reset");
    moved_aside_ = aside;
    std::string again;
    if (OpenFile(file, lockWaitMs, again) == Opened::Yes) return;
    Close();
    LogError("preference store " + file.string() + " cannot be created (" + again +
             "); keeping preferences in memory for this run");
    OpenInMemory();
}

PreferenceStore::~PreferenceStore() { Close(); }

PreferenceStore::Opened PreferenceStore::OpenFile(const std::filesystem::path& file, int lockWaitMs, std::string& error) {
    std::error_code ec;
    // The result is not checked here: without the directory, the open below fails and reports it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // SQLite normally hands back a handle even when opening fails, to carry the message; it is
        // null only when memory ran out. The caller's Close releases it.
        error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        return db_ && Damaged(db_) ? Opened::Corrupt : Opened::Unusable;
    }
    sqlite3_busy_timeout(db_, lockWaitMs);
    // WAL with NORMAL sync: a commit is in the log before the call returns, so a killed process
    // loses nothing; only a power cut can take the last commits.
    bool damaged = false;
    // The chain stops at the first failure, so `error` keeps that step's message. Each comma
    // expression reads the error code right after its own step failed, then yields false to end
    // the chain.
    const bool ok = (Exec(db_, "PRAGMA journal_mode=WAL", error) || (damaged = Damaged(db_), false)) &&
                    (Exec(db_, "PRAGMA synchronous=NORMAL", error) || (damaged = Damaged(db_), false)) &&
                    Healthy(db_, error, damaged) && (Prepare(error) || (damaged = Damaged(db_), false));
    if (ok) {
        in_memory_ = false;
        return Opened::Yes;
    }
    return damaged ? Opened::Corrupt : Opened::Unusable;
}

// Creates the table first, because preparing a statement resolves the table it names. The value
// column has no declared type, so SQLite keeps integers, reals and text as they were bound. If a
// prepare fails, the statements already made stay in their members for Close to finalize.
bool PreferenceStore::Prepare(std::string& error) {
    if (!Exec(db_,
              "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value)",
              error))
        return false;
    const char* upsert =
        "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
    if (sqlite3_prepare_v2(db_, "SELECT type, value FROM prefs WHERE key = ?1", -1, &get_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, upsert, -1, &set_int_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, upsert, -1, &set_float_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, upsert, -1, &set_text_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &del_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "BEGIN", -1, &begin_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "COMMIT", -1, &commit_, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

// Statements are finalized before the handle because sqlite3_close refuses while any remain.
// Finalizing null does nothing and all pointers end null, so a second Close is harmless, as when
// the constructor has closed and the destructor follows.
void PreferenceStore::Close() {
    Commit();
    for (sqlite3_stmt** st : {&get_, &set_int_, &set_float_, &set_text_, &del_, &begin_, &commit_}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// Returns get_ standing on the matching row, or null for no row or another type. The row lasts
// only until get_ is reset or stepped again, so callers read column 1 immediately.
sqlite3_stmt* PreferenceStore::Lookup(std::string_view key, Type type) {
    if (!get_) return nullptr;
    sqlite3_reset(get_);
    // The view need not end in a zero, so its length is passed. SQLITE_TRANSIENT makes SQLite copy
    // the key, since get_ stays bound after the caller's text may be gone.
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(get_) != SQLITE_ROW) return nullptr;
    if (sqlite3_column_int(get_, 0) != static_cast<int>(type)) return nullptr;
    return get_;
}

// The pointer refers into staged_ and dies when Commit or DeleteAll clears the map.
const PreferenceStore::Staged* PreferenceStore::FindStaged(std::string_view key) const {
    if (staged_.empty()) return nullptr;
    auto it = staged_.find(key);
    return it == staged_.end() ? nullptr : &it->second;
}

// A key counts whatever its type. A staged deletion answers false even while the row is still in
// the table, and a staged DeleteAll hides every row.
bool PreferenceStore::HasKey(std::string_view key) {
    if (const Staged* v = FindStaged(key)) return v->type != Type::None;
    if (clear_staged_ || !get_) return false;
    sqlite3_reset(get_);
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    return sqlite3_step(get_) == SQLITE_ROW;
}

// Replaces any pending value: setting a key to 1 and then 2 in one frame leaves one entry, 2, and
// one row write. Without a database the write is dropped.
void PreferenceStore::Stage(std::string_view key, Staged value) {
    if (!db_) return;
    auto it = staged_.find(key);
    if (it == staged_.end())
        staged_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    AfterStaging();
}

void PreferenceStore::AfterStaging() {
    World* world = World::Current();
    if (!world || !world->inFrame()) {
        Commit();
        return;
    }
    // One callback serves the frame. If Save() commits midway, the flag is cleared and a later
    // write schedules another; a callback that finds nothing staged returns without a transaction.
    if (commit_scheduled_) return;
    commit_scheduled_ = true;
    // The store can be destroyed before the frame ends, for instance by SetShared, so the token is
    // checked before `this` is used.
    world->AtFrameEnd([this, alive = life_.Watch()] {
        if (!alive.expired()) Commit();
    });
}

// For statements that return no rows. The message is read before the reset, and the reset and
// cleared bindings leave the statement ready for its next use.
bool PreferenceStore::Step(sqlite3_stmt* st, const char* what, std::string_view key) {
    const bool ok = sqlite3_step(st) == SQLITE_DONE;
    if (!ok) LogError(std::string("preference store: cannot ") + what + " " + std::string(key) + ": " + sqlite3_errmsg(db_));
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return ok;
}

void PreferenceStore::Commit() {
    // Cleared ahead of the early return, so the next write in a frame can schedule again.
    commit_scheduled_ = false;
    if (!db_ || (staged_.empty() && !clear_staged_)) return;
    // One transaction for everything staged; each key's last value only.
    const bool transaction = begin_ && Step(begin_, "begin a transaction for", "");
    // The table is emptied before the staged values go in. DeleteAll cleared staged_, so whatever
    // is there now was written after it and must survive.
    if (clear_staged_) {
        std::string error;
        if (!Exec(db_, "DELETE FROM prefs", error)) LogError("preference store: " + error);
    }
    for (const auto& [key, v] : staged_) {
        if (v.type == Type::None) {
            sqlite3_bind_text(del_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            Step(del_, "delete", key);
            continue;
        }
        sqlite3_stmt* st = v.type == Type::Int ? set_int_ : v.type == Type::Float ? set_float_ : set_text_;
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        // The enum's number is stored on disk and compared by Lookup; renumbering Type would make
        // existing rows read as another type.
        sqlite3_bind_int(st, 2, static_cast<int>(v.type));
        if (v.type == Type::Int) sqlite3_bind_int(st, 3, v.i);
        else if (v.type == Type::Float) sqlite3_bind_double(st, 3, static_cast<double>(v.f));
        else sqlite3_bind_text(st, 3, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT);
        Step(st, "write", key);
    }
    staged_.clear();
    clear_staged_ = false;
    // A transaction left open would make the next BEGIN fail, so a failed commit is rolled back.
    // If BEGIN itself failed, SQLite committed each statement separately and there is nothing to
    // end.
    if (transaction && !Step(commit_, "commit", "")) {
        std::string error;
        Exec(db_, "ROLLBACK", error);
    }
}

// A staged entry decides alone: with 7 in the table and a float staged over it, this answers the
// default, not 7.
int PreferenceStore::GetInt(std::string_view key, int defaultValue) {
    if (const Staged* v = FindStaged(key)) return v->type == Type::Int ? v->i : defaultValue;
    sqlite3_stmt* st = clear_staged_ ? nullptr : Lookup(key, Type::Int);
    return st ? sqlite3_column_int(st, 1) : defaultValue;
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    Staged v;
    v.type = Type::Int;
    v.i = value;
    Stage(key, std::move(v));
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) {
    if (const Staged* v = FindStaged(key)) return v->type == Type::Float ? v->f : defaultValue;
    sqlite3_stmt* st = clear_staged_ ? nullptr : Lookup(key, Type::Float);
    // Floats are stored as doubles, which hold each float value exactly, so narrowing gives back
    // what was set.
    return st ? static_cast<float>(sqlite3_column_double(st, 1)) : defaultValue;
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    Staged v;
    v.type = Type::Float;
    v.f = value;
    Stage(key, std::move(v));
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) {
    if (const Staged* v = FindStaged(key)) return v->type == Type::String ? v->s : std::string(defaultValue);
    sqlite3_stmt* st = clear_staged_ ? nullptr : Lookup(key, Type::String);
    if (!st) return std::string(defaultValue);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    // The byte count is asked after the text, so it measures that same UTF-8 form and keeps
    // embedded zeros. A NULL value answers an empty string, not the default.
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st, 1))) : std::string();
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Staged v;
    v.type = Type::String;
    v.s = std::string(value);
    Stage(key, std::move(v));
}

// An empty Staged has Type::None, which hides the row from reads until Commit deletes it.
void PreferenceStore::DeleteKey(std::string_view key) { Stage(key, Staged{}); }

// Earlier staged writes are dropped, as the deletion would remove them anyway; later ones collect
// on top of it.
void PreferenceStore::DeleteAll() {
    if (!db_) return;
    staged_.clear();
    clear_staged_ = true;
    AfterStaging();
}

PreferenceStore& PreferenceStore::Shared() {
    auto& slot = SharedSlot();
    if (!slot) slot = std::make_unique<PreferenceStore>();
    return *slot;
}

// Destroys the previous store, which commits its pending writes, and ends any reference Shared()
// gave out. After a null store, the next Shared() creates an in-memory one.
void PreferenceStore::SetShared(std::unique_ptr<PreferenceStore> store) { SharedSlot() = std::move(store); }

}  // namespace engine
