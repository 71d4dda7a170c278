/*
 * Hands colliders to the run's triggers and checks how the run ends. Goal and obstacle carry the
 * same component; the tag "Finish" on the object makes it a goal. The first contact by the car
 * decides the run, and later ones are ignored until the car is put back.
 */
#include "Code/stagemode/Finish.h"

#include "StageModeFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/Prefs.h"

namespace stagetest {
namespace {

class Triggers : public RunTest {
protected:
    void SetUp() override {
        json scene = RunScene();
        json& play = Find(scene, "Play");
        // Differs from the barrier below only in its name and the tag set next.
        json goal = Obj("Goal", json::array({json{{"type", "Finish"}}, json{{"type", "BoxCollider"}, {"isTrigger", true}}}));
        goal["tag"] = "Finish";
        play["children"].push_back(goal);
        play["children"].push_back(
            Obj("Barrier", json::array({json{{"type", "Finish"}}, json{{"type", "BoxCollider"}, {"isTrigger", true}}})));
        // A collider tagged like the car's, with no body and so no car behind it.
        json stray = Obj("Stray", json::array({json{{"type", "BoxCollider"}}}));
        stray["tag"] = "Player";
        play["children"].push_back(stray);
        // A collider with neither the car's tag nor a car, the other kind of contact that must not
        // count.
        play["children"].push_back(Obj("Traffic", json::array({json{{"type", "BoxCollider"}}})));
        load(scene);
        // The tests tell a goal from an obstacle partly by which source plays, so efSound is set
        // before play is entered.
        gm->efSound = 1;
        enterPlay();
        startRun();
        // The clock has to be running and partly used up, so that the tests can see it stop, run
        // on or return to 60.
        timer().StartCountdown();
        tw->world.runFrames(5, 0.1);
    }
    void touch(const std::string& trigger, Collider& by) {
        // Calls the handler directly, so no overlap or physics step is needed and the objects'
        // positions do not matter.
        obj("Play/" + trigger)->getComponent<Finish>()->onTriggerEnter(by);
    }
    bool pauseInteractable() { return obj("Play/Hud/PauseButton")->getComponent<Button>()->interactable; }
};

TEST_F(Triggers, TheGoalEndsTheRunSavesTheNextZoneAndStartsTheTally) {
    // Read before the contact, to show that the goal stops the clock without resetting it.
    const float left = timer().remainingTime;
    touch("Goal", carCollider());
    EXPECT_TRUE(gm->isFinish);
    EXPECT_FALSE(pauseInteractable());
    EXPECT_FALSE(timer().isCounting());
    EXPECT_FLOAT_EQ(timer().remainingTime, left) << "the time left stays for the time bonus";
    EXPECT_TRUE(source("Success").isPlaying());
    EXPECT_EQ(PlayerPrefs::GetInt("Level", -1), 1);
    EXPECT_TRUE(obj("Play/Hud/ResultPanel")->activeSelf());
    EXPECT_FALSE(gm->isLive);
    EXPECT_FALSE(carBody().useGravity);
}

TEST_F(Triggers, AnObstacleFirstCountsAloneAndTheCarGoesBackAfterThreeSeconds) {
    touch("Barrier", carCollider());
    // Follows with no frame between, as when the car slides from a barrier into the goal. Taken as
    // a goal, it would save zone 1 and open the tally.
    touch("Goal", carCollider());
    EXPECT_TRUE(source("Hit").isPlaying());
    EXPECT_FALSE(source("Success").isPlaying());
    EXPECT_EQ(PlayerPrefs::GetInt("Level", -1), 0) << "no zone is saved";
    EXPECT_FALSE(obj("Play/Hud/ResultPanel")->activeSelf()) << "no money is paid";
    EXPECT_FALSE(timer().isCounting());

    // Moves the car off its start, so that finding it at (0, 1, 0) after the 3 s proves it was put
    // back.
    obj("Play/Cars/Car0")->transform().setPosition({3, 0, 40});
    runSeconds(3.1);
    EXPECT_FALSE(gm->isFinish);
    EXPECT_TRUE(gm->isLive);
    EXPECT_TRUE(pauseInteractable());
    EXPECT_TRUE(carBody().useGravity);
    EXPECT_EQ(obj("Play/Cars/Car0")->transform().position(), (Vec3{0, 1, 0}));
    EXPECT_TRUE(obj("Play/Hud/NextPanel")->activeSelf());
    EXPECT_FLOAT_EQ(timer().remainingTime, 60);
}

TEST_F(Triggers, AReplayGoalSavesNoZone) {
    gm->replayMode = true;
    touch("Goal", carCollider());
    EXPECT_TRUE(source("Success").isPlaying());
    // The tally still opens on a replay; only the saved zone stays at 0.
    EXPECT_EQ(PlayerPrefs::GetInt("Level", -1), 0);
    EXPECT_TRUE(obj("Play/Hud/ResultPanel")->activeSelf());
}

TEST_F(Triggers, AContactWithoutACarChangesNothing) {
    for (const char* trigger : {"Goal", "Barrier"}) {
        touch(trigger, *obj("Play/Stray")->getComponent<Collider>());
        touch(trigger, *obj("Play/Traffic")->getComponent<Collider>());
    }
    EXPECT_FALSE(gm->isFinish);
    EXPECT_TRUE(pauseInteractable());
    EXPECT_TRUE(timer().isCounting()) << "the clock runs on";
    EXPECT_TRUE(gm->isLive);

    // Shows that the ignored contacts did not use up the run's one ending.
    touch("Goal", carCollider());
    EXPECT_TRUE(gm->isFinish) << "the car's own contact still ends the run";
}

}  // namespace
}  // namespace stagetest
