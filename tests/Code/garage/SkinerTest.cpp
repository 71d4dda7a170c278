// The lobby: what it shows each time, the mode tabs and texts, Start and the
// all-clear block, navigation, the car unlock rule, the lock notice and the
// purchase of a car.
#include <string>
#include <vector>

#include "Code/car/FollowCamera.h"
#include "Code/garage/Skiner.h"
#include "Code/services/localization/LocalizationManager.h"
#include "Code/services/money/CurrencyFormatter.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "tests/Code/game/MainSceneFixture.h"

namespace gametest {
namespace {

// Counts the scene-bound clicks of the buy button.
struct BuyProbe : Component {
    // Goes up only through the binding stored in the scene, so it tells that binding apart from
    // the listener added by code.
    int clicks = 0;
    void Clicked() { ++clicks; }
};
// Runs before the tests start, since the scene loader looks the type and method up by these names.
// They must match the strings in the buy button's onClick entry.
const auto probeReg = ComponentType<BuyProbe>("TestBuyProbe").method("Clicked", &BuyProbe::Clicked);

constexpr int kCars = 5;
// Pay by car index, handed to the lobby as money; it needs one entry for each of the kCars cars.
const std::vector<int> kBasePay = {100, 160, 240, 360, 520};

json TextObj(const std::string& name) { return Obj(name, json::array({json{{"type", "Text"}}})); }

// The lobby root with its Skiner and every object it points to; `flags` may be shorter than the cars.
json LobbyObject(int flags = kCars) {
    // Each list is built twice, as the objects themselves and as the paths that point to them, and
    // the two must stay in the same order.
    json cars = json::array(), flagObjs = json::array(), carRefs = json::array(), flagRefs = json::array();
    for (int i = 0; i < kCars; ++i) {
        cars.push_back(Obj("Car" + std::to_string(i)));
        carRefs.push_back(At("Lobby/Stand/Car" + std::to_string(i)));
    }
    // A loop of its own, so that LobbyObject(4) yields five cars but only four markers.
    for (int i = 0; i < flags; ++i) {
        flagObjs.push_back(Obj("Flag" + std::to_string(i)));
        flagRefs.push_back(At("Lobby/Flags/Flag" + std::to_string(i)));
    }
    // The paths here must match the tree returned at the end; a child renamed or moved there needs
    // the same change here.
    json skiner = {{"type", "Skiner"},
                   {"disCar", carRefs},
                   {"flag", flagRefs},
                   {"alertPanel", At("Lobby/AlertPanel")},
                   {"settingPanel", At("Lobby/SettingPanel")},
                   {"normalSell", At("Lobby/NormalSell")},
                   {"raceSell", At("Lobby/RaceSell")},
                   {"defenceSell", At("Lobby/DefenceSell")},
                   {"allClearPanel", At("Lobby/AllClearPanel")},
                   {"avatarView", At("Lobby/AvatarView")},
                   {"buyPanel", At("Lobby/BuyPanel")},
                   {"alertTxt", At("Lobby/AlertPanel/AlertTxt")},
                   {"stepNameTxt", At("Lobby/StepNameTxt")},
                   {"baseMoneyTxt", At("Lobby/BaseMoneyTxt")},
                   {"stageTxt", At("Lobby/StageTxt")},
                   {"buyText", At("Lobby/BuyPanel/BuyText")},
                   {"totalMoney", At("Lobby/TotalMoney")},
                   {"money", kBasePay},
                   {"startButton", At("Lobby/StartButton")},
                   {"buyButton", At("Lobby/BuyPanel/BuyButton")},
                   {"sceneLight", At("Sun")},
                   {"ambientColor", json::array({0.3, 0.4, 0.5, 1})},
                   {"lightIntensity", 0.7}};
    // The binding names the button itself as target, where the probe sits beside the Button
    // component.
    json buyButton = Obj("BuyButton", json::array({json{
                                          {"type", "Button"},
                                          {"onClick", json::array({json{{"target", "Lobby/BuyPanel/BuyButton"},
                                                                        {"component", "TestBuyProbe"},
                                                                        {"method", "Clicked"}}})}},
                                                   json{{"type", "TestBuyProbe"}}}));
    // The lobby, its pop-ups and the buy panel start inactive, so a test that finds one of them
    // shown knows that the code under test opened it. Three driver pictures are enough to tell the
    // chosen one from the rest.
    return Obj("Lobby", json::array({skiner}),
               json::array({Obj("Stand", json::array(), cars), Obj("Flags", json::array(), flagObjs),
                            Obj("AlertPanel", json::array(), json::array({TextObj("AlertTxt")}), false),
                            Obj("SettingPanel", json::array(), json::array(), false), Obj("NormalSell"),
                            Obj("RaceSell"), Obj("DefenceSell"),
                            Obj("AllClearPanel", json::array(), json::array(), false),
                            Obj("AvatarView", json::array(), json::array({Obj("D0"), Obj("D1"), Obj("D2")})),
                            Obj("BuyPanel", json::array(), json::array({TextObj("BuyText"), buyButton}), false),
                            TextObj("StepNameTxt"), TextObj("BaseMoneyTxt"), TextObj("StageTxt"),
                            TextObj("TotalMoney"), Obj("StartButton", json::array({json{{"type", "Button"}}}))}),
               false);
}

// Adapts the shared main scene by root name instead of repeating it. The references are written
// into components[0], so the manager must stay the first component of GM and of Sound.
json LobbyScene(int flags = kCars) {
    json scene = MainScene();
    for (auto& root : scene["objects"]) {
        if (root["name"] == "GM") {
            root["components"][0]["skiner"] = At("Lobby");
            root["components"][0]["followCamera"] = At("IngameCam");
        }
        if (root["name"] == "Sound") {
            root["components"][0]["Button"] = At("Sound/Button");
            root["components"][0]["carSell"] = At("Sound/CarSell");
            // With playOnAwake off, loading the scene does not add to the play counts.
            for (const char* effect : {"Button", "CarSell"})
                root["children"].push_back(Obj(effect, json::array({json{{"type", "AudioSource"},
                                                                         {"clip", "audio/bgm0.clip"},
                                                                         {"playOnAwake", false}}})));
        }
        // Replaces the object's components, so that the followCamera reference set above finds a
        // FollowCamera there.
        if (root["name"] == "IngameCam") root["components"] = json::array({json{{"type", "FollowCamera"}}});
        if (root["name"] == "Lobby") root = LobbyObject(flags);
    }
    // Added after the loop, because growing the array during the iteration would invalidate it.
    // The intensity of 1.5 differs from the lobby's 0.7, which makes the change visible to a test.
    scene["objects"].push_back(Obj("Sun", json::array({json{{"type", "Light"}, {"intensity", 1.5}}})));
    return scene;
}

// Progress of the three modes as saved keys: the lobby reads them back on every refresh.
struct Progress {
    // The defaults are a fresh game, area 1 and step 1 in each mode, so a case names only what it
    // changes.
    int stage = 1, step = 1, racingStage = 1, racingStep = 1, defenceStage = 1, defenceStep = 1;
};

enum class Mode { Normal, Racing, Defence };
const char* Name(Mode m) { return m == Mode::Normal ? "normal" : m == Mode::Racing ? "racing" : "defence"; }

// A test calls start() first, which builds the world and fills gm and lobby. It then writes saved
// keys, calls show() to make the lobby read them, and acts through the lobby's own button
// handlers. The keys stand for what earlier play has saved, so writing them has no effect on the
// screen until a show or a tab refreshes it.
class Lobby : public MainSceneTest {
protected:
    // Both pointers belong to the loaded world: they dangle once tw is reset, until start() sets
    // them again.
    GameManager* gm = nullptr;
    Skiner* lobby = nullptr;

    void start(int flags = kCars, const std::string& storePath = "") {
        makeWorld(storePath);
        tw->world.addSystem<RenderSystem>();
        gm = &loadMain(LobbyScene(flags));
        lobby = obj("Lobby")->getComponent<Skiner>();
        // A fatal check inside a helper leaves only the helper, so the test itself would go on
        // after a failure here.
        ASSERT_NE(lobby, nullptr);
        tw->frames(1);  // starts: both sound switches on, the intro shown
        // Checked here because the tests that count sounds need the effects switched on.
        ASSERT_EQ(gm->efSound, 1);
    }
    // The language is a static value that outlives a single test, and the expected texts below are
    // English.
    void SetUp() override { LocalizationManager::CurrentLanguage = "en"; }

    // Writes all six keys, so nothing from the preceding case of a table remains.
    void save(const Progress& p) {
        PlayerPrefs::SetInt("Stage", p.stage);
        PlayerPrefs::SetInt("Step", p.step);
        PlayerPrefs::SetInt("racingStage", p.racingStage);
        PlayerPrefs::SetInt("racingStep", p.racingStep);
        PlayerPrefs::SetInt("defenceStage", p.defenceStage);
        PlayerPrefs::SetInt("defenceStep", p.defenceStep);
    }
    // Goes through the game manager, as a return from play does, instead of just activating the
    // object.
    void show() { gm->lobbyScene(); }
    // Only switches the object off; no handler of the lobby is called.
    void hide() { obj("Lobby")->setActive(false); }
    void tab(Mode m) {
        if (m == Mode::Normal) lobby->onNormalMode();
        if (m == Mode::Racing) lobby->onRaceMode();
        if (m == Mode::Defence) lobby->onDefencelMode();
    }

    std::string textOf(const std::string& path) { return obj(path)->getComponent<Text>()->text; }
    Button& button(const std::string& path) { return *obj(path)->getComponent<Button>(); }
    Button& startButton() { return button("Lobby/StartButton"); }
    Button& buy() { return button("Lobby/BuyPanel/BuyButton"); }
    // A running number of plays, so tests compare it with a value taken just before the action.
    int plays(const std::string& source) { return obj("Sound/" + source)->getComponent<AudioSource>()->playSerial(); }
    // Searches everything logged since the last clear, so a test that repeats an action has to
    // clear the log in between.
    bool logged(const std::string& s) { return tw->world.log().contains(s); }
    // Uses the game's own formatter, so the tests check which amount is shown and not how money is
    // written.
    static std::string Money(int amount) { return CurrencyFormatter::FormatLocalizedMoney(amount); }
};

// --- what the lobby shows ---

TEST_F(Lobby, AFreshLaunchShowsNormalModeAreaOneOneAndCarZeroReadyToStart) {
    start();
    show();
    EXPECT_TRUE(shown("Lobby/NormalSell"));
    EXPECT_FALSE(shown("Lobby/RaceSell"));
    EXPECT_FALSE(shown("Lobby/DefenceSell"));
    EXPECT_EQ(textOf("Lobby/StageTxt"), "Area 1-1");
    EXPECT_EQ(textOf("Lobby/StepNameTxt"), "Difficulty 1");
    EXPECT_TRUE(startButton().interactable);
    EXPECT_FALSE(shown("Lobby/AlertPanel"));
    EXPECT_FALSE(shown("Lobby/AllClearPanel"));
    // Exactly one car and its marker are visible; the others must be hidden and not merely left
    // alone.
    for (int i = 0; i < kCars; ++i) {
        EXPECT_EQ(shown("Lobby/Stand/Car" + std::to_string(i)), i == 0) << i;
        EXPECT_EQ(shown("Lobby/Flags/Flag" + std::to_string(i)), i == 0) << i;
    }
    // kBasePay[0].
    EXPECT_EQ(gm->baseMoney, 100);
    EXPECT_EQ(textOf("Lobby/BaseMoneyTxt"), "Cargo Profit " + Money(100));
    EXPECT_EQ(textOf("Lobby/TotalMoney"), Money(0));
    EXPECT_EQ(lobby->isCarPurchased, (std::vector<bool>{true, false, false, false, false}));
    EXPECT_FALSE(PlayerPrefs::HasKey("CarPurchased_0")) << "car 0 is bought by default, its key is never written";
    EXPECT_TRUE(logged("SetCameraProperties 0"));
}

TEST_F(Lobby, ShowingTheLobbyReadsTheBalanceDriverAndLightAgain) {
    start();
    // Written after the start, when the manager already holds its own balance, so 777 can only
    // appear if showing the lobby reads the store again.
    PlayerPrefs::SetInt("totalMoney", 777);
    PlayerPrefs::SetInt("SelectedAvatar", 2);
    show();
    EXPECT_EQ(gm->totalMoney, 777);
    EXPECT_EQ(textOf("Lobby/TotalMoney"), Money(777));
    EXPECT_EQ(lobby->selectedAvatar, 2);
    EXPECT_FALSE(shown("Lobby/AvatarView/D0"));
    EXPECT_FALSE(shown("Lobby/AvatarView/D1"));
    EXPECT_TRUE(shown("Lobby/AvatarView/D2"));
    // The lobby's lightIntensity has replaced the 1.5 set on the sun.
    EXPECT_FLOAT_EQ(obj("Sun")->getComponent<Light>()->intensity, 0.7f);
    EXPECT_EQ(renderSettings().ambientLight, (Color{0.3f, 0.4f, 0.5f, 1}));

    hide();
    PlayerPrefs::SetInt("SelectedAvatar", 9);  // no such picture: every picture hidden
    show();
    for (const char* d : {"D0", "D1", "D2"}) EXPECT_FALSE(shown(std::string("Lobby/AvatarView/") + d)) << d;
}

TEST_F(Lobby, ModeTextsFollowTheTabAndTheSavedProgress) {
    // The zone is counted from 0 and shown from 1.
    struct Case {
        Mode mode;
        Progress progress;
        int zone;  // "Level" / "racingLevel"
        const char* stageTxt;
        const char* stepTxt;
    };
    // Example: stage 5 with zone 8 reads "Area 5-9", and zone 12 reads the same because of the
    // cap. The racing case also sets the normal stage to 7, so a tab that read the wrong mode's
    // key would show it. Defence mode shows no zone at all.
    const Case cases[] = {
        {Mode::Normal, {.stage = 5}, 8, "Area 5-9", "Difficulty 1"},
        {Mode::Normal, {.stage = 5, .step = 2}, 12, "Area 5-9", "Difficulty 2"},  // the zone shown is capped at 8
        {Mode::Racing, {.stage = 7, .racingStage = 3, .racingStep = 2}, 4, "Area 3-5", "Difficulty 2"},
        {Mode::Defence, {.defenceStage = 3, .defenceStep = 2}, 0, "3st Raid!", "Difficulty 2"},
        {Mode::Defence, {.defenceStage = 2}, 0, "2st Raid!", "Difficulty 1"},
    };
    start();
    show();
    // All cases run on one open lobby, so each tab must also replace what the tab before it left
    // on screen.
    for (const Case& c : cases) {
        save(c.progress);
        // Both zone keys get the same value; which mode's progress is used shows in the stage and
        // step numbers.
        PlayerPrefs::SetInt("Level", c.zone);
        PlayerPrefs::SetInt("racingLevel", c.zone);
        const int clicks = plays("Button");
        tab(c.mode);
        EXPECT_EQ(textOf("Lobby/StageTxt"), c.stageTxt) << Name(c.mode);
        EXPECT_EQ(textOf("Lobby/StepNameTxt"), c.stepTxt) << Name(c.mode);
        EXPECT_EQ(shown("Lobby/NormalSell"), c.mode == Mode::Normal);
        EXPECT_EQ(shown("Lobby/RaceSell"), c.mode == Mode::Racing);
        EXPECT_EQ(shown("Lobby/DefenceSell"), c.mode == Mode::Defence);
        EXPECT_EQ(plays("Button"), clicks + 1) << "each tab plays the button sound";
    }
}

TEST_F(Lobby, AfterARacingRunTheLobbyOpensInRacingMode) {
    start();
    PlayerPrefs::SetInt("racingStage", 4);
    // The flag that a racing run leaves behind; no tab is pressed here, so it alone has to choose
    // the mode.
    gm->racingMode = true;
    show();
    EXPECT_TRUE(shown("Lobby/RaceSell"));
    EXPECT_FALSE(shown("Lobby/NormalSell"));
    // The racing zone was not saved, so it counts as 0 and is shown as 1.
    EXPECT_EQ(textOf("Lobby/StageTxt"), "Area 4-1");
}

TEST_F(Lobby, ThePurchasePanelIsNotEvaluatedWhenTheLobbyIsShown) {
    start();
    show();
    // Car 2 needs area 6 and the game is at area 1, so the purchase panel opens.
    lobby->OnSelect(2);
    ASSERT_TRUE(shown("Lobby/BuyPanel"));
    hide();
    PlayerPrefs::SetInt("Step", 2);  // every car unlocked now
    show();
    EXPECT_TRUE(startButton().interactable) << "the lock is evaluated on show";
    EXPECT_TRUE(shown("Lobby/BuyPanel")) << "the panel keeps the state it had";
    // A tab evaluates the panel again, and by now the step has opened the car.
    lobby->onNormalMode();
    EXPECT_FALSE(shown("Lobby/BuyPanel"));
}

TEST_F(Lobby, TheSettingsButtonFlipsThePanelAndCloseHidesIt) {
    start();
    show();
    lobby->onSetting();
    EXPECT_TRUE(shown("Lobby/SettingPanel"));
    lobby->onSetting();
    EXPECT_FALSE(shown("Lobby/SettingPanel"));
    // Opens the panel a third time, so that ClosePopup has something to hide.
    lobby->onSetting();
    lobby->ClosePopup();
    EXPECT_FALSE(shown("Lobby/SettingPanel"));
}

// --- start, all clear, navigation ---

TEST_F(Lobby, StartShowsTheLoadingScreenEntersPlayAndHidesTheLobby) {
    start();
    show();
    const int clicks = plays("Button");
    // No frame runs before the checks: the loading screen, play and the hidden lobby are all in
    // place when onStart returns.
    lobby->onStart();
    EXPECT_EQ(plays("Button"), clicks + 1);
    EXPECT_TRUE(shown("Loading"));
    EXPECT_TRUE(shown("Play"));
    EXPECT_TRUE(gm->isPlaying);
    EXPECT_FALSE(shown("Lobby"));
}

TEST_F(Lobby, TheAllClearFlagsBlockOnlyTheirOwnModes) {
    struct Case {
        // Values for the two saved flags, 1 for a mode that is finished.
        int normalClear, racingClear;
        Mode mode;
        // Whether Start must be refused.
        bool blocked;
        // Whether choosing the tab alone already opens the pop-up. It differs from blocked in
        // defence mode, which tests the flag only at Start.
        bool popupOnTab;
    };
    // Defence mode has no flag of its own and follows the normal one: {1, 0} blocks it and {0, 1}
    // does not. Racing looks only at its own flag, so {1, 0} leaves it open.
    const Case cases[] = {
        {0, 0, Mode::Normal, false, false},  {1, 0, Mode::Normal, true, true},
        {0, 1, Mode::Normal, false, false},  {0, 0, Mode::Racing, false, false},
        {0, 1, Mode::Racing, true, true},    {1, 0, Mode::Racing, false, false},
        {0, 0, Mode::Defence, false, false}, {1, 0, Mode::Defence, true, false},
        {0, 1, Mode::Defence, false, false}, {1, 1, Mode::Racing, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Name(c.mode) << " normal " << c.normalClear << " racing " << c.racingClear);
        // Ends the old world before the next is built, so each case starts without the keys, modes
        // and pop-ups of the last one.
        tw.reset();
        start();
        PlayerPrefs::SetInt("isNormalAllClear", c.normalClear);
        PlayerPrefs::SetInt("isRacingAllClear", c.racingClear);
        show();
        // Showing the lobby in normal mode may already have opened the pop-up; closed here, it can
        // only come from the tab.
        lobby->ClosePopup2();
        tw->world.log().clear();
        tab(c.mode);
        EXPECT_EQ(shown("Lobby/AllClearPanel"), c.popupOnTab);
        if (c.popupOnTab) {
            // The two texts say that all steps and all areas are complete, and take the place of
            // the usual numbers.
            EXPECT_EQ(textOf("Lobby/StepNameTxt"), "모든 단계 완료");
            EXPECT_EQ(textOf("Lobby/StageTxt"), "모든 지역 완료");
        }
        // Closed again for the same reason: from here on, an open pop-up is the work of Start.
        lobby->ClosePopup2();
        tw->world.log().clear();
        const int clicks = plays("Button");
        lobby->onStart();
        // The refusal logs both flags in this form, and a start that goes through must not log it.
        const std::string line = "isNormalAllClear:" + std::to_string(c.normalClear) +
                                 ", isRacingAllClear:" + std::to_string(c.racingClear);
        EXPECT_EQ(shown("Lobby/AllClearPanel"), c.blocked);
        EXPECT_EQ(logged(line), c.blocked);
        EXPECT_EQ(shown("Lobby"), c.blocked);
        EXPECT_EQ(shown("Loading"), !c.blocked);
        EXPECT_EQ(gm->isPlaying, !c.blocked);
        EXPECT_EQ(plays("Button"), clicks + (c.blocked ? 0 : 1)) << "a refused start plays no sound";
    }
}

TEST_F(Lobby, TheResetInDefenceModeClearsTheNormalProgressNotTheDefenceProgress) {
    start();
    // The normal and defence values all differ from 1 and from each other, so each check below can
    // tell which keys were reset.
    save({.stage = 11, .step = 3, .defenceStage = 4, .defenceStep = 2});
    PlayerPrefs::SetInt("isNormalAllClear", 1);
    gm->defenceMode = true;
    show();
    EXPECT_FALSE(shown("Lobby/AllClearPanel")) << "no all-clear test in defence mode";
    EXPECT_EQ(textOf("Lobby/StageTxt"), "4st Raid!");
    // In defence mode the pop-up appears only when Start is refused, and it has to be open before
    // its reset can be used.
    lobby->onStart();
    ASSERT_TRUE(shown("Lobby/AllClearPanel"));
    lobby->clearPopup();
    EXPECT_FALSE(shown("Lobby/AllClearPanel"));
    EXPECT_EQ(PlayerPrefs::GetInt("Stage"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Step"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("isNormalAllClear"), 0);
    // The reset covers the normal keys whose flag caused the block. The raid stays at 4, in the
    // store and on screen.
    EXPECT_EQ(PlayerPrefs::GetInt("defenceStage"), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("defenceStep"), 2);
    EXPECT_EQ(textOf("Lobby/StageTxt"), "4st Raid!");
}

TEST_F(Lobby, AfterTheResetACarOpenOnlyByTheStepIsLockedAtOnce) {
    start();
    // Area 11 is one short of the 12 that car 4 needs, so only the step holds it open.
    save({.stage = 11, .step = 2});
    PlayerPrefs::SetInt("isNormalAllClear", 1);
    show();
    ASSERT_TRUE(shown("Lobby/AllClearPanel"));
    lobby->OnSelect(4);
    ASSERT_TRUE(startButton().interactable) << "step 2 opens every car";
    // Resetting puts the game back to area 1, step 1, and the selected car has to be judged again
    // at once, without another selection or tab.
    lobby->clearPopup();
    EXPECT_EQ(textOf("Lobby/StageTxt"), "Area 1-1");
    EXPECT_EQ(textOf("Lobby/StepNameTxt"), "Difficulty 1");
    EXPECT_FALSE(startButton().interactable);
    // All parts of the lock must change together: Start, the notice with the area needed, and the
    // purchase panel with the price.
    EXPECT_TRUE(shown("Lobby/AlertPanel"));
    EXPECT_EQ(textOf("Lobby/AlertPanel/AlertTxt"), "Unlocked: Area 12");
    EXPECT_TRUE(shown("Lobby/BuyPanel"));
    EXPECT_EQ(textOf("Lobby/BuyPanel/BuyText"), "Price " + Money(30000));
}

TEST_F(Lobby, NavigationCallsTheScreenThenHidesTheLobbyWithoutASound) {
    start();
    show();
    const int clicks = plays("Button");
    lobby->onMap();
    EXPECT_TRUE(shown("Map"));
    EXPECT_FALSE(shown("Lobby"));
    // Each way out hides the lobby, so it is shown again before the next one.
    show();
    lobby->onTuning();
    EXPECT_TRUE(shown("Tuning"));
    EXPECT_FALSE(shown("Lobby"));
    show();
    lobby->onAvatar();
    EXPECT_FALSE(shown("Lobby"));
    // The driver screen is a scene of its own and is loaded by the next frame, unlike the map and
    // tuning screens, which are already up when the call returns.
    tw->frames(1);
    EXPECT_NE(tw->scenes.getSceneByName("Avatar"), nullptr);
    EXPECT_EQ(plays("Button"), clicks);
}

// --- the car unlock rule and the lock notice ---

TEST_F(Lobby, TheUnlockRuleUsesTheModesAreaAndStepOrAPurchase) {
    // A car opens when the tested mode's area reaches 3 times its number, when that mode's step is
    // at least 2, or when it was bought. Car 3 is locked at area 8 and open at area 9; car 4 opens
    // at area 1 with step 2. Car 0 needs none of these.
    struct Case {
        Mode mode;
        int car;
        Progress progress;
        // A purchase counts in all modes, so it is tried with no progress in each of them.
        bool bought;
        bool unlocked;
    };
    // The other modes' progress is set high so that only the tested mode's values can open a car.
    const Case cases[] = {
        {Mode::Normal, 0, {}, false, true},
        {Mode::Normal, 1, {.stage = 2, .racingStage = 11, .defenceStage = 10}, false, false},
        {Mode::Normal, 1, {.stage = 3}, false, true},
        {Mode::Normal, 2, {.stage = 5}, false, false},
        {Mode::Normal, 2, {.stage = 6}, false, true},
        {Mode::Normal, 3, {.stage = 8}, false, false},
        {Mode::Normal, 3, {.stage = 9}, false, true},
        {Mode::Normal, 4, {.stage = 11, .racingStep = 3, .defenceStep = 3}, false, false},
        {Mode::Normal, 4, {.stage = 1, .step = 2}, false, true},
        {Mode::Normal, 4, {}, true, true},
        {Mode::Racing, 3, {.stage = 9, .step = 3, .racingStage = 1}, false, false},
        {Mode::Racing, 3, {.racingStage = 9}, false, true},
        {Mode::Racing, 4, {.racingStage = 11}, false, false},
        {Mode::Racing, 4, {.racingStep = 2}, false, true},
        {Mode::Racing, 2, {}, true, true},
        {Mode::Defence, 2, {.stage = 11, .step = 3, .defenceStage = 5}, false, false},
        {Mode::Defence, 2, {.defenceStage = 6}, false, true},
        {Mode::Defence, 4, {.defenceStage = 10}, false, false},
        {Mode::Defence, 4, {.defenceStep = 2}, false, true},
        {Mode::Defence, 4, {}, true, true},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Name(c.mode) << " car " << c.car << " bought " << c.bought);
        hide();
        save(c.progress);
        // Clears the purchases of earlier cases, since all cases share one world. Car 0 has no key
        // and is left out.
        for (int i = 1; i < kCars; ++i) PlayerPrefs::SetInt("CarPurchased_" + std::to_string(i), 0);
        if (c.bought) PlayerPrefs::SetInt("CarPurchased_" + std::to_string(c.car), 1);
        // The last tab's mode would otherwise carry over into this showing of the lobby.
        gm->racingMode = false;
        gm->defenceMode = false;
        show();
        tab(c.mode);
        // Selected after the tab, so the lock is judged by the values of the mode under test.
        lobby->OnSelect(c.car);
        EXPECT_EQ(gm->SelCar, c.car) << "a locked car can be selected";
        EXPECT_TRUE(shown("Lobby/Stand/Car" + std::to_string(c.car)));
        EXPECT_EQ(startButton().interactable, c.unlocked);
        // The notice and the purchase panel go together, and both are the opposite of an enabled
        // Start.
        EXPECT_EQ(shown("Lobby/AlertPanel"), !c.unlocked);
        EXPECT_EQ(shown("Lobby/BuyPanel"), !c.unlocked);
        if (!c.unlocked) {
            EXPECT_EQ(textOf("Lobby/AlertPanel/AlertTxt"), "Unlocked: Area " + std::to_string(3 * c.car));
        }
    }
}

TEST_F(Lobby, ATabRelocksACarThatTheOtherModesAreaOpened) {
    start();
    // Area 9 is exactly what car 3 needs in normal mode, while racing is still at area 1.
    save({.stage = 9, .racingStage = 1});
    show();
    lobby->OnSelect(3);
    ASSERT_TRUE(startButton().interactable);
    ASSERT_FALSE(shown("Lobby/BuyPanel"));
    // Changes nothing but the mode. The selected car stays the same, so the tab itself has to
    // judge it again and fill in notice and price.
    lobby->onRaceMode();
    EXPECT_FALSE(startButton().interactable);
    EXPECT_EQ(textOf("Lobby/AlertPanel/AlertTxt"), "Unlocked: Area 9");
    EXPECT_TRUE(shown("Lobby/BuyPanel"));
    EXPECT_EQ(textOf("Lobby/BuyPanel/BuyText"), "Price " + Money(12000));
}

TEST_F(Lobby, SelectingACarShowsItWithItsPayAndPlaysTheSelectSound) {
    start();
    show();
    // Read after the lobby is shown, so only the selection's own sound is counted.
    const int sells = plays("CarSell");
    lobby->OnSelect(3);
    EXPECT_EQ(gm->SelCar, 3);
    for (int i = 0; i < kCars; ++i) {
        EXPECT_EQ(shown("Lobby/Stand/Car" + std::to_string(i)), i == 3) << i;
        EXPECT_EQ(shown("Lobby/Flags/Flag" + std::to_string(i)), i == 3) << i;
    }
    // kBasePay[3], now also the amount the manager will use for the cargo.
    EXPECT_EQ(gm->baseMoney, 360);
    EXPECT_EQ(textOf("Lobby/BaseMoneyTxt"), "Cargo Profit " + Money(360));
    EXPECT_EQ(plays("CarSell"), sells + 1);
    EXPECT_TRUE(logged("SetCameraProperties 3"));
}

TEST_F(Lobby, ACarNumberOutsideTheListsIsRefusedWithAWarning) {
    start(/*flags=*/4);  // the scene gives car 4 no marker
    show();
    // A valid choice that each refused number must leave in place.
    lobby->OnSelect(1);
    // 4 has a car but no marker, 5 is past both lists and -1 is before them, so a number must fit
    // the shorter list as well as the longer.
    for (int bad : {4, 5, -1}) {
        // Without this, the warning of an earlier number could satisfy the check.
        tw->world.log().clear();
        lobby->OnSelect(bad);
        EXPECT_EQ(gm->SelCar, 1) << bad;
        EXPECT_TRUE(shown("Lobby/Stand/Car1")) << bad;
        EXPECT_TRUE(logged("OnSelect: car " + std::to_string(bad))) << bad;
    }
    // Plenty of money, so an unchanged balance shows that the number was refused and not that the
    // price was too high.
    gm->totalMoney = 100000;
    lobby->PurchaseCar(7);
    EXPECT_EQ(gm->totalMoney, 100000);
    EXPECT_FALSE(PlayerPrefs::HasKey("CarPurchased_7"));
    EXPECT_TRUE(logged("PurchaseCar: car 7"));

    hide();
    gm->SelCar = 4;  // set elsewhere to a car the stand cannot show
    show();
    // The lobby must still open with a selection it cannot display; it logs the car and goes on.
    EXPECT_TRUE(logged("car 4 is not on the lobby's lists"));
    EXPECT_TRUE(shown("Lobby"));
}

// --- purchase ---

TEST_F(Lobby, BuyingWithExactlyThePriceLeavesZeroUnlocksAtOnceAndSaves) {
    // A real file, so that the test can read what was saved.
    const std::string store = (dir / "prefs.db").string();
    start(kCars, store);
    // Equal to the price of car 1, the edge at which buying must still be allowed.
    PlayerPrefs::SetInt("totalMoney", 4200);
    show();
    lobby->OnSelect(1);
    ASSERT_TRUE(shown("Lobby/BuyPanel"));
    EXPECT_EQ(textOf("Lobby/BuyPanel/BuyText"), "Price " + Money(4200));
    EXPECT_EQ(textOf("Lobby/TotalMoney"), Money(4200));
    ASSERT_TRUE(buy().interactable);
    const int sells = plays("CarSell");
    // Pressed as a button and not called as a method, so the listener that the lobby attached is
    // tested too.
    buy().Press();
    EXPECT_EQ(gm->totalMoney, 0);
    EXPECT_EQ(textOf("Lobby/TotalMoney"), Money(0));
    EXPECT_TRUE(lobby->isCarPurchased[1]);
    // Purchase and unlock happen in the same call: no frame, tab or new showing of the lobby comes
    // in between.
    EXPECT_FALSE(shown("Lobby/BuyPanel"));
    EXPECT_TRUE(startButton().interactable);
    EXPECT_FALSE(shown("Lobby/AlertPanel"));
    EXPECT_EQ(plays("CarSell"), sells + 1) << "the purchase selects the car again";
    // Read from the file while the game is still running, so the purchase must have saved at once
    // and not on closing. Car and balance are both checked, since a crash between two separate
    // saves could keep one without the other.
    const auto onDisk = PrefsStore::readFile(store);
    // Fatal, because at() throws when the key is missing.
    ASSERT_TRUE(onDisk.contains("CarPurchased_1"));
    EXPECT_EQ(std::get<int>(onDisk.at("CarPurchased_1")), 1);
    EXPECT_EQ(std::get<int>(onDisk.at("totalMoney")), 0);

    // Neither mode has progress that would open car 1, so only the purchase can keep it open.
    lobby->onRaceMode();
    lobby->onDefencelMode();
    EXPECT_TRUE(startButton().interactable) << "a bought car is open in every mode";
}

TEST_F(Lobby, TooLittleMoneyDisablesBuyAndAPurchaseChangesNothing) {
    start();
    // One less than the price of car 1.
    PlayerPrefs::SetInt("totalMoney", 4199);
    show();
    lobby->OnSelect(1);
    EXPECT_FALSE(buy().interactable);
    // Called directly, past the disabled button, to show that the purchase checks the balance
    // itself.
    lobby->PurchaseCar(1);
    EXPECT_EQ(gm->totalMoney, 4199);
    EXPECT_FALSE(PlayerPrefs::HasKey("CarPurchased_1"));
    EXPECT_FALSE(lobby->isCarPurchased[1]);
    // A refused purchase leaves the offer open; only closing it hides the panel, and the car stays
    // locked.
    EXPECT_TRUE(shown("Lobby/BuyPanel"));
    lobby->CloseBuyPanel();
    EXPECT_FALSE(shown("Lobby/BuyPanel"));
}

TEST_F(Lobby, TheBuyButtonKeepsOneCodeListenerAndItsSceneBindings) {
    start();
    PlayerPrefs::SetInt("totalMoney", 50000);
    show();
    // The panel is set up again on each selection and tab, for car 1 and car 2 in turn. A listener
    // that was added without removing the one before would pile up here.
    for (int i = 0; i < 3; ++i) {
        lobby->OnSelect(1);
        lobby->onNormalMode();
        lobby->OnSelect(2);
    }
    // Replacing the code listener must leave the scene's own binding alone, which is why the two
    // kinds are counted separately.
    EXPECT_EQ(buy().onClick.listenerCount(), 1u);
    EXPECT_EQ(buy().onClick.persistentCount(), 1u);
    buy().Press();
    EXPECT_EQ(obj("Lobby/BuyPanel/BuyButton")->getComponent<BuyProbe>()->clicks, 1);
    // 43800 is left. A listener kept from car 1 would have taken its 4200 as well, and a doubled
    // one for car 2 could have charged twice.
    EXPECT_EQ(gm->totalMoney, 50000 - 6200) << "one click buys the selected car once";
    EXPECT_TRUE(lobby->isCarPurchased[2]);
    EXPECT_FALSE(lobby->isCarPurchased[1]);
}

}  // namespace
}  // namespace gametest
