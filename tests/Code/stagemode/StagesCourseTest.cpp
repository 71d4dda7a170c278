// The area scenes as written by tools/scenes/stage_scenes.py, and runs on them
// in the real main scene with the real physics: the first zone of the game is
// won by holding the throttle, and the second one's first barrier stands in
// the start's line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Code/car/Player.h"
#include "Code/game/GameManager.h"
#include "Code/stagemode/CountdownTimer.h"
#include "Code/stagemode/Finish.h"
#include "Code/stagemode/Item.h"
#include "Code/stagemode/SetStage.h"
#include "Code/stagemode/Stages.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/locale/Localization.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "tests/Code/stagemode/CourseGeometry.h"
#include "tests/support/TestWorld.h"

namespace {

// The file test below walks all 11 areas of 9 zones, 99 zones in all. These numbers have to follow
// the scene generator when it writes more.
constexpr int kAreas = 11;
constexpr int kZones = 9;

// Counts the objects with the tag in the zone's whole tree. With withFinish set, an object must
// also carry a Finish, so scenery that merely shares the tag is not taken for a goal.
int CountTagged(GameObject& zone, const std::string& tag, bool withFinish) {
    int n = 0;
    zone.forEachInHierarchy(
        [&](GameObject& g) {
            if (g.tag == tag && (!withFinish || g.getComponent<Finish>())) ++n;
        },
        true);
    return n;
}

TEST(AreaSceneFiles, EveryAreaHoldsNineZonesEachWithOneGoalAGroundAndPickups) {
    TestWorld tw;
    tw.world.addSystem<PrefsStore>("");
    for (int area = 1; area <= kAreas; ++area) {
        const std::string name = "Stage" + std::to_string(area);
        SCOPED_TRACE(name);
        Scene* scene = tw.scenes.loadSceneNow(name, LoadSceneMode::Additive);
        ASSERT_NE(scene, nullptr) << (tw.world.log().lines().empty() ? "" : tw.world.log().lines().back().text);
        // The root and child counts are asserted, not just expected, because front() and child(z)
        // below rely on them.
        ASSERT_EQ(scene->roots().size(), 1u);
        GameObject& root = *scene->roots().front();
        EXPECT_EQ(root.name, name);
        ASSERT_EQ(root.children().size(), static_cast<size_t>(kZones));
        for (int z = 0; z < kZones; ++z) {
            SCOPED_TRACE("zone " + std::to_string(z));
            GameObject& zone = *root.child(z);
            EXPECT_FALSE(zone.activeSelf()) << "zones wait hidden until the run shows one";
            EXPECT_EQ(CountTagged(zone, "Finish", true), 1) << "one goal";
            int barriers = 0, pickups = 0, zombies = 0;
            zone.forEachInHierarchy(
                [&](GameObject& g) {
                    // A Finish component alone does not make a barrier: the goal has one too, told
                    // apart by its tag, and so does the trigger under the ground, told apart by
                    // its name.
                    if (g.getComponent<Finish>() && g.tag != "Finish" && g.name != "FallCatch") {
                        ++barriers;
                        EXPECT_TRUE(g.getComponent<Collider>() && g.getComponent<Collider>()->isTrigger);
                    }
                    if (g.getComponent<Item>()) ++pickups;
                    if (g.tag == "zombie") ++zombies;
                },
                true);
            EXPECT_GE(pickups, 1);
            EXPECT_GE(zombies, 2);
            // The throttle test further down drives this zone without steering, so a barrier here
            // would end that run early.
            if (area == 1 && z == 0) {
                EXPECT_EQ(barriers, 0) << "the first zone is a plain straight";
            } else {
                EXPECT_GE(barriers, 1);
            }
            GameObject* ground = zone.findChild("Ground");
            ASSERT_NE(ground, nullptr);
            ASSERT_NE(ground->getComponent<Collider>(), nullptr);
            // A trigger would let the car drop through the ground.
            EXPECT_FALSE(ground->getComponent<Collider>()->isTrigger);
            SetStage* groups = zone.getComponent<SetStage>();
            ASSERT_NE(groups, nullptr);
            EXPECT_TRUE(groups->moveCars && groups->starItems && groups->raceCars);
        }
        // Removes the area before the next one is loaded, so the areas do not pile up in the
        // world.
        tw.world.destroyScene(*scene);
    }
    // Looks at the log of all the loads together, for problems that were logged without making a
    // load return null.
    EXPECT_FALSE(tw.world.log().contains("could not"));
}

TEST(AreaSceneFiles, LaterZonesAreLongerAndBusier) {
    TestWorld tw;
    tw.world.addSystem<PrefsStore>("");
    // The drive along the road from the start to the goal.
    auto goalDistance = [&](int area, int zone) {
        // The course is measured while the scene is alive. After the scene is destroyed, just the
        // two numbers goalS and startS are read from it.
        Scene* scene = tw.scenes.loadSceneNow("Stage" + std::to_string(area), LoadSceneMode::Additive);
        const coursetest::Zone course(*scene->roots().front()->child(zone));
        tw.world.destroyScene(*scene);
        return course.goalS - course.startS;
    };
    // Compares four zones out of the 99: the first zone of area 1 with its second and its last,
    // and that last one with the last of area 11. The order of the zones in between is not
    // checked.
    EXPECT_LT(goalDistance(1, 0), goalDistance(1, 8));
    EXPECT_LT(goalDistance(1, 8), goalDistance(11, 8));
    EXPECT_LT(goalDistance(1, 0), goalDistance(1, 1)) << "the shortest drive comes first";
}

// The main scene in a world with physics, input and the UI, as the game runs it.
class CourseRun : public ::testing::Test {
protected:
    // Has to stay above input, whose initialiser already adds a system to this world; members are
    // built in the order of their declaration.
    TestWorld tw;
    InputSystem& input = tw.world.addSystem<InputSystem>();
    GameManager* gm = nullptr;

    CourseRun() {
        tw.world.addSystem<PrefsStore>("");
        tw.world.addSystem<LocalizationSettings>("en-US", std::vector<Locale>{{"en", "English"}});
        tw.world.addSystem<UiSystem>();
        tw.world.addSystem<RenderSystem>();
        tw.world.addSystem<PhysicsSystem>();
    }
    // Loading is done here and not in the constructor because the ASSERT macros return from the
    // function, which a constructor does not allow.
    void SetUp() override {
        ASSERT_NE(tw.scenes.loadSceneNow("Main"), nullptr)
            << (tw.world.log().lines().empty() ? "" : tw.world.log().lines().back().text);
        gm = GameManager::Instance.get();
        ASSERT_NE(gm, nullptr);
        seconds(0.1);
    }
    // Turns seconds into frames at 60 per second. Adding 0.5 rounds to the nearest frame: 0.1 s
    // gives 6, even if the product comes out a hair below 6, where a plain cast would give 5.
    void seconds(double s) { tw.world.runFrames(static_cast<int>(s * 60 + 0.5), 1.0 / 60.0); }
    // A missing object counts as not shown, so a check that something is hidden also passes on a
    // misspelt path.
    bool shown(const std::string& path) {
        GameObject* g = tw.obj(path);
        return g && g->activeInHierarchy();
    }
    void press(const std::string& path) { tw.obj(path)->getComponent<Button>()->Press(); }
    // Enters play in the given zone of area 1 and starts the run from the pre-run panel.
    void startZone(int zone) {
        // The zone has to be set before playScene(), which picks the zone to show from it.
        gm->level = zone;
        gm->playScene();
        seconds(0.5);
        ASSERT_TRUE(shown("Stage1/Zone" + std::to_string(zone)));
        ASSERT_TRUE(shown("Play/HUD/NextPanel"));
        press("Play/HUD/NextPanel/Body/Start");
        ASSERT_NE(gm->GetActivePlayer(), nullptr);
        ASSERT_TRUE(gm->GetActivePlayer()->canControl);
    }
    // Holds W until the run ends (or the time is up), then lets go; the seconds it took.
    double holdThrottleUntilTheRunEnds(double limit) {
        // Looks at the run every 0.1 s, so the returned time can be up to one such step too long.
        // If the run does not end, the result is about limit and the caller has to check isFinish.
        input.setKey(KeyCode::W, true);
        double t = 0;
        while (t < limit && !gm->isFinish) {
            seconds(0.1);
            t += 0.1;
        }
        // Lets the key go so that the car is not driven on during the waits that follow.
        input.setKey(KeyCode::W, false);
        return t;
    }
};

TEST_F(CourseRun, HoldingTheThrottleWinsTheFirstZone) {
    startZone(0);
    // The limit is looser than the 25 s expected below, so a slow win fails with its time and not
    // as a run that never ended.
    const double took = holdThrottleUntilTheRunEnds(30);
    ASSERT_TRUE(gm->isFinish) << "the car reached no trigger in " << took << " s";
    // Barriers also set isFinish; the result panel is what tells a win from a crash.
    EXPECT_TRUE(shown("Play/HUD/ResultPanel")) << "the goal, not a barrier";
    // Levels count from 0, so 1 means that the second zone is now open. The fallback -1 could not
    // pass for a saved value.
    EXPECT_EQ(PlayerPrefs::GetInt("Level", -1), 1);
    EXPECT_LT(took, 25.0) << "a drive of about 20 s at top speed";
    // Long enough for the result to close and the next zone to come up by itself, with no button
    // pressed.
    seconds(6.5);
    EXPECT_TRUE(shown("Stage1/Zone1"));
    EXPECT_FALSE(shown("Stage1/Zone0"));
    EXPECT_TRUE(shown("Play/HUD/NextPanel"));
    EXPECT_GT(PlayerPrefs::GetInt("stage1_level0_step1", 0), 0);
    // This was the first reward in this store, so the total has to equal it; a reward paid twice
    // would show here.
    EXPECT_EQ(PlayerPrefs::GetInt("totalMoney", 0), PlayerPrefs::GetInt("stage1_level0_step1", 0));
}

TEST_F(CourseRun, TheSecondZonesFirstBarrierStandsInTheStartsLine) {
    startZone(1);
    holdThrottleUntilTheRunEnds(15);
    ASSERT_TRUE(gm->isFinish);
    EXPECT_FALSE(shown("Play/HUD/ResultPanel")) << "a barrier, not the goal";
    // Zone 1 was entered by setting gm->level, which saves nothing. The saved value therefore
    // still has to be 0 after the crash.
    EXPECT_EQ(PlayerPrefs::GetInt("Level", -1), 0) << "no zone saved";
    // After a crash the same zone is set up again within this time: the finish flag is cleared,
    // the pre-run panel is back and the car stands at the origin.
    seconds(3.2);
    EXPECT_FALSE(gm->isFinish);
    EXPECT_TRUE(shown("Play/HUD/NextPanel"));
    EXPECT_TRUE(shown("Stage1/Zone1"));
    const Vec3 at = gm->GetActivePlayer()->transform().position();
    EXPECT_NEAR(at.x, 0, 0.05);
    EXPECT_NEAR(at.z, 0, 0.05) << "back at the start";
}

TEST_F(CourseRun, TheWallsHoldACarDrivenIntoThemOnBothSides) {
    startZone(1);
    const coursetest::Zone zone(*tw.obj("Stage1/Zone1"));
    Player& car = *gm->GetActivePlayer();
    // The sign mirrors the whole set-up: place, heading and steering key. For -1 the car starts at
    // x = -2, turned by -40 degrees, with A held.
    for (float side : {1.0f, -1.0f}) {
        SCOPED_TRACE(side > 0 ? "right" : "left");
        // On the first straight, turned 40 degrees towards the wall, steering into it, full throttle.
        car.transform().setPositionAndRotation({side * 2.0f, 0.3f, 20}, Quaternion::Euler(0, side * 40, 0));
        input.setKey(side > 0 ? KeyCode::D : KeyCode::A, true);
        input.setKey(KeyCode::W, true);
        float highest = 0, furthest = 0;
        // At most 40 steps of 0.1 s, so 4 s against the wall; a finished run ends the loop early.
        for (int i = 0; i < 40 && !gm->isFinish; ++i) {
            seconds(0.1);
            const Vec3 at = car.transform().position();
            highest = std::max(highest, at.y);
            // The offset is measured from the road's line and has a sign; the absolute value lets
            // one limit serve both walls.
            furthest = std::max(furthest, std::fabs(zone.road.project(at).offset));
        }
        input.setKey(KeyCode::W, false);
        input.setKey(side > 0 ? KeyCode::D : KeyCode::A, false);
        EXPECT_LT(highest, 1.5f) << "the car does not climb the wall";
        EXPECT_LT(furthest, 8.2f) << "it stays on the near side of the wall";
        // Stops the car and marks the run live again, so that the second side does not begin with
        // the speed or state left by the first.
        car.zeroMovement();
        gm->isLive = true;
    }
}

TEST_F(CourseRun, ACarThatFallsOffTheCourseEndsTheRunAsACrash) {
    startZone(0);
    Player& car = *gm->GetActivePlayer();
    GameObject& ground = *tw.obj("Stage1/Zone0/Ground");
    // Half the ground's x scale is its half width if its box is one unit wide; 5 more units put
    // the car clear of the edge, and the next line drops it from 2 units up.
    const Vec3 edge = ground.transform().position() + Vec3{ground.transform().lossyScale().x / 2 + 5, 0, 0};
    car.transform().setPosition(edge + Vec3{0, 2, 0});
    seconds(2);
    ASSERT_TRUE(gm->isFinish) << "the fall reached the trigger under the ground";
    // This zone has no barriers, as the file test checks, so with the goal ruled out the fall
    // trigger is what ended the run.
    EXPECT_FALSE(shown("Play/HUD/ResultPanel")) << "an obstacle, not the goal";
    seconds(3.2);
    EXPECT_TRUE(shown("Play/HUD/NextPanel")) << "the zone starts again";
    const Vec3 at = car.transform().position();
    EXPECT_NEAR(at.x, 0, 0.05);
    EXPECT_NEAR(at.z, 0, 0.05);
}

}  // namespace
