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
// A file that cannot be read as a store (not SQLite at all, damaged pages, a
// table of another shape) is logged, renamed to "<path>.corrupt" (or
// "<path>.corrupt-N" when that name is taken) and replaced by an empty store.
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

class PrefsStore : public EngineSystem {
public:
    // An empty path keeps everything in memory and never writes a file.
    explicit PrefsStore(std::string path);
    ~PrefsStore() override;
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    bool HasKey(std::string_view key) const;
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

    void shutdown() override;

    const std::string& path() const { return path_; }
    bool memoryOnly() const { return path_.empty() || diskDisabled_; }
    bool hasUnsavedChanges() const { return clearAll_ || fullRewrite_ || !pending_.empty(); }
    // Number of saves so far: every Save() call (also one with nothing new to write) and the
    // closing save, which happens only when there are unsaved changes.
    int saveCount() const { return saveCount_; }
    const std::map<std::string, PrefValue, std::less<>>& values() const { return values_; }

    // What a store file holds right now, read without changing it. Empty when
    // the file is missing or cannot be read.
    static std::map<std::string, PrefValue, std::less<>> readFile(const std::string& path);

private:
    enum class LoadResult { Loaded, Missing, Damaged };
    LoadResult load(std::string& reason);
    bool write(std::string& reason, bool& damaged);
    void moveAside(const std::string& reason);
    void set(std::string_view key, PrefValue value);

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
};

// The game's static access to the store of the running world. Without a store
// (a test world that did not add one) it logs an error once and keeps the
// values in memory for that world.
namespace PlayerPrefs {
bool HasKey(std::string_view key);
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
