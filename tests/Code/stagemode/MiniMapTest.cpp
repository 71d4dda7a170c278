/*
 * Checks the stage map and its reward panel: which zones are open, which pictures show, what a
 * replay carries into the run, and when a zone's reward can be claimed. MapScene() extends the run
 * scene with the map's objects, and the fixture's open() writes the progress keys before showing
 * the map, so each case starts from saved progress. Tests then choose a step, an area and a zone,
 * and the zone click fills the reward panel. Best scores and claims live in preference keys named
 * by area, zone and step, where zones count from 0 and areas and steps from 1.
 */
#include "Code/stagemode/MiniMap.h"

#include <string>
#include <vector>

#include "Code/garage/Skiner.h"
#include "Code/services/localization/LocalizationManager.h"
#include "Code/services/money/CurrencyFormatter.h"
#include "Code/stagemode/Reward.h"
#include "StageModeFixture.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Dropdown.h"

namespace stagetest {
namespace {

constexpr int kZones = 4;

json ButtonObj(const std::string& name) {
    return Obj(name, json::array({json{{"type", "Image"}}, json{{"type", "Button"}}}));
}

// The run scene with the stage map on the map root: four zone buttons, three
// area objects (the third with only two zone markers), the lock pictures, the
// step dropdown, and the reward panel with its claim popup and particles.
// Target scores exist for areas 1 and 2, zones 0 to 2.
json MapScene() {
    json scene = RunScene();
    json& gmFields = Component(Find(scene, "GM"), "GameManager");
    // This is the upper limit of the area choice, and it has to match the three area objects built
    // below. chooseArea() also depends on it.
    gmFields["maxStage"] = 3;
    gmFields["skiner"] = At("LobbyCars");
    json& map = Find(scene, "Map");
    json buttons = json::array();
    json zoneButtons = json::array();
    for (int z = 0; z < kZones; ++z) {
        zoneButtons.push_back(ButtonObj("Zone" + std::to_string(z)));
        buttons.push_back(At("Map/Zones/Zone" + std::to_string(z)));
    }
    json areas = json::array();
    json areaObjects = json::array();
    for (int a = 1; a <= 3; ++a) {
        json markers = json::array();
        for (int z = 0; z < (a == 3 ? 2 : kZones); ++z) markers.push_back(Obj("Zone" + std::to_string(z)));
        // The areas start hidden, so an area that a test finds showing was switched on by the map.
        areaObjects.push_back(Obj("Area" + std::to_string(a), json::array(), markers, false));
        areas.push_back(At("Map/Areas/Area" + std::to_string(a)));
    }
    const json options = json::array({json{{"text", "1"}}, json{{"text", "2"}}, json{{"text", "3"}}});
    map["components"].push_back(json{{"type", "MiniMap"},
                                     {"buttons", buttons},
                                     {"replayButton", At("Map/Replay")},
                                     {"resetButton2", At("Map/Oil")},
                                     {"RockActive", At("Map/RockActive")},
                                     {"RockInActive", At("Map/RockInActive")},
                                     {"parentObjects", areas},
                                     {"reStageTxt", At("Map/ReStage")},
                                     {"energyTxt", At("Map/OilTxt")},
                                     {"energyNumTxt", At("Map/OilCost")},
                                     {"dropdown", At("Map/Step")},
                                     {"reward", At("Map/Reward")}});
    for (json child : {Obj("Zones", json::array(), zoneButtons), Obj("Areas", json::array(), areaObjects),
                       ButtonObj("Replay"), ButtonObj("Oil"), Obj("RockActive"), Obj("RockInActive"),
                       TextObj("ReStage"), TextObj("OilCost"),
                       Obj("Step", json::array({json{{"type", "Dropdown"}, {"options", options}}}))})
        map["children"].push_back(child);
    map["children"].push_back(Obj(
        "Reward",
        json::array({json{{"type", "Reward"},
                          {"rewardTxt", At("Map/Reward/Amount")},
                          {"targetScoreTxt", At("Map/Reward/Target")},
                          {"bestScoreTxt", At("Map/Reward/Best")},
                          {"popupTxt", At("Map/Reward/Popup/Txt")},
                          {"rewardBtn", At("Map/Reward/Claim")},
                          {"rewardPopup", At("Map/Reward/Popup")},
                          {"sounder", At("Sound")},
                          {"Fx00", At("Map/Reward/Fx")}}}),
        json::array({TextObj("Amount"), TextObj("Target"), TextObj("Best"), ButtonObj("Claim"),
                     Obj("Popup", json::array(), json::array({TextObj("Txt")}), false),
                     Obj("Fx", json::array({json{{"type", "ParticleSystem"}, {"playOnAwake", false}}}),
                         json::array(), false)})));
    // The lobby's car lists, on an object that is never shown.
    scene["objects"].push_back(Obj("LobbyCars", json::array({json{{"type", "Skiner"}}}), json::array(), false));
    return scene;
}

class StageMap : public RunTest {
protected:
    void SetUp() override { load(MapScene()); }

    // Saved progress, then the map opened from the lobby (and started, so that its controls are wired).
    void open(int step, int stage, int level) {
        PlayerPrefs::SetInt("Step", step);
        PlayerPrefs::SetInt("Stage", stage);
        PlayerPrefs::SetInt("Level", level);
        reopen();
    }
    // The map is hidden first so that mapScene() takes it from hidden to shown even if it was
    // already open. Keys changed by a test are in place before that happens.
    void reopen() {
        obj("Map")->setActive(false);
        gm->mapScene();
        tw->frames(1);
    }
    MiniMap& map() { return *obj("Map")->getComponent<MiniMap>(); }
    Reward& reward() { return *obj("Map/Reward")->getComponent<Reward>(); }
    Button& zone(int z) { return *obj("Map/Zones/Zone" + std::to_string(z))->getComponent<Button>(); }
    Color colour(int z) { return obj("Map/Zones/Zone" + std::to_string(z))->getComponent<Image>()->color; }
    bool replayUsable() { return obj("Map/Replay")->getComponent<Button>()->interactable; }
    bool claimUsable() { return obj("Map/Reward/Claim")->getComponent<Button>()->interactable; }
    // Steps count from 1 and dropdown options from 0, so step 3 is option 2.
    void chooseStep(int step) { obj("Map/Step")->getComponent<Dropdown>()->setValue(step - 1); }
    // Walks one area at a time through the same handler as the arrow buttons. The area must lie
    // from 1 to maxStage: the choice stops at those limits, so a target outside them would keep
    // one of these loops running for ever.
    void chooseArea(int area) {
        while (map().chosenStage() < area) map().OnButtonNext(1);
        while (map().chosenStage() > area) map().OnButtonNext(0);
    }
    std::vector<bool> openZones() {
        std::vector<bool> open;
        for (int z = 0; z < kZones; ++z) open.push_back(zone(z).interactable);
        return open;
    }
    Skiner& lobby() { return *obj("LobbyCars")->getComponent<Skiner>(); }
};

// Two rules are compared. A zone is open when its step and area come before the saved ones in that
// order, or when both match and the zone number is below the saved "Level". The lock picture shows
// when the chosen step or the chosen area is above the saved one, each judged alone. Saved step 2,
// area 2 against chosen step 1, area 3 gives both at once: step 1 is earlier, so all zones are
// open, but area 3 is above 2, so the lock shows. The area object depends on the step only, so
// area 3 is visible though locked.
TEST_F(StageMap, TheOpenRuleAgainstTheLockRule) {
    struct Case {
        int savedStep;
        int chosenStep;
        int chosenArea;
        std::vector<bool> open;
        bool locked;
        bool areaShown;
    };
    const std::vector<bool> all(kZones, true), none(kZones, false);
    // Saved: area 2, "Level" 2 (zones 0 and 1 done, zone 2 next).
    const Case cases[] = {
        {1, 1, 2, {true, true, false, false}, false, true},
        {1, 1, 1, all, false, true},
        {1, 1, 3, none, true, true},
        {2, 1, 1, all, false, true},
        {2, 1, 3, all, true, true},  // open zones under the lock picture: the lock ignores the step order
        {1, 2, 1, none, true, false},
        {1, 3, 2, none, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "saved step " << c.savedStep << ", chosen step " << c.chosenStep
                                        << " area " << c.chosenArea);
        // Saved progress is area 2, "Level" 2 in each row; only the saved step varies. Reopening
        // also drops the choices left by the row before.
        open(c.savedStep, 2, 2);
        chooseStep(c.chosenStep);
        chooseArea(c.chosenArea);
        EXPECT_EQ(openZones(), c.open);
        for (int z = 0; z < kZones; ++z) EXPECT_EQ(colour(z), c.open[z] ? map().defaultColor : map().deactivatedColor);
        EXPECT_EQ(shown("Map/RockInActive"), c.locked);
        EXPECT_EQ(shown("Map/RockActive"), !c.locked);
        EXPECT_EQ(shown("Map/Areas/Area" + std::to_string(c.chosenArea)), c.areaShown);
        EXPECT_EQ(textAt("Map/ReStage"), std::to_string(c.chosenArea));
    }
}

TEST_F(StageMap, OpeningShowsTheSavedStepAreaAndOilEvenFromAnotherModesLobby) {
    PlayerPrefs::SetInt("Oil", 4);
    // Both step fields hold 3 while open() saves step 1, so a map that trusted the fields instead
    // of the key would show the wrong step.
    gm->racingStep = 3;
    gm->step = 3;  // the lobby's racing tab leaves the racing step in the normal field
    open(1, 2, 0);
    EXPECT_EQ(map().sellStep, 1);
    EXPECT_EQ(obj("Map/Step")->getComponent<Dropdown>()->value(), 0);
    EXPECT_EQ(textAt("Map/OilTxt"), "4");
    EXPECT_EQ(textAt("Map/OilCost"), "-1");
    EXPECT_EQ(map().chosenStage(), 2);
    // -1 stands for no chosen zone, and without a zone there is nothing to replay.
    EXPECT_EQ(map().chosenZone(), -1);
    EXPECT_TRUE(shown("Map/Areas/Area2"));
    EXPECT_FALSE(replayUsable());
}

TEST_F(StageMap, TheAreaChoiceStopsAtOneAndAtTheLastArea) {
    open(1, 2, 0);
    // Five presses overshoot on purpose: from area 2 the first reaches 3 and the other four change
    // nothing. On the way back two presses reach 1 and three change nothing.
    for (int i = 0; i < 5; ++i) map().OnButtonNext(1);
    EXPECT_EQ(map().chosenStage(), 3);
    for (int i = 0; i < 5; ++i) map().OnButtonNext(0);
    EXPECT_EQ(map().chosenStage(), 1);
    EXPECT_EQ(textAt("Map/ReStage"), "1");
}

TEST_F(StageMap, ChoosingAZoneMarksItAndEnablesReplayUntilTheNextRefresh) {
    open(1, 2, 3);
    map().OnButtonClicked(1);
    EXPECT_EQ(colour(1), map().selectedColor);
    EXPECT_EQ(colour(0), map().defaultColor);
    // "Level" 3 opens zones 0 to 2, so zone 3 keeps the closed colour even while another zone is
    // chosen.
    EXPECT_EQ(colour(3), map().deactivatedColor);
    EXPECT_TRUE(shown("Map/Areas/Area2/Zone1"));
    EXPECT_FALSE(shown("Map/Areas/Area2/Zone0"));
    EXPECT_TRUE(replayUsable());
    EXPECT_EQ(textAt("Map/Reward/Amount"), CurrencyFormatter::FormatLocalizedMoney(220));

    // A change of area or step drops the chosen zone, empties the reward text and disables replay,
    // so a replay cannot start with a zone picked under another area or step.
    map().OnButtonNext(0);
    EXPECT_FALSE(replayUsable());
    EXPECT_EQ(map().chosenZone(), -1);
    EXPECT_EQ(textAt("Map/Reward/Amount"), "");
    map().OnButtonClicked(0);
    chooseStep(2);
    EXPECT_FALSE(replayUsable());

    // A zone button the map does not have is refused.
    map().OnButtonClicked(kZones);
    EXPECT_EQ(map().chosenZone(), -1);
    EXPECT_TRUE(tw->world.log().contains("no zone button 4"));
}

TEST_F(StageMap, AReplayRunsTheChosenZoneInTheNormalModeAndComesBackToIt) {
    open(1, 2, 3);
    // These are leftovers of a race. replay() has to clear the mode and the kill count itself, or
    // the replayed zone would start with race rules and five kills already counted.
    gm->racingMode = true;
    gm->killZombieNum = 5;
    map().OnButtonClicked(2);
    map().replay();
    EXPECT_TRUE(gm->replayMode);
    EXPECT_FALSE(gm->racingMode);
    EXPECT_FALSE(gm->defenceMode);
    EXPECT_EQ(gm->killZombieNum, 0);
    // The run reads its zone from these replay fields, which leaves the saved progress out of it.
    // The zone keeps its 0-based number, so zone 2 is replayLevel 2.
    EXPECT_EQ(gm->replayStage, 2);
    EXPECT_EQ(gm->replayLevel, 2);
    EXPECT_EQ(gm->replayStep, 1);
    EXPECT_TRUE(shown("Play"));
    EXPECT_FALSE(shown("Map"));

    // The tally's hold sends a replay run back to the map.
    tw->frames(5);
    gm->mapScene();
    tw->frames(1);
    EXPECT_FALSE(shown("Play"));
    // The map opens on the replayed zone, not on an empty choice as it does from the lobby.
    EXPECT_EQ(map().chosenStage(), 2);
    EXPECT_EQ(map().chosenZone(), 2);
    EXPECT_EQ(colour(2), map().selectedColor);
    EXPECT_TRUE(shown("Map/Areas/Area2/Zone2"));
    // The zone is marked again but not ready to run: replay becomes usable through a zone click,
    // and none has happened since the return.
    EXPECT_FALSE(replayUsable());

    // back() must end replay mode, or a normal run started from the lobby afterwards would still
    // count as a replay.
    map().back();
    EXPECT_FALSE(gm->replayMode);
    EXPECT_TRUE(shown("Lobby"));
    EXPECT_FALSE(shown("Map"));
}

TEST_F(StageMap, TheReplayKeepsAUsableCarAndSwapsALockedOneForCarZeroWithItsPay) {
    struct Case {
        int stage;
        int step;
        bool bought;
        int car;
    };
    // The selected car is 1 in each row. Unbought, it is swapped for car 0 in area 2 at step 1,
    // but kept in area 3 and at step 2. The last row keeps it in area 1 at step 1 because it is
    // bought.
    const Case cases[] = {{2, 1, false, 0}, {3, 1, false, 1}, {1, 2, false, 1}, {1, 1, true, 1}};
    // Pay is listed by car index, so a swap from car 1 to car 0 must also bring baseMoney from 160
    // down to 100. Otherwise the run would pay for a car that is not driven.
    lobby().money = {100, 160};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "area " << c.stage << " step " << c.step << " bought " << c.bought);
        open(c.step, c.stage, 1);
        lobby().isCarPurchased = {true, c.bought};
        gm->SelCar = 1;
        gm->baseMoney = 160;
        map().OnButtonClicked(0);
        map().replay();
        EXPECT_EQ(gm->SelCar, c.car);
        EXPECT_EQ(gm->baseMoney, c.car == 0 ? 100 : 160);
        // Leaves the replay so that the next row opens the map from the lobby again.
        gm->lobbyScene();
    }
    // A car missing from the purchase list counts as not bought.
    open(1, 2, 1);
    lobby().isCarPurchased = {true};
    // Index 3 lies past the one-entry purchase list and the two-entry pay list, so the lookup has
    // to check the range before it reads.
    gm->SelCar = 3;
    map().OnButtonClicked(0);
    map().replay();
    EXPECT_EQ(gm->SelCar, 0);
}

TEST_F(StageMap, TheOilButtonOpensTheOilPanel) {
    open(1, 1, 0);
    obj("Map/Oil")->getComponent<Button>()->Press();
    EXPECT_TRUE(shown("OilPanel"));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    gm->OnOilResetButtonClick();
}

// --- the reward panel ---

TEST_F(StageMap, TheZonesRewardTargetAndBest) {
    // Saved step 3 puts area 2 among the finished ones for steps 1 and 3, so zone 1 is open in
    // both cases.
    open(3, 3, 0);
    struct Case {
        int step;
        int reward;
        const char* target;
    };
    // Reward and target do not grow alike: from step 1 to step 3 the reward triples, 220 to 660,
    // while the target only goes from 220 to 240.
    for (const Case& c : {Case{1, 220, "220pts"}, Case{3, 660, "240pts"}}) {
        chooseStep(c.step);
        chooseArea(2);
        map().OnButtonClicked(1);
        EXPECT_EQ(textAt("Map/Reward/Amount"), CurrencyFormatter::FormatLocalizedMoney(c.reward));
        EXPECT_EQ(textAt("Map/Reward/Target"), c.target);
        EXPECT_EQ(textAt("Map/Reward/Best"), "0pts");
        EXPECT_FALSE(claimUsable());
    }
    LocalizationManager::CurrentLanguage = "ko";
    PlayerPrefs::SetInt("stage2_level1_step3", 15);
    // The zone is clicked again so that the panel writes its texts anew, now with the changed
    // language and the stored best score of 15.
    map().OnButtonClicked(1);
    EXPECT_EQ(textAt("Map/Reward/Target"), "240점");
    EXPECT_EQ(textAt("Map/Reward/Best"), "15점");
    // CurrentLanguage is static and outlives this test's scene, so it is put back by hand.
    LocalizationManager::CurrentLanguage = "en";
}

TEST_F(StageMap, AZonesRewardIsPaidOnceAndOnlyAtItsTarget) {
    open(1, 2, 3);
    ParticleSystem& fx = *obj("Map/Reward/Fx")->getComponent<ParticleSystem>();
    // The target of area 2, zone 1, step 1 is 220. The test tries 219 first and then 220, which
    // pins the comparison: reaching the target exactly is enough.
    PlayerPrefs::SetInt("stage2_level1_step1", 219);
    map().OnButtonClicked(1);
    EXPECT_FALSE(claimUsable()) << "one below the target";
    EXPECT_FALSE(shown("Map/Reward/Fx"));
    // Called directly, past the disabled button: the claim checks the score itself and leaves the
    // claimed key unset when it refuses.
    EXPECT_FALSE(reward().claimReward(2, 1, 1));
    EXPECT_EQ(PlayerPrefs::GetInt("rewardClaimed_2_1_1", 0), 0);

    PlayerPrefs::SetInt("stage2_level1_step1", 220);
    // A fresh click makes the panel compare the new best score with the target.
    map().OnButtonClicked(1);
    EXPECT_TRUE(claimUsable());
    EXPECT_TRUE(shown("Map/Reward/Fx"));
    EXPECT_TRUE(fx.isPlaying());

    // A balance only the key holds is kept.
    gm->totalMoney = 10;
    PlayerPrefs::SetInt("totalMoney", 500);
    // The claim is made with game time stopped. It still pays at once, but the popup's one second
    // counts game time, so it cannot run out before the scale returns to 1.
    Time::setTimeScale(0);
    obj("Map/Reward/Claim")->getComponent<Button>()->Press();
    // The sum starts from the key: 500 + 220 = 720, where the field alone would give 10 + 220 =
    // 230 and lose money. Field and key must agree afterwards.
    EXPECT_EQ(gm->totalMoney, 720);
    EXPECT_EQ(PlayerPrefs::GetInt("totalMoney", 0), 720);
    EXPECT_EQ(PlayerPrefs::GetInt("rewardClaimed_2_1_1", 0), 1);
    EXPECT_FALSE(prefs->hasUnsavedChanges());
    EXPECT_EQ(textAt("Map/Reward/Amount"), "Claimed");
    EXPECT_FALSE(claimUsable());
    EXPECT_FALSE(shown("Map/Reward/Fx"));
    EXPECT_TRUE(shown("Map/Reward/Popup"));
    EXPECT_EQ(textAt("Map/Reward/Popup/Txt"), CurrencyFormatter::FormatLocalizedMoney(220) + " Obtain!");
    EXPECT_TRUE(source("Success").isPlaying()) << "whatever the effect switch says";
    runSeconds(2);
    EXPECT_TRUE(shown("Map/Reward/Popup")) << "the popup waits while the game is paused";
    Time::setTimeScale(1);
    runSeconds(1.1);
    EXPECT_FALSE(shown("Map/Reward/Popup"));

    // Claimed for good: shown again, claimed again, after an all-clear reset.
    source("Success").Stop();
    gm->finalClear();
    open(1, 2, 3);
    map().OnButtonClicked(1);
    EXPECT_EQ(textAt("Map/Reward/Amount"), "Claimed");
    EXPECT_FALSE(claimUsable());
    // The button is disabled now, so its handler is called directly. The claimed key has to stop a
    // second payment, which would make the balance 940.
    reward().OnRewardButtonClick();
    EXPECT_EQ(PlayerPrefs::GetInt("totalMoney", 0), 720);
    EXPECT_FALSE(shown("Map/Reward/Popup")) << "no popup for a claim that paid nothing";
    EXPECT_FALSE(source("Success").isPlaying());
}

// The claim popup lasts 1 s at most: leaving the map before then takes it
// away, and it is not there on the next visit.
TEST_F(StageMap, LeavingTheMapWithinASecondOfAClaimHidesThePopup) {
    struct Exit {
        const char* what;
        void (MiniMap::*leave)();
    } exits[] = {{"back to the lobby", &MiniMap::back}, {"a replay", &MiniMap::replay}};
    // Each exit uses its own zone, first 0 and then 1, because a zone pays once: claiming zone 0
    // again would fail the ASSERT below.
    int zone = 0;
    for (const Exit& e : exits) {
        SCOPED_TRACE(e.what);
        open(1, 2, 3);
        // 9999 is far above the targets, so the claim is open whatever zone is used.
        PlayerPrefs::SetInt("stage2_level" + std::to_string(zone) + "_step1", 9999);
        map().OnButtonClicked(zone);
        ASSERT_TRUE(claimUsable());
        obj("Map/Reward/Claim")->getComponent<Button>()->Press();
        EXPECT_TRUE(shown("Map/Reward/Popup"));
        // At 0.3 s the popup still has most of its second left, so it is the exit that must hide
        // it and not its own timer.
        runSeconds(0.3);
        (map().*e.leave)();
        runSeconds(0.1);
        // A replay ends up in the play scene, so this row needs its own way back to the lobby
        // before the map is reopened.
        if (e.leave == &MiniMap::replay) gm->lobbyScene();
        // Two seconds outlast the popup's time, so a late timer would have shown its effect by the
        // checks below.
        runSeconds(2);
        EXPECT_FALSE(shown("Map/Reward/Popup"));
        reopen();
        EXPECT_FALSE(shown("Map/Reward/Popup")) << "not on the next visit";
        ++zone;
    }
}

TEST_F(StageMap, AZoneWithoutATargetIsNeverClaimable) {
    // Saved step 2 makes the whole of step 1 count as done, so area 3 is fully open there although
    // "Level" is 0. The missing target is then the only reason to refuse.
    open(2, 3, 0);
    chooseStep(1);
    chooseArea(3);
    PlayerPrefs::SetInt("stage3_level0_step1", 9999);
    map().OnButtonClicked(0);
    EXPECT_EQ(textAt("Map/Reward/Target"), "-");
    EXPECT_FALSE(claimUsable());
    // The handler is called past the disabled button. A missing target must not be read as a
    // target of 0, which a score of 9999 would meet.
    reward().OnRewardButtonClick();
    EXPECT_EQ(PlayerPrefs::GetInt("rewardClaimed_3_0_1", 0), 0);
    EXPECT_FALSE(shown("Map/Reward/Popup"));
    // The zone index past the area's table has no target either.
    chooseArea(1);
    // Area 1 has targets for zones 0 to 2, while the map has a button for zone 3 too, so the
    // lookup must check the zone index as well as the area.
    PlayerPrefs::SetInt("stage1_level3_step1", 9999);
    map().OnButtonClicked(3);
    EXPECT_FALSE(claimUsable());
}

TEST_F(StageMap, ThePanelShowsItsLastZoneAgainWhenShown) {
    open(1, 2, 3);
    map().OnButtonClicked(2);
    // Hiding and showing the panel without a new click proves that it keeps its zone: area 2, zone
    // 2, with reward and target both 230.
    obj("Map/Reward")->setActive(false);
    obj("Map/Reward")->setActive(true);
    EXPECT_EQ(textAt("Map/Reward/Amount"), CurrencyFormatter::FormatLocalizedMoney(230));
    EXPECT_EQ(textAt("Map/Reward/Target"), "230pts");
}

}  // namespace
}  // namespace stagetest
