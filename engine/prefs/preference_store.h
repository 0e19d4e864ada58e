#pragma once
// The key-value preference store: int, float and text values by key, on one SQLite file in WAL
// mode. A read always sees the last write. The writes made during a frame of the current world
// are committed together in one transaction when that frame ends (the game writes a score for
// every bubble of a burst, and one commit each cost more than the rest of the shot): a process
// killed mid-frame loses at most that frame's writes, and every earlier frame's are on disk.
// Writes outside a frame are committed before the setter returns; Save() commits at once. A
// file that cannot be opened as a store (corrupt, not a database) is moved aside with a logged
// error and replaced by an empty store; the game keeps running.
//
// A value read with another type than it was written with answers the default, as a typed store
// should. Main thread only.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/life_token.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PreferenceStore {
public:
    // An in-memory store (nothing durable): what code sees before the real one is opened.
    PreferenceStore();
    // Opens (creating when needed) the store at `file`. Never fails: a bad file is replaced.
    explicit PreferenceStore(const std::filesystem::path& file);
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

    // The process-wide store (an in-memory one until SetShared is called).
    static PreferenceStore& Shared();
    static void SetShared(std::unique_ptr<PreferenceStore> store);

private:
    enum class Type { Int = 1, Float = 2, String = 3 };
    bool OpenFile(const std::filesystem::path& file, std::string& error);
    bool Prepare(std::string& error);
    void Close();
    void Write(std::string_view key, Type type, sqlite3_stmt* bind_value_then_step);
    sqlite3_stmt* Lookup(std::string_view key, Type type);
    // Opens the transaction a write goes into: the frame's, or one of its own between frames.
    void BeginWrite();
    void EndWrite();
    void Commit();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_int_ = nullptr;
    sqlite3_stmt* set_float_ = nullptr;
    sqlite3_stmt* set_text_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    std::optional<std::filesystem::path> moved_aside_;
    bool in_transaction_ = false;
    bool frame_batch_ = false;  // the open transaction commits at the end of the frame
    LifeToken life_;
};

// Shorthand for the process-wide store.
inline PreferenceStore& Prefs() { return PreferenceStore::Shared(); }

}  // namespace engine
