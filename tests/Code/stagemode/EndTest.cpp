/*
 * Builds the end screen as JSON on top of the run scene, ends an area through the game manager and
 * checks what the screen pays, shows and saves. Each test sets the manager's area, step and
 * balance, calls areaDone with a result, then presses buttons or calls the screen's controls.
 * Result 0 leads on to the next area, and result 2 leads through the step cleared view to the
 * lobby or to the all clear view. Waits are counted in frames of 0.1 s, so the number of frames
 * run between two checks is part of what is tested.
 */
#include "Code/stagemode/End.h"

#include <string>

#include "Code/services/localization/LocalizationManager.h"
#include "Code/services/money/CurrencyFormatter.h"
#include "StageModeFixture.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"

namespace stagetest {
namespace {

// Expected amounts go through the formatter instead of being written out, so the checks hold
// whatever form it gives the money.
std::string Money(long long amount) { return CurrencyFormatter::FormatLocalizedMoney(amount); }

json ButtonObj(const std::string& name) { return Obj(name, json::array({json{{"type", "Button"}}})); }

// The run scene with the end screen on the game manager's end root: three car models.
json EndScene() {
    json scene = RunScene();
    // A reference into the scene: the component and the children added through it land in the JSON
    // that is returned.
    json& end = Find(scene, "End");
    end["components"].push_back(json{{"type", "End"},
                                     {"bounusTxt", At("End/Success/Bonus")},
                                     {"stepTxt", At("End/StepPanel/StepTxt")},
                                     {"stepClearTxt", At("End/StepPanel/StepClearTxt")},
                                     {"clearStageTxt", At("End/Success/Area")},
                                     {"successPanel", At("End/Success")},
                                     {"stepPanel", At("End/StepPanel")},
                                     {"successBg", At("End/Bg")},
                                     {"allClearPanel", At("End/AllClear")},
                                     {"cars", At("End/Bg/Cars")},
                                     {"nextBtn", At("End/Success/Next")},
                                     {"nextStepBtn", At("End/StepPanel/NextStep")},
                                     {"sounder", At("Sound")}});
    // Replaces the whole child list of the end root. The names have to match the paths given to
    // the component above, and the tests look the objects up by the same paths.
    end["children"] = json::array(
        {Obj("Bg", json::array(), json::array({Obj("Cars", json::array(), json::array({Obj("Car0"), Obj("Car1"), Obj("Car2")}))}), false),
         Obj("Success", json::array(), json::array({TextObj("Bonus"), TextObj("Area"), ButtonObj("Next")}), false),
         Obj("StepPanel", json::array(),
             json::array({TextObj("StepTxt"), TextObj("StepClearTxt"), ButtonObj("NextStep")}), false),
         Obj("AllClear", json::array(), json::array(), false)});
    // Four areas to a step: this is the 4 in "Area3/4", and the tests that end a step set area 4
    // to match.
    Component(Find(scene, "GM"), "GameManager")["maxStage"] = 4;
    json& sound = Find(scene, "Sound");
    Component(sound, "Sounder")["moneySound"] = At("Sound/moneySound");
    sound["children"].push_back(gametest::AudioSourceOn("moneySound"));
    return scene;
}

// Every test starts in the lobby with the scene loaded, and enters play only through areaDone,
// after it has set the manager's values.
class EndScreen : public RunTest {
protected:
    void SetUp() override {
        load(EndScene());
        gm->lobbyScene();
    }
    // The last zone of the area is done: play shows the end screen with that result.
    void areaDone(int result) {
        // Play runs for one frame before the run is ended. With the frame at the end, the screen
        // has already been up for 0.1 s when this returns, which the tests on waits have to count
        // in.
        gm->playScene();
        tw->world.runFrames(1, 0.1);
        gm->GameOver(result);
        // The screen wires its next buttons when it starts, in the frame after it shows.
        frames(1);
    }
    End& end() { return *obj("End")->getComponent<End>(); }
    Button& button(const std::string& path) { return *obj(path)->getComponent<Button>(); }
    void frames(int n) { tw->world.runFrames(n, 0.1); }
    std::string bonus() { return textAt("End/Success/Bonus"); }
};

// The bonus here is area 3 times step 2 times 100, so 600 on top of 1000. The whole sum is on the
// balance as soon as the screen shows; only the label counts up.
TEST_F(EndScreen, TheAreaBonusIsPaidWhenTheScreenShowsAndCountsUpAfterHalfASecond) {
    gm->stage = 3;
    gm->step = 2;
    // The balance as the store holds it (the defence loader under play reads the key when play shows).
    gm->totalMoney = 1000;
    PlayerPrefs::SetInt("totalMoney", 1000);
    // Saving now leaves nothing pending, so the unsaved change found further down was made after
    // this point.
    PlayerPrefs::Save();
    areaDone(0);
    EXPECT_EQ(gm->totalMoney, 1600);
    EXPECT_EQ(PlayerPrefs::GetInt("totalMoney", 0), 1600);
    EXPECT_TRUE(prefs->hasUnsavedChanges()) << "the next oil save stores the bonus";
    EXPECT_EQ(textAt("End/Success/Area"), "Area3/4");
    EXPECT_TRUE(shown("End/Bg"));
    EXPECT_TRUE(shown("End/Success"));

    // With the frame from areaDone this makes 0.4 s, the last frame before the 0.5 s are over.
    frames(3);
    EXPECT_EQ(bonus(), "") << "nothing shows for 0.5 s";
    // The count-up: 3 s of frames of 0.1 s, one step of about 20 each, never backwards, never above the bonus.
    int last = 0;
    int steps = 0;
    // The count runs from 0.5 s to 3.5 s after the showing. These 32 frames reach 3.6 s, so the
    // full bonus has to stand at the end.
    for (int i = 0; i < 32; ++i) {
        frames(1);
        int value = -1;
        // Turns the label back into a number by trying each amount from the last one up to the
        // bonus. A blank label, a step backwards or an amount above 600 matches nothing and leaves
        // -1, which fails the next check.
        for (int v = last; v <= 600 && value < 0; ++v)
            if (bonus() == Money(v)) value = v;
        ASSERT_GE(value, last) << bonus();
        // 600 over 30 frames is 20 a frame; 21 leaves room for rounding.
        ASSERT_LE(value - last, 21) << bonus();
        steps += value > last ? 1 : 0;
        last = value;
    }
    EXPECT_GE(steps, 29);
    EXPECT_EQ(bonus(), Money(600));
    EXPECT_EQ(gm->totalMoney, 1600) << "paid once";
}

TEST_F(EndScreen, TheSelectedCarShowsAloneAndAMissingModelShowsNone) {
    gm->SelCar = 1;
    areaDone(0);
    EXPECT_FALSE(shown("End/Bg/Cars/Car0"));
    EXPECT_TRUE(shown("End/Bg/Cars/Car1"));
    // Leaves the end screen so that areaDone can enter play and show it again in the same scene.
    end().OnLobby();

    // The scene holds Car0 to Car2, so index 4 has no model.
    gm->SelCar = 4;
    areaDone(0);
    for (const char* car : {"Car0", "Car1", "Car2"}) EXPECT_FALSE(shown(std::string("End/Bg/Cars/") + car));
    EXPECT_TRUE(tw->world.log().contains("no car model for car 4"));
    EXPECT_TRUE(shown("End/Success")) << "the screen goes on without a car";
}

TEST_F(EndScreen, NextAreaWaitsHalfASecondOfRealTimeAlsoAtTimeScaleZero) {
    gm->stage = 2;
    // Zones count from 0, so 8 is the ninth. Moving on has to raise the area from 2 to 3 and put
    // the zone back to 0.
    gm->level = 8;
    gm->oil = 3;
    areaDone(0);
    frames(1);
    // A wait counted in scaled time would never end from here on.
    Time::setTimeScale(0);
    button("End/Success/Next").Press();
    EXPECT_TRUE(tw->world.log().contains("result:0"));
    EXPECT_FALSE(button("End/Success/Next").interactable);
    // Four frames make 0.4 s since the press, and the two after them 0.6 s, so the move has to
    // fall between the two checks.
    frames(4);
    EXPECT_EQ(gm->stage, 2) << "0.4 s is not yet 0.5 s";
    frames(2);
    Time::setTimeScale(1);
    EXPECT_EQ(gm->stage, 3);
    EXPECT_EQ(gm->level, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Stage", 0), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("Level", -1), 0);
    EXPECT_EQ(gm->oil, gm->oilMax);
    EXPECT_EQ(PlayerPrefs::GetInt("Oil", 0), gm->oilMax);
    EXPECT_FALSE(prefs->hasUnsavedChanges()) << "the oil save stores the moved area and the bonus";
    EXPECT_TRUE(shown("Play"));
    EXPECT_TRUE(gm->isPlaying);
    EXPECT_FALSE(shown("End"));
    EXPECT_TRUE(button("End/Success/Next").interactable);
}

TEST_F(EndScreen, NextDuringTheCountUpStopsItWithTheBonusAlreadyPaid) {
    gm->stage = 1;
    gm->step = 1;
    gm->totalMoney = 0;
    areaDone(0);
    // 0.9 s after the showing: past the opening 0.5 s and well short of the end of the 3 s count,
    // so the label is caught while it is still moving.
    frames(8);
    const std::string midway = bonus();
    button("End/Success/Next").Press();
    frames(1);
    EXPECT_EQ(bonus(), midway) << "the count-up stopped";
    EXPECT_EQ(gm->totalMoney, 100);
}

TEST_F(EndScreen, TheStepsLastAreaLeadsToTheStepClearedViewAndTheNextStepToTheLobby) {
    gm->stage = 4;
    gm->step = 1;
    gm->totalMoney = 0;
    areaDone(2);
    EXPECT_EQ(gm->totalMoney, 400) << "the step's last area pays its bonus the same way";
    // No frame runs between this press and the checks: with result 2 the view changes at once,
    // without the half second that comes before a next area.
    button("End/Success/Next").Press();
    EXPECT_TRUE(tw->world.log().contains("result:2"));
    EXPECT_TRUE(shown("End/StepPanel"));
    EXPECT_FALSE(shown("End/Success"));
    EXPECT_FALSE(shown("End/Bg"));
    EXPECT_EQ(textAt("End/StepPanel/StepTxt"), "Step1 Cleared!");
    EXPECT_EQ(bonus(), "");

    // Cleared first, so that finding it true after the press shows that the press set it.
    gm->isLoaded = false;
    button("End/StepPanel/NextStep").Press();
    EXPECT_TRUE(shown("Loading"));
    EXPECT_TRUE(gm->isLoaded) << "no load follows: the loading screen is told to close";
    EXPECT_TRUE(button("End/StepPanel/NextStep").interactable) << "in the normal mode it stays usable";
    // Pressed again within the wait: the wait starts over and the step moves once.
    frames(3);
    button("End/StepPanel/NextStep").Press();
    // The first press is now 0.7 s old and the second 0.4 s. Had the first wait gone on, the step
    // would already be 2. Two more frames bring the second to 0.6 s, and the step moves by one,
    // not two.
    frames(4);
    EXPECT_EQ(gm->step, 1);
    frames(2);
    EXPECT_EQ(gm->step, 2);
    EXPECT_EQ(gm->stage, 1);
    EXPECT_EQ(gm->level, 0);
    for (auto [key, value] : {std::pair{"Step", 2}, {"Stage", 1}, {"Level", 0}})
        EXPECT_EQ(PlayerPrefs::GetInt(key, -1), value) << key;
    EXPECT_EQ(gm->oil, gm->oilMax);
    EXPECT_FALSE(prefs->hasUnsavedChanges());
    EXPECT_TRUE(shown("Lobby"));
    EXPECT_FALSE(shown("End"));
    EXPECT_FALSE(gm->isPlaying);
    EXPECT_FALSE(gm->isEnding);
    runSeconds(3.5);
    EXPECT_FALSE(shown("Loading")) << "closed after its first 3 s";
}

TEST_F(EndScreen, TheLastStepOpensTheAllClearViewAndSetsOnlyTheModesFlag) {
    struct Case {
        bool racing;
        const char* flagKey;
        const char* otherKey;
    };
    for (const Case& c : {Case{false, "isNormalAllClear", "isRacingAllClear"},
                          Case{true, "isRacingAllClear", "isNormalAllClear"}}) {
        // Both cases share one scene and one store, so the flag set by the first has to be cleared
        // before the second checks that it is the other one.
        PlayerPrefs::SetInt("isNormalAllClear", 0);
        PlayerPrefs::SetInt("isRacingAllClear", 0);
        gm->racingMode = c.racing;
        // Both modes are put at their last step and area, so the case differs only in racingMode.
        gm->step = gm->racingStep = gm->maxStep;
        gm->stage = gm->racingStage = 4;
        areaDone(2);
        button("End/Success/Next").Press();
        EXPECT_EQ(textAt("End/StepPanel/StepTxt"), "Step3 Cleared!");
        button("End/StepPanel/NextStep").Press();
        EXPECT_TRUE(shown("End/AllClear"));
        EXPECT_FALSE(shown("End/StepPanel"));
        EXPECT_FALSE(shown("Loading"));
        EXPECT_EQ(PlayerPrefs::GetInt(c.flagKey, 0), 1) << c.flagKey;
        EXPECT_EQ(PlayerPrefs::GetInt(c.otherKey, 0), 0) << c.otherKey;
        EXPECT_EQ(c.racing ? gm->isRacingAllClear : gm->isNormalAllClear, 1);
        // The lobby control keeps the flag.
        end().OnLobby();
        EXPECT_TRUE(shown("Lobby"));
        EXPECT_FALSE(shown("End"));
        EXPECT_EQ(PlayerPrefs::GetInt(c.flagKey, 0), 1);
    }
    gm->racingMode = false;
}

TEST_F(EndScreen, TheAllClearControlRefillsResetsTheModeAndReturnsToTheLobby) {
    gm->step = gm->maxStep;
    gm->stage = 4;
    gm->oil = 1;
    PlayerPrefs::SetInt("racingStep", 2);
    areaDone(2);
    button("End/Success/Next").Press();
    button("End/StepPanel/NextStep").Press();
    // Called on the component, as the scene has no button under the all clear view. Unlike
    // OnLobby, which keeps the flag, this clears it and starts the mode again at step 1, area 1.
    // No frame is run, so it all happens within the call.
    end().allClear();
    EXPECT_EQ(gm->oil, gm->oilMax);
    EXPECT_EQ(gm->isNormalAllClear, 0);
    EXPECT_EQ(gm->step, 1);
    EXPECT_EQ(gm->stage, 1);
    for (auto [key, value] : {std::pair{"Step", 1}, {"Stage", 1}, {"Level", 0}, {"isNormalAllClear", 0}})
        EXPECT_EQ(PlayerPrefs::GetInt(key, -1), value) << key;
    EXPECT_EQ(PlayerPrefs::GetInt("racingStep", 0), 2) << "the other mode is untouched";
    EXPECT_FALSE(prefs->hasUnsavedChanges());
    EXPECT_TRUE(shown("Lobby"));
    EXPECT_FALSE(shown("End"));
    EXPECT_FALSE(shown("End/AllClear"));
}

TEST_F(EndScreen, ALobbyPressDuringAWaitLeavesTheButtonsUsableOnTheNextShowing) {
    // The normal area stays at 1 while the racing one is at 4, so the two modes do not stand at
    // the same place.
    gm->stage = 1;
    gm->racingMode = true;
    gm->racingStage = 4;
    gm->racingStep = 1;
    areaDone(2);
    button("End/Success/Next").Press();
    EXPECT_EQ(textAt("End/StepPanel/StepTxt"), "Step1 Cleared!") << "the racing step";
    button("End/StepPanel/NextStep").Press();
    EXPECT_FALSE(button("End/StepPanel/NextStep").interactable) << "racing turns it off for the wait";
    end().OnLobby();
    // One second, twice the wait: a wait that outlived the screen would have moved the racing step
    // by now.
    frames(10);
    EXPECT_EQ(gm->racingStep, 1) << "the wait ended with the screen";
    gm->racingStage = 1;
    areaDone(0);
    EXPECT_TRUE(button("End/Success/Next").interactable);
    EXPECT_TRUE(button("End/StepPanel/NextStep").interactable);
    gm->racingMode = false;
}

TEST_F(EndScreen, TheLinesFollowTheLanguage) {
    gm->stage = 2;
    gm->step = 3;
    LocalizationManager::CurrentLanguage = "ko";
    areaDone(0);
    EXPECT_EQ(textAt("End/Success/Area"), "지역2/4");
    end().OnLobby();
    // The language is changed while the screen is closed, so the next showing has to build its
    // lines anew.
    LocalizationManager::CurrentLanguage = "ru";
    gm->stage = 4;
    areaDone(2);
    button("End/Success/Next").Press();
    EXPECT_EQ(textAt("End/StepPanel/StepTxt"), "Этап 3 завершён!");
    // The language is static and outlives the scene, and the other tests expect English lines.
    LocalizationManager::CurrentLanguage = "en";
}

}  // namespace
}  // namespace stagetest
