// The tuning screen: the cost table and refunds, upgrades and downgrades with
// their keys and saves, the refusals, the confirmation's buttons, the car lock
// and the car buttons.
#include <filesystem>
#include <string>
#include <vector>

#include "Code/garage/Skiner.h"
#include "Code/garage/Tuning.h"
#include "Code/services/localization/LocalizationManager.h"
#include "Code/services/money/CurrencyFormatter.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "tests/Code/game/MainSceneFixture.h"

namespace gametest {
namespace {

// Counts the scene-bound clicks of the confirmation's buttons.
struct ConfirmProbe : Component {
    // Starts at 0 for each probe object, so the two popup buttons count their presses separately.
    int clicks = 0;
    void Clicked() { ++clicks; }
};
// Registers the probe under the type and method names that the scene JSON uses. The strings here
// must match those in Probed(), or the loaded button has nothing to bind its click to.
const auto probeReg = ComponentType<ConfirmProbe>("TestConfirmProbe").method("Clicked", &ConfirmProbe::Clicked);

// Sizes the car objects, the car buttons and the purchase flags alike, so car indices in the tests
// run from 0 to 4.
constexpr int kCars = 5;
// The position in this list is the stat index that the tests pass to TryDowngrade(), and the name
// is part of the stored key: car 0, stat 0 gives "Car0_SpeedLevel". Reordering it shifts every
// test that uses a number for a stat.
const std::vector<std::string> kStats = {"Speed", "Booster", "Engine", "Steering", "Brake"};

json TextObj(const std::string& name) { return Obj(name, json::array({json{{"type", "Text"}}})); }
json ButtonObj(const std::string& name, json extra = json::array()) {
    json comps = json::array({json{{"type", "Button"}}});
    for (auto& c : extra) comps.push_back(c);
    return Obj(name, comps);
}
// A button whose click is bound in the scene data to a probe on the same object, so `path` must be
// the object's own full scene path. This stands for the persistent binding, as opposed to the
// listener the screen adds from code.
json Probed(const std::string& name, const std::string& path) {
    json b = {{"type", "Button"},
              {"onClick", json::array({json{{"target", path}, {"component", "TestConfirmProbe"}, {"method", "Clicked"}}})}};
    return Obj(name, json::array({b, json{{"type", "TestConfirmProbe"}}}));
}

// Builds the whole screen as one inactive object, so nothing shows until show() is called.
// References are plain paths, so each At() string must agree with the names and nesting in the
// tree returned at the end.
json TuningObject() {
    json cars = json::array(), carRefs = json::array(), buttons = json::array(), buttonRefs = json::array();
    json ups = json::array(), upRefs = json::array(), texts = json::array();
    for (int i = 0; i < kCars; ++i) {
        cars.push_back(Obj("Car" + std::to_string(i)));
        carRefs.push_back(At("Tuning/Cars/Car" + std::to_string(i)));
        buttons.push_back(ButtonObj("B" + std::to_string(i)));
        buttonRefs.push_back(At("Tuning/Buttons/B" + std::to_string(i)));
    }
    json tuning = {{"type", "Tuning"},
                   {"cars", carRefs},
                   {"carButtons", buttonRefs},
                   {"totalMoneyText", At("Tuning/Total")},
                   {"alertText", At("Tuning/Alert/Text")},
                   {"successText", At("Tuning/Success/Text")},
                   {"insufficientFundsPopup", At("Tuning/Alert")},
                   {"successPopup", At("Tuning/Success")},
                   {"confirmDowngradePopup", At("Tuning/Confirm")},
                   {"downgradeAlertText", At("Tuning/Confirm/Question")},
                   {"skiner", At("Lobby")},
                   {"sounder", At("Sound")}};
    // Runs parallel to kStats, in the same order, because the loop indexes both with `s`. These
    // are the prefixes of the component's field names: "speed" yields "speedText" for the level
    // and "speedStepTxt" for the cost.
    const std::vector<std::string> fields = {"speed", "booster", "engine", "steering", "brake"};
    for (size_t s = 0; s < kStats.size(); ++s) {
        ups.push_back(ButtonObj("Up" + kStats[s]));
        upRefs.push_back(At("Tuning/Ups/Up" + kStats[s]));
        texts.push_back(TextObj(kStats[s] + "Level"));
        texts.push_back(TextObj(kStats[s] + "Cost"));
        tuning[fields[s] + "Text"] = At("Tuning/Texts/" + kStats[s] + "Level");
        tuning[fields[s] + "StepTxt"] = At("Tuning/Texts/" + kStats[s] + "Cost");
    }
    // Assigned after the loop because the JSON takes a copy of the list; set earlier, it would
    // hold no buttons.
    tuning["upButtons"] = upRefs;
    // The popup already holds the English short-money line before anything writes to it. A test
    // that wants to prove the line was written must first put another message there.
    json alertText = {{"type", "Text"}, {"text", "Not enough money!"}};
    return Obj("Tuning", json::array({tuning}),
               json::array({Obj("Cars", json::array(), cars), Obj("Buttons", json::array(), buttons),
                            Obj("Ups", json::array(), ups), Obj("Texts", json::array(), texts), TextObj("Total"),
                            Obj("Alert", json::array(), json::array({Obj("Text", json::array({alertText}))}), false),
                            Obj("Success", json::array(), json::array({TextObj("Text")}), false),
                            Obj("Confirm", json::array(),
                                json::array({TextObj("Question"), Probed("ConfirmButton", "Tuning/Confirm/ConfirmButton"),
                                             Probed("CancelButton", "Tuning/Confirm/CancelButton")}),
                                false)}),
               false);
}

// Takes the main scene and edits its roots in place, which is why the loop variable is a
// reference. It wires the manager to the screen and the lobby, adds two effect sources, and
// replaces the Tuning and Lobby roots outright.
json TuningScene() {
    json scene = MainScene();
    for (auto& root : scene["objects"]) {
        if (root["name"] == "GM") {
            root["components"][0]["tuning"] = At("Tuning");
            root["components"][0]["skiner"] = At("Lobby");
        }
        if (root["name"] == "Sound") {
            for (const char* effect : {"carSell", "SuccessUp"}) {
                // The field and the child source share one name, so plays("carSell") looks up the
                // same object that this reference points to.
                root["components"][0][effect] = At(std::string("Sound/") + effect);
                root["children"].push_back(AudioSourceOn(effect));
            }
            // Sources play only with a clip.
            for (auto& source : root["children"]) source["components"][0]["clip"] = "audio/bgm0.clip";
        }
        if (root["name"] == "Tuning") root = TuningObject();
        if (root["name"] == "Lobby") {
            // Only the purchase flags of the lobby are used: one flag per car on its stand.
            json stand = json::array(), refs = json::array();
            for (int i = 0; i < kCars; ++i) {
                stand.push_back(Obj("Car" + std::to_string(i)));
                refs.push_back(At("Lobby/Stand/Car" + std::to_string(i)));
            }
            // The lobby starts inactive, so the test of the back button sees it shown only if
            // something switched it on.
            root = Obj("Lobby", json::array({json{{"type", "Skiner"}, {"disCar", refs}}}),
                       json::array({Obj("Stand", json::array(), stand)}), false);
        }
    }
    return scene;
}

// Tests follow one order: start(), then stored levels or the selected car, then show(), then
// presses. Counters for saves and sounds are read just before the action, since opening the screen
// has effects of its own.
class TuningScreen : public MainSceneTest {
protected:
    GameManager* gm = nullptr;
    Tuning* tuning = nullptr;

    // The language is static and one test leaves it at "ko". Resetting it on both sides keeps the
    // expected English texts independent of test order.
    void SetUp() override { LocalizationManager::CurrentLanguage = "en"; }
    void TearDown() override { LocalizationManager::CurrentLanguage = "en"; }

    void start(int money = 0) {
        // The screen's caption table, which its short-money line is read from.
        std::filesystem::create_directories(dir / "texts/captions");
        std::filesystem::copy_file(std::string(COURIER_SOURCE_DIR) + "/assets/texts/captions/tuning.json",
                                   dir / "texts/captions/tuning.json",
                                   std::filesystem::copy_options::overwrite_existing);
        makeWorld();
        gm = &loadMain(TuningScene());
        tuning = obj("Tuning")->getComponent<Tuning>();
        ASSERT_NE(tuning, nullptr);
        tw->frames(1);
        // Sound effects must be on, otherwise the checks that count plays would have nothing to
        // count.
        ASSERT_EQ(gm->efSound, 1);
        // Only the stored balance is set here. The checks on gm->totalMoney come after show(), so
        // the screen has to bring the manager's copy in line with the store.
        PlayerPrefs::SetInt("totalMoney", money);
    }
    void show() { gm->tuningScene(); }
    // Deactivates the object directly instead of going through backStart(), so the lobby is not
    // involved and the next show() is a fresh opening.
    void hide() { obj("Tuning")->setActive(false); }
    // Writes the key directly, with no range check, which lets a test store 10 or -1. Call it
    // before show() so that the labels reflect it.
    void level(int car, int stat, int value) { PlayerPrefs::SetInt(Tuning::LevelKey(car, kStats[stat]), value); }
    // A missing key also reads as 0, so tests that must tell "never written" from "written as 0"
    // ask HasKey() instead.
    int storedLevel(int car, int stat) { return PlayerPrefs::GetInt(Tuning::LevelKey(car, kStats[stat]), 0); }

    std::string textOf(const std::string& path) { return obj(path)->getComponent<Text>()->text; }
    std::string label(int stat) { return textOf("Tuning/Texts/" + kStats[stat] + "Level"); }
    std::string cost(int stat) { return textOf("Tuning/Texts/" + kStats[stat] + "Cost"); }
    Button& button(const std::string& path) { return *obj(path)->getComponent<Button>(); }
    // A running count of plays, useful only as a difference between two readings.
    int plays(const std::string& source) { return obj("Sound/" + source)->getComponent<AudioSource>()->playSerial(); }
    int probeClicks(const std::string& name) {
        return obj("Tuning/Confirm/" + name)->getComponent<ConfirmProbe>()->clicks;
    }
    void upgrade(int stat) {
        switch (stat) {
            case 0: tuning->UpgradeSpeed(); break;
            case 1: tuning->UpgradeBooster(); break;
            case 2: tuning->UpgradeEngine(); break;
            case 3: tuning->UpgradeSteering(); break;
            default: tuning->UpgradeBrake(); break;
        }
    }
    static std::string Money(int amount) { return CurrencyFormatter::FormatLocalizedMoney(amount); }
};

// --- the cost table and the refunds ---

TEST_F(TuningScreen, NextStepCostsAndRefundsFollowTheTable) {
    struct Case {
        int stat, level, cost, refund;  // refund: of the step that led to `level` (0 at level 0)
    };
    // A refund is half the price of the step being undone. Booster at 7 gives back 4360, half of
    // the 8720 listed at level 6. The Booster rows also pin prices that do not simply double: the
    // refund of 2080 at level 6 implies 4160 for the step before, yet the next costs 8720.
    const Case cases[] = {
        {0, 0, 140, 0},    {0, 1, 280, 70},     {0, 8, 35840, 8960},   {1, 6, 8720, 2080},
        {1, 7, 17440, 4360}, {1, 8, 34880, 8720}, {2, 4, 1920, 480},    {2, 9, 0, 15360},
        {3, 3, 880, 220},  {4, 5, 3520, 880},   {4, 9, 0, 14080},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(kStats[c.stat] + " at " + std::to_string(c.level));
        // The balance is set to the case's cost, so the total after the downgrade is cost plus
        // refund: Speed at 1 ends with 280 + 70 = 350.
        PlayerPrefs::SetInt("totalMoney", c.cost);
        level(0, c.stat, c.level);
        show();
        // The label names the step to be bought, not the level held: level 0 reads "1/9", level 8
        // reads "9/9", and level 9 has no next step.
        EXPECT_EQ(label(c.stat), c.level >= 9 ? "Max" : std::to_string(c.level + 1) + "/9");
        EXPECT_EQ(cost(c.stat), c.level >= 9 ? "" : Money(c.cost));
        // Level 0 has no step to undo, so the confirmation would not open.
        if (c.level > 0) {
            tuning->TryDowngrade(c.stat);
            EXPECT_EQ(textOf("Tuning/Confirm/Question"), "Downgrade now?\n[" + Money(c.refund) + " 회수]");
            button("Tuning/Confirm/ConfirmButton").Press();
            EXPECT_EQ(gm->totalMoney, c.cost + c.refund);
            EXPECT_EQ(textOf("Tuning/Success/Text"), "Downgraded!\n[" + Money(c.refund) + " 회수]");
            EXPECT_EQ(storedLevel(0, c.stat), c.level - 1);
        }
        // Closing the screen makes the next case's show() read the newly stored level and balance.
        hide();
    }
}

TEST_F(TuningScreen, OneCostBlockServesEveryCarIncludingTheFifth) {
    start(100000);
    PlayerPrefs::SetInt("Step", 2);  // every car open
    // The manager is already loaded at this point, so its field is set together with the key.
    gm->step = 2;
    gm->SelCar = 4;
    level(4, 1, 6);
    show();
    EXPECT_EQ(cost(1), Money(8720));
    tuning->UpgradeBooster();
    EXPECT_EQ(gm->totalMoney, 100000 - 8720);
    EXPECT_EQ(storedLevel(4, 1), 7);
}

// --- upgrade ---

TEST_F(TuningScreen, UpgradeSpendsWritesLevelAndBalanceKeysWithoutSaving) {
    start(140);
    show();
    for (int s = 0; s < 5; ++s) EXPECT_EQ(label(s), "1/9") << s;
    EXPECT_EQ(cost(0), Money(140));
    EXPECT_EQ(cost(4), Money(110));
    // Read after show(), so saves and sounds made while opening do not count against the upgrade.
    const int saves = prefs->saveCount();
    const int sounds = plays("SuccessUp");
    tuning->UpgradeSpeed();
    EXPECT_EQ(gm->totalMoney, 0) << "a balance equal to the cost leaves 0";
    EXPECT_EQ(storedLevel(0, 0), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("totalMoney", -1), 0);
    EXPECT_EQ(prefs->saveCount(), saves) << "the store's next save keeps both keys";
    EXPECT_EQ(label(0), "2/9");
    EXPECT_EQ(cost(0), Money(280));
    EXPECT_EQ(textOf("Tuning/Total"), "Owned:" + Money(0));
    EXPECT_TRUE(shown("Tuning/Success"));
    EXPECT_EQ(textOf("Tuning/Success/Text"), "1Upgrade Successful!");
    EXPECT_EQ(plays("SuccessUp"), sounds + 1);
    EXPECT_EQ(storedLevel(1, 0), 0) << "another car keeps its levels";

    // Just past the 1.5 s that a message stays up.
    runSeconds(1.6);
    EXPECT_FALSE(shown("Tuning/Success"));
}

TEST_F(TuningScreen, SpeedAtEightReachesMaxThenRefuses) {
    // Exactly the price of the last step, so the balance is 0 at the second press. The refusal
    // must still name the maximum and not the lack of money.
    start(35840);
    level(0, 0, 8);
    show();
    EXPECT_EQ(label(0), "9/9");
    tuning->UpgradeSpeed();
    EXPECT_EQ(label(0), "Max");
    EXPECT_EQ(cost(0), "");
    const int alerts = plays("Alert");
    tuning->UpgradeSpeed();
    EXPECT_TRUE(shown("Tuning/Alert"));
    EXPECT_EQ(textOf("Tuning/Alert/Text"), "Maxed Out!");
    EXPECT_EQ(plays("Alert"), alerts) << "the maximum plays no sound";
    EXPECT_EQ(storedLevel(0, 0), 9);
}

TEST_F(TuningScreen, ShortMoneyWritesItsOwnLineAndTheAlertSound) {
    // One short of the 140 that the first Speed step costs. Engine is put at 9 so that pressing it
    // yields a different refusal later in the test.
    start(139);
    level(0, 2, 9);
    show();
    const int alerts = plays("Alert");
    tuning->UpgradeSpeed();
    EXPECT_TRUE(shown("Tuning/Alert"));
    EXPECT_EQ(textOf("Tuning/Alert/Text"), "Not enough money!");
    EXPECT_EQ(plays("Alert"), alerts + 1);
    EXPECT_EQ(gm->totalMoney, 139);
    // A refused upgrade must not even write a 0, which storedLevel() could not reveal.
    EXPECT_FALSE(PlayerPrefs::HasKey("Car0_SpeedLevel"));
    runSeconds(1.6);
    EXPECT_FALSE(shown("Tuning/Alert"));

    // Within 1.5 s of another message the popup still holds that message: the
    // refusal replaces it, so the text and the alert sound agree.
    tuning->UpgradeEngine();
    EXPECT_EQ(textOf("Tuning/Alert/Text"), "Maxed Out!");
    // Stays inside the 1.5 s window, so the earlier message is still up when the next refusal
    // arrives.
    runSeconds(0.5);
    tuning->UpgradeSpeed();
    EXPECT_EQ(textOf("Tuning/Alert/Text"), "Not enough money!");
    EXPECT_EQ(plays("Alert"), alerts + 2);

    LocalizationManager::CurrentLanguage = "ko";
    // Puts the other message back first, so the Korean line can only come from a new write made
    // after the language change.
    tuning->UpgradeEngine();
    tuning->UpgradeSpeed();
    EXPECT_EQ(textOf("Tuning/Alert/Text"), "금액이 부족합니다!");
}

// --- downgrade ---

TEST_F(TuningScreen, DowngradeAtZeroRefusesWithoutConfirmation) {
    start();
    show();
    const int alerts = plays("Alert");
    tuning->TryDowngrade(2);
    EXPECT_FALSE(shown("Tuning/Confirm"));
    EXPECT_EQ(textOf("Tuning/Alert/Text"), "Already at minimum level!");
    EXPECT_EQ(plays("Alert"), alerts);
    EXPECT_EQ(storedLevel(0, 2), 0);
}

TEST_F(TuningScreen, ConfirmLowersOnceAndSavesCancelChangesNothing) {
    start(500);
    level(0, 0, 2);
    show();
    tuning->TryDowngrade(0);
    EXPECT_TRUE(shown("Tuning/Confirm"));
    button("Tuning/Confirm/CancelButton").Press();
    EXPECT_FALSE(shown("Tuning/Confirm"));
    EXPECT_EQ(storedLevel(0, 0), 2);
    EXPECT_EQ(gm->totalMoney, 500);

    // Asked twice: the confirm button still carries one code listener and its scene binding.
    tuning->TryDowngrade(0);
    tuning->TryDowngrade(0);
    Button& confirm = button("Tuning/Confirm/ConfirmButton");
    EXPECT_EQ(confirm.onClick.listenerCount(), 1u);
    EXPECT_EQ(confirm.onClick.persistentCount(), 1u);
    const int saves = prefs->saveCount();
    confirm.Press();
    EXPECT_EQ(probeClicks("ConfirmButton"), 1);
    // This one click is the cancel press from earlier; confirming must not add to it.
    EXPECT_EQ(probeClicks("CancelButton"), 1);
    EXPECT_EQ(storedLevel(0, 0), 1);
    // Going from level 2 to 1 returns half of the 280 paid for that step. Three requests were made
    // in all, so a listener left over from each would have lowered the level or paid more than
    // once.
    EXPECT_EQ(gm->totalMoney, 500 + 140);
    EXPECT_EQ(PlayerPrefs::GetInt("totalMoney", 0), 640);
    EXPECT_EQ(prefs->saveCount(), saves + 1) << "a downgrade is saved at once";
    EXPECT_EQ(label(0), "2/9");
    EXPECT_FALSE(shown("Tuning/Confirm"));
}

// The confirmation applies to the car selected when it is pressed, not the one selected when it
// was opened. The level therefore has to be checked again at that moment, or car 1 would drop
// below 0 and earn a refund.
TEST_F(TuningScreen, ConfirmAfterSwitchingToACarAtZeroStaysAtZero) {
    start();
    PlayerPrefs::SetInt("Step", 2);
    gm->step = 2;
    level(0, 3, 1);
    show();
    tuning->TryDowngrade(3);
    button("Tuning/Buttons/B1").Press();  // car 1 has Steering at 0
    button("Tuning/Confirm/ConfirmButton").Press();
    EXPECT_EQ(storedLevel(1, 3), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("Car1_SteeringLevel"));
    EXPECT_EQ(textOf("Tuning/Alert/Text"), "Already at minimum level!");
    EXPECT_EQ(gm->totalMoney, 0);
    EXPECT_EQ(storedLevel(0, 3), 1);
}

TEST_F(TuningScreen, StoredLevelsOutsideTheRangeAreClamped) {
    start(1000);
    level(0, 0, 10);
    // Read as level 0, so the label is "1/9", the price is that of the first step, and a downgrade
    // is refused.
    level(0, 1, -1);
    show();
    EXPECT_EQ(label(0), "Max");
    EXPECT_EQ(cost(0), "");
    EXPECT_EQ(label(1), "1/9");
    EXPECT_EQ(cost(1), Money(130));
    tuning->TryDowngrade(1);
    EXPECT_FALSE(shown("Tuning/Confirm"));
    EXPECT_TRUE(tw->world.log().contains("Car0_SpeedLevel holds level 10"));
}

// --- car lock and car buttons ---

TEST_F(TuningScreen, ALockedCarDisablesUpgradesButStillDowngrades) {
    start(1000);
    // Neither the Step key nor a purchase flag is set here, so car 1 stays locked.
    gm->SelCar = 1;
    level(1, 0, 1);
    show();
    for (const std::string& s : kStats) EXPECT_FALSE(button("Tuning/Ups/Up" + s).interactable) << s;
    EXPECT_TRUE(shown("Tuning/Alert"));
    EXPECT_EQ(textOf("Tuning/Alert/Text"), "Unlocked: Area 3");
    // Longer than the 1.5 s after which ordinary messages close.
    runSeconds(2);
    EXPECT_TRUE(shown("Tuning/Alert")) << "the lock notice has no close routine";
    tuning->TryDowngrade(0);
    button("Tuning/Confirm/ConfirmButton").Press();
    EXPECT_EQ(storedLevel(1, 0), 0);
    // 1000 plus the refund of 70 for the first Speed step; the lock blocks buying only.
    EXPECT_EQ(gm->totalMoney, 1070);

    button("Tuning/Buttons/B0").Press();
    for (const std::string& s : kStats) EXPECT_TRUE(button("Tuning/Ups/Up" + s).interactable) << s;
    EXPECT_FALSE(shown("Tuning/Alert"));
    EXPECT_EQ(gm->SelCar, 0);
}

TEST_F(TuningScreen, CarButtonsAreBoundOnceAndSelectTheirCar) {
    start();
    // Opens car 2 through its purchase key alone, with Step left untouched.
    PlayerPrefs::SetInt("CarPurchased_2", 1);
    int sounds = plays("carSell");
    show();
    EXPECT_EQ(plays("carSell"), sounds + 1) << "opening the screen selects the car once";
    hide();
    show();
    hide();
    show();
    // Read again because each opening plays the sound too. After three openings, a listener added
    // on every one would make the single press below play it three times.
    sounds = plays("carSell");
    button("Tuning/Buttons/B2").Press();
    EXPECT_EQ(plays("carSell"), sounds + 1);
    EXPECT_EQ(gm->SelCar, 2);
    for (int i = 0; i < kCars; ++i) EXPECT_EQ(shown("Tuning/Cars/Car" + std::to_string(i)), i == 2) << i;
    EXPECT_TRUE(button("Tuning/Ups/UpSpeed").interactable) << "a bought car is open";
}

TEST_F(TuningScreen, BackShowsTheLobbyAndHidesTheScreen) {
    start();
    show();
    tuning->backStart();
    EXPECT_FALSE(shown("Tuning"));
    EXPECT_TRUE(shown("Lobby"));
}

}  // namespace
}  // namespace gametest
