#pragma once
// The key-value preference store: int, float and text values by key, on one SQLite file in WAL
// mode. Every write is its own committed transaction, so a value whose setter returned survives
// the process being killed. A file that is not a sound store (corrupt, not a database) is moved
// aside with a logged error and replaced by an empty store; the game keeps running. A store that
// another process holds locked is waited for; if it stays locked, or cannot be opened for any
// other reason, this run keeps its preferences in memory with a logged error and leaves the file
// untouched, so the player's settings are there again on the next start.
//
// A value read with another type than it was written with answers the default, as a typed store
// should. Main thread only.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PreferenceStore {
public:
    // An in-memory store (nothing durable): what code sees before the real one is opened.
    PreferenceStore();
    // Opens (creating when needed) the store at `file`, waiting up to `lockWaitMs` for a lock
    // another process holds. Never fails: a corrupt file is replaced, an unusable one left alone.
    explicit PreferenceStore(const std::filesystem::path& file, int lockWaitMs = kLockWaitMs);
    static constexpr int kLockWaitMs = 2000;
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    bool HasKey(std::string_view key);
    int GetInt(std::string_view key, int defaultValue = 0);
    void SetInt(std::string_view key, int value);
    float GetFloat(std::string_view key, float defaultValue = 0.0f);
    void SetFloat(std::string_view key, float value);
    std::string GetString(std::string_view key, std::string_view defaultValue = "");
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes are durable when they return; kept for callers that ask for it explicitly.
    void Save() {}

    // Where a bad file was moved, if that happened when opening.
    const std::optional<std::filesystem::path>& movedAside() const { return moved_aside_; }
    // True when the values live in memory only (the file could not be used).
    bool inMemory() const { return in_memory_; }

    // The process-wide store (an in-memory one until SetShared is called).
    static PreferenceStore& Shared();
    static void SetShared(std::unique_ptr<PreferenceStore> store);

private:
    enum class Type { Int = 1, Float = 2, String = 3 };
    enum class Opened { Yes, Corrupt, Unusable };
    Opened OpenFile(const std::filesystem::path& file, int lockWaitMs, std::string& error);
    void OpenInMemory();
    bool Prepare(std::string& error);
    void Close();
    void Write(std::string_view key, Type type, sqlite3_stmt* bind_value_then_step);
    sqlite3_stmt* Lookup(std::string_view key, Type type);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_int_ = nullptr;
    sqlite3_stmt* set_float_ = nullptr;
    sqlite3_stmt* set_text_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    std::optional<std::filesystem::path> moved_aside_;
    bool in_memory_ = true;
};

// Shorthand for the process-wide store.
inline PreferenceStore& Prefs() { return PreferenceStore::Shared(); }

}  // namespace engine
