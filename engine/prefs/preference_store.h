#pragma once
// The key-value preference store: int, float and text values by key, on one SQLite file in WAL
// mode. Every write is its own committed transaction, so a value whose setter returned survives
// the process being killed. A file that cannot be opened as a store (corrupt, not a database) is
// moved aside with a logged error and replaced by an empty store; the game keeps running.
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
    // Writes are durable when they return; kept for callers that ask for it explicitly.
    void Save() {}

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

    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_int_ = nullptr;
    sqlite3_stmt* set_float_ = nullptr;
    sqlite3_stmt* set_text_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    std::optional<std::filesystem::path> moved_aside_;
};

// Shorthand for the process-wide store.
inline PreferenceStore& Prefs() { return PreferenceStore::Shared(); }

}  // namespace engine
