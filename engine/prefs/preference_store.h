#pragma once
// The key-value preference store: int, float and text values by key, on one SQLite file in WAL
// mode. A read always sees the last write. The writes made during a frame of the current world
// are committed together in one transaction when that frame ends (the game writes a score for
// every bubble of a burst, and one commit each cost more than the rest of the shot): a process
// killed mid-frame loses at most that frame's writes, and every earlier frame's are on disk.
// Writes outside a frame are committed before the setter returns; Save() commits at once. A
// file that is not a sound store (corrupt, not a database) is moved aside with a logged error
// and replaced by an empty store; the game keeps running. A store that another process holds
// locked is waited for; if it stays locked, or cannot be opened for any other reason, this run
// keeps its preferences in memory with a logged error and leaves the file untouched, so the
// player's settings are there again on the next start.
//
// A value read with another type than it was written with answers the default, as a typed store
// should. Main thread only.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/life_token.h"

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
    // Commits the writes of the current frame now.
    void Save() { Commit(); }

    // Where a bad file was moved, if that happened when opening.
    const std::optional<std::filesystem::path>& movedAside() const { return moved_aside_; }
    // True when the values live in memory only (the file could not be used).
    bool inMemory() const { return in_memory_; }

    // The process-wide store (an in-memory one until SetShared is called).
    static PreferenceStore& Shared();
    static void SetShared(std::unique_ptr<PreferenceStore> store);

private:
    enum class Type { None = 0, Int = 1, Float = 2, String = 3 };
    // A write not yet committed; Type::None is a deletion.
    struct Staged {
        Type type = Type::None;
        int i = 0;
        float f = 0.0f;
        std::string s;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view k) const { return std::hash<std::string_view>{}(k); }
    };

    enum class Opened { Yes, Corrupt, Unusable };
    Opened OpenFile(const std::filesystem::path& file, int lockWaitMs, std::string& error);
    void OpenInMemory();
    bool Prepare(std::string& error);
    void Close();
    sqlite3_stmt* Lookup(std::string_view key, Type type);
    const Staged* FindStaged(std::string_view key) const;
    void Stage(std::string_view key, Staged value);
    // Commits at once between frames; in a frame, makes sure the frame's end commits.
    void AfterStaging();
    bool Step(sqlite3_stmt* st, const char* what, std::string_view key);
    // Writes everything staged in one transaction.
    void Commit();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_int_ = nullptr;
    sqlite3_stmt* set_float_ = nullptr;
    sqlite3_stmt* set_text_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    std::optional<std::filesystem::path> moved_aside_;
    bool in_memory_ = true;
    // This frame's writes, each key's last one, committed together at the frame's end; reads
    // look here first. clear_staged_: DeleteAll was called first.
    std::unordered_map<std::string, Staged, KeyHash, std::equal_to<>> staged_;
    bool clear_staged_ = false;
    bool commit_scheduled_ = false;
    LifeToken life_;
};

// Shorthand for the process-wide store.
inline PreferenceStore& Prefs() { return PreferenceStore::Shared(); }

}  // namespace engine
