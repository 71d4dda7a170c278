/*
 * Checks the texts shown on the panel before a run and what pressing start does with and without
 * oil. The fixture loads a scene with small, known score tables, and the tests set the game
 * manager's counters and the stored records, then switch the panel off and on to read its lines.
 * The last test goes from the lobby into play and starts twice, the second time with an empty
 * tank.
 */
#include "Code/stagemode/nextPanel.h"

#include <string>

#include "Code/services/localization/LocalizationManager.h"
#include "Code/services/money/CurrencyFormatter.h"
#include "StageModeFixture.h"
#include "engine/prefs/Prefs.h"

namespace stagetest {
namespace {

class PreRun : public RunTest {
protected:
    void SetUp() override {
        json scene = RunScene();
        json& gmFields = Component(Find(scene, "GM"), "GameManager");
        gmFields["maxLevel"] = 20;
        gmFields["maxStage"] = 11;
        json table = json::array();
        // Gives three areas of five entries, of which only the first differs: area 1 begins with
        // 10 and area 3 with 30.
        for (int area = 1; area <= 3; ++area)
            table.push_back(json{{"targetLevel", json::array({10 * area, 20, 30, 40, 120})}});
        gmFields["targetScore"] = table;
        load(scene);
        obj("Play")->setActive(true);
    }
    // Switching off first makes the panel go through activation again even when it is already
    // showing, so that its lines follow the values just set.
    void show() {
        obj("Play/Hud/NextPanel")->setActive(false);
        obj("Play/Hud/NextPanel")->setActive(true);
    }
    std::string line(const char* name) { return textAt(std::string("Play/Hud/NextPanel/") + name); }
};

TEST_F(PreRun, TheFiveLinesOfAZone) {
    gm->stage = 3;
    gm->level = 4;
    gm->step = 2;
    struct Case {
        int best;
        const char* shown;
    };
    // A stored 0 counts as no record, while 1 is already a score.
    const Case cases[] = {{250, "High Score 250pts"}, {1, "High Score 1pts"}, {0, "High Score No Record"}};
    for (const Case& c : cases) {
        // The key carries the raw counters, so level 4 here is the zone shown as 5.
        PlayerPrefs::SetInt("stage3_level4_step2", c.best);
        show();
        EXPECT_EQ(line("Area"), "Area 3/11");
        EXPECT_EQ(line("Zone"), "Zone 5/20");
        EXPECT_EQ(line("Reward"), CurrencyFormatter::FormatLocalizedMoney(700));
        // Area 3 has 120 at index 4, and step 2 brings it to 140. The other targets in these tests
        // fit the same sum of ten per step: 10 becomes 20 at step 1, and 20 becomes 50 at step 3.
        EXPECT_EQ(line("Target"), "Target Score 140pts");
        EXPECT_EQ(line("Best"), c.shown);
    }
}

TEST_F(PreRun, OtherLanguagesKeepTheSpacing) {
    gm->stage = 1;
    gm->level = 0;
    gm->step = 1;
    struct Case {
        const char* lang;
        const char* area;
        const char* target;
        const char* best;
    };
    // In these languages too, the unit follows the number without a space, while the label and the
    // number stay apart.
    const Case cases[] = {{"ja", "地域 1/11", "目標スコア 20ポイント", "ハイスコア 記録なし"},
                          {"ru", "Регион 1/11", "Целевой счёт 20очков", "Рекорд Нет записи"},
                          {"de", "Gebiet 1/11", "Zielpunktzahl 20pts", "Höchstpunktzahl Kein Rekord"}};
    for (const Case& c : cases) {
        LocalizationManager::CurrentLanguage = c.lang;
        show();
        EXPECT_EQ(line("Area"), c.area);
        EXPECT_EQ(line("Target"), c.target);
        EXPECT_EQ(line("Best"), c.best);
    }
    // The language is a static value that outlives the fixture's scene, so it is put back for the
    // tests that follow.
    LocalizationManager::CurrentLanguage = "en";
}

TEST_F(PreRun, AReplayShowsTheReplayedZoneAndItsStep) {
    gm->replayMode = true;
    gm->replayStage = 2;
    gm->replayLevel = 0;
    gm->replayStep = 3;
    PlayerPrefs::SetInt("stage2_level0_step3", 55);
    // A second record under another key: the 55 expected below shows that the replayed zone's key
    // was the one read.
    PlayerPrefs::SetInt("stage1_level0_step1", 99);
    show();
    EXPECT_EQ(line("Area"), "Area 2/11");
    EXPECT_EQ(line("Zone"), "Zone 1/20");
    EXPECT_EQ(line("Reward"), CurrencyFormatter::FormatLocalizedMoney(630));
    EXPECT_EQ(line("Target"), "Target Score 50pts");
    EXPECT_EQ(line("Best"), "High Score 55pts");
}

TEST_F(PreRun, AZoneMissingFromTheTargetTablesShowsADash) {
    // The tables hold three areas, so area 5 has no row at all.
    gm->stage = 5;
    gm->level = 0;
    show();
    EXPECT_EQ(line("Target"), "Target Score -");
    gm->stage = 1;
    // Area 1 has a row, but its entries end at index 4, so the level is the missing part this
    // time.
    gm->level = 7;
    show();
    EXPECT_EQ(line("Target"), "Target Score -");
}

TEST_F(PreRun, StartSpendsOneOilThenTheEmptyTankOpensTheOilPanel) {
    gm->efSound = 1;
    gm->oil = 1;
    gm->lobbyScene();
    enterPlay();
    ASSERT_TRUE(obj("Play/Hud/NextPanel")->activeSelf());
    startRun();
    EXPECT_EQ(gm->oil, 0);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(PlayerPrefs::GetInt("Oil", -1), 0);
    // The spent oil must already have been saved, not merely set in memory.
    EXPECT_FALSE(prefs->hasUnsavedChanges());
    EXPECT_EQ(textAt("Play/Hud/OilTxt"), "0");
    EXPECT_TRUE(obj("Play/Cars/Car0")->activeSelf());
    EXPECT_TRUE(car().canControl);
    EXPECT_FALSE(obj("Play/Hud/NextPanel")->activeSelf()) << "hidden after the car's reset showed it";
    EXPECT_TRUE(source("Button").isPlaying());

    // The next attempt: the click sounds, the oil panel opens and nothing else happens.
    obj("Play/Hud/NextPanel")->setActive(true);
    // Control is cleared and the click stopped, so that the checks below see the effect of the
    // second press and not what the first one left behind.
    car().canControl = false;
    source("Button").Stop();
    const int saves = prefs->saveCount();
    startRun();
    EXPECT_TRUE(source("Button").isPlaying());
    EXPECT_TRUE(obj("OilPanel")->activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(gm->isPause);
    EXPECT_EQ(gm->oil, 0);
    EXPECT_EQ(prefs->saveCount(), saves) << "nothing is saved";
    EXPECT_TRUE(obj("Play/Hud/NextPanel")->activeSelf());
    EXPECT_FALSE(car().canControl);
    // The open oil panel left time standing still. The scale is reached through static functions,
    // so it is set running again before the test ends.
    Time::setTimeScale(1);
}

}  // namespace
}  // namespace stagetest
