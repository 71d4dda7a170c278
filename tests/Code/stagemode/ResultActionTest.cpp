/*
 * Follows the result tally from the goal or a time-out to the next zone, the end screen or the
 * map. The fixture starts a live run and then advances in frames of 0.1 s, so frame counts stand
 * for times: the part amounts count up first, then the balance, then the panel holds before the
 * run moves on. goal() enters through the collision handler with the current car. The tests check
 * the money and the best score on the way, and the car, the panels and the zone after the hold.
 */
#include "Code/stagemode/ResultAction.h"

#include <string>

#include "Code/services/localization/LocalizationManager.h"
#include "Code/services/money/CurrencyFormatter.h"
#include "Code/stagemode/Finish.h"
#include "StageModeFixture.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/TrailRenderer.h"

namespace stagetest {
namespace {

std::string Money(long long amount) { return CurrencyFormatter::FormatLocalizedMoney(amount); }

class Tally : public RunTest {
protected:
    void SetUp() override {
        load();
        enterPlay();
        startRun();
        // Frames of 0.1 s from here on.
        tw->world.runFrames(1, 0.1);
    }
    std::string part(const char* name) { return textAt(std::string("Play/Hud/ResultPanel/") + name); }
    void goal() { result().HandleCollision(&carBody(), &car(), true); }
    void frames(int n) { tw->world.runFrames(n, 0.1); }
};

TEST_F(Tally, TheFourPartsCountUpTogetherThenTheBalanceAndTheBestScoreIsSaved) {
    gm->baseMoney = 50;
    gm->killZombieNum = 3;
    PlayerPrefs::SetInt("SelectedAvatar", 2);
    // Only whole seconds pay, so 12.7 s left gives a bonus of 12.
    timer().remainingTime = 12.7f;
    PlayerPrefs::SetInt("stage1_level0_step1", 70);
    gm->totalMoney = 1000;
    obj("Play/Hud/ResultPanel/Total")->getComponent<Text>()->text = "old";

    goal();
    EXPECT_TRUE(obj("Play/Hud/ResultPanel")->activeSelf());
    EXPECT_EQ(part("Area"), "1-1");
    EXPECT_EQ(part("Total"), "old") << "the balance waits for its own count-up";
    EXPECT_EQ(gm->bounusMoney, 12);
    EXPECT_NE(part("Base"), Money(50)) << "counting has only begun";

    // 16 frames are 1.6 s, enough for the part amounts to finish. Their sum 50 + 3 + 10 + 12 = 75
    // is the score, and it replaces the stored 70.
    frames(16);
    EXPECT_EQ(part("Base"), Money(50));
    EXPECT_EQ(part("Zombie"), Money(3));
    EXPECT_EQ(part("Avatar"), Money(10));
    EXPECT_EQ(part("Bonus"), Money(12));
    EXPECT_EQ(PlayerPrefs::GetInt("stage1_level0_step1"), 75);

    // Another 1.7 s covers the balance's own count-up, which ends on 1000 + 75 = 1075.
    frames(17);
    EXPECT_EQ(part("Total"), Money(1075));
    EXPECT_EQ(gm->totalMoney, 1075);
    EXPECT_EQ(PlayerPrefs::GetInt("totalMoney"), 1075);
    EXPECT_FALSE(prefs->hasUnsavedChanges()) << "the balance is saved at once";
}

TEST_F(Tally, ACountUpNeverOvershootsAndEndsOnTheExactFigure) {
    gm->baseMoney = 7;
    gm->killZombieNum = 0;
    goal();
    EXPECT_EQ(part("Zombie"), Money(0)) << "a count-up to 0 shows 0 from its first frame";
    int last = -1;
    for (int i = 0; i < 16; ++i) {
        const std::string shown = part("Base");
        // The shown text is turned back into a number by matching it against the formatted amounts
        // 0 to 7. An overshoot to 8 matches none and stays -1, which fails the check once a real
        // amount has been seen; a step backwards fails it too.
        int value = -1;
        for (int v = 0; v <= 7; ++v)
            if (shown == Money(v)) value = v;
        ASSERT_GE(value, last) << shown;
        last = value;
        frames(1);
    }
    EXPECT_EQ(last, 7);
}

TEST_F(Tally, ResetMoneyDisplayWritesTheWonZeroInEveryLanguage) {
    LocalizationManager::CurrentLanguage = "fr";
    result().ResetMoneyDisplay();
    for (const char* p : {"Base", "Zombie", "Bonus", "Avatar"}) EXPECT_EQ(part(p), "0원");
    LocalizationManager::CurrentLanguage = "en";
}

TEST_F(Tally, TheBestScoreIsWrittenOnlyWhenHigher) {
    struct Case {
        int stored;  // -1: none
        int score;
        int after;
        bool saved;
    };
    // An equal score, 40 against 40, is neither written nor saved; a missing key takes the first
    // score.
    const Case cases[] = {{-1, 40, 40, true}, {39, 40, 40, true}, {40, 40, 40, false}, {41, 40, 41, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored << " score " << c.score);
        PlayerPrefs::DeleteKey("stage2_level4_step3");
        if (c.stored >= 0) PlayerPrefs::SetInt("stage2_level4_step3", c.stored);
        // Saving the prepared key first keeps it out of the count, so the difference below belongs
        // to SaveBestScore() alone.
        PlayerPrefs::Save();
        const int saves = prefs->saveCount();
        result().SaveBestScore(2, 4, 3, c.score);
        EXPECT_EQ(PlayerPrefs::GetInt("stage2_level4_step3", -1), c.after);
        EXPECT_EQ(prefs->saveCount(), saves + (c.saved ? 1 : 0));
    }
}

TEST_F(Tally, AfterTheHoldTheNextZoneShowsAndTheCarIsBackAtTheStart) {
    goal();
    frames(33);
    EXPECT_TRUE(obj("Play/Hud/ResultPanel")->activeSelf());
    EXPECT_EQ(gm->level, 0);
    // The 33 frames before cover the count-ups; these 30 are the 3 s hold, after which the zone
    // changes.
    frames(30);
    EXPECT_FALSE(obj("Play/Hud/ResultPanel")->activeSelf());
    EXPECT_EQ(gm->level, 1);
    EXPECT_TRUE(obj("Stage1/Zone1")->activeSelf());
    EXPECT_FALSE(obj("Stage1/Zone0")->activeSelf());
    EXPECT_TRUE(gm->isLive);
    EXPECT_TRUE(carBody().useGravity);
    EXPECT_TRUE(obj("Play/Hud/NextPanel")->activeSelf());
    EXPECT_EQ(textAt("Play/Hud/NextPanel/Zone"), "Zone 2/3");
}

TEST_F(Tally, TheGoalOfTheLastZoneEndsTheAreaAndStillResetsTheCar) {
    // SetUp() has already entered play at zone 0, so the run is left and entered again with level
    // 2, the last of three zones.
    gm->lobbyScene();
    gm->level = 2;
    enterPlay();
    startRun();
    goal();
    frames(63);
    EXPECT_TRUE(gm->isEnding);
    EXPECT_EQ(gm->result, 0) << "area 1 of 2";
    EXPECT_TRUE(obj("End")->activeSelf());
    EXPECT_FALSE(obj("Play")->activeSelf());
    EXPECT_EQ(obj("Play/Cars/Car0")->transform().position(), (Vec3{0, 1, 0}));
    EXPECT_TRUE(gm->isLive) << "the reset after the end screen makes the run live again";
}

TEST_F(Tally, AReplayRecordsUnderTheReplayedZoneAndOpensTheMapWithoutALiveRun) {
    gm->replayMode = true;
    gm->replayStage = 2;
    gm->replayLevel = 1;
    gm->replayStep = 3;
    gm->baseMoney = 20;
    // With no time left and no kills, the score is the base pay alone, 20.
    timer().remainingTime = 0;
    goal();
    frames(63);
    EXPECT_EQ(PlayerPrefs::GetInt("stage2_level1_step3"), 20);
    EXPECT_EQ(PlayerPrefs::GetInt("stage1_level0_step1", -1), -1);
    EXPECT_TRUE(obj("Map")->activeSelf());
    EXPECT_FALSE(obj("Play")->activeSelf());
    EXPECT_FALSE(gm->isLive) << "the car is reset before the map opens";
    EXPECT_EQ(gm->level, 0) << "no next zone after a replay";
}

TEST_F(Tally, ARaceWinPaysTheRaceBonusAndKeepsNoBestScore) {
    gm->racingMode = true;
    gm->racingStage = 2;
    gm->racingLevel = 3;
    gm->racingStep = 1;
    // The mode was changed after SetUp() had shown the play scene, so the result object is hidden
    // and shown again to make the panel follow it, with "Win" in place of "Time".
    obj("Play/Result")->setActive(false);
    obj("Play/Result")->setActive(true);
    EXPECT_TRUE(obj("Play/Hud/ResultPanel/Win")->activeSelf());
    EXPECT_FALSE(obj("Play/Hud/ResultPanel/Time")->activeSelf());
    goal();
    frames(16);
    EXPECT_EQ(gm->bounusMoney, 150);
    // The area label counts zones from 1, so racing level 3 reads as 4.
    EXPECT_EQ(part("Area"), "2-4");
    EXPECT_FALSE(prefs->HasKey("stage2_level3_step1"));
}

TEST_F(Tally, ATimeOutShowsTheTimeOverPanelForThreeSecondsAndStartsTheZoneAgain) {
    gm->totalMoney = 500;
    TrailRenderer& trail = *obj("Play/Cars/Car0/Trail")->getComponent<TrailRenderer>();
    // The car is moved in two stages, with frames between them, to lay down trail points that the
    // reset must remove.
    obj("Play/Cars/Car0")->transform().setPosition({0, 1, 30});
    frames(2);
    obj("Play/Cars/Car0")->transform().setPosition({0, 1, 35});
    frames(2);
    ASSERT_GT(trail.positionCount(), 0);
    // 0.05 s is less than one frame, so the next frame ends the countdown.
    timer().remainingTime = 0.05f;
    timer().StartCountdown();
    frames(1);
    EXPECT_TRUE(obj("Play/Hud/AlertPanel")->activeSelf());
    EXPECT_FALSE(gm->isLive);
    EXPECT_FALSE(carBody().useGravity);
    // With the frame above this makes 30 frames, or 3 s, and the panel is still up. Two more
    // frames carry it past the limit without depending on rounding.
    frames(29);
    EXPECT_TRUE(obj("Play/Hud/AlertPanel")->activeSelf());
    frames(2);
    EXPECT_FALSE(obj("Play/Hud/AlertPanel")->activeSelf());
    // The trail may hold points after the reset, but each must lie at the start position; one left
    // at z 30 or 35 would draw a line across the zone.
    for (int i = 0; i < trail.positionCount(); ++i)
        EXPECT_EQ(trail.point(i).position, (Vec3{0, 1, 0})) << "the old trail is gone";
    EXPECT_EQ(obj("Play/Cars/Car0")->transform().position(), (Vec3{0, 1, 0}));
    EXPECT_FLOAT_EQ(timer().remainingTime, 60);
    EXPECT_EQ(gm->level, 0);
    EXPECT_EQ(gm->totalMoney, 500) << "no money for a time-out";
    EXPECT_TRUE(obj("Play/Hud/NextPanel")->activeSelf());
}

TEST_F(Tally, APauseHoldsTheTallyWhereItIs) {
    gm->baseMoney = 50;
    goal();
    frames(5);
    // Half a second in, the count-up is still under way, so a tally that ignored the pause would
    // move on during the 100 frames at time scale 0.
    const std::string held = part("Base");
    Time::setTimeScale(0);
    frames(100);
    EXPECT_EQ(part("Base"), held);
    EXPECT_TRUE(obj("Play/Hud/ResultPanel")->activeSelf());
    Time::setTimeScale(1);
    frames(63);
    EXPECT_FALSE(obj("Play/Hud/ResultPanel")->activeSelf());
}

TEST_F(Tally, ADriverIndexOutsideTheTablePaysNothing) {
    // Index 27 is the highest that pays. Both 28 and -1 lie outside the table and must give 0
    // instead of reading past its ends.
    EXPECT_EQ(result().AvatarMoney(27), 290);
    EXPECT_EQ(result().AvatarMoney(6), 80);
    EXPECT_EQ(result().AvatarMoney(28), 0);
    EXPECT_EQ(result().AvatarMoney(-1), 0);
    EXPECT_TRUE(tw->world.log().contains("no driver bonus for driver index 28"));
}

}  // namespace
}  // namespace stagetest
