/*
 * Checks the buttons of the end popup: next area, next step, all-clear and continue. Each test
 * sets the progress fields on the game manager, calls one handler directly, and compares the
 * fields, the preference keys and the objects on screen. The handlers differ in what they touch:
 * moving on changes fields and keys together, while the all-clear reset changes keys only. The
 * fixture begins in the lobby with preferences saved, so unsaved changes seen later come from the
 * test itself.
 */
#include "Code/stagemode/Restarter.h"

#include "StageModeFixture.h"
#include "engine/prefs/Prefs.h"

namespace stagetest {
namespace {

// The run scene with an end popup: its buttons' component and its two popups.
json PopupScene() {
    json scene = RunScene();
    // Area 5 is the last one: the move from 4 to 5 is allowed, and from 5 it is refused.
    Component(Find(scene, "GM"), "GameManager")["maxStage"] = 5;
    scene["objects"].push_back(Obj("EndPopup",
                                   json::array({json{{"type", "Restarter"},
                                                     {"allClearPopup", At("EndPopup/AllClear")},
                                                     {"resultPopup", At("EndPopup/Result")}}}),
                                   json::array({Obj("AllClear", json::array(), json::array(), false), Obj("Result")})));
    return scene;
}

class EndPopup : public RunTest {
protected:
    void SetUp() override {
        load(PopupScene());
        gm->lobbyScene();
        // Without this save, changes pending from loading would make hasUnsavedChanges() true
        // before any button is pressed.
        PlayerPrefs::Save();
    }
    Restarter& popup() { return *obj("EndPopup")->getComponent<Restarter>(); }
};

TEST_F(EndPopup, NextAreaMovesAtOnceWithoutRefillOrSave) {
    gm->stage = 4;
    // Level 8 makes the reset visible: a new area has to start at zone 0 in both the field and the
    // key.
    gm->level = 8;
    gm->oil = 2;
    gm->isLive = true;
    gm->killZombieNum = 3;
    popup().OnNext();
    EXPECT_EQ(gm->stage, 5);
    EXPECT_EQ(gm->level, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Stage", 0), 5);
    EXPECT_EQ(PlayerPrefs::GetInt("Level", -1), 0);
    EXPECT_EQ(gm->oil, 2);
    EXPECT_TRUE(prefs->hasUnsavedChanges());
    EXPECT_EQ(gm->killZombieNum, 0);
    EXPECT_TRUE(shown("Play"));
    EXPECT_FALSE(shown("EndPopup"));
}

TEST_F(EndPopup, NextAreaRefusesToMovePastTheLastArea) {
    for (bool racing : {false, true}) {
        obj("EndPopup")->setActive(true);
        gm->racingMode = racing;
        // Only the fields are set to 5, so the keys still read 1. A refused move that wrote its
        // progress anyway would show up in the key.
        gm->stage = gm->racingStage = 5;
        popup().OnNext();
        EXPECT_EQ(racing ? gm->racingStage : gm->stage, 5);
        EXPECT_EQ(PlayerPrefs::GetInt(racing ? "racingStage" : "Stage", 0), 1) << "the key is untouched";
        EXPECT_FALSE(shown("Play"));
        EXPECT_TRUE(shown("EndPopup"));
        EXPECT_TRUE(tw->world.log().contains("there is no next area"));
    }
    gm->racingMode = false;
}

TEST_F(EndPopup, NextStepMovesAtOnceAndAtTheLastStepOnlySwapsThePopups) {
    gm->racingMode = true;
    gm->racingStage = 3;
    gm->racingStep = 1;
    popup().OnNextStep();
    EXPECT_EQ(gm->racingStep, 2);
    // A new step begins at area 1 again, so the racing area falls from 3 to 1.
    EXPECT_EQ(gm->racingStage, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("racingStep", 0), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("Step", 0), 1) << "the normal step stays";
    EXPECT_FALSE(shown("Loading"));
    EXPECT_TRUE(shown("Lobby"));
    EXPECT_FALSE(shown("EndPopup"));

    // The successful move above closed the popup, so it is shown again for the second case.
    obj("EndPopup")->setActive(true);
    gm->racingStep = gm->maxStep;
    gm->isRacingAllClear = 0;
    popup().OnNextStep();
    EXPECT_TRUE(shown("EndPopup/AllClear"));
    EXPECT_FALSE(shown("EndPopup/Result"));
    EXPECT_TRUE(shown("EndPopup"));
    // Showing the all-clear popup does not record the all-clear: field and key both stay 0.
    EXPECT_EQ(gm->isRacingAllClear, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("isRacingAllClear", 0), 0);
    gm->racingMode = false;
}

TEST_F(EndPopup, AllClearRewritesOnlyTheKeysAndSaves) {
    gm->step = 3;
    gm->stage = 5;
    gm->isNormalAllClear = 1;
    PlayerPrefs::SetInt("isNormalAllClear", 1);
    obj("EndPopup/AllClear")->setActive(true);
    // Fields and keys part here: the keys go back to 1, 1, 0 and 0 while the fields keep step 3,
    // area 5 and the flag 1. Writing those fields to the keys afterwards would undo the reset.
    popup().allClear();
    // The default of -1 separates a key that was written as 0, such as "Level", from one that does
    // not exist.
    for (auto [key, value] : {std::pair{"Step", 1}, {"Stage", 1}, {"Level", 0}, {"isNormalAllClear", 0}})
        EXPECT_EQ(PlayerPrefs::GetInt(key, -1), value) << key;
    EXPECT_FALSE(prefs->hasUnsavedChanges());
    EXPECT_EQ(gm->step, 3);
    EXPECT_EQ(gm->stage, 5);
    EXPECT_EQ(gm->isNormalAllClear, 1);
    EXPECT_FALSE(shown("EndPopup/AllClear"));
    EXPECT_FALSE(shown("EndPopup"));
    EXPECT_TRUE(shown("Lobby"));
}

TEST_F(EndPopup, ContinueReturnsToPlayWithProgressUnchanged) {
    gm->stage = 2;
    gm->level = 4;
    gm->step = 2;
    popup().OnContinue();
    EXPECT_EQ(gm->stage, 2);
    EXPECT_EQ(gm->level, 4);
    EXPECT_EQ(gm->step, 2);
    EXPECT_TRUE(shown("Play"));
    EXPECT_FALSE(shown("EndPopup"));
}

}  // namespace
}  // namespace stagetest
