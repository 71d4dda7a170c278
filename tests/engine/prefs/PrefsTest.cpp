/*
 * Tests the preference store and its static facade against real SQLite files in a temporary
 * folder. Many tests follow one path: prepare a file, build a PrefsStore on it, change and save
 * values, then check the result through a reopened store, through readFile or by comparing raw
 * bytes. The log is the second witness, since damage, locks and skipped rows are told apart by the
 * messages the world's log collects. Block scopes matter throughout, because a store's closing
 * save runs when it is destroyed, and several checks are valid only after or before that moment.
 */
#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary so that the bytes can be compared exactly. A file that cannot be opened gives an
// empty string, not an error.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces whatever the file held. The stream closes on return, so the next reader sees the full
// contents.
void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// sqlite3_open creates a missing file, so this also builds databases from nothing, and
// sqlite3_exec runs several statements split by semicolons. The connection is closed before
// returning, so a store opened next meets no lock from here. A failed ASSERT leaves only this
// helper; the calling test carries on.
void runSql(const fs::path& p, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// Gives a test its own folder and a world whose log also receives the messages of stores built
// directly in the test, without being added to the world.
struct PrefsTest : ::testing::Test {
    World world;
    fs::path dir;
    std::string file;

    // The folder name joins the process id with the suite and test names, so parallel runs do not
    // share files. No database is created here; the file member is only a path until a test or a
    // store writes to it.
    PrefsTest() {
        world.log().setEcho(false);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Parameterised test names contain slashes, which would otherwise split the name into
        // nested folders.
        for (char& c : name)
            if (c == '/') c = '_';
        dir = fs::temp_directory_path() / ("courier-prefs-" + std::to_string(::getpid()) + "-" + name);
        // Clears what an earlier process with the same id may have left behind; a missing folder
        // is not an error.
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "prefs.db").string();
    }
    ~PrefsTest() override { fs::remove_all(dir); }
};

TEST_F(PrefsTest, ValuesRoundTripThroughTheFile) {
    // The explicit length keeps all three characters; built from the literal alone, the string
    // would stop at the NUL and be just "a".
    const std::string withNul("a\0b", 3);
    file = (dir / "saves" / "prefs.db").string();  // a folder that does not exist yet
    {
        PrefsStore store(file);
        store.SetInt("Stage", 3);
        store.SetInt("min", std::numeric_limits<int>::min());
        store.SetFloat("cameraDistance_0", 0.1f);
        // SQLite turns a NaN bound as a real into NULL, so this value cannot be expected to
        // survive as an ordinary number would.
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.SetFloat("inf", -std::numeric_limits<float>::infinity());
        store.SetString("lang", "zh-Hans");
        store.SetString("이름 🚗", "값");
        store.SetString("empty", "");
        store.SetString(withNul, withNul);
        // These two keys differ only in case and must stay separate entries, both in memory and in
        // the file.
        store.SetInt("case", 1);
        store.SetInt("Case", 2);
        store.Save();
    }
    // The first store is already destroyed here, so these values can only have come from the file.
    PrefsStore reopened(file);
    EXPECT_EQ(reopened.GetInt("Stage"), 3);
    EXPECT_EQ(reopened.GetInt("min"), std::numeric_limits<int>::min());
    // Exact equality is fair: any finite float widens to SQLite's 64-bit real and narrows back
    // unchanged.
    EXPECT_EQ(reopened.GetFloat("cameraDistance_0"), 0.1f);
    // NaN never equals itself, so isnan is the check, and the default of 1 makes a lost key fail
    // it.
    EXPECT_TRUE(std::isnan(reopened.GetFloat("nan", 1)));
    EXPECT_EQ(reopened.GetFloat("inf"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(reopened.GetString("lang"), "zh-Hans");
    EXPECT_EQ(reopened.GetString("이름 🚗"), "값");
    EXPECT_TRUE(reopened.HasKey("empty"));
    EXPECT_EQ(reopened.GetString("empty", "x"), "");
    EXPECT_EQ(reopened.GetString(withNul), withNul);
    EXPECT_EQ(reopened.GetInt("case"), 1);
    EXPECT_EQ(reopened.GetInt("Case"), 2);
    EXPECT_FALSE(reopened.HasKey("missing"));
    EXPECT_EQ(reopened.GetInt("missing", 7), 7);
    // Four ints, three floats and four strings make 11. Asking for the missing key just above must
    // not have added an entry.
    EXPECT_EQ(reopened.values().size(), 11u);
    EXPECT_EQ(world.log().count("damaged"), 0u);
}

TEST_F(PrefsTest, WritesReachTheFileOnlyOnSaveOrWhenTheGameCloses) {
    {
        // A second world, nested so that it closes inside the test. While it runs, the facade
        // calls go to its store, not to the fixture's world.
        World game;
        game.log().setEcho(false);
        auto& store = game.addSystem<PrefsStore>(file);
        PlayerPrefs::SetInt("Oil", 9);
        PlayerPrefs::Save();
        PlayerPrefs::SetInt("Oil", 5);
        PlayerPrefs::SetString("lang", "ko");
        // This replaces the pending value 5 with a deletion, so closing the game must remove the
        // row that the earlier save wrote with 9.
        PlayerPrefs::DeleteKey("Oil");
        PlayerPrefs::SetInt("Step", 2);
        EXPECT_TRUE(store.hasUnsavedChanges());
        // A crash now would lose everything after the save.
        auto onDisk = PrefsStore::readFile(file);
        // Only Oil = 9 is on disk: the later 5, the deletion, lang and Step are all still pending
        // in memory.
        EXPECT_EQ(onDisk.size(), 1u);
        EXPECT_EQ(std::get<int>(onDisk.at("Oil")), 9);
        EXPECT_EQ(store.saveCount(), 1);
    }  // the game closes normally
    auto onDisk = PrefsStore::readFile(file);
    EXPECT_FALSE(onDisk.contains("Oil"));
    EXPECT_EQ(std::get<std::string>(onDisk.at("lang")), "ko");
    EXPECT_EQ(std::get<int>(onDisk.at("Step")), 2);
}

TEST_F(PrefsTest, SaveCountCountsEverySaveAndDeletionsPersist) {
    PrefsStore store(file);
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.Save();
    store.Save();  // nothing new: counted, nothing written
    store.DeleteKey("a");
    store.DeleteKey("never-there");
    store.Save();
    // Three explicit calls to Save, the one with nothing to write included. Deleting a key that
    // never existed is harmless.
    EXPECT_EQ(store.saveCount(), 3);
    auto onDisk = PrefsStore::readFile(file);
    EXPECT_EQ(onDisk.size(), 1u);
    EXPECT_TRUE(onDisk.contains("b"));

    // Order matters: the key set after DeleteAll must survive it. In memory the old keys vanish at
    // once, while the file keeps b until the next save.
    store.DeleteAll();
    store.SetString("c", "3");
    EXPECT_FALSE(store.HasKey("b"));
    store.shutdown();
    // Shutdown saves the pending changes itself and is counted like an explicit save, taking the
    // count from 3 to 4.
    EXPECT_EQ(store.saveCount(), 4);
    store.shutdown();  // the closing save happens once
    EXPECT_EQ(store.saveCount(), 4);
    onDisk = PrefsStore::readFile(file);
    EXPECT_EQ(onDisk.size(), 1u);
    EXPECT_EQ(std::get<std::string>(onDisk.at("c")), "3");
}

TEST_F(PrefsTest, TheLastSetReplacesTheTypeAndOtherTypesReadAsTheDefault) {
    PrefsStore store(file);
    store.SetInt("k", 4);
    store.SetFloat("k", 2.5f);
    // Getters do not convert: the key now holds the float 2.5, so reading it as an int gives the
    // default -1, not 2.
    EXPECT_EQ(store.GetInt("k", -1), -1);
    EXPECT_EQ(store.GetString("k", "d"), "d");
    EXPECT_EQ(store.GetFloat("k", -1), 2.5f);
    // Saving between the two types puts a float row in the file first, so the second save has to
    // replace the type along with the value of an existing row.
    store.Save();
    store.SetString("k", "text");
    store.Save();
    PrefsStore reopened(file);
    EXPECT_EQ(reopened.GetFloat("k", -1), -1);
    EXPECT_EQ(reopened.GetInt("k", -1), -1);
    EXPECT_EQ(reopened.GetString("k"), "text");
    EXPECT_EQ(reopened.values().size(), 1u);
}

TEST_F(PrefsTest, KeysAndValuesThatLookLikeSqlAreJustText) {
    // These cover quotes, a statement terminator, a comment mark, LIKE and GLOB wildcards and the
    // empty key.
    const std::vector<std::string> keys = {"x'); DROP TABLE prefs; --", "a\"b'c", "%_*", "", "key = 1 OR 1=1"};
    {
        PrefsStore store(file);
        // Each key's value is the next key, wrapping from index 4 to 0, so every text is tried
        // both as a key and as a value.
        for (size_t i = 0; i < keys.size(); ++i) store.SetString(keys[i], keys[(i + 1) % keys.size()]);
        store.Save();
        // Taken as a LIKE pattern this key would match every non-empty key; exactly one entry may
        // go, leaving 4 of 5.
        store.DeleteKey("%_*");
        store.Save();
    }
    PrefsStore reopened(file);
    EXPECT_EQ(reopened.values().size(), keys.size() - 1);
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == "%_*") continue;
        EXPECT_EQ(reopened.GetString(keys[i], "missing"), keys[(i + 1) % keys.size()]) << keys[i];
    }
}

// The make function gets a path in an empty folder and must leave a damaged file there; name
// labels failures in the test output.
struct DamageCase {
    const char* name;
    std::function<void(const fs::path&)> make;
};

TEST_F(PrefsTest, ADamagedFileIsMovedAsideAndAnEmptyStoreReplacesIt) {
    const std::vector<DamageCase> cases = {
        {"garbage bytes", [](const fs::path& p) { writeBytes(p, std::string(3000, '\x5a') + "not a database"); }},
        {"wrong table", [](const fs::path& p) { runSql(p, "CREATE TABLE prefs (a, b); INSERT INTO prefs VALUES (1, 2)"); }},
        {"no prefs table", [](const fs::path& p) { runSql(p, "CREATE TABLE scores (name TEXT)"); }},
        {"index out of step with its table", [](const fs::path& p) {
             // The key's copy in the primary-key index is changed, its row is not: the b-trees
             // themselves are sound, only a full integrity check sees the difference.
             runSql(p, "PRAGMA page_size = 4096; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, "
                       "type INTEGER NOT NULL, value); INSERT INTO prefs VALUES ('Stage', 0, 1)");
             std::string bytes = slurp(p);
             // SQLite numbers pages from 1, so page 3 starts at byte 8192. Searching from the
             // start would find the table row's copy of the key on page 2 first and change the
             // wrong one.
             const size_t at = bytes.find("Stage", 2 * 4096);  // page 3: the index
             // Inside a lambda this returns from the lambda only, leaving the file undamaged, and
             // the checks after it still run.
             ASSERT_NE(at, std::string::npos);
             // Offset 4 is the last letter, so the index now says "Stagf" while the row still says
             // "Stage". The length is unchanged, so the page structure stays valid.
             bytes[at + 4] = 'f';
             writeBytes(p, bytes);
         }},
        {"cut short", [](const fs::path& p) {
             runSql(p, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
                       "INSERT INTO prefs VALUES ('Stage', 0, 1)");
             std::string bytes = slurp(p);
             // With 4096-byte pages, three pages make 12288 bytes and the cut leaves 6154, ending
             // part way through page 2.
             writeBytes(p, bytes.substr(0, bytes.size() / 2 + 10));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A moved file left from the previous case would change the name the next one gets, and
        // old log lines would satisfy the checks below, so both are cleared.
        fs::remove_all(dir);
        fs::create_directories(dir);
        world.log().clear();
        c.make(file);
        // Taken before the store opens the file, so the copy moved aside can be compared byte for
        // byte.
        const std::string damaged = slurp(file);

        PrefsStore store(file);
        EXPECT_TRUE(world.log().contains("Preference store '" + file + "' is damaged"));
        EXPECT_TRUE(world.log().contains(file + ".corrupt"));
        EXPECT_EQ(world.log().lines().back().level, LogLevel::Error);
        EXPECT_TRUE(store.values().empty());
        EXPECT_EQ(slurp(file + ".corrupt"), damaged);

        // After the move the store is still backed by the original path, so this save must leave a
        // readable database there.
        store.SetInt("Stage", 2);
        store.Save();
        auto onDisk = PrefsStore::readFile(file);
        ASSERT_EQ(onDisk.size(), 1u);
        EXPECT_EQ(std::get<int>(onDisk.at("Stage")), 2);
    }
}

// The closing semicolon lets tests append more statements. The value column has no declared type,
// so SQLite keeps numbers, text and blobs just as inserted, which is what makes ill-fitting rows
// possible.
constexpr const char* kPrefsTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);";

// The key is the name the log must report, and also the one written again later to mend the row.
struct BadRowCase {
    const char* name;
    const char* key;
    const char* row;  // an INSERT's VALUES list
};

TEST_F(PrefsTest, ARowThatDoesNotFitItsTypeIsSkippedAndEveryOtherRowIsKept) {
    // As the rows show, type 0 is an int, 1 a float and 2 a string. The first two lie outside the
    // 32-bit range, the second by just one.
    const std::vector<BadRowCase> cases = {
        {"int too large", "Oil", "('Oil', 0, 9999999999)"},
        {"int too small", "Oil", "('Oil', 0, -2147483649)"},
        {"text in an int key", "Stage", "('Stage', 0, 'not a number')"},
        {"real in an int key", "Level", "('Level', 0, 2.5)"},
        {"blob in a string key", "lang", "('lang', 2, x'00ff')"},
        {"number in a string key", "lang", "('lang', 2, 12)"},
        {"text in a float key", "buffSpeed", "('buffSpeed', 1, 'fast')"},
        {"unknown type", "Step", "('Step', 7, 1)"},
        {"type as text", "Step", "('Step', 'int', 1)"},
        {"key as a blob", "Oil", "(x'4f696c', 0, 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        world.log().clear();
        // Three good rows, one of each type, go in ahead of the bad one. The joined string is a
        // temporary that lives until the call ends, so passing its c_str is valid.
        runSql(file, (std::string(kPrefsTable) +
                      "INSERT INTO prefs VALUES ('totalMoney', 0, 1500), ('cameraHeight_0', 1, 2.5), "
                      "('LastClaimDate', 2, '2026-12-01');"
                      "INSERT INTO prefs VALUES " + c.row)
                         .c_str());
        const std::string before = slurp(file);

        PrefsStore store(file);
        EXPECT_TRUE(world.log().contains(std::string("Preference key '") + c.key + "'"));
        // One message per bad row, and it must not be treated as damage: the file stays in place
        // and the store stays tied to it.
        EXPECT_EQ(world.log().count("is skipped"), 1u);
        EXPECT_FALSE(world.log().contains("damaged"));
        EXPECT_FALSE(store.HasKey(c.key));
        EXPECT_EQ(store.values().size(), 3u);
        EXPECT_EQ(store.GetInt("totalMoney"), 1500);
        EXPECT_EQ(store.GetFloat("cameraHeight_0"), 2.5f);
        EXPECT_EQ(store.GetString("LastClaimDate"), "2026-12-01");
        EXPECT_FALSE(fs::exists(file + ".corrupt"));
        EXPECT_FALSE(store.memoryOnly());

        // Writing the key again mends its row; nothing else changes.
        store.SetInt(c.key, 3);
        store.Save();
        auto onDisk = PrefsStore::readFile(file);
        // The three good rows plus the mended one. The new value is an int whatever type the bad
        // row claimed.
        EXPECT_EQ(onDisk.size(), 4u);
        EXPECT_EQ(std::get<int>(onDisk.at(c.key)), 3);
        EXPECT_EQ(std::get<int>(onDisk.at("totalMoney")), 1500);
        EXPECT_NE(slurp(file), before);
    }
}

TEST_F(PrefsTest, TheTableIsFoundAsSQLiteReadsTheSchemaNotByTheTextOfItsSchemaRow) {
    // SQLite reads a schema row whose type is spelt "taBle" as the table it is.
    runSql(file, (std::string(kPrefsTable) +
                  "INSERT INTO prefs VALUES ('Stage', 0, 7);"
                  "PRAGMA writable_schema = ON; UPDATE sqlite_master SET type = 'taBle' WHERE name = 'prefs';")
                     .c_str());
    PrefsStore store(file);
    EXPECT_EQ(store.GetInt("Stage"), 7);
    store.SetInt("Oil", 3);
    store.Save();
    EXPECT_FALSE(store.hasUnsavedChanges());
    auto onDisk = PrefsStore::readFile(file);
    EXPECT_EQ(std::get<int>(onDisk.at("Stage")), 7);
    EXPECT_EQ(std::get<int>(onDisk.at("Oil")), 3);
}

// Another connection to the same file, as another program would hold it.
struct OtherProgram {
    sqlite3* db = nullptr;
    // EXPECT is used because ASSERT returns a value-less result, which a constructor does not
    // allow.
    explicit OtherProgram(const std::string& path) { EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK); }
    // Closing rolls back a transaction left open and releases its lock.
    ~OtherProgram() { sqlite3_close(db); }
    // Returns the SQLite result code so that tests can assert the lock was really taken before
    // relying on it.
    int exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
};

TEST_F(PrefsTest, AStoreLockedForReadingIsLeftAloneAndTheSessionRunsInMemory) {
    runSql(file, (std::string(kPrefsTable) + "INSERT INTO prefs VALUES ('Stage', 0, 7), ('totalMoney', 0, 90000)")
                     .c_str());
    const std::string before = slurp(file);
    {
        OtherProgram other(file);
        // An exclusive transaction keeps other connections from reading as well as writing, so the
        // store cannot even load its values.
        ASSERT_EQ(other.exec("BEGIN EXCLUSIVE"), SQLITE_OK);
        {
            // The inner scope makes the store close while the lock is still held, so its closing
            // save is covered too.
            PrefsStore store(file);
            EXPECT_TRUE(store.memoryOnly());
            EXPECT_EQ(world.log().count("is locked by another program"), 1u);
            EXPECT_EQ(world.log().lines().back().level, LogLevel::Warning);
            EXPECT_FALSE(world.log().contains("damaged"));
            // The game starts from its defaults; they never reach the player's file.
            store.SetInt("Stage", 1);
            store.SetInt("totalMoney", 0);
            store.Save();
        }
        // Still one message after the explicit save and the close: a memory-only session does not
        // report the lock again.
        EXPECT_EQ(world.log().count("is locked by another program"), 1u);
        ASSERT_EQ(other.exec("COMMIT"), SQLITE_OK);
    }
    EXPECT_FALSE(fs::exists(file + ".corrupt"));
    EXPECT_EQ(slurp(file), before);
    auto onDisk = PrefsStore::readFile(file);
    EXPECT_EQ(std::get<int>(onDisk.at("Stage")), 7);
    EXPECT_EQ(std::get<int>(onDisk.at("totalMoney")), 90000);
}

TEST_F(PrefsTest, ASaveThatMeetsAnotherProgramsLockKeepsTheChangesAndRetriesOnALaterFrame) {
    runSql(file, (std::string(kPrefsTable) + "INSERT INTO prefs VALUES ('Stage', 0, 7)").c_str());
    PrefsStore store(file);
    // Removes the pause between retries, so the next endFrame tries at once.
    store.retryInterval = 0;
    ASSERT_EQ(store.GetInt("Stage"), 7);
    OtherProgram other(file);
    // The immediate transaction holds the write lock. The store has already loaded its values, so
    // only its saves are blocked.
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE; INSERT INTO prefs VALUES ('theirs', 0, 1)"), SQLITE_OK);

    store.SetInt("Oil", 4);
    const auto start = std::chrono::steady_clock::now();
    store.Save();
    store.endFrame();  // still locked: one more short try
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Far from the two seconds a frame used to freeze for (a bound loose enough for a loaded machine).
    EXPECT_LT(waited, 0.5);
    EXPECT_TRUE(store.hasUnsavedChanges());
    EXPECT_TRUE(store.retryPending());
    EXPECT_EQ(world.log().count("is locked by another program"), 1u);
    EXPECT_FALSE(world.log().contains("damaged"));
    EXPECT_FALSE(fs::exists(file + ".corrupt"));

    ASSERT_EQ(other.exec("COMMIT"), SQLITE_OK);
    // The lock is gone, so the pending retry writes the change without another call to Save.
    store.endFrame();
    EXPECT_FALSE(store.retryPending());
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_TRUE(world.log().contains("is free again"));
    auto onDisk = PrefsStore::readFile(file);
    EXPECT_EQ(std::get<int>(onDisk.at("Oil")), 4);
    EXPECT_EQ(std::get<int>(onDisk.at("Stage")), 7);
    // The store never loaded this row, yet it survives: an ordinary save writes the changed keys
    // and does not rebuild the table.
    EXPECT_EQ(std::get<int>(onDisk.at("theirs")), 1);
}

TEST_F(PrefsTest, AClosingSaveThatMeetsALockWaitsOnceAndSaysWhatWasNotSaved) {
    runSql(file, (std::string(kPrefsTable) + "INSERT INTO prefs VALUES ('Stage', 0, 7)").c_str());
    OtherProgram other(file);
    auto start = std::chrono::steady_clock::now();
    {
        PrefsStore store(file);
        store.SetInt("Oil", 4);
        store.SetString("lang", "ko");
        // The lock is taken after the store has loaded, so the store is not memory-only and really
        // tries to write on closing.
        ASSERT_EQ(other.exec("BEGIN IMMEDIATE; INSERT INTO prefs VALUES ('theirs', 0, 1)"), SQLITE_OK);
        // The clock restarts here so that opening the store and taking the lock are not counted.
        start = std::chrono::steady_clock::now();
        store.shutdown();  // the world's shutdown; then the store goes with the world
    }
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // One wait of the closing save's length (two would take 4 s; loose for a loaded machine).
    EXPECT_LT(waited, 3.0);
    EXPECT_EQ(world.log().count("could not be saved"), 1u);
    EXPECT_TRUE(world.log().contains("2 changes (Oil, lang) are not saved")) << world.log().lines().back().text;
    EXPECT_EQ(world.log().lines().back().level, LogLevel::Error);
    EXPECT_FALSE(world.log().contains("stay in memory")) << "the process is ending";
    ASSERT_EQ(other.exec("COMMIT"), SQLITE_OK);
    auto onDisk = PrefsStore::readFile(file);
    // The changes were given up at shutdown; nothing writes them later, once the lock is released.
    EXPECT_EQ(onDisk.count("Oil"), 0u);
    EXPECT_EQ(std::get<int>(onDisk.at("theirs")), 1);
}

TEST_F(PrefsTest, AFolderOrAFileThatCannotBeReadIsNeverMovedOrReplaced) {
    // The folder is given contents so that moving or replacing it would show in the nested file.
    fs::create_directories(dir / "saves" / "old");
    writeBytes(dir / "saves" / "old" / "keep.txt", "player's file");
    const std::string folder = (dir / "saves").string();
    // The reason returned here is the same wording the log message puts in brackets.
    EXPECT_EQ(PrefsStore::unusablePath(folder), "it is a folder");
    EXPECT_EQ(PrefsStore::unusablePath(file), "");  // nothing there yet
    {
        PrefsStore store(folder);
        EXPECT_TRUE(store.memoryOnly());
        EXPECT_TRUE(world.log().contains("Preference store '" + folder + "' cannot be read (it is a folder)"));
        // Saving and then closing a store on an unusable path must leave the folder as it was.
        store.SetInt("Stage", 2);
        store.Save();
    }
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(fs::exists(folder + ".corrupt"));
    EXPECT_EQ(slurp(dir / "saves" / "old" / "keep.txt"), "player's file");
}

TEST_F(PrefsTest, AFileDamagedWhileTheGameRunsIsMovedAsideAtTheNextSave) {
    PrefsStore store(file);
    store.SetInt("Stage", 3);
    store.Save();
    store.SetString("lang", "ja");
    // The file is overwritten behind the running store, which can notice only when it next uses
    // the file.
    writeBytes(file, std::string(5000, '\x17'));
    store.Save();
    EXPECT_TRUE(world.log().contains("Preference store '" + file + "' is damaged"));
    EXPECT_EQ(slurp(file + ".corrupt"), std::string(5000, '\x17'));
    // Everything the game holds is written afresh, not only the change since the last save.
    auto onDisk = PrefsStore::readFile(file);
    EXPECT_EQ(onDisk.size(), 2u);
    EXPECT_EQ(std::get<int>(onDisk.at("Stage")), 3);
    EXPECT_EQ(std::get<std::string>(onDisk.at("lang")), "ja");
    EXPECT_FALSE(store.hasUnsavedChanges());
}

TEST_F(PrefsTest, AnotherDamagedFileDoesNotOverwriteTheFirstOneMovedAside) {
    writeBytes(file, "first damaged file, long enough to be no database header at all");
    { PrefsStore store(file); }  // closes without changes: writes an empty store
    // By now the path holds the valid empty database written by the first store's close, so this
    // is a separate, second damage.
    writeBytes(file, "second damaged file, also long enough to be no database header");
    { PrefsStore store(file); }
    EXPECT_EQ(slurp(file + ".corrupt").substr(0, 5), "first");
    // The first file keeps the plain .corrupt name and the next gets a number, so neither copy is
    // lost.
    EXPECT_EQ(slurp(file + ".corrupt-1").substr(0, 6), "second");
    EXPECT_TRUE(PrefsStore::readFile(file).empty());
    // Together with the empty result above, this shows a real file without entries, not a missing
    // one.
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(PrefsTest, WithoutAStoreTheFacadeLogsOnceAndKeepsValuesInMemory) {
    // The fixture's world has no preference store added, so these calls have none to reach.
    PlayerPrefs::SetInt("Stage", 4);
    PlayerPrefs::SetString("lang", "ko");
    PlayerPrefs::Save();
    EXPECT_EQ(PlayerPrefs::GetInt("Stage"), 4);
    EXPECT_EQ(PlayerPrefs::GetString("lang"), "ko");
    // Five facade calls, reads included, produce a single message.
    EXPECT_EQ(world.log().count("no preference store is running"), 1u);

    // A memory-only store never writes a file.
    PrefsStore memory("");
    memory.SetInt("a", 1);
    memory.Save();
    // The save is counted and clears the unsaved state although no file is involved.
    EXPECT_EQ(memory.saveCount(), 1);
    EXPECT_TRUE(memory.memoryOnly());
    EXPECT_FALSE(memory.hasUnsavedChanges());
}

TEST_F(PrefsTest, TheFacadeUsesTheStoreOfTheRunningWorld) {
    // The world owns the store and hands back a reference, so the test can compare the facade's
    // effect with the store itself.
    auto& store = world.addSystem<PrefsStore>(file);
    PlayerPrefs::SetFloat("speed", 1.5f);
    PlayerPrefs::Save();
    EXPECT_TRUE(PlayerPrefs::HasKey("speed"));
    EXPECT_EQ(store.GetFloat("speed"), 1.5f);
    EXPECT_EQ(store.saveCount(), 1);
    // 1.5 is exact in binary, and reading the file directly shows that the facade's Save reached
    // the disk, not just the store's memory.
    EXPECT_EQ(std::get<float>(PrefsStore::readFile(file).at("speed")), 1.5f);
    EXPECT_FALSE(world.log().contains("no preference store"));
}

}  // namespace
