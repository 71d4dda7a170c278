/*
 * Checks how area scenes are loaded, reused, swapped and unloaded when the game enters and leaves
 * play, and how the zone and the labels follow the current mode. The tests set the counters on the
 * GameManager, call playScene() and then step frames, because labels change at once while scene
 * loads and zone switches come later. Leaving through lobbyScene() comes before entering again.
 * The last test runs a single zone component by itself, without the area loading.
 */
#include "Code/stagemode/Stages.h"

#include <string>

#include "Code/stagemode/SetStage.h"
#include "Code/services/localization/LocalizationManager.h"
#include "StageModeFixture.h"

namespace stagetest {
namespace {

class AreaScenes : public RunTest {
protected:
    void SetUp() override { load(); }
    // Counts finished copies: a scene still loading or already on its way out is left out. A
    // result of 2 would mean two courses in the world at once.
    int loadedCount(const std::string& name) {
        int n = 0;
        for (auto& s : tw->world.scenes())
            if (s->name() == name && s->isLoaded() && !s->unloading()) ++n;
        return n;
    }
    std::string activeScene() { return tw->world.activeScene() ? tw->world.activeScene()->name() : ""; }
    // Reads the zone's own flag, so the answer does not depend on whether the area's root is
    // hidden. A zone that is not loaded counts as not shown.
    bool zoneShown(const std::string& area, int zone) {
        GameObject* g = obj(area + "/Zone" + std::to_string(zone));
        return g && g->activeSelf();
    }
};

TEST_F(AreaScenes, TheFirstShowLoadsTheAreaThenShowsItsZone) {
    // Everything up to the frames call is checked before a single frame has run, so it must have
    // been done inside playScene() itself.
    gm->playScene();
    EXPECT_EQ(stages().currentSceneName, "Stage1") << "recorded when the load starts";
    EXPECT_EQ(textAt("Play/Hud/AreaTxt"), "Area 1-1");
    EXPECT_EQ(textAt("Play/Hud/StepTxt"), "Difficulty 1");
    EXPECT_FALSE(gm->isLoaded);
    tw->frames(6);
    EXPECT_EQ(loadedCount("Stage1"), 1);
    EXPECT_EQ(activeScene(), "Stage1") << "splashes made during the run go into the area scene";
    EXPECT_TRUE(zoneShown("Stage1", 0));
    EXPECT_FALSE(zoneShown("Stage1", 1));
    EXPECT_FALSE(zoneShown("Stage1", 2));
    EXPECT_EQ(stages().currentStage.get(), obj("Stage1"));
    EXPECT_TRUE(gm->isLoaded);
}

TEST_F(AreaScenes, AShowInTheLoadedAreaReusesItAndSwitchesTheZoneAtTheEndOfTheFrame) {
    enterPlay();
    gm->lobbyScene();
    EXPECT_FALSE(obj("Stage1")->activeSelf()) << "leaving play hides the area";
    // Cleared by hand, so that the true seen below can only have been set by this playScene()
    // call.
    gm->isLoaded = false;
    gm->level = 2;
    gm->playScene();
    EXPECT_TRUE(gm->isLoaded) << "at once on this path";
    EXPECT_EQ(textAt("Play/Hud/AreaTxt"), "Area 1-3");
    EXPECT_TRUE(zoneShown("Stage1", 0)) << "the zone changes at the end of the frame";
    tw->frames(1);
    EXPECT_TRUE(zoneShown("Stage1", 2));
    EXPECT_FALSE(zoneShown("Stage1", 0));
    EXPECT_TRUE(obj("Stage1")->activeSelf());
    EXPECT_EQ(loadedCount("Stage1"), 1);
}

TEST_F(AreaScenes, ANewAreaUnloadsTheOldOneFirstAndBecomesTheActiveScene) {
    enterPlay();
    gm->lobbyScene();
    gm->stage = 2;
    gm->playScene();
    // Checked before any frame runs: the old area is told to go in the same call that asks for the
    // new one.
    EXPECT_TRUE(tw->scenes.getSceneByName("Stage1")->unloading());
    tw->frames(6);
    EXPECT_EQ(loadedCount("Stage1"), 0);
    EXPECT_EQ(loadedCount("Stage2"), 1);
    EXPECT_EQ(activeScene(), "Stage2");
    EXPECT_TRUE(zoneShown("Stage2", 0));
}

TEST_F(AreaScenes, LeavingPlayMidLoadNeverLeavesTwoCourses) {
    gm->playScene();  // area 1 starts loading
    // No frame has run since playScene(), so the load of area 1 is still under way when play is
    // left.
    gm->lobbyScene();
    gm->stage = 2;
    gm->playScene();
    EXPECT_EQ(stages().currentSceneName, "Stage2");
    tw->frames(8);
    EXPECT_EQ(loadedCount("Stage1"), 0) << "the course left behind is unloaded";
    EXPECT_EQ(loadedCount("Stage2"), 1);
    EXPECT_TRUE(zoneShown("Stage2", 0));

    // And back again in the same area while its load is under way: one copy only.
    gm->lobbyScene();
    gm->stage = 1;
    gm->playScene();
    // Leaves and enters area 1 again while it loads; a second load started here would make
    // loadedCount 2.
    gm->lobbyScene();
    gm->playScene();
    tw->frames(8);
    EXPECT_EQ(loadedCount("Stage1"), 1);
    EXPECT_EQ(loadedCount("Stage2"), 0);
    EXPECT_TRUE(zoneShown("Stage1", 0));
}

TEST_F(AreaScenes, AnAreaSceneAlreadyOnItsWayOutIsLoadedAfresh) {
    enterPlay();
    gm->lobbyScene();
    // Without a frame in between, the scene is still in the world but marked as unloading. The
    // show after it must not take this dying copy for a loaded area.
    stages().UnloadCurrentStage();
    gm->playScene();
    tw->frames(8);
    EXPECT_EQ(loadedCount("Stage1"), 1);
    EXPECT_TRUE(zoneShown("Stage1", 0));
}

TEST_F(AreaScenes, AMissingRootOnlyWritesTheErrorAndStillClosesTheLoadingScreen) {
    enterPlay();
    gm->lobbyScene();
    GameObject* before = obj("Play/Hud");
    // The root of Stage1 goes away with its scene, so it could not show whether the field was
    // kept. An object of the main scene outlives the swap and can be compared afterwards.
    stages().currentStage = before;
    // Replaces the fixture's file before Stage2 is first loaded; the scene then loads properly but
    // has no root of the expected name.
    write("Stage2", R"({"objects": [{"name": "SomethingElse"}]})");
    gm->stage = 2;
    gm->isLoaded = false;
    gm->playScene();
    tw->frames(8);
    EXPECT_TRUE(tw->world.log().contains("Stage root object not found in scene: Stage2"));
    EXPECT_EQ(stages().currentStage.get(), before) << "the old root is kept";
    EXPECT_TRUE(gm->isLoaded);
}

TEST_F(AreaScenes, AZoneIndexBeyondTheZonesHidesThemAllQuietly) {
    // Stage1 has zones 0 to 2, so index 5 matches none of them.
    gm->level = 5;
    enterPlay();
    for (int z = 0; z < 3; ++z) EXPECT_FALSE(zoneShown("Stage1", z));
    EXPECT_TRUE(obj("Stage1")->activeSelf());
    EXPECT_FALSE(tw->world.log().contains("not found"));
}

TEST_F(AreaScenes, TheLabelsFollowTheModesAreaZoneAndStep) {
    struct Case {
        bool racing, replay;
        const char* area;
        const char* difficulty;
    };
    // Replay shows the normal step, not the replayed one.
    const Case cases[] = {{false, false, "Area 1-2", "Difficulty 1"},
                          {false, true, "Area 2-5", "Difficulty 1"},
                          {true, false, "Area 2-3", "Difficulty 2"},
                          {true, true, "Area 2-3", "Difficulty 2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "racing " << c.racing << " replay " << c.replay);
        gm->lobbyScene();
        gm->level = 1;
        gm->step = 1;
        // The three sets of counters differ, so a label built from the wrong set shows up as a
        // wrong number.
        gm->replayStage = 2, gm->replayLevel = 4, gm->replayStep = 3;
        gm->racingStage = 2, gm->racingLevel = 2, gm->racingStep = 2;
        gm->racingMode = c.racing;
        gm->replayMode = c.replay;
        gm->playScene();
        EXPECT_EQ(textAt("Play/Hud/AreaTxt"), c.area);
        EXPECT_EQ(textAt("Play/Hud/StepTxt"), c.difficulty);
    }
    gm->lobbyScene();
    LocalizationManager::CurrentLanguage = "ko";
    gm->racingMode = gm->replayMode = false;
    gm->playScene();
    EXPECT_EQ(textAt("Play/Hud/AreaTxt"), "지역 1-2");
    EXPECT_EQ(textAt("Play/Hud/StepTxt"), "단계 1");
    // The language is static and outlives this test, so it is put back for the tests that expect
    // English labels.
    LocalizationManager::CurrentLanguage = "en";
}

TEST_F(AreaScenes, DefenceTakesNoArea) {
    gm->defenceMode = true;
    gm->playScene();
    // As many frames as a normal first load takes, so a count of 0 means that no load was started
    // and not that one is still running.
    tw->frames(6);
    EXPECT_EQ(loadedCount("Stage1"), 0);
    EXPECT_EQ(textAt("Play/Hud/AreaTxt"), "");
    EXPECT_TRUE(stages().currentSceneName.empty());
}

TEST_F(AreaScenes, NextShowsTheFollowingZoneOrEndsTheArea) {
    struct Case {
        int stage, level;
        int endResult;  // -1: the next zone shows
    };
    // Three zones per area, two areas.
    const Case cases[] = {{1, 0, -1}, {1, 1, -1}, {1, 2, 0}, {2, 2, 2}, {2, 5, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "area " << c.stage << " zone " << c.level);
        gm->lobbyScene();
        gm->isEnding = false;
        // No case expects -1 as its end result, so a result left over from the round before cannot
        // pass for a new one.
        gm->result = -1;
        gm->stage = c.stage;
        gm->level = c.level;
        // Going from area 1 to area 2 unloads one scene before loading the other, which needs more
        // than the usual 6 frames.
        enterPlay(8);
        stages().Next();
        if (c.endResult < 0) {
            EXPECT_EQ(gm->level, c.level + 1);
            EXPECT_EQ(stages().shownLevel(), c.level + 1);
            EXPECT_TRUE(zoneShown("Stage" + std::to_string(c.stage), c.level + 1)) << "at once";
            // One is added for the step to the next zone and one because labels count from 1.
            EXPECT_EQ(textAt("Play/Hud/AreaTxt"), "Area " + std::to_string(c.stage) + "-" + std::to_string(c.level + 2));
        } else {
            EXPECT_EQ(gm->result, c.endResult);
            EXPECT_TRUE(gm->isEnding);
            EXPECT_EQ(gm->level, c.level) << "no zone counter changes";
        }
    }
}

TEST_F(AreaScenes, NextInRacingCountsTheRacingZone) {
    gm->racingMode = true;
    gm->racingStage = 1;
    gm->racingLevel = 0;
    enterPlay();
    stages().Next();
    // Racing has its own zone counter; the normal one must stay as it was, or a race would move
    // the player's progress.
    EXPECT_EQ(gm->racingLevel, 1);
    EXPECT_EQ(gm->level, 0);
}

TEST(SetStageAlone, RaceCarsInRacingTrafficAndPickupsOtherwise) {
    TestWorld tw;
    tw.world.addSystem<PrefsStore>("");
    tw.loadInline("Main", R"({"objects": [{"name": "GM", "components": [{"type": "GameManager"}]},
        {"name": "Zone", "active": false, "components": [{"type": "SetStage", "raceCars": {"ref": "Zone/Race"},
            "moveCars": {"ref": "Zone/Traffic"}, "starItems": {"ref": "Zone/Items"}}],
         "children": [{"name": "Race"}, {"name": "Traffic"}, {"name": "Items"}]}]})");
    GameManager* gm = GameManager::Instance.get();
    for (bool racing : {true, false}) {
        // Set before the zone is switched on, because the groups are chosen when it is enabled.
        // Going from true to false makes all three groups change between the rounds.
        gm->racingMode = racing;
        // Switching off first makes sure that the next line is a real change to active and runs
        // the enable step again.
        tw.obj("Zone")->setActive(false);
        tw.obj("Zone")->setActive(true);
        EXPECT_EQ(tw.obj("Zone/Race")->activeSelf(), racing);
        EXPECT_EQ(tw.obj("Zone/Traffic")->activeSelf(), !racing);
        EXPECT_EQ(tw.obj("Zone/Items")->activeSelf(), !racing);
    }
}

}  // namespace
}  // namespace stagetest
