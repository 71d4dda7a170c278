#include <unistd.h>

#include <filesystem>
#include <limits>

#include "Code/defence/PostProcessEffect.h"
#include "Code/services/money/CurrencyFormatter.h"
#include "Code/stagemode/Finish.h"
#include "DefenceGame.h"
#include "engine/physics/BoxCollider.h"

namespace defencetest {
namespace {

class SceneLoad : public DefenceGame {
protected:
    std::string life(int i) { return kHud + "LivesBox/Lives/Life" + std::to_string(i); }
    float overlayAlpha() { return obj("Play/DamageFlash/Overlay")->getComponent<Image>()->color.a; }
};

// Three icons: two arrivals each hide one (the last first) and flash the
// screen; the third hides the first and fails the defence, over whatever
// popup was open, with only the replay button.
TEST_F(SceneLoad, EachArrivalTakesALifeAndTheLastFailsTheDefence) {
    startStage();
    seconds(1);
    defence().lifeCheck();
    EXPECT_FALSE(shown(life(2)));
    EXPECT_TRUE(shown(life(1)));
    EXPECT_NEAR(overlayAlpha(), 0.5f, 0.02f) << "half opacity at once";
    defence().lifeCheck();
    EXPECT_FALSE(shown(life(1)));
    EXPECT_TRUE(shown(life(0)));
    CarLinks::ShowCrashPopup(*gm);
    ASSERT_EQ(shownButtons(), std::vector<std::string>{"ContinuBtn"});
    defence().lifeCheck();
    EXPECT_FALSE(shown(life(0)));
    EXPECT_TRUE(defence().defenceFaild);
    EXPECT_EQ(text(kPopup + "Title"), "방어 실패!");
    EXPECT_EQ(shownButtons(), std::vector<std::string>{"ReplayBtn"});
    EXPECT_FALSE(gm->GetActivePlayer()->canControl);
    EXPECT_FALSE(gm->isLive);
    // The spawner stopped: no more zombies come, and the ones standing stay.
    const size_t standing = liveZombies().size();
    seconds(3);
    EXPECT_EQ(liveZombies().size(), standing);
    // A failed defence does not clear, even when the last zombie goes.
    runOverAll();
    frames(1);
    EXPECT_EQ(text(kPopup + "Title"), "방어 실패!");
    // A further check hides nothing more and fails again.
    defence().lifeCheck();
    EXPECT_EQ(text(kPopup + "Title"), "방어 실패!");
}

TEST_F(SceneLoad, TheReplayCostsOilAndStartsTheSameStageWithFullLives) {
    PlayerPrefs::SetInt("defenceStage", 3);
    startStage();
    seconds(1);
    for (int i = 0; i < 3; ++i) defence().lifeCheck();
    ASSERT_TRUE(defence().defenceFaild);
    press(kPopup + "ReplayBtn");
    EXPECT_EQ(gm->oil, 7);
    EXPECT_FALSE(shown(kPopup));
    EXPECT_FALSE(defence().defenceFaild);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(shown(life(i)));
    EXPECT_EQ(spawner()->currentWave, 1);
    EXPECT_EQ(text(kHud + "DefenceBox/StageTxt"), "3st Raid!");
    EXPECT_TRUE(gm->isDefencePlaying);
    frames(2);
    const Vec3 gate = spawner()->targetArea->position();
    for (GameObject* z : liveZombies()) EXPECT_LT(Vec3::Distance(z->transform().position(), gate), 60);
    // The old zombies are gone: only the new wave's first ones stand.
    EXPECT_LE(registered(), 8);
}

TEST_F(SceneLoad, TheReplayWithNoOilStillClearsTheField) {
    startStage();
    seconds(1);
    for (int i = 0; i < 3; ++i) defence().lifeCheck();
    gm->oil = 0;
    press(kPopup + "ReplayBtn");
    frames(1);
    EXPECT_TRUE(shown("OilPanel"));
    EXPECT_TRUE(liveZombies().empty());
    EXPECT_EQ(shownButtons(), std::vector<std::string>{"ReplayBtn"});
}

// The recount ends the stage as soon as no zombie is left, also during a countdown.
TEST_F(SceneLoad, TheRecountClearsTheStageWhenNoZombieIsLeft) {
    PlayerPrefs::SetInt("ZombieDifficultyLevel", 24);
    startStage();
    seconds(1);
    ASSERT_EQ(registered(), 30);
    std::vector<GameObject*> all = liveZombies();
    for (size_t i = 0; i + 1 < all.size(); ++i) runOver(all[i]);
    frames(1);
    defence().defenceCurrentZombie();
    EXPECT_EQ(text(kHud + "ZombieBox/ZombieNumTxt"), "1zombies");
    EXPECT_EQ(gm->defenceSpawnZombie, 1);
    EXPECT_FALSE(shown(kPopup));
    // The last one goes while the crash popup is open: the clear shows only its own button.
    CarLinks::ShowCrashPopup(*gm);
    runOver(all.back());
    frames(1);
    defence().defenceCurrentZombie();
    EXPECT_EQ(text(kPopup + "Title"), "방어 성공!");
    EXPECT_EQ(shownButtons(), std::vector<std::string>{"NextBtn"});
    EXPECT_EQ(text(kHud + "ZombieBox/ZombieNumTxt"), "0zombies");
    // The countdown that was running stops with the other routines.
    const std::string shownCountdown = text(kHud + "CountdownBox/Countdown");
    seconds(3);
    EXPECT_EQ(text(kHud + "CountdownBox/Countdown"), shownCountdown);
    EXPECT_TRUE(liveZombies().empty());
}

// Step 2, stage 3: 180 units, paid (and saved) at the press; the count-up only
// shows it. The button then stays off until the next clear.
TEST_F(SceneLoad, TheRewardIsPaidAndSavedAtThePress) {
    PlayerPrefs::SetInt("defenceStep", 2);
    PlayerPrefs::SetInt("defenceStage", 3);
    PlayerPrefs::SetInt("totalMoney", 1000);
    startStage();
    seconds(1);
    runOverAll();
    frames(1);
    EXPECT_EQ(text(kPopup + "RewardTxt"), "1.8M$");
    press(kPopup + "RewardBtn");
    EXPECT_EQ(gm->totalMoney, 1180);
    EXPECT_EQ(PlayerPrefs::GetInt("totalMoney", 0), 1180);
    EXPECT_FALSE(interactable(kPopup + "RewardBtn"));
    EXPECT_FALSE(shown(kPopup + "RewardBtn/RewardFx"));
    seconds(1.5);
    EXPECT_EQ(text("Play/HUD/MoneyBox/MoneyTxt"), "10.9M$") << "halfway through the count-up";
    // Leaving play in the middle of the count-up loses nothing.
    gm->lobbyScene();
    frames(2);
    EXPECT_EQ(PlayerPrefs::GetInt("totalMoney", 0), 1180);
}

// Stage 10 of step 1 pays 1 x 10 x 30 = 300, also when the button is pressed on
// the step-clear popup, after the step has moved on.
TEST_F(SceneLoad, TheRewardIsFixedWhenTheStageClears) {
    PlayerPrefs::SetInt("defenceStage", 10);
    startStage();
    seconds(1);
    runOverAll();
    frames(1);
    press(kPopup + "NextBtn");
    ASSERT_EQ(text(kPopup + "Title"), "단계 성공!");
    ASSERT_EQ(gm->defenceStep, 2);
    press(kPopup + "RewardBtn");
    EXPECT_EQ(PlayerPrefs::GetInt("totalMoney", 0), 300);
}

TEST_F(SceneLoad, TheRewardCountsUpOverThreeSecondsAndSaturates) {
    PlayerPrefs::SetInt("totalMoney", std::numeric_limits<int>::max() - 10);
    startStage();
    seconds(1);
    runOverAll();
    frames(1);
    press(kPopup + "RewardBtn");
    EXPECT_EQ(PlayerPrefs::GetInt("totalMoney", 0), std::numeric_limits<int>::max());
    seconds(3.1);
    EXPECT_EQ(text("Play/HUD/MoneyBox/MoneyTxt"), CurrencyFormatter::FormatLocalizedMoney(std::numeric_limits<int>::max()));
    EXPECT_EQ(DefenceSceneLoad::StageReward(1000, 10), 300000);
    EXPECT_EQ(DefenceSceneLoad::StageReward(std::numeric_limits<int>::max(), 10), std::numeric_limits<int>::max());
}

// The game's assets without the "Defence" scene file.
std::string AssetsWithoutDefence() {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(COURIER_SOURCE_DIR) / "assets";
    const fs::path dir = fs::temp_directory_path() / ("courier-no-defence-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    for (const auto& entry : fs::directory_iterator(source))
        if (entry.path().filename() != "scenes") fs::create_directory_symlink(entry.path(), dir / entry.path().filename());
    fs::create_symlink(source / "scenes/Main.json", dir / "scenes/Main.json");
    return dir.string();
}

class NoDefenceScene : public DefenceGame {
protected:
    NoDefenceScene() : DefenceGame(AssetsWithoutDefence()) {}
    ~NoDefenceScene() override { std::filesystem::remove_all(assets.root()); }
};

TEST_F(NoDefenceScene, AFailedLoadClosesTheLoadingScreenAndReturnsToTheLobby) {
    boot();
    world.log().clear();
    press("UI/Lobby/TabDefence");
    press("UI/Lobby/StartButton");
    EXPECT_TRUE(shown("LoadingScreen"));
    frames(3);
    EXPECT_FALSE(shown("LoadingScreen"));
    EXPECT_TRUE(shown("UI/Lobby"));
    EXPECT_FALSE(shown("Play"));
    EXPECT_FALSE(gm->isPlaying);
    EXPECT_EQ(loggedCount("", LogLevel::Error), 1);
    EXPECT_EQ(loggedCount("Defence", LogLevel::Error), 1);
}

TEST_F(SceneLoad, LoadingWhileLoadedOnlyWarns) {
    enterDefence();
    world.log().clear();
    defence().LoadDefenceScene();
    frames(2);
    EXPECT_EQ(loggedCount("🚨 씬이 이미 로드되었거나 이름이 설정되지 않음.", LogLevel::Warning), 1);
    EXPECT_EQ(world.log().lines().size(), 1u);
    EXPECT_TRUE(shown("Play"));
}

// Leaving and starting again within a frame: the new load waits for the old
// unload; the old spawner's routines stop first, so no zombie outlives it.
TEST_F(SceneLoad, AQuickReturnWaitsForTheUnloadAndLeavesNoStrayZombies) {
    PlayerPrefs::SetInt("ZombieDifficultyLevel", 0);
    startStage();
    seconds(0.5);
    gm->lobbyScene();
    ASSERT_TRUE(scenes.getSceneByName("Defence")->unloading());
    press("UI/Lobby/StartButton");
    frames(1);
    EXPECT_TRUE(liveZombies().empty()) << "nothing spawned after the unload began";
    frames(3);
    ASSERT_NE(spawner(), nullptr);
    EXPECT_FALSE(scenes.getSceneByName("Defence")->unloading());
    EXPECT_TRUE(shown(kPopup + "StartBtn"));
    EXPECT_TRUE(gm->isLoaded);
    EXPECT_TRUE(liveZombies().empty());
}

TEST_F(SceneLoad, UnloadingWithNoSceneWarnsAndStillClearsTheField) {
    enterDefence();
    gm->lobbyScene();
    frames(2);
    world.log().clear();
    defence().UnloadDefenceScene();
    EXPECT_EQ(loggedCount("🚨 제거할 씬이 없거나 이미 제거됨.", LogLevel::Warning), 1);
    EXPECT_FALSE(gm->isDefencePlaying);
    defence().defenceCurrentZombie();  // no registry: nothing happens
    EXPECT_TRUE(shown("UI/Lobby"));
}

// The other modes' set-up hides a defence popup left open; the obstacle of a
// defence run opens the crash popup.
TEST_F(SceneLoad, OtherModesHideThePopupAndAnObstacleOpensTheCrashPopup) {
    startStage();
    seconds(1);
    Player* car = gm->GetActivePlayer();
    ASSERT_NE(car, nullptr);
    GameObject& barrier = world.createGameObject("Barrier");
    barrier.addComponent<Finish>();
    BoxCollider* trigger = barrier.addComponent<BoxCollider>();
    trigger->isTrigger = true;
    barrier.getComponent<Finish>()->onTriggerEnter(*car->getComponent<BoxCollider>());
    EXPECT_EQ(text(kPopup + "Title"), "충돌발생");
    EXPECT_EQ(shownButtons(), std::vector<std::string>{"ContinuBtn"});
    EXPECT_FALSE(gm->isLive);
    for (bool racing : {true, false}) {
        SCOPED_TRACE(racing ? "racing" : "normal");
        defence().ShowPopup("충돌발생", {});
        gm->defenceMode = false;
        gm->racingMode = racing;
        obj("Play")->setActive(false);
        obj("Play")->setActive(true);
        EXPECT_FALSE(shown(kPopup));
    }
}

}  // namespace
}  // namespace defencetest
