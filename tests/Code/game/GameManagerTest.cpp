/*
 * Tests how GameManager loads, corrects and saves progress, and how its modes choose between sets
 * of fields. Most tests seed the store, load a main scene built as JSON, then compare the fields,
 * the stored keys and the number of saves. Loading reads and repairs the keys at once, while the
 * start step waits for the first frame. The manager is a singleton, so a test that loads several
 * times must drop the old world first.
 */
#include <fmt/format.h>
#include <sqlite3.h>

#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "Code/car/Player.h"
#include "MainSceneFixture.h"
#include "engine/ui/Selectable.h"

namespace gametest {
namespace {

using KeyValues = std::vector<std::pair<std::string, int>>;

// The order matters, because the first-launch test compares it with the rows of the store. Other
// tests use the list as a full set of valid values, so that loading has no missing key to fill in.
// The oil of 5 matches the oilMax that the first-launch test sets.
const KeyValues kFirstLaunchKeys = {
    {"Step", 1},          {"racingStep", 1},        {"defenceStep", 1},       {"defenceStage", 1},
    {"Stage", 1},         {"racingStage", 1},       {"racingLevel", 0},       {"Level", 0},
    {"totalMoney", 0},    {"isRacingAllClear", 0},  {"isNormalAllClear", 0},  {"isRearViewCamera", 0},
    {"Oil", 5},
};

// The rows of a store file in the order they were first written.
KeyValues RowsInWriteOrder(const std::string& path) {
    // Stays empty if the file cannot be opened or the query fails, so the comparison in the test
    // then fails instead of passing by accident.
    KeyValues rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        // SQLite gives new rows rising rowids, so this order is the order in which the keys were
        // inserted.
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs ORDER BY rowid", -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_int(st, 1));
        }
        // Finalizing a null statement does nothing, so a failed prepare needs no branch of its
        // own.
        sqlite3_finalize(st);
    }
    // Called after a failed open too, since SQLite may hand back a handle that still has to be
    // released.
    sqlite3_close(db);
    return rows;
}

// Works on its own copy of the scene and relies on the manager being the first component of the
// first object; a field already there is replaced.
json WithManagerFields(json scene, const json& fields) {
    for (auto& [k, v] : fields.items()) scene["objects"][0]["components"][0][k] = v;
    return scene;
}

TEST_F(MainSceneTest, FirstLaunchCreatesTheThirteenKeysInOrderWithOneSaveEach) {
    const std::string storePath = (dir / "prefs.db").string();
    makeWorld(storePath);
    GameManager& gm = loadMain(WithManagerFields(MainScene(), {{"oilMax", 5}}));

    // One save for each of the thirteen keys, not one for the whole batch.
    EXPECT_EQ(prefs->saveCount(), 13);
    EXPECT_EQ(RowsInWriteOrder(storePath), kFirstLaunchKeys);
    EXPECT_EQ(gm.oil, 5) << "a missing \"Oil\" starts at the scene's oilMax";
    EXPECT_EQ(std::tie(gm.step, gm.racingStep, gm.defenceStep, gm.defenceStage, gm.stage, gm.racingStage),
              std::make_tuple(1, 1, 1, 1, 1, 1));
    EXPECT_FALSE(gm.racingMode || gm.defenceMode || gm.replayMode);
    // The manager hooks up the refill button itself, exactly once; a second listener would run
    // each refill twice.
    EXPECT_EQ(obj("OilPanel/OilButton")->getComponent<Button>()->onClick.listenerCount(), 1u);
}

TEST_F(MainSceneTest, LaterLaunchKeepsStoredValuesAndSavesNothing) {
    makeWorld();
    prefs->SetInt("Oil", 0);  // a stored 0 is a value, not a missing key
    prefs->SetInt("Step", 2);
    prefs->SetInt("Stage", 4);
    prefs->SetInt("totalMoney", 1234);
    // Fills in the keys not set above, so the load finds nothing missing and has no reason to
    // save.
    for (auto& [key, value] : kFirstLaunchKeys)
        if (!prefs->HasKey(key)) prefs->SetInt(key, value);
    const int saves = prefs->saveCount();

    GameManager& gm = loadMain();
    EXPECT_EQ(prefs->saveCount(), saves);
    EXPECT_EQ(gm.oil, 0);
    EXPECT_EQ(gm.oilMax, 9);
    EXPECT_EQ(gm.step, 2);
    EXPECT_EQ(gm.stage, 4);
    EXPECT_EQ(gm.totalMoney, 1234);
}

// Most values go to the nearest limit: step 4 becomes 2 and level 9 becomes 8. Two keys differ: a
// defenceStage past 10 goes back to 1, not to 10, and a camera flag other than 0 or 1 becomes 0.
TEST_F(MainSceneTest, LaunchBringsSavedProgressOutsideItsRangeBackAndSavesIt) {
    struct Case {
        const char* key;
        int stored, loaded;
        // A pointer to the member that the key loads into, so one loop can check fields of
        // different names.
        int GameManager::*field;
    };
    // The scene's limits: 4 areas, 2 steps, 5 defence steps, oil up to 6.
    const Case cases[] = {
        {"Step", -2, 1, &GameManager::step},           {"Step", 4, 2, &GameManager::step},
        {"racingStep", 0, 1, &GameManager::racingStep}, {"racingStep", 9, 2, &GameManager::racingStep},
        {"defenceStep", -1, 1, &GameManager::defenceStep}, {"defenceStep", 6, 5, &GameManager::defenceStep},
        {"defenceStage", 11, 1, &GameManager::defenceStage}, {"defenceStage", 0, 1, &GameManager::defenceStage},
        {"Stage", -5, 1, &GameManager::stage},         {"Stage", 12, 4, &GameManager::stage},
        {"racingStage", 0, 1, &GameManager::racingStage}, {"racingStage", 7, 4, &GameManager::racingStage},
        {"Level", -3, 0, &GameManager::level},         {"Level", 9, 8, &GameManager::level},
        {"racingLevel", -1, 0, &GameManager::racingLevel}, {"racingLevel", 20, 8, &GameManager::racingLevel},
        {"Oil", -5, 0, &GameManager::oil},             {"Oil", 7, 6, &GameManager::oil},
        {"totalMoney", -40, 0, &GameManager::totalMoney},
        // The rear-view flag is 0 or 1: anything else is off.
        {"isRearViewCamera", 7, 0, &GameManager::isRearViewCamera},
        {"isRearViewCamera", -1, 0, &GameManager::isRearViewCamera},
        {"isRearViewCamera", 1, 1, &GameManager::isRearViewCamera},
        // In range: kept, and nothing is written or saved.
        {"Stage", 4, 4, &GameManager::stage},          {"defenceStage", 10, 10, &GameManager::defenceStage},
        {"Oil", 0, 0, &GameManager::oil},              {"Level", 8, 8, &GameManager::level},
    };
    const json limits = {{"maxStage", 4}, {"maxStep", 2}, {"defenceMaxStep", 5}, {"oilMax", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " stored as " << c.stored);
        // The old world goes first: with its manager still alive, the new one would count as a
        // duplicate and load nothing.
        tw.reset();
        makeWorld();
        // All keys get valid values before the one under test is overwritten, so a save during
        // loading can come from that key alone.
        for (auto& [key, value] : kFirstLaunchKeys) prefs->SetInt(key, value);
        prefs->SetInt(c.key, c.stored);
        const int saves = prefs->saveCount();
        GameManager& gm = loadMain(WithManagerFields(MainScene(), limits));
        EXPECT_EQ(gm.*c.field, c.loaded);
        EXPECT_EQ(prefs->GetInt(c.key, -100), c.loaded) << "the corrected value is stored";
        const bool corrected = c.stored != c.loaded;
        // A repaired key costs one save; a value in range must cause none.
        EXPECT_EQ(prefs->saveCount(), saves + (corrected ? 1 : 0));
        const std::string warning = fmt::format("saved \"{}\" was {}", c.key, c.stored);
        EXPECT_EQ(tw->world.log().contains(warning), corrected);
        if (corrected) {
            EXPECT_TRUE(tw->world.log().contains(fmt::format("it is now {}", c.loaded)));
        }
    }
}

// A value of another type is not converted, even if it looks like a number: the text "3" and the
// float 2.0 both give way to the default of 1. For the oil the default is the scene's oilMax, 9
// here.
TEST_F(MainSceneTest, ProgressKeyOfAnotherTypeTakesItsDefaultAndIsSavedAsANumber) {
    struct Case {
        const char* key;
        PrefValue stored;
        int loaded;
        int GameManager::*field;
    };
    const Case cases[] = {
        {"defenceStage", std::string("3"), 1, &GameManager::defenceStage},
        {"defenceStep", 2.0f, 1, &GameManager::defenceStep},
        {"Stage", std::string(""), 1, &GameManager::stage},
        {"Level", 4.5f, 0, &GameManager::level},
        {"isRearViewCamera", std::string("1"), 0, &GameManager::isRearViewCamera},
        {"Oil", std::string("full"), 9, &GameManager::oil},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        tw.reset();
        makeWorld();
        for (auto& [key, value] : kFirstLaunchKeys) prefs->SetInt(key, value);
        // The variant holds one type, so just one of these two writes runs and replaces the number
        // seeded above.
        if (const auto* text = std::get_if<std::string>(&c.stored)) prefs->SetString(c.key, *text);
        if (const auto* number = std::get_if<float>(&c.stored)) prefs->SetFloat(c.key, *number);
        const int saves = prefs->saveCount();
        GameManager& gm = loadMain();
        EXPECT_EQ(gm.*c.field, c.loaded);
        EXPECT_EQ(prefs->GetInt(c.key, -100), c.loaded) << "the key holds a number again";
        EXPECT_EQ(prefs->saveCount(), saves + 1);
        EXPECT_TRUE(tw->world.log().contains(
            fmt::format("saved \"{}\" is not a whole number; it is now {}", c.key, c.loaded)));
    }
}

TEST_F(MainSceneTest, ProgressOutsideItsRangeIsKeptWhenReadAgainAfterLaunch) {
    // Values set after launch (the stage test panel writes any number) are read back as they are.
    GameManager& gm = loadMain();
    prefs->SetInt("Stage", 999);
    prefs->SetInt("Level", -4);
    // Reads the keys into the fields again without the range check made at launch.
    gm.InitializeGameData();
    EXPECT_EQ(gm.stage, 999);
    EXPECT_EQ(gm.level, -4);
    EXPECT_EQ(prefs->GetInt("Stage"), 999);
}

TEST_F(MainSceneTest, StartDerivesTheLanguageAndShowsTheIntro) {
    loadMain();
    // Loading alone does not show the intro; that belongs to the start step, which runs in the
    // next frame.
    EXPECT_FALSE(shown("Intro"));
    tw->frames(1);
    EXPECT_TRUE(shown("Intro"));
    EXPECT_TRUE(tw->world.log().contains("내부 언어 코드: 'en'"));
}

// Loads a second scene with its own manager, button and intro, to show that a duplicate touches
// none of them and leaves the first manager as it was.
TEST_F(MainSceneTest, DuplicateManagerDestroysItsObjectAndDoesNothingElse) {
    GameManager& first = loadMain();
    tw->frames(1);
    // Changed in the store after the first manager loaded stage 1. If the duplicate caused another
    // read, the first one's stage would turn to 7.
    prefs->SetInt("Stage", 7);
    const int saves = prefs->saveCount();

    Scene& scene = tw->loadInline("Second", R"({"objects": [
        {"name": "GM2", "components": [{"type": "GameManager", "oilButton": {"ref": "GM2/Button"},
                                         "introObj": {"ref": "Intro2"}}],
         "children": [{"name": "Button", "components": [{"type": "Button"}]}]},
        {"name": "Intro2", "active": false}]})");
    GameObject* second = scene.roots().front().get();
    ASSERT_EQ(second->name, "GM2");
    // The object is marked for removal during the load but still exists, so its fields and button
    // can be inspected before the next frame.
    EXPECT_TRUE(second->destroyRequested());
    GameManager* duplicate = second->getComponent<GameManager>();
    EXPECT_EQ(second->children().front()->getComponent<Button>()->onClick.listenerCount(), 0u);
    EXPECT_EQ(duplicate->stage, 0) << "the duplicate loads no key";
    EXPECT_EQ(prefs->saveCount(), saves);
    // A handle that turns false once the object is destroyed; the raw pointer must not be used
    // after the frames below.
    Ref<GameObject> gone = second;

    tw->frames(2);
    EXPECT_FALSE(gone) << "the duplicate's object is gone";
    EXPECT_FALSE(shown("Intro2")) << "the duplicate's start does not run";
    EXPECT_EQ(GameManager::Instance.get(), &first);
    EXPECT_EQ(first.stage, 1);
    EXPECT_FALSE(tw->world.log().contains("exception"));
}

// Below 8 the key gets the zone plus one, so 3 saves 4 and 7 saves 8. From 8 on the number is
// saved as it is: 12 stays 12 and is neither raised nor cut.
TEST_F(MainSceneTest, SaveCurrentLevelSavesTheNextZoneUpToEight) {
    struct Case {
        bool racing;
        int zone;
        const char* key;
        const char* otherKey;
        int saved;
    };
    const Case cases[] = {
        {false, 3, "Level", "racingLevel", 4}, {false, 7, "Level", "racingLevel", 8},
        {false, 8, "Level", "racingLevel", 8}, {false, 12, "Level", "racingLevel", 12},
        {true, 0, "racingLevel", "Level", 1},  {true, 8, "racingLevel", "Level", 8},
    };
    GameManager& gm = loadMain();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "racing " << c.racing << ", zone " << c.zone);
        // Both keys get a marker of -1, so a write to the wrong mode's key would show.
        prefs->SetInt("Level", -1);
        prefs->SetInt("racingLevel", -1);
        gm.racingMode = c.racing;
        (c.racing ? gm.racingLevel : gm.level) = c.zone;
        const int saves = prefs->saveCount();
        gm.SaveCurrentLevel();
        EXPECT_EQ(prefs->GetInt(c.key), c.saved);
        EXPECT_EQ(prefs->GetInt(c.otherKey), -1);
        EXPECT_EQ(prefs->saveCount(), saves + 1);
        EXPECT_EQ(c.racing ? gm.racingLevel : gm.level, c.zone) << "the field is not changed";
    }
}

// The step, area and zone of the mode in play are copied into the normal fields, with the zone
// held to 8. Defence has no zone key of its own and takes the normal one, 9, cut to 8. Replay
// takes its area and zone from the replay fields but keeps the normal step.
TEST_F(MainSceneTest, CurrentInfoLeavesTheModesValuesInTheNormalFields) {
    struct Case {
        const char* mode;
        bool racing, defence, replay;
        std::tuple<int, int, int> expected;  // step, stage, level
    };
    // Stored: normal (step 1, area 3, zone 9), racing (2, 5, 10), defence (step 4, stage 6); replay area 2 zone 11.
    const Case cases[] = {
        {"normal", false, false, false, {1, 3, 8}},
        {"racing", true, false, false, {2, 5, 8}},
        {"defence", false, true, false, {4, 6, 8}},
        {"replay", false, false, true, {1, 2, 8}},
    };
    GameManager& gm = loadMain();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Stored afresh for each mode, because the call before has overwritten the manager's
        // normal fields.
        for (auto& [key, value] : KeyValues{{"Step", 1}, {"Stage", 3}, {"Level", 9}, {"racingStep", 2},
                                             {"racingStage", 5}, {"racingLevel", 10}, {"defenceStep", 4},
                                             {"defenceStage", 6}})
            prefs->SetInt(key, value);
        gm.racingMode = c.racing;
        gm.defenceMode = c.defence;
        gm.replayMode = c.replay;
        gm.replayStage = 2;
        gm.replayLevel = 11;
        // Differs from the normal step of 1, so the replay row would fail if this value were used.
        gm.replayStep = 3;
        EXPECT_EQ(gm.currentInfo(), c.expected);
        EXPECT_EQ(std::make_tuple(gm.step, gm.stage, gm.level), c.expected);
    }
    gm.replayMode = false;
    prefs->SetInt("Level", 2);
    EXPECT_EQ(std::get<2>(gm.currentInfo()), 2) << "a zone below the cap is kept";
}

TEST_F(MainSceneTest, TheModeProgressAccessorsPickTheSetOfTheModeInPlay) {
    // The middle three never give defence or replay values: outside racing they fall back to the
    // normal set. modeStage() knows racing and defence but not replay, so replay gives the normal
    // area. modeZone() knows all of them and uses the wave as the zone in defence.
    struct Case {
        const char* mode;
        bool racing, defence, replay;
        int modeStage, stage, level, step, zone;  // the racingOrNormal ones in the middle
    };
    // normal: area 3, zone 4, step 1; racing: 5, 6, 2; defence: stage 7, step 8, wave 9; replay: 10, 11, 12.
    const Case cases[] = {
        {"normal", false, false, false, 3, 3, 4, 1, 4},
        {"racing", true, false, false, 5, 5, 6, 2, 6},
        {"defence", false, true, false, 7, 3, 4, 1, 9},
        {"replay", false, false, true, 3, 3, 4, 1, 11},
        {"racing is tested before defence", true, true, false, 5, 5, 6, 2, 6},
        {"replay is tested before defence for the zone", false, true, true, 7, 3, 4, 1, 11},
    };
    GameManager& gm = loadMain();
    // Each field gets a number of its own, so a wrong pick shows which field was read.
    gm.stage = 3; gm.level = 4; gm.step = 1;
    gm.racingStage = 5; gm.racingLevel = 6; gm.racingStep = 2;
    gm.defenceStage = 7; gm.defenceStep = 8; gm.wave = 9;
    gm.replayStage = 10; gm.replayLevel = 11; gm.replayStep = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        gm.racingMode = c.racing;
        gm.defenceMode = c.defence;
        gm.replayMode = c.replay;
        EXPECT_EQ(gm.modeStage(), c.modeStage);
        EXPECT_EQ(gm.racingOrNormalStage(), c.stage);
        EXPECT_EQ(gm.racingOrNormalLevel(), c.level);
        EXPECT_EQ(gm.racingOrNormalStep(), c.step);
        EXPECT_EQ(gm.modeZone(), c.zone);
    }
}

// Racing clears its own four keys, any other mode the normal four; defence therefore resets normal
// progress too. The set not in play must keep its values.
TEST_F(MainSceneTest, FinalClearResetsTheModesProgressAndSaves) {
    struct Case {
        const char* mode;
        bool racing, defence;
    };
    const Case cases[] = {{"normal", false, false}, {"racing", true, false}, {"defence", false, true}};
    GameManager& gm = loadMain();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        for (auto& [key, value] : KeyValues{{"Step", 3}, {"Stage", 11}, {"Level", 8}, {"isNormalAllClear", 1},
                                             {"racingStep", 3}, {"racingStage", 11}, {"racingLevel", 8},
                                             {"isRacingAllClear", 1}})
            prefs->SetInt(key, value);
        // Brings the seeded values into the fields, so the reset can be seen there as well as in
        // the store.
        gm.InitializeGameData();
        gm.racingMode = c.racing;
        gm.defenceMode = c.defence;
        gm.isLive = true;
        gm.zombieMoney = 5;
        gm.killZombieNum = 6;
        const int saves = prefs->saveCount();
        gm.finalClear();

        const KeyValues cleared =
            c.racing ? KeyValues{{"racingStep", 1}, {"racingStage", 1}, {"racingLevel", 0}, {"isRacingAllClear", 0}}
                     : KeyValues{{"Step", 1}, {"Stage", 1}, {"Level", 0}, {"isNormalAllClear", 0}};
        const KeyValues kept = c.racing ? KeyValues{{"Step", 3}, {"Stage", 11}, {"Level", 8}, {"isNormalAllClear", 1}}
                                        : KeyValues{{"racingStep", 3}, {"racingStage", 11}, {"racingLevel", 8},
                                                    {"isRacingAllClear", 1}};
        // Reading with a default of -1 keeps a deleted key from passing for a stored 0.
        for (auto& [key, value] : cleared) EXPECT_EQ(prefs->GetInt(key, -1), value) << key;
        for (auto& [key, value] : kept) EXPECT_EQ(prefs->GetInt(key, -1), value) << key;
        if (c.racing)
            EXPECT_EQ(std::make_tuple(gm.racingStep, gm.racingStage, gm.racingLevel, gm.isRacingAllClear, gm.step),
                      std::make_tuple(1, 1, 0, 0, 3));
        else
            EXPECT_EQ(std::make_tuple(gm.step, gm.stage, gm.level, gm.isNormalAllClear, gm.racingStep),
                      std::make_tuple(1, 1, 0, 0, 3));
        // Four keys are written but saved together, once.
        EXPECT_EQ(prefs->saveCount(), saves + 1);
        EXPECT_EQ(std::make_tuple(gm.isLive, gm.zombieMoney, gm.killZombieNum), std::make_tuple(false, 0, 0));
    }
}

// The first hit sets hitMode and drops the count from 4 to 0; with hitMode already set, the second
// hit leaves the 2 counted since then.
TEST_F(MainSceneTest, OnlyTheFirstHitForfeitsTheZombiesRunOver) {
    GameManager& gm = loadMain();
    gm.killZombieNum = 4;
    gm.Hit();
    EXPECT_TRUE(gm.hitMode);
    EXPECT_EQ(gm.killZombieNum, 0);
    gm.killZombieNum = 2;
    gm.Hit();
    EXPECT_EQ(gm.killZombieNum, 2);
}

TEST_F(MainSceneTest, ActivePlayerIsAWeakHandle) {
    GameManager& gm = loadMain();
    EXPECT_EQ(gm.GetActivePlayer(), nullptr);
    GameObject& car = tw->world.createGameObject("Car");
    Player* player = car.addComponent<Player>();
    gm.SetActivePlayer(player);
    EXPECT_EQ(gm.GetActivePlayer(), player);
    // The car goes away in the next frame. The manager does not own it, so afterwards it must
    // answer null rather than hand out a dead pointer.
    destroy(&car);
    tw->frames(1);
    EXPECT_EQ(gm.GetActivePlayer(), nullptr);
}

// The area counts from 1 and the zone index from 0, and each step adds 10 to the table's value:
// area 1, zone index 2, step 3 gives 120 + 30 = 150. A place outside the tables gives no value and
// logs a warning.
TEST_F(MainSceneTest, TargetScoreInsideAndOutsideTheTables) {
    const json tables = json::array({json{{"targetLevel", {100, 110, 120}}}, json{{"targetLevel", {200}}}});
    GameManager& gm = loadMain(WithManagerFields(MainScene(), {{"targetScore", tables}}));
    struct Case {
        int area, zoneIndex, step;
        std::optional<int> target;
    };
    const Case cases[] = {
        {1, 0, 1, 110}, {1, 2, 3, 150}, {2, 0, 2, 220},            // inside
        {0, 0, 1, std::nullopt}, {3, 0, 1, std::nullopt},         // no such area
        {2, 1, 1, std::nullopt}, {1, -1, 1, std::nullopt},        // no such zone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "area " << c.area << " zone " << c.zoneIndex << " step " << c.step);
        // Emptied so that the last line, if there is one, comes from the call under test.
        tw->world.log().clear();
        EXPECT_EQ(gm.TargetScore(c.area, c.zoneIndex, c.step), c.target);
        const auto& lines = tw->world.log().lines();
        const bool warned = !lines.empty() && lines.back().level == LogLevel::Warning;
        EXPECT_EQ(warned, !c.target.has_value());
    }
}

// The amount counts units of 만원, and 10000 of them make 1억, so 12345 splits into 1억 and 2345만원. A
// remainder of zero is left out, except that 0 itself reads "0만원". The minus sign stands once, in
// front: -12345 does not repeat it on the remainder.
TEST(GameManagerMoney, FormatKoreanMoneyCountsInHundredMillions) {
    const std::pair<int, const char*> cases[] = {
        {12345, "1억 2345만원"}, {20000, "2억"},   {500, "500만원"},   {0, "0만원"},
        {9999, "9999만원"},      {10001, "1억 1만원"},
        {-12345, "-1억 2345만원"}, {-20000, "-2억"}, {-10000, "-1억"}, {-500, "-500만원"},
    };
    for (auto& [amount, text] : cases) EXPECT_EQ(GameManager::FormatKoreanMoney(amount), text) << amount;
}

}  // namespace
}  // namespace gametest
