/*
 * Checks the panel shown before a race: the labels it fills from the racing progress, and what
 * starting does to the oil, the car and the countdown. SetUp() enters a race first, then the tests
 * set their inputs straight on gm before showing the panel or calling OnRaceStart(). Running four
 * seconds afterwards tells whether the car was given control.
 */
#include "Code/racing/racePanel.h"

#include <string>

#include "Code/services/localization/LocalizationManager.h"
#include "Code/services/money/CurrencyFormatter.h"
#include "RaceFixture.h"
#include "engine/prefs/Prefs.h"

namespace racetest {
namespace {

class PreRace : public RaceTest {
protected:
    void SetUp() override { enterRace(); }
    void show() {
        // Switching off first makes the panel go through being shown again, so its labels pick up
        // values set since the last show.
        obj("Play/Hud/RacePanel")->setActive(false);
        obj("Play/Hud/RacePanel")->setActive(true);
    }
    std::string line(const char* name) { return textAt(std::string("Play/Hud/RacePanel/") + name); }
};

TEST_F(PreRace, TheAreaZoneAndRaceBonusOfTheRacingProgress) {
    struct Case {
        int stage, level, step;
        const char* lang;
        const char* area;
        const char* zone;
        int bonus;
    };
    // The level counts from 0 and the stage from 1: stage 2, level 3 reads "Area 2/11" and "Zone
    // 4/20". The bonuses fit 10 + 30 * stage + 10 * level + 50 * step, so the first row gives 10 +
    // 60 + 30 + 50 = 150.
    const Case cases[] = {{2, 3, 1, "en", "Area 2/11", "Zone 4/20", 150},
                          {1, 0, 1, "en", "Area 1/11", "Zone 1/20", 90},
                          {1, 0, 3, "de", "Gebiet 1/11", "Zone 1/20", 190},
                          {4, 8, 2, "fr", "Région 4/11", "Zone 9/20", 310},
                          {1, 0, 1, "ko", "지역 1/11", "구역 1/20", 90}};
    for (const Case& c : cases) {
        gm->racingStage = c.stage;
        gm->racingLevel = c.level;
        gm->racingStep = c.step;
        LocalizationManager::CurrentLanguage = c.lang;
        show();
        EXPECT_EQ(line("Area"), c.area);
        EXPECT_EQ(line("Zone"), c.zone);
        EXPECT_EQ(line("Reward"), CurrencyFormatter::FormatLocalizedMoney(c.bonus)) << c.lang;
    }
    // The language is static and outlives the test, so it goes back to English.
    LocalizationManager::CurrentLanguage = "en";
}

TEST_F(PreRace, TheStartSpendsOneOilAndRunsTheCountdownThenAnEmptyTankOpensTheOilPanel) {
    gm->efSound = 1;
    gm->oil = 3;
    ASSERT_TRUE(shown("Play/Hud/RacePanel"));
    panel().OnRaceStart();
    EXPECT_EQ(gm->oil, 2);
    EXPECT_EQ(PlayerPrefs::GetInt("Oil", -1), 2);
    EXPECT_FALSE(prefs->hasUnsavedChanges());
    EXPECT_FALSE(shown("Play/Hud/RacePanel"));
    EXPECT_TRUE(shown("Play/Cars/Car0"));
    EXPECT_FALSE(car().canControl) << "control comes at the end of the countdown";
    EXPECT_EQ(countdown(), "3");
    EXPECT_TRUE(played("Button"));
    runSeconds(4.0);
    EXPECT_TRUE(car().canControl);

    gm->oil = 0;
    // Hidden by hand, as the first start showed the car; otherwise the check below could not tell
    // a refused start from a granted one.
    obj("Play/Cars/Car0")->setActive(false);
    show();
    panel().OnRaceStart();
    EXPECT_TRUE(played("Button"));
    EXPECT_TRUE(shown("OilPanel"));
    EXPECT_FALSE(shown("Play/Cars/Car0"));
    EXPECT_TRUE(shown("Play/Hud/RacePanel"));
    EXPECT_EQ(gm->oil, 0);
    Time::setTimeScale(1);
}

TEST_F(PreRace, AStartWithNoRaceManagerInPlayGivesNoControlAndSaysSo) {
    gm->raceManager = nullptr;
    gm->oil = 3;
    panel().OnRaceStart();
    EXPECT_TRUE(logged("racePanel: no race manager in play for the countdown"));
    runSeconds(4.0);
    EXPECT_FALSE(car().canControl);
}

}  // namespace
}  // namespace racetest
