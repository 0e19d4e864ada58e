#include "engine/prefs/preference_store.h"

#include <sqlite3.h>

#include <chrono>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {
namespace {

std::unique_ptr<PreferenceStore>& SharedSlot() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        error = msg ? msg : sqlite3_errmsg(db);
        sqlite3_free(msg);
        return false;
    }
    return true;
}

// quick_check answers "ok" in one row for a sound file.
bool Healthy(sqlite3* db, std::string& error) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return false;
    }
    bool ok = sqlite3_step(st) == SQLITE_ROW &&
              std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    if (!ok) error = "integrity check failed";
    sqlite3_finalize(st);
    return ok;
}

}  // namespace

PreferenceStore::PreferenceStore() {
    std::string error;
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK || !Prepare(error))
        LogError("preference store: cannot open an in-memory store: " + error);
}

PreferenceStore::PreferenceStore(const std::filesystem::path& file) {
    std::string error;
    if (OpenFile(file, error)) return;
    Close();
    // Keep the bad file for a developer to look at, then start afresh.
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    std::filesystem::path aside = file;
    aside += ".corrupt-" + std::to_string(stamp);
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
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
    if (OpenFile(file, again)) return;
    Close();
    LogError("preference store " + file.string() + " cannot be created (" + again +
             "); keeping preferences in memory for this run");
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK || !Prepare(again))
        LogError("preference store: cannot open an in-memory store: " + again);
}

PreferenceStore::~PreferenceStore() { Close(); }

bool PreferenceStore::OpenFile(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    // WAL with NORMAL sync: a commit is in the log before the call returns, so a killed process
    // loses nothing; only a power cut can take the last commits.
    return Exec(db_, "PRAGMA journal_mode=WAL", error) && Exec(db_, "PRAGMA synchronous=NORMAL", error) &&
           Healthy(db_, error) && Prepare(error);
}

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
        sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &del_, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

void PreferenceStore::Close() {
    Commit();
    for (sqlite3_stmt** st : {&get_, &set_int_, &set_float_, &set_text_, &del_}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

sqlite3_stmt* PreferenceStore::Lookup(std::string_view key, Type type) {
    if (!get_) return nullptr;
    sqlite3_reset(get_);
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(get_) != SQLITE_ROW) return nullptr;
    if (sqlite3_column_int(get_, 0) != static_cast<int>(type)) return nullptr;
    return get_;
}

bool PreferenceStore::HasKey(std::string_view key) {
    if (!get_) return false;
    sqlite3_reset(get_);
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    return sqlite3_step(get_) == SQLITE_ROW;
}

void PreferenceStore::BeginWrite() {
    if (in_transaction_ || !db_) return;
    std::string error;
    if (!Exec(db_, "BEGIN", error)) {
        LogError("preference store: cannot begin a transaction: " + error);
        return;  // the write commits by itself
    }
    in_transaction_ = true;
    World* world = World::Current();
    frame_batch_ = world && world->inFrame();
    if (frame_batch_)
        world->AtFrameEnd([this, alive = life_.Watch()] {
            if (!alive.expired()) Commit();
        });
}

void PreferenceStore::EndWrite() {
    if (!frame_batch_) Commit();
}

void PreferenceStore::Commit() {
    if (!in_transaction_) return;
    in_transaction_ = frame_batch_ = false;
    std::string error;
    if (Exec(db_, "COMMIT", error)) return;
    LogError("preference store: cannot commit: " + error);
    Exec(db_, "ROLLBACK", error);
}

void PreferenceStore::Write(std::string_view key, Type type, sqlite3_stmt* st) {
    if (!st) return;
    BeginWrite();
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, static_cast<int>(type));
    if (sqlite3_step(st) != SQLITE_DONE)
        LogError("preference store: cannot write " + std::string(key) + ": " + sqlite3_errmsg(db_));
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    EndWrite();
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) {
    sqlite3_stmt* st = Lookup(key, Type::Int);
    return st ? sqlite3_column_int(st, 1) : defaultValue;
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    if (!set_int_) return;
    sqlite3_bind_int(set_int_, 3, value);
    Write(key, Type::Int, set_int_);
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) {
    sqlite3_stmt* st = Lookup(key, Type::Float);
    return st ? static_cast<float>(sqlite3_column_double(st, 1)) : defaultValue;
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    if (!set_float_) return;
    sqlite3_bind_double(set_float_, 3, static_cast<double>(value));
    Write(key, Type::Float, set_float_);
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) {
    sqlite3_stmt* st = Lookup(key, Type::String);
    if (!st) return std::string(defaultValue);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st, 1))) : std::string();
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    if (!set_text_) return;
    sqlite3_bind_text(set_text_, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    Write(key, Type::String, set_text_);
}

void PreferenceStore::DeleteKey(std::string_view key) {
    if (!del_) return;
    BeginWrite();
    sqlite3_bind_text(del_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(del_) != SQLITE_DONE)
        LogError("preference store: cannot delete " + std::string(key) + ": " + sqlite3_errmsg(db_));
    sqlite3_reset(del_);
    EndWrite();
}

void PreferenceStore::DeleteAll() {
    if (!db_) return;
    BeginWrite();
    std::string error;
    if (!Exec(db_, "DELETE FROM prefs", error)) LogError("preference store: " + error);
    EndWrite();
}

PreferenceStore& PreferenceStore::Shared() {
    auto& slot = SharedSlot();
    if (!slot) slot = std::make_unique<PreferenceStore>();
    return *slot;
}

void PreferenceStore::SetShared(std::unique_ptr<PreferenceStore> store) { SharedSlot() = std::move(store); }

}  // namespace engine
