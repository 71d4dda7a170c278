#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void runSql(const fs::path& p, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

struct PrefsTest : ::testing::Test {
    World world;
    fs::path dir;
    std::string file;

    PrefsTest() {
        world.log().setEcho(false);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = fs::temp_directory_path() / ("courier-prefs-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "prefs.db").string();
    }
    ~PrefsTest() override { fs::remove_all(dir); }
};

TEST_F(PrefsTest, ValuesRoundTripThroughTheFile) {
    const std::string withNul("a\0b", 3);
    file = (dir / "saves" / "prefs.db").string();  // a folder that does not exist yet
    {
        PrefsStore store(file);
        store.SetInt("Stage", 3);
        store.SetInt("min", std::numeric_limits<int>::min());
        store.SetFloat("cameraDistance_0", 0.1f);
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.SetFloat("inf", -std::numeric_limits<float>::infinity());
        store.SetString("lang", "zh-Hans");
        store.SetString("이름 🚗", "값");
        store.SetString("empty", "");
        store.SetString(withNul, withNul);
        store.SetInt("case", 1);
        store.SetInt("Case", 2);
        store.Save();
    }
    PrefsStore reopened(file);
    EXPECT_EQ(reopened.GetInt("Stage"), 3);
    EXPECT_EQ(reopened.GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(reopened.GetFloat("cameraDistance_0"), 0.1f);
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
    EXPECT_EQ(reopened.values().size(), 11u);
    EXPECT_EQ(world.log().count("damaged"), 0u);
}

TEST_F(PrefsTest, WritesReachTheFileOnlyOnSaveOrWhenTheGameCloses) {
    {
        World game;
        game.log().setEcho(false);
        auto& store = game.addSystem<PrefsStore>(file);
        PlayerPrefs::SetInt("Oil", 9);
        PlayerPrefs::Save();
        PlayerPrefs::SetInt("Oil", 5);
        PlayerPrefs::SetString("lang", "ko");
        PlayerPrefs::DeleteKey("Oil");
        PlayerPrefs::SetInt("Step", 2);
        EXPECT_TRUE(store.hasUnsavedChanges());
        // A crash now would lose everything after the save.
        auto onDisk = PrefsStore::readFile(file);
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
    EXPECT_EQ(store.saveCount(), 3);
    auto onDisk = PrefsStore::readFile(file);
    EXPECT_EQ(onDisk.size(), 1u);
    EXPECT_TRUE(onDisk.contains("b"));

    store.DeleteAll();
    store.SetString("c", "3");
    EXPECT_FALSE(store.HasKey("b"));
    store.shutdown();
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
    EXPECT_EQ(store.GetInt("k", -1), -1);
    EXPECT_EQ(store.GetString("k", "d"), "d");
    EXPECT_EQ(store.GetFloat("k", -1), 2.5f);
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
    const std::vector<std::string> keys = {"x'); DROP TABLE prefs; --", "a\"b'c", "%_*", "", "key = 1 OR 1=1"};
    {
        PrefsStore store(file);
        for (size_t i = 0; i < keys.size(); ++i) store.SetString(keys[i], keys[(i + 1) % keys.size()]);
        store.Save();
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

struct DamageCase {
    const char* name;
    std::function<void(const fs::path&)> make;
};

TEST_F(PrefsTest, ADamagedFileIsMovedAsideAndAnEmptyStoreReplacesIt) {
    const std::vector<DamageCase> cases = {
        {"garbage bytes", [](const fs::path& p) { writeBytes(p, std::string(3000, '\x5a') + "not a database"); }},
        {"wrong table", [](const fs::path& p) { runSql(p, "CREATE TABLE prefs (a, b); INSERT INTO prefs VALUES (1, 2)"); }},
        {"no prefs table", [](const fs::path& p) { runSql(p, "CREATE TABLE scores (name TEXT)"); }},
        {"bad row", [](const fs::path& p) {
             runSql(p, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
                       "INSERT INTO prefs VALUES ('Stage', 0, 'not a number')");
         }},
        {"cut short", [](const fs::path& p) {
             runSql(p, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
                       "INSERT INTO prefs VALUES ('Stage', 0, 1)");
             std::string bytes = slurp(p);
             writeBytes(p, bytes.substr(0, bytes.size() / 2 + 10));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        world.log().clear();
        c.make(file);
        const std::string damaged = slurp(file);

        PrefsStore store(file);
        EXPECT_TRUE(world.log().contains("Preference store '" + file + "' is damaged"));
        EXPECT_TRUE(world.log().contains(file + ".corrupt"));
        EXPECT_EQ(world.log().lines().back().level, LogLevel::Error);
        EXPECT_TRUE(store.values().empty());
        EXPECT_EQ(slurp(file + ".corrupt"), damaged);

        store.SetInt("Stage", 2);
        store.Save();
        auto onDisk = PrefsStore::readFile(file);
        ASSERT_EQ(onDisk.size(), 1u);
        EXPECT_EQ(std::get<int>(onDisk.at("Stage")), 2);
    }
}

TEST_F(PrefsTest, AFileDamagedWhileTheGameRunsIsMovedAsideAtTheNextSave) {
    PrefsStore store(file);
    store.SetInt("Stage", 3);
    store.Save();
    store.SetString("lang", "ja");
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
    writeBytes(file, "second damaged file, also long enough to be no database header");
    { PrefsStore store(file); }
    EXPECT_EQ(slurp(file + ".corrupt").substr(0, 5), "first");
    EXPECT_EQ(slurp(file + ".corrupt-1").substr(0, 6), "second");
    EXPECT_TRUE(PrefsStore::readFile(file).empty());
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(PrefsTest, WithoutAStoreTheFacadeLogsOnceAndKeepsValuesInMemory) {
    PlayerPrefs::SetInt("Stage", 4);
    PlayerPrefs::SetString("lang", "ko");
    PlayerPrefs::Save();
    EXPECT_EQ(PlayerPrefs::GetInt("Stage"), 4);
    EXPECT_EQ(PlayerPrefs::GetString("lang"), "ko");
    EXPECT_EQ(world.log().count("no preference store is running"), 1u);

    // A memory-only store never writes a file.
    PrefsStore memory("");
    memory.SetInt("a", 1);
    memory.Save();
    EXPECT_EQ(memory.saveCount(), 1);
    EXPECT_TRUE(memory.memoryOnly());
    EXPECT_FALSE(memory.hasUnsavedChanges());
}

TEST_F(PrefsTest, TheFacadeUsesTheStoreOfTheRunningWorld) {
    auto& store = world.addSystem<PrefsStore>(file);
    PlayerPrefs::SetFloat("speed", 1.5f);
    PlayerPrefs::Save();
    EXPECT_TRUE(PlayerPrefs::HasKey("speed"));
    EXPECT_EQ(store.GetFloat("speed"), 1.5f);
    EXPECT_EQ(store.saveCount(), 1);
    EXPECT_EQ(std::get<float>(PrefsStore::readFile(file).at("speed")), 1.5f);
    EXPECT_FALSE(world.log().contains("no preference store"));
}

}  // namespace
