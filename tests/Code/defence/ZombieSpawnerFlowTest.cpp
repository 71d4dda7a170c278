/*
 * Drives defence mode through its popups: saved values go into PlayerPrefs, a stage is started and
 * cleared, popup buttons are pressed, and the oil, saved progress and HUD texts are checked.
 * Progress lives in the store under defenceStep, defenceStage and ZombieDifficultyLevel, so a test
 * must write these before it enters the stage. The move on behind NextBtn and NextStepBtn finishes
 * after a delay of half a second, so tests advance 0.6 s before they look at the new stage. Oil is
 * followed from a full tank of 9, with one unit spent at the start.
 */
#include "DefenceGame.h"

#include <string>
#include <utility>
#include <vector>

namespace defencetest {
namespace {

class Flow : public DefenceGame {
protected:
    // A stage cleared: every zombie of the first wave run over.
    void clearStage() {
        // The wave needs a moment to bring zombies out before runOverAll() has something to hit;
        // the frame after it lets the clear be noticed.
        seconds(1);
        runOverAll();
        frames(1);
    }
    // The fallback of -99 is a value no test here stores, so a key that was never written cannot
    // pass for saved progress.
    int pref(const char* key) { return PlayerPrefs::GetInt(key, -99); }
};

// Seeds step 2, stage 4 and checks the screen before and after the press, since the start is what
// spends the oil, hands over control and begins the wave.
TEST_F(Flow, TheStartPopupShowsTheSavedStageAndItsStartSpendsOneOil) {
    PlayerPrefs::SetInt("defenceStage", 4);
    PlayerPrefs::SetInt("defenceStep", 2);
    enterDefence();
    EXPECT_TRUE(shown(kPopup));
    EXPECT_EQ(text(kPopup + "Title"), "방어 시작");
    // The suffix is "st" whatever the number is: 4, 2 and 1 read 4st, 2st and 1st in these tests.
    EXPECT_EQ(text(kPopup + "StageLine"), "4st Raid!");
    EXPECT_EQ(text(kPopup + "RewardTxt"), "2.4M$") << "2 x 4 x 30 = 240 units";
    EXPECT_EQ(shownButtons(), std::vector<std::string>{"StartBtn"});
    EXPECT_EQ(text(kHud + "ZombieBox/ZombieNumTxt"), "Incoming Zombies");
    EXPECT_TRUE(liveZombies().empty()) << "nothing spawns before the start";
    press(kPopup + "StartBtn");
    // The full tank of 9 less the one unit for the start; the store must agree with the field
    // straight away.
    EXPECT_EQ(gm->oil, 8);
    EXPECT_EQ(pref("Oil"), 8);
    EXPECT_FALSE(shown(kPopup));
    EXPECT_TRUE(gm->isDefencePlaying);
    // An assertion that stops the test, because the next line dereferences the player.
    ASSERT_NE(gm->GetActivePlayer(), nullptr);
    EXPECT_TRUE(gm->GetActivePlayer()->canControl);
    EXPECT_EQ(text(kHud + "DefenceBox/StageTxt"), "4st Raid!");
    EXPECT_EQ(text(kHud + "DefenceBox/StepTxt"), "Difficulty 2");
    EXPECT_EQ(text(kHud + "DefenceBox/WaveTxt"), "1/5");
}

TEST_F(Flow, TheStartWithNoOilOpensTheOilPanelAndStartsNothing) {
    PlayerPrefs::SetInt("Oil", 0);
    enterDefence();
    press(kPopup + "StartBtn");
    EXPECT_TRUE(shown("OilPanel"));
    EXPECT_TRUE(shown(kPopup + "StartBtn"));
    // Other tests here find zombies within one second of a start, so an empty list after this wait
    // means that no wave began.
    seconds(1);
    EXPECT_TRUE(liveZombies().empty());
}

// Follows one whole move on. Oil goes 9, 8 at the start and 7 at NextBtn, and the difficulty goes
// from 23 to 24 at the press, while the stage number changes after the delay.
TEST_F(Flow, AClearedStageIsSavedAndTheNextOneCostsOilAndRaisesTheDifficulty) {
    PlayerPrefs::SetInt("ZombieDifficultyLevel", 23);
    startStage();
    clearStage();
    EXPECT_EQ(text(kPopup + "Title"), "방어 성공!");
    EXPECT_EQ(shownButtons(), std::vector<std::string>{"NextBtn"});
    EXPECT_TRUE(interactable(kPopup + "RewardBtn"));
    EXPECT_TRUE(shown(kPopup + "RewardBtn/RewardFx"));
    EXPECT_EQ(pref("defenceStage"), 1);
    // A cleared stage takes control from the car and stops play until the move on gives it back.
    EXPECT_FALSE(gm->GetActivePlayer()->canControl);
    EXPECT_FALSE(gm->isDefencePlaying);

    press(kPopup + "NextBtn");
    EXPECT_EQ(gm->oil, 7);
    EXPECT_EQ(pref("ZombieDifficultyLevel"), 24);
    // The button is locked for the length of the delay; without that, a double press would pay
    // twice for one move.
    EXPECT_FALSE(interactable(kPopup + "NextBtn"));
    press(kPopup + "NextBtn");
    EXPECT_EQ(gm->oil, 7) << "a second press before the delay is ignored";
    // Just past the half-second delay, so the popup has closed, the new stage is saved and the
    // button is unlocked again.
    seconds(0.6);
    EXPECT_FALSE(shown(kPopup));
    EXPECT_EQ(pref("defenceStage"), 2);
    EXPECT_EQ(gm->defenceStage, 2);
    EXPECT_EQ(spawner()->currentWave, 1);
    EXPECT_TRUE(interactable(kPopup + "NextBtn"));
    EXPECT_EQ(text(kHud + "DefenceBox/StageTxt"), "2st Raid!");
    EXPECT_TRUE(gm->isDefencePlaying);

    // The next clear takes the difficulty no higher than 24.
    clearStage();
    press(kPopup + "NextBtn");
    EXPECT_EQ(pref("ZombieDifficultyLevel"), 24);
}

// Moving on raises the difficulty by one up to 24, whatever the store held:
// a value at or past the top stays at the top, one below 0 becomes 0.
TEST_F(Flow, MovingOnKeepsTheDifficultyBetweenZeroAndTheTop) {
    // The largest int must end at 24, so the step up may not overflow on the way. The smallest int
    // is written as a subtraction because 2147483648 does not fit an int literal. For -5, adding
    // one gives -4, which is raised to 0.
    const std::pair<int, int> cases[] = {
        {2147483647, 24}, {24, 24}, {30, 24}, {23, 24}, {0, 1}, {-5, 0}, {-2147483647 - 1, 0},
    };
    startStage();
    for (const auto& [stored, raised] : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << stored);
        clearStage();
        // Written after the clear and right before the press, so the press has to work from what
        // the store holds at that moment.
        PlayerPrefs::SetInt("ZombieDifficultyLevel", stored);
        // Each move on costs a unit, so the tank is filled again to keep the oil gate out of this
        // test.
        gm->oil = 9;
        press(kPopup + "NextBtn");
        EXPECT_EQ(pref("ZombieDifficultyLevel"), raised);
        seconds(0.6);
        EXPECT_FALSE(shown(kPopup));
        if (pref("defenceStage") == 9) PlayerPrefs::SetInt("defenceStage", 1);
    }
}

// Leaving play within the half second after Next or NextStep ends the move on
// with the "Defence" scene: the popup's button must not stay locked for the
// rest of the launch.
TEST_F(Flow, LeavingPlayDuringTheMoveOnDelayLeavesThePopupsButtonUsable) {
    struct Case {
        const char* what;
        int stage;             // the saved stage played
        const char* button;    // pressed, then play is left at once
    } cases[] = {{"next stage", 1, "NextBtn"}, {"next step", 10, "NextStepBtn"}};
    // Comes first because the loop writes gm->oil before startStage() is called.
    boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second visit is the real check: it finds the button locked if the first visit, left
        // in the middle of the delay, never released it.
        for (int visit = 0; visit < 2; ++visit) {
            // Set again on each visit, since NextBtn on stage 10 already saves stage 1 of the
            // following step.
            PlayerPrefs::SetInt("defenceStage", c.stage);
            gm->oil = 9;
            startStage();
            clearStage();
            // On stage 10 the first popup still offers NextBtn; pressing it brings up the step
            // popup that holds NextStepBtn.
            if (std::string(c.button) == "NextStepBtn") press(kPopup + "NextBtn");
            ASSERT_EQ(shownButtons(), std::vector<std::string>{c.button});
            EXPECT_TRUE(interactable(kPopup + c.button)) << "visit " << visit;
            press(kPopup + c.button);
            EXPECT_FALSE(interactable(kPopup + c.button)) << "a second press waits for the move on";
            // Less than half a second, so the move on is still pending when play is left.
            seconds(0.2);
            gm->lobbyScene();
            frames(2);
        }
    }
    // The button works again in full: its move on runs.
    PlayerPrefs::SetInt("defenceStage", 1);
    gm->oil = 9;
    startStage();
    clearStage();
    press(kPopup + "NextBtn");
    seconds(0.6);
    EXPECT_FALSE(shown(kPopup));
    EXPECT_EQ(pref("defenceStage"), 2);
    EXPECT_TRUE(interactable(kPopup + "NextBtn"));
}

TEST_F(Flow, TheNextButtonWithNoOilChangesNothing) {
    startStage();
    clearStage();
    gm->oil = 0;
    press(kPopup + "NextBtn");
    EXPECT_TRUE(shown("OilPanel"));
    // Still the fallback of pref(): a refused press must not even create the key.
    EXPECT_EQ(pref("ZombieDifficultyLevel"), -99);
    EXPECT_TRUE(shown(kPopup));
    EXPECT_EQ(shownButtons(), std::vector<std::string>{"NextBtn"});
}

// Stage 10 is the last of a step, so NextBtn opens a second popup in place of a new stage, and
// NextStepBtn then makes the move.
TEST_F(Flow, StageTenClearsTheStepAndTheNextStepRefillsTheTank) {
    PlayerPrefs::SetInt("defenceStage", 10);
    PlayerPrefs::SetInt("ZombieDifficultyLevel", 5);
    startStage();
    EXPECT_EQ(text(kHud + "DefenceBox/WaveTxt"), "1/9");
    clearStage();
    press(kPopup + "NextBtn");
    EXPECT_EQ(text(kPopup + "Title"), "단계 성공!");
    EXPECT_EQ(text(kPopup + "StageLine"), "1 단계 성공");
    EXPECT_EQ(shownButtons(), std::vector<std::string>{"NextStepBtn"});
    EXPECT_EQ(gm->oil, 8) << "moving on from stage 10 costs nothing";
    // The next step is saved as soon as its popup opens, before NextStepBtn is pressed.
    EXPECT_EQ(pref("defenceStep"), 2);
    EXPECT_EQ(pref("defenceStage"), 1);
    press(kPopup + "NextStepBtn");
    seconds(0.6);
    EXPECT_FALSE(shown(kPopup));
    // A full tank again, not 8 less one: going up a step refills the oil.
    EXPECT_EQ(gm->oil, 9);
    EXPECT_EQ(pref("Oil"), 9);
    // Unlike NextBtn on an earlier stage, the move to a new step leaves the difficulty at 5.
    EXPECT_EQ(pref("ZombieDifficultyLevel"), 5);
    EXPECT_EQ(text(kHud + "DefenceBox/StageTxt"), "1st Raid!");
    EXPECT_EQ(text(kHud + "DefenceBox/StepTxt"), "Difficulty 2");
    EXPECT_EQ(text(kHud + "DefenceBox/WaveTxt"), "1/5");
    // Step 2, stage 1 has 63 zombies in a wave, which shows that the spawner has taken up the new
    // step.
    EXPECT_TRUE(logged("zombieNum63"));
}

// On step 1000 the clear of stage 10 leads to the all-clear popup, whose AllClearBtn goes back to
// step 1, stage 1 while the difficulty stays at 24.
TEST_F(Flow, TheLastStepEndsInTheAllClearAndItsResetStartsOver) {
    PlayerPrefs::SetInt("defenceStage", 10);
    PlayerPrefs::SetInt("defenceStep", 1000);
    PlayerPrefs::SetInt("ZombieDifficultyLevel", 24);
    startStage();
    clearStage();
    press(kPopup + "NextBtn");
    EXPECT_EQ(text(kPopup + "Title"), "모두 완료!");
    // The extra parentheses are needed: the preprocessor would split the macro's arguments at the
    // comma inside the braces.
    EXPECT_EQ(shownButtons(), (std::vector<std::string>{"AllClearBtn", "LobbyBtn"}));
    press(kPopup + "AllClearBtn");
    // One unit for the start and one for the reset, 9 - 2 = 7; NextBtn on stage 10 was free.
    EXPECT_EQ(gm->oil, 7);
    EXPECT_FALSE(shown(kPopup));
    EXPECT_EQ(pref("defenceStep"), 1);
    EXPECT_EQ(pref("defenceStage"), 1);
    EXPECT_EQ(pref("ZombieDifficultyLevel"), 24);
    EXPECT_EQ(text(kHud + "DefenceBox/StepTxt"), "Difficulty 1");
    EXPECT_EQ(spawner()->currentWave, 1);
}

TEST_F(Flow, TheCrashPopupsContinueCostsOilAndPutsTheCarBack) {
    startStage();
    seconds(1);
    Player* car = gm->GetActivePlayer();
    // Moves the car well away from its start, so that its return to (0, 1, 0) can be told from
    // never having moved.
    car->transform().setPosition({5, 1, 8});
    CarLinks::ShowCrashPopup(*gm);
    EXPECT_EQ(text(kPopup + "Title"), "충돌발생");
    EXPECT_EQ(shownButtons(), std::vector<std::string>{"ContinuBtn"});
    EXPECT_FALSE(gm->isDefencePlaying);
    press(kPopup + "ContinuBtn");
    EXPECT_EQ(gm->oil, 7);
    EXPECT_FALSE(shown(kPopup));
    EXPECT_TRUE(gm->isDefencePlaying);
    EXPECT_NEAR(Vec3::Distance(car->transform().position(), {0, 1, 0}), 0, 1e-3);
}

TEST_F(Flow, LeavingAndComingBackStartsTheSavedStageFromWaveOne) {
    PlayerPrefs::SetInt("defenceStage", 4);
    startStage();
    seconds(1);
    // Without a live zombie here, the empty list after leaving would prove nothing.
    ASSERT_FALSE(liveZombies().empty());
    gm->lobbyScene();
    frames(2);
    EXPECT_TRUE(liveZombies().empty());
    EXPECT_EQ(scenes.getSceneByName("Defence"), nullptr);
    enterDefence();
    EXPECT_EQ(text(kPopup + "StageLine"), "4st Raid!");
    EXPECT_EQ(spawner()->currentWave, 1);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(shown(kHud + "LivesBox/Lives/Life" + std::to_string(i)));
}

}  // namespace
}  // namespace defencetest
