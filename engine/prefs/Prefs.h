// The preference store: int, float and string values by key, kept in memory
// and written to an SQLite file on save.
//
//   PlayerPrefs::SetInt("Stage", 2);
//   PlayerPrefs::Save();                 // one transaction with every change since the last save
//
// Each key holds one value of one type; setting it again with another type
// replaces both. Reading a key as another type than the one it holds gives the
// default. The store also saves on its own when the game closes normally
// (the world's shutdown, or the store's destruction).
//
// A file that SQLite reports as damaged (not a database, damaged pages) or
// that is not a store (a table of another shape) is logged, renamed to
// "<path>.corrupt" (or "<path>.corrupt-N" when that name is taken) and
// replaced by an empty store. Nothing else is ever moved:
// - a row whose value does not fit its type is skipped with a warning naming
//   its key; every other row is kept (the row stays in the file until the key
//   is written again);
// - a file another program holds locked is left as it is: when its values can
//   be read the game runs on them and a save that meets the lock keeps the
//   changes and tries again on a later frame (waiting a few milliseconds at
//   most each time); when not even reading is possible the session runs in
//   memory, with one warning, and never writes that file;
// - a path that is not a regular file (a folder), or a file that cannot be
//   opened at all, is logged and the session runs in memory.
//
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/World.h"

using PrefValue = std::variant<int, float, std::string>;
// The kind of value a key holds; None for a key that is not there.
enum class PrefType { None, Int, Float, String };
const char* prefTypeName(PrefType type);  // "int", "float", "string" ("none")

class PrefsStore : public EngineSystem {
public:
    // An empty path keeps everything in memory and never writes a file.
    explicit PrefsStore(std::string path);
    ~PrefsStore() override;
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    bool HasKey(std::string_view key) const;
    PrefType TypeOf(std::string_view key) const;
    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0) const;
    std::string GetString(std::string_view key, std::string_view def = "") const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes every change since the last save to the file in one transaction.
    void Save();

    void endFrame() override;
    void shutdown() override;

    const std::string& path() const { return path_; }
    bool memoryOnly() const { return path_.empty() || diskDisabled_; }
    bool hasUnsavedChanges() const { return clearAll_ || fullRewrite_ || !pending_.empty(); }
    // A save met another program's lock; the changes are written again on a later frame.
    bool retryPending() const { return retryPending_; }
    // Real time between two attempts at a save that met a lock.
    double retryInterval = 0.5;
    // Number of saves so far: every Save() call (also one with nothing new to write) and the
    // closing save, which happens only when there are unsaved changes.
    int saveCount() const { return saveCount_; }
    const std::map<std::string, PrefValue, std::less<>>& values() const { return values_; }

    // What a store file holds right now, read without changing it. Empty when
    // the file is missing or cannot be read; rows that do not fit their type are left out.
    static std::map<std::string, PrefValue, std::less<>> readFile(const std::string& path);

    // Empty when path can hold a store (a regular file, or nothing yet);
    // otherwise why not ("it is a folder").
    static std::string unusablePath(const std::string& path);

    // How long a save on the main thread waits for another program's lock, and
    // how long the closing save waits.
    static constexpr int kSaveWaitMs = 4;
    static constexpr int kClosingWaitMs = 2000;
private:
    enum class LoadResult { Loaded, Missing, Damaged, Busy, Unreadable };
    enum class WriteResult { Written, Busy, Damaged, Failed };
    LoadResult load(std::string& reason);
    void save(int waitMs);
    WriteResult write(std::string& reason, int waitMs);
    void moveAside(const std::string& reason);
    void set(std::string_view key, PrefValue value);
    // The unsaved changes in words, for the line of a closing save that failed.
    std::string unsavedText() const;

    std::string path_;
    std::map<std::string, PrefValue, std::less<>> values_;
    // Changes since the last save: a value to write, or none for a deleted key.
    std::map<std::string, std::optional<PrefValue>, std::less<>> pending_;
    bool clearAll_ = false;
    // The next write replaces the whole table (after the file was moved aside).
    bool fullRewrite_ = false;
    // Set when the damaged file could not be moved aside: it is left alone and
    // the store runs from memory.
    bool diskDisabled_ = false;
    bool shutDown_ = false;
    int saveCount_ = 0;
    bool retryPending_ = false;
    double lastAttempt_ = 0;  // steady clock, seconds
};

// The game's static access to the store of the running world. Without a store
// (a test world that did not add one) it logs an error once and keeps the
// values in memory for that world.
namespace PlayerPrefs {
bool HasKey(std::string_view key);
PrefType TypeOf(std::string_view key);
int GetInt(std::string_view key, int def = 0);
float GetFloat(std::string_view key, float def = 0);
std::string GetString(std::string_view key, std::string_view def = "");
void SetInt(std::string_view key, int value);
void SetFloat(std::string_view key, float value);
void SetString(std::string_view key, std::string_view value);
void DeleteKey(std::string_view key);
void DeleteAll();
void Save();
}  // namespace PlayerPrefs
