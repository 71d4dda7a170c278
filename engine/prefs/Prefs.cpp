/*
 * Keeps typed key/value preferences in memory and saves their changes to an SQLite file. The
 * constructor loads the file into values_, which answers all reads; setters and deletions change
 * values_ and also note the change in pending_ or clearAll_. A save writes these notes in one
 * transaction and clears them only after the commit, so a failed save loses nothing in memory. A
 * locked file is tried again from endFrame(), and a damaged one is moved aside and replaced from
 * values_. The PlayerPrefs functions at the end pass each call to the store of the current world.
 */
#include "engine/prefs/Prefs.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The file holds one table:
//   prefs(key TEXT PRIMARY KEY, type INTEGER, value)
// with type 0 = int (INTEGER value), 1 = float (REAL value; NULL stands for NaN,
// which SQLite cannot hold as a number), 2 = string (TEXT value).
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";
// These numbers are stored in the file, so changing one would make existing rows read as another
// type or be skipped.
constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;
constexpr int kTypeString = 2;

// Owns one connection and closes it on every way out of a function. A failed open usually still
// leaves a handle, which holds the error text and must be closed too; the handle is null only when
// SQLite could not allocate it, hence the out-of-memory fallbacks.
struct Db {
    sqlite3* h = nullptr;
    Db() = default;
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    ~Db() {
        if (h) sqlite3_close_v2(h);
    }
    std::string error() const { return h ? sqlite3_errmsg(h) : "out of memory"; }
    int errcode() const { return h ? sqlite3_errcode(h) : SQLITE_NOMEM; }
};

// Owns one prepared statement. Declare it after the Db it belongs to, so that it is finalized
// before the connection closes.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt() = default;
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    ~Stmt() {
        if (s) sqlite3_finalize(s);
    }
};

bool isDamageCode(int rc) {
    // Extended result codes keep the primary code in their low 8 bits: SQLITE_BUSY_SNAPSHOT is
    // 517, and 517 & 0xff is 5, SQLITE_BUSY.
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

bool isBusyCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Reading waits out another program's commit (its fsync can take a while on a busy disk); this
// happens once, at start-up, before the first frame.
constexpr int kLoadWaitMs = 500;

double nowSeconds() {
    // The steady clock does not jump when the system time is changed, so the retry interval holds.
    // Only differences between two results mean anything.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string columnText(sqlite3_stmt* s, int col) {
    // The text is fetched before its length, because fetching may convert the value and the byte
    // count must be that of the converted text. Using the count rather than a terminator keeps
    // zero bytes inside a string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    const int bytes = sqlite3_column_bytes(s, col);
    return text ? std::string(text, static_cast<size_t>(bytes)) : std::string();
}

// One stored row turned into a value; false when the row does not hold a value of its type.
bool rowValue(sqlite3_stmt* s, PrefValue& out) {
    // Column numbers follow the SELECT in readStore: 0 key, 1 type, 2 value. A type that is not an
    // integer becomes -1 and ends in the default case.
    const sqlite3_int64 type = sqlite3_column_type(s, 1) == SQLITE_INTEGER ? sqlite3_column_int64(s, 1) : -1;
    const int stored = sqlite3_column_type(s, 2);
    switch (type) {
        case kTypeInt: {
            if (stored != SQLITE_INTEGER) return false;
            const sqlite3_int64 v = sqlite3_column_int64(s, 2);
            // SQLite integers have 64 bits. A stored 3000000000 is above the int maximum of
            // 2147483647, so the row is refused instead of wrapping to a negative number.
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
            out = static_cast<int>(v);
            return true;
        }
        case kTypeFloat:
            if (stored == SQLITE_NULL) {
                out = std::numeric_limits<float>::quiet_NaN();
                return true;
            }
            // The value column has no declared type, so SQLite keeps a whole number as an integer;
            // a stored 2 is therefore accepted and read as 2.0f.
            if (stored != SQLITE_FLOAT && stored != SQLITE_INTEGER) return false;
            out = static_cast<float>(sqlite3_column_double(s, 2));
            return true;
        case kTypeString:
            if (stored != SQLITE_TEXT) return false;
            out = columnText(s, 2);
            return true;
        default: return false;
    }
}

using ValueMap = std::map<std::string, PrefValue, std::less<>>;

// Why a file could not be read as a store: the SQLite result code (SQLITE_OK
// for a file that is a database but not a store) and the message.
struct ReadFailure {
    // SQLITE_OK here does not mean success. Only an empty reason does, so every failure has to
    // bring a message.
    int code = SQLITE_OK;
    std::string reason;
    bool failed() const { return !reason.empty(); }
    // A healthy database without the expected table counts as damaged as well, which makes the
    // callers move it aside rather than write into it.
    bool damaged() const { return failed() && (code == SQLITE_OK || isDamageCode(code)); }
    bool busy() const { return failed() && isBusyCode(code); }
};

// Call this straight after the failing SQLite call, because the next call on the connection
// replaces both the code and the message.
ReadFailure sqliteFailure(Db& db) { return {db.errcode(), db.error()}; }
ReadFailure notAStore(std::string why) { return {SQLITE_OK, std::move(why)}; }

// Reads the whole store from an open file into out. Rows that do not hold a
// value of their type are left out (with a warning when warn is set).
ReadFailure readStore(Db& db, ValueMap& out, bool warn) {
    {
        // SQLite opens files lazily, so a file that is no database, or one that is locked, usually
        // shows up here rather than at the open.
        Stmt check;
        int rc = sqlite3_prepare_v2(db.h, "PRAGMA integrity_check", -1, &check.s, nullptr);
        if (rc != SQLITE_OK) return sqliteFailure(db);
        rc = sqlite3_step(check.s);
        if (rc != SQLITE_ROW) return sqliteFailure(db);
        const std::string verdict = columnText(check.s, 0);
        if (verdict != "ok") return {SQLITE_CORRUPT, "integrity check: " + verdict};
    }
    // The table as SQLite itself reads the schema (not by the text of its schema rows).
    std::vector<std::string> columns;
    {
        Stmt info;
        // Gives one row per column with the name in column 1. A missing table gives no rows and no
        // error, which is why an empty list is looked into further below.
        if (sqlite3_prepare_v2(db.h, "PRAGMA table_info(prefs)", -1, &info.s, nullptr) != SQLITE_OK)
            return sqliteFailure(db);
        int rc;
        while ((rc = sqlite3_step(info.s)) == SQLITE_ROW) columns.push_back(columnText(info.s, 1));
        // The loop also ends on an error such as a lock; without this test a partly read list
        // would pass for the whole table.
        if (rc != SQLITE_DONE) return sqliteFailure(db);
    }
    if (columns.empty()) {
        Stmt count;
        if (sqlite3_prepare_v2(db.h, "SELECT count(*) FROM sqlite_master", -1, &count.s, nullptr) != SQLITE_OK ||
            sqlite3_step(count.s) != SQLITE_ROW)
            return sqliteFailure(db);
        if (sqlite3_column_int64(count.s, 0) == 0) return {};  // a fresh database file: an empty store
        return notAStore("it has no prefs table");
    }
    // Names, order and number must all match; one extra column is enough to refuse the table.
    if (columns != std::vector<std::string>{"key", "type", "value"})
        return notAStore("its prefs table does not have the columns key, type, value");
    Stmt rows;
    if (sqlite3_prepare_v2(db.h, "SELECT key, type, value FROM prefs", -1, &rows.s, nullptr) != SQLITE_OK)
        return sqliteFailure(db);
    int rc;
    while ((rc = sqlite3_step(rows.s)) == SQLITE_ROW) {
        // The type is asked for before columnText, since a conversion to text would make the
        // answer unreliable.
        const bool textKey = sqlite3_column_type(rows.s, 0) == SQLITE_TEXT;
        std::string key = columnText(rows.s, 0);
        PrefValue v;
        if (!textKey || !rowValue(rows.s, v)) {
            if (warn)
                Log::warning(fmt::format("Preference key '{}' does not hold a value of its type and is skipped; "
                                         "every other key is kept",
                                         key));
            continue;
        }
        out.insert_or_assign(std::move(key), std::move(v));
    }
    // On failure out may already hold some rows. load() reads into a local map and readFile()
    // clears its result, so neither hands on half a store.
    if (rc != SQLITE_DONE) return sqliteFailure(db);
    return {};
}

bool exec(Db& db, const char* sql) { return sqlite3_exec(db.h, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool bindValue(sqlite3_stmt* s, const PrefValue& v) {
    // Parameter 2 is the type and 3 the value; bindKey fills parameter 1.
    if (const int* i = std::get_if<int>(&v)) {
        return sqlite3_bind_int(s, 2, kTypeInt) == SQLITE_OK && sqlite3_bind_int(s, 3, *i) == SQLITE_OK;
    }
    if (const float* f = std::get_if<float>(&v)) {
        if (sqlite3_bind_int(s, 2, kTypeFloat) != SQLITE_OK) return false;
        if (std::isnan(*f)) return sqlite3_bind_null(s, 3) == SQLITE_OK;
        // Every float fits exactly in a double, so the value comes back unchanged when rowValue
        // narrows it again.
        return sqlite3_bind_double(s, 3, static_cast<double>(*f)) == SQLITE_OK;
    }
    const std::string& text = std::get<std::string>(v);
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the string need not outlive the call.
    return sqlite3_bind_int(s, 2, kTypeString) == SQLITE_OK &&
           sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

bool bindKey(sqlite3_stmt* s, const std::string& key) {
    return sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

// Runs a prepared statement once and makes it ready for the next binding.
bool stepOnce(sqlite3_stmt* s) {
    // The result is kept first, because the reset and the clearing must follow even after a
    // failure. Success is SQLITE_DONE, as the statements run through here return no rows.
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc == SQLITE_DONE;
}

}  // namespace

// ---------------------------------------------------------------- store

std::string PrefsStore::unusablePath(const std::string& path) {
    std::error_code ec;
    const auto status = fs::symlink_status(path, ec);
    // An empty result means no objection was found, not that opening will work: a missing path and
    // a failed lookup both give it.
    if (ec || status.type() == fs::file_type::not_found) return {};
    // A link is judged by what it points to, and a link whose target does not exist yet is
    // accepted like a missing file.
    const auto target = status.type() == fs::file_type::symlink ? fs::status(path, ec).type() : status.type();
    if (target == fs::file_type::regular || target == fs::file_type::not_found) return {};
    if (target == fs::file_type::directory) return "it is a folder";
    return "it is not a regular file";
}

PrefsStore::PrefsStore(std::string path) : path_(std::move(path)) {
    // Nothing is loaded for an empty path; the PlayerPrefs fallbacks use such a store to hold
    // values in memory.
    if (path_.empty()) return;
    std::string reason;
    switch (load(reason)) {
        case LoadResult::Loaded:
        case LoadResult::Missing: break;
        case LoadResult::Damaged:
            values_.clear();
            // Either leaves the path free for a new store or, if the rename fails, sets
            // diskDisabled_.
            moveAside(reason);
            break;
        case LoadResult::Busy:
            // The stored values were not read, so this session must not write over them.
            diskDisabled_ = true;
            Log::warning(fmt::format("Preference store '{}' is locked by another program ({}); the file is left as "
                                     "it is and preferences are kept in memory only for this session",
                                     path_, reason));
            break;
        case LoadResult::Unreadable:
            diskDisabled_ = true;
            Log::error(fmt::format("Preference store '{}' cannot be read ({}); the file is left as it is and "
                                   "preferences are kept in memory only for this session",
                                   path_, reason));
            break;
    }
}

PrefsStore::~PrefsStore() {
    // An exception leaving a destructor would end the program, so everything is caught here.
    try {
        // After the world's shutdown the closing save has had its one wait: what it could not write is
        // already reported, and waiting again would only keep the game from ending.
        if (!shutDown_ && hasUnsavedChanges()) {
            // Set before saving, so that a locked file is reported as a final failure instead of
            // being scheduled for a later frame.
            shutDown_ = true;
            save(kClosingWaitMs);
        }
    } catch (const std::exception& e) {
        Log::error(fmt::format("Preference store '{}' could not be saved while closing: {}", path_, e.what()));
    } catch (...) {
    }
}

void PrefsStore::endFrame() {
    // Acts only after a save that met a lock. save() renews lastAttempt_ on each attempt, so the
    // file is tried at most once per retryInterval.
    if (!retryPending_ || nowSeconds() - lastAttempt_ < retryInterval) return;
    save(kSaveWaitMs);
}

void PrefsStore::shutdown() {
    if (shutDown_) return;
    // Set before save(), which reads it to rule out a retry, and it also makes a second call or
    // the destructor skip the work.
    shutDown_ = true;
    if (hasUnsavedChanges()) {
        ++saveCount_;
        save(kClosingWaitMs);
    }
}

PrefsStore::LoadResult PrefsStore::load(std::string& reason) {
    std::error_code ec;
    const auto status = fs::status(path_, ec);
    if (ec || status.type() == fs::file_type::not_found) {
        // A missing file may come with an error code or without one, and both end as Missing.
        // Other errors mean that a file may well be there, so they are Unreadable and nothing is
        // replaced.
        if (ec && ec != std::errc::no_such_file_or_directory) {
            reason = ec.message();
            return LoadResult::Unreadable;
        }
        return LoadResult::Missing;
    }
    if (status.type() != fs::file_type::regular) {
        reason = unusablePath(path_);
        return LoadResult::Unreadable;
    }
    Db db;
    // Read-write, so that SQLite can roll back a save that was cut short.
    int rc = sqlite3_open_v2(path_.c_str(), &db.h, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        // The second open overwrites db.h, so the handle left by the first has to be closed here
        // or it would leak.
        sqlite3_close_v2(db.h);
        db.h = nullptr;
        rc = sqlite3_open_v2(path_.c_str(), &db.h, SQLITE_OPEN_READONLY, nullptr);
    }
    if (rc != SQLITE_OK) {
        reason = db.error();
        return isDamageCode(rc) ? LoadResult::Damaged : LoadResult::Unreadable;
    }
    sqlite3_busy_timeout(db.h, kLoadWaitMs);
    // Read into a local map, so that a failure halfway leaves values_ untouched.
    ValueMap loaded;
    const ReadFailure failure = readStore(db, loaded, true);
    reason = failure.reason;
    // The order matters: failed() is true for busy and damaged files too, so it has to be tested
    // last.
    if (failure.busy()) return LoadResult::Busy;
    if (failure.damaged()) return LoadResult::Damaged;
    if (failure.failed()) return LoadResult::Unreadable;
    values_ = std::move(loaded);
    return LoadResult::Loaded;
}

void PrefsStore::moveAside(const std::string& reason) {
    std::error_code ec;
    std::string aside = path_ + ".corrupt";
    // For "prefs.db" the names tried are "prefs.db.corrupt", then "prefs.db.corrupt-1",
    // "prefs.db.corrupt-2" and so on. exists() follows links and misses one whose target is gone;
    // is_symlink() catches it, so the rename does not replace it.
    for (int n = 1; fs::exists(aside, ec) || fs::is_symlink(aside, ec); ++n) {
        if (n > 10000) break;
        aside = fmt::format("{}.corrupt-{}", path_, n);
    }
    // load() and write() have closed their connection by the time they return, so the file is not
    // held open here by this store.
    fs::rename(path_, aside, ec);
    if (ec) {
        diskDisabled_ = true;
        Log::error(fmt::format(
            "Preference store '{}' is damaged ({}) and could not be moved aside to '{}' ({}); the file is left as it "
            "is and preferences are kept in memory only for this session",
            path_, reason, aside, ec.message()));
        return;
    }
    // A journal left next to the damaged file belongs to it, not to the new store.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::error_code jec;
        if (fs::exists(path_ + suffix, jec)) fs::rename(path_ + suffix, aside + suffix, jec);
    }
    // The next file starts empty, so the pending changes alone would lose the keys loaded earlier.
    // This flag makes write() store all of values_.
    fullRewrite_ = true;
    Log::error(fmt::format("Preference store '{}' is damaged ({}); it was moved aside to '{}' and an empty store "
                           "replaces it",
                           path_, reason, aside));
}

bool PrefsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

PrefType PrefsStore::TypeOf(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return PrefType::None;
    return std::visit(
        [](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            // The last branch takes whatever is neither int nor float, so a new alternative in
            // PrefValue needs its own branch here.
            if constexpr (std::is_same_v<V, int>) return PrefType::Int;
            else if constexpr (std::is_same_v<V, float>) return PrefType::Float;
            else return PrefType::String;
        },
        it->second);
}

const char* prefTypeName(PrefType type) {
    switch (type) {
        case PrefType::Int: return "int";
        case PrefType::Float: return "float";
        case PrefType::String: return "string";
        // None and values outside the enum both give "none".
        case PrefType::None: break;
    }
    return "none";
}

int PrefsStore::GetInt(std::string_view key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    // Types are not converted: after SetFloat("x", 2.0f), GetInt("x", 7) returns 7, the same as
    // for a missing key.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : def;
}

float PrefsStore::GetFloat(std::string_view key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(def);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(def);
}

void PrefsStore::set(std::string_view key, PrefValue value) {
    // Copied into values_ first and moved into pending_ second; the other way round would store an
    // emptied value. Setting a key many times leaves one pending change, the latest.
    values_.insert_or_assign(std::string(key), value);
    pending_.insert_or_assign(std::string(key), std::move(value));
}

void PrefsStore::SetInt(std::string_view key, int value) { set(key, value); }
void PrefsStore::SetFloat(std::string_view key, float value) { set(key, value); }
void PrefsStore::SetString(std::string_view key, std::string_view value) { set(key, std::string(value)); }

void PrefsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    // An entry without a value stands for a deletion. It replaces a pending set of the same key,
    // so only the last action reaches the file.
    pending_.insert_or_assign(std::string(key), std::nullopt);
}

void PrefsStore::DeleteAll() {
    values_.clear();
    // Earlier changes are pointless once everything goes. Keys set afterwards are noted anew and
    // survive, because write() empties the table before it inserts.
    pending_.clear();
    clearAll_ = true;
}

void PrefsStore::Save() {
    // Counts requests, even when there turns out to be nothing to write; retries from endFrame()
    // are not counted.
    ++saveCount_;
    save(kSaveWaitMs);
}

void PrefsStore::save(int waitMs) {
    if (memoryOnly()) {
        // Nothing will reach a disk, so the notes are dropped to keep them from piling up. values_
        // stays as it is.
        pending_.clear();
        clearAll_ = false;
        fullRewrite_ = false;
        return;
    }
    if (!hasUnsavedChanges()) {
        retryPending_ = false;
        return;
    }
    lastAttempt_ = nowSeconds();
    std::string reason;
    WriteResult result = write(reason, waitMs);
    if (result == WriteResult::Damaged) {
        // The file went bad since it was read: keep it aside and write everything afresh.
        moveAside(reason);
        // moveAside() has already logged why, so no second message follows.
        if (diskDisabled_) return;
        reason.clear();
        // Tried once more only; a second Damaged result is reported as an error below.
        result = write(reason, waitMs);
    }
    const bool wasRetrying = retryPending_;
    // Only a lock leads to an automatic retry. After other failures the changes stay pending until
    // the next call that saves.
    retryPending_ = result == WriteResult::Busy && !shutDown_;
    if (result == WriteResult::Written) {
        if (wasRetrying) Log::info(fmt::format("Preference store '{}' is free again; the changes are saved", path_));
        return;
    }
    if (result == WriteResult::Busy && retryPending_) {
        // Warns on the first locked attempt only, not again on each retry.
        if (!wasRetrying)
            Log::warning(fmt::format("Preference store '{}' is locked by another program ({}); the changes are kept "
                                     "and saved on a later frame",
                                     path_, reason));
        return;
    }
    if (shutDown_) {
        Log::error(fmt::format("Preference store '{}' could not be saved as the game closed ({}): {} not saved",
                               path_, reason, unsavedText()));
        return;
    }
    Log::error(fmt::format("Preference store '{}' could not be saved: {}; the changes stay in memory", path_, reason));
}

std::string PrefsStore::unsavedText() const {
    // The result completes the sentence "... not saved", so each form ends in "is" or "are".
    if (clearAll_ && pending_.empty()) return "the deletion of every key is";
    if (fullRewrite_) return fmt::format("all {} keys are", values_.size());
    constexpr size_t kNamed = 8;
    std::string keys;
    size_t n = 0;
    for (const auto& [key, value] : pending_) {
        // Pending "hp" and a deleted "lvl" give "2 changes (hp, lvl (deleted)) are". With ten
        // changes, eight are named and " and 2 more" follows.
        if (n < kNamed) keys += (n ? ", " : "") + key + (value ? "" : " (deleted)");
        ++n;
    }
    if (n > kNamed) keys += fmt::format(" and {} more", n - kNamed);
    const std::string what = fmt::format("{} {} ({})", n, n == 1 ? "change" : "changes", keys);
    return (clearAll_ ? "the deletion of every key and " : "") + what + (n == 1 && !clearAll_ ? " is" : " are");
}

PrefsStore::WriteResult PrefsStore::write(std::string& reason, int waitMs) {
    Db db;
    auto fail = [&](bool rollback) {
        // Message and code are taken before the ROLLBACK, which would replace them on the
        // connection.
        reason = db.error();
        const int code = db.errcode();
        if (rollback) exec(db, "ROLLBACK");
        if (isBusyCode(code)) return WriteResult::Busy;
        return isDamageCode(code) ? WriteResult::Damaged : WriteResult::Failed;
    };
    if (const fs::path folder = fs::path(path_).parent_path(); !folder.empty()) {
        std::error_code ec;
        fs::create_directories(folder, ec);  // a failure shows in the open below
    }
    if (sqlite3_open_v2(path_.c_str(), &db.h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return fail(false);
    sqlite3_busy_timeout(db.h, waitMs);
    // One transaction per save: a save cut short by a crash leaves the file as the last save left it.
    if (!exec(db, "BEGIN IMMEDIATE")) return fail(false);
    if (!exec(db, kCreateTable)) return fail(true);
    if ((clearAll_ || fullRewrite_) && !exec(db, "DELETE FROM prefs")) return fail(true);

    // Prepared after the table is created, because preparing fails on a missing table, and
    // declared after db so that they are finalized first.
    Stmt upsert, remove;
    if (sqlite3_prepare_v2(db.h, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", -1,
                           &upsert.s, nullptr) != SQLITE_OK)
        return fail(true);
    if (sqlite3_prepare_v2(db.h, "DELETE FROM prefs WHERE key = ?1", -1, &remove.s, nullptr) != SQLITE_OK)
        return fail(true);
    auto put = [&](const std::string& key, const PrefValue& v) {
        return bindKey(upsert.s, key) && bindValue(upsert.s, v) && stepOnce(upsert.s);
    };
    if (fullRewrite_) {
        // values_ already contains every pending set and lacks every pending deletion, so pending_
        // needs no separate pass.
        for (auto& [key, v] : values_)
            if (!put(key, v)) return fail(true);
    } else {
        for (auto& [key, v] : pending_) {
            const bool ok = v ? put(key, *v) : (bindKey(remove.s, key) && stepOnce(remove.s));
            if (!ok) return fail(true);
        }
    }
    // A commit can still meet a lock. The rollback then undoes the whole save, and the untouched
    // notes let a retry repeat it in full.
    if (!exec(db, "COMMIT")) return fail(true);
    pending_.clear();
    clearAll_ = false;
    fullRewrite_ = false;
    return WriteResult::Written;
}

std::map<std::string, PrefValue, std::less<>> PrefsStore::readFile(const std::string& path) {
    ValueMap out;
    std::error_code ec;
    // An empty map may mean a missing file, a failed read or an empty store; the caller cannot
    // tell them apart.
    if (path.empty() || !fs::is_regular_file(path, ec)) return out;
    Db db;
    if (sqlite3_open_v2(path.c_str(), &db.h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return out;
    if (readStore(db, out, false).failed()) out.clear();
    return out;
}

// ---------------------------------------------------------------- facade

namespace PlayerPrefs {
namespace {
PrefsStore& store() {
    World* w = World::currentOrNull();
    if (!w) {
        // Shared by all calls made without a world, so values set then can be read back until a
        // world runs. The error is logged once per program run.
        static PrefsStore noWorld{std::string()};
        static bool logged = false;
        if (!logged) Log::error("PlayerPrefs: no world is running; preferences are kept in memory only");
        logged = true;
        return noWorld;
    }
    if (PrefsStore* s = w->system<PrefsStore>()) return *s;
    // No store in this world: a memory store takes its place so that game code
    // goes on. It is registered with the world (which does not own it), so the
    // error is written once per world and the values stay with that world.
    static std::vector<std::unique_ptr<PrefsStore>> standIns;
    standIns.push_back(std::make_unique<PrefsStore>(std::string()));
    PrefsStore* s = standIns.back().get();
    Log::error("PlayerPrefs: no preference store is running; preferences are kept in memory only");
    w->alias<PrefsStore>(s);
    return *s;
}
}  // namespace

// Each of these functions looks the store up again, so a call after a change of world reaches the
// new world's store.
bool HasKey(std::string_view key) { return store().HasKey(key); }
PrefType TypeOf(std::string_view key) { return store().TypeOf(key); }
int GetInt(std::string_view key, int def) { return store().GetInt(key, def); }
float GetFloat(std::string_view key, float def) { return store().GetFloat(key, def); }
std::string GetString(std::string_view key, std::string_view def) { return store().GetString(key, def); }
void SetInt(std::string_view key, int value) { store().SetInt(key, value); }
void SetFloat(std::string_view key, float value) { store().SetFloat(key, value); }
void SetString(std::string_view key, std::string_view value) { store().SetString(key, value); }
void DeleteKey(std::string_view key) { store().DeleteKey(key); }
void DeleteAll() { store().DeleteAll(); }
void Save() { store().Save(); }
}  // namespace PlayerPrefs
