/*
 * Calls the screen methods of GameManager one after another and checks what each leaves behind:
 * run flags, cameras, visible roots, music, the run timer and the additively loaded scenes. Most
 * tests first dirty the state by hand, so that a reset shows up as a change and an untouched value
 * can be told from a rewritten one. Scenes asked to load or unload change over with the next
 * frame, so tests look right after the call and again after `tw->frames(1)`. A probe under the
 * play root records whether the run flag was set before the root woke.
 */
#include <string>

#include "Code/game/PlaySceneCode.h"
#include "Code/services/sound/Sounder.h"
#include "Code/stagemode/CountdownTimer.h"
#include "Code/stagemode/Stages.h"
#include "MainSceneFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"

namespace gametest {
namespace {

// Notes what the run flag reads when the play root wakes its components.
struct LiveProbe : Component {
    int enables = 0;
    // Starts false, so a probe that never wakes fails the check too.
    bool liveAtEnable = false;
    void onEnable() override {
        ++enables;
        // Each enable overwrites the value, so it tells about the latest one. Without a registered
        // manager it reads false.
        liveAtEnable = GameManager::Instance && GameManager::Instance->isLive;
    }
};
// Registers the type during static initialisation, before a test loads a scene. The name must
// match the "type" that SetUp() puts into the JSON.
const auto probeReg = ComponentType<LiveProbe>("TestLiveProbe");

class ScreenSwitch : public MainSceneTest {
protected:
    GameManager* gm = nullptr;

    // The probe has to be in the JSON before loadMain(), since the objects are built from it
    // there.
    void SetUp() override {
        json scene = MainScene();
        for (auto& root : scene["objects"])
            if (root["name"] == "Play")
                root["children"].push_back(Obj("Probe", json::array({json{{"type", "TestLiveProbe"}}})));
        gm = &loadMain(scene);
        tw->frames(1);  // starts: the sound manager turns both switches on
        ASSERT_EQ(gm->bgSound, 1);
    }

    Sounder& sounder() { return *gm->sounder; }
    AudioSource& source(const char* child) { return *obj(std::string("Sound/") + child)->getComponent<AudioSource>(); }
    // The music clip last requested, "" when none.
    std::string music() {
        // Both conditions count: a source that was stopped but still holds its clip gives "", as
        // does one without a clip.
        AudioSource& bgm = source("Bgm");
        return bgm.clip && bgm.isPlaying() ? bgm.clip->path : "";
    }
    CountdownTimer& timer() { return *gm->countdownTimer; }
    Stages& stages() { return *gm->stages; }
    std::string countdownText() { return obj("Play/Hud/CountdownText")->getComponent<Text>()->text; }
    // Loads "Stage1" as an area run leaves it: loaded, root shown, remembered by the loader.
    GameObject* loadArea() {
        // loadSceneNow() finishes within the call, so the root can be looked up two lines later.
        // The loader's two fields are filled in by hand because no area run sets them here.
        tw->scenes.loadSceneNow("Stage1", LoadSceneMode::Additive);
        stages().currentSceneName = "Stage1";
        stages().currentStage = obj("Stage1");
        return obj("Stage1");
    }
};

// Step 2 is useful because its limit of 50 differs from the 60 that the timer returns to when a
// run is left.
TEST_F(ScreenSwitch, PlaySceneEntersPlayWithTheRunFlagAlreadySet) {
    gm->step = 2;
    gm->playScene();
    EXPECT_TRUE(gm->isPlaying);
    EXPECT_FALSE(gm->isEnding);
    EXPECT_TRUE(gm->isLive);
    EXPECT_FALSE(shown("UiCam"));
    EXPECT_TRUE(shown("IngameCam"));
    EXPECT_TRUE(shown("Play"));
    // Holds only if playScene() sets `isLive` before it activates Play. With the two swapped, the
    // flag would still be right afterwards, but components would have read false while waking.
    EXPECT_TRUE(obj("Play/Probe")->getComponent<LiveProbe>()->liveAtEnable);
    EXPECT_FLOAT_EQ(timer().remainingTime, 50) << "the step's time limit is prepared";
    EXPECT_EQ(music(), "audio/bgm2.clip");
}

TEST_F(ScreenSwitch, DefenceSceneUnloadsTheAreaSceneAndLoadsDefence) {
    loadArea();
    gm->defenceMode = true;
    gm->defenceScene();
    // Right after the call the area scene is only marked as unloading and can still be found by
    // name. It is gone, and Defence is loaded, after the frame below.
    EXPECT_TRUE(tw->scenes.getSceneByName("Stage1")->unloading());
    EXPECT_TRUE(gm->isPlaying);
    EXPECT_FALSE(gm->isEnding);
    EXPECT_TRUE(gm->isLive);
    EXPECT_FALSE(shown("UiCam"));
    EXPECT_TRUE(shown("IngameCam"));
    EXPECT_TRUE(shown("Play"));
    EXPECT_TRUE(obj("Play/Probe")->getComponent<LiveProbe>()->liveAtEnable);
    EXPECT_EQ(music(), "audio/bgm2.clip");
    EXPECT_FLOAT_EQ(timer().remainingTime, 0) << "no time limit in defence";

    tw->frames(1);
    EXPECT_FALSE(tw->scenes.isLoaded("Stage1"));
    EXPECT_TRUE(tw->scenes.isLoaded("Defence"));
    EXPECT_TRUE(gm->isLoaded);
}

// Sets up a paused run with every value away from its rest state, then leaves it with one call.
// The time scale and pause panel are set directly, so the test does not depend on the HUD's
// OnPause().
TEST_F(ScreenSwitch, LeavingPlayFromAPauseRestoresEverything) {
    gm->playScene();
    GameObject* areaRoot = loadArea();
    gm->isPause = true;
    Time::setTimeScale(0);
    obj("Play/Hud/Pause")->setActive(true);
    obj("Play/Hud/CountdownText")->getComponent<Text>()->text = "3";
    obj("Play/FaildPopup")->setActive(true);
    gm->zombieMoney = 2;
    gm->killZombieNum = 3;
    gm->replayMode = true;
    timer().remainingTime = 5;
    // Started here so that the silence checked after lobbyScene() is the result of a stop.
    for (const char* s : {"Enging", "Drive", "Accel"}) source(s).Play();

    gm->lobbyScene();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(gm->isPause);
    EXPECT_FALSE(shown("Play/Hud/Pause"));
    EXPECT_EQ(countdownText(), "");
    EXPECT_EQ(music(), "audio/bgm1.clip");
    EXPECT_FALSE(shown("Play/FaildPopup"));
    EXPECT_FALSE(gm->isLive);
    EXPECT_EQ(gm->zombieMoney, 0);
    EXPECT_EQ(gm->killZombieNum, 0);
    EXPECT_FALSE(shown("Play"));
    for (const char* s : {"Enging", "Drive", "Accel"}) EXPECT_FALSE(source(s).isPlaying()) << s;
    EXPECT_FALSE(shown("IngameCam"));
    EXPECT_TRUE(shown("UiCam"));
    EXPECT_FALSE(areaRoot->activeSelf()) << "the area root is hidden";
    EXPECT_TRUE(tw->scenes.isLoaded("Stage1")) << "the area scene stays loaded";
    // One check for three flags: a single one left set makes it fail.
    EXPECT_FALSE(gm->isPlaying || gm->isEnding || gm->replayMode);
    EXPECT_FLOAT_EQ(timer().remainingTime, 60) << "the run timer is reset";
    EXPECT_TRUE(shown("Lobby"));
}

TEST_F(ScreenSwitch, LeavingDefencePlayUnloadsDefenceAndLeavesTheAreaRoot) {
    gm->defenceMode = true;
    gm->defenceScene();
    tw->frames(1);
    ASSERT_TRUE(tw->scenes.isLoaded("Defence"));
    // Loaded only after defenceScene(), which would otherwise have unloaded it. With both scenes
    // present, the test can tell that leaving defence unloads Defence and does not hide the area
    // root.
    loadArea();
    gm->isDefencePlaying = true;

    gm->lobbyScene();
    EXPECT_TRUE(tw->scenes.getSceneByName("Defence")->unloading());
    EXPECT_TRUE(shown("Stage1")) << "no area root is touched in defence";
    EXPECT_FALSE(gm->isDefencePlaying);
    tw->frames(1);
    EXPECT_FALSE(tw->scenes.isLoaded("Defence"));
}

// With neither `isPlaying` nor `isEnding` set there is no run to leave, so the timer stays at 5
// instead of going to 60 and no music starts.
TEST_F(ScreenSwitch, LobbySceneFromTheLobbyOnlyDerivesTheLanguageAndClearsReplay) {
    obj("Lobby")->setActive(true);
    gm->replayMode = true;
    timer().remainingTime = 5;
    // Emptied so that the language line found below must come from this lobbyScene() call and not
    // from loading.
    tw->world.log().clear();

    gm->lobbyScene();
    EXPECT_TRUE(tw->world.log().contains("내부 언어 코드"));
    EXPECT_FALSE(gm->replayMode);
    EXPECT_TRUE(shown("Lobby"));
    EXPECT_FLOAT_EQ(timer().remainingTime, 5);
    EXPECT_EQ(music(), "") << "no music is requested";
    EXPECT_TRUE(shown("UiCam"));
}

// mapScene() leaves play as lobbyScene() does, with Play hidden and the menu music back, but it
// resets less: the replay flag survives and the timer stays at 5, where the lobby would clear the
// one and set the other to 60.
TEST_F(ScreenSwitch, MapSceneAfterAReplayKeepsReplayModeAndTheTimer) {
    gm->replayMode = true;
    gm->playScene();
    timer().remainingTime = 5;
    gm->mapScene();
    EXPECT_FALSE(gm->isPlaying);
    EXPECT_FALSE(shown("Play"));
    EXPECT_TRUE(shown("Map"));
    EXPECT_TRUE(gm->replayMode);
    EXPECT_FLOAT_EQ(timer().remainingTime, 5);
    EXPECT_EQ(music(), "audio/bgm1.clip");
}

TEST_F(ScreenSwitch, MapSceneFromTheLobbyOnlyShowsTheMap) {
    gm->mapScene();
    EXPECT_TRUE(shown("Map"));
    EXPECT_EQ(music(), "");
}

// Between GameOver() and the lobby both `isPlaying` and `isEnding` are true although Play is
// hidden. lobbyScene() must still do the full leave from that state, which the timer going from 5
// to 60 shows.
TEST_F(ScreenSwitch, GameOverShowsTheEndScreenThenTheLobbyLeavesPlayAgain) {
    gm->playScene();
    timer().remainingTime = 5;
    gm->GameOver(2);
    EXPECT_TRUE(gm->isEnding);
    EXPECT_TRUE(gm->isPlaying) << "the end screen keeps the run flag";
    EXPECT_EQ(gm->result, 2);
    EXPECT_FALSE(shown("Play"));
    EXPECT_TRUE(shown("UiCam"));
    EXPECT_EQ(music(), "audio/bgm3.clip");
    EXPECT_TRUE(shown("End"));

    gm->lobbyScene();
    EXPECT_FALSE(gm->isPlaying || gm->isEnding);
    EXPECT_FLOAT_EQ(timer().remainingTime, 60);
    EXPECT_EQ(music(), "audio/bgm1.clip");
    EXPECT_TRUE(shown("Lobby"));
}

TEST_F(ScreenSwitch, TuningAndAvatarScreens) {
    gm->tuningScene();
    EXPECT_TRUE(shown("Tuning"));
    gm->avatarScene();
    // The frame lets the first load finish, so the second avatarScene() meets a loaded scene and
    // has to log the refusal.
    tw->frames(1);
    EXPECT_TRUE(tw->scenes.isLoaded("Avatar"));
    gm->avatarScene();
    EXPECT_TRUE(tw->world.log().contains("🚨 씬이 이미 로드되었거나 이름이 설정되지 않음."));
}

// Destroys objects that the manager and its helpers still refer to. The frame completes the
// removal, and the ASSERT makes sure the area reference really reads as empty before the switches
// run over it.
TEST_F(ScreenSwitch, GoneReferencesCountAsNone) {
    gm->playScene();
    loadArea();
    tw->scenes.unloadSceneAsync("Stage1");
    destroy(obj("Play/FaildPopup"));
    destroy(obj("Play/Hud"));
    tw->frames(1);
    ASSERT_FALSE(stages().currentStage);
    gm->GameOver(0);
    gm->lobbyScene();
    EXPECT_TRUE(shown("Lobby"));
    EXPECT_FALSE(gm->isPlaying);
}

// Uses a plain TEST with a manager that has no references at all, so the main point is that each
// switch gets through without a crash. The fixture is not there to help, so the prefs store is
// added by hand, before the scene loads.
TEST(ScreenSwitchBare, AManagerWithNoReferencesSwitchesWithoutThem) {
    TestWorld tw;
    tw.world.addSystem<PrefsStore>("");
    tw.loadInline("Main", R"({"objects": [{"name": "GM", "components": [{"type": "GameManager"}]}]})");
    GameManager* gm = GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
    tw.frames(1);
    gm->playScene();
    gm->GameOver(2);
    gm->lobbyScene();
    gm->defenceMode = true;
    gm->defenceScene();
    gm->mapScene();
    gm->tuningScene();
    gm->avatarScene();
    // defenceScene() sets the flag again after the lobby cleared it, so this also shows that
    // mapScene() ended the second run.
    EXPECT_FALSE(gm->isPlaying);
}

}  // namespace
}  // namespace gametest
