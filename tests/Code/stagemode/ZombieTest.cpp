/*
 * Watches a group that shows one random child at a time and lets it stand and walk in turns around
 * its place. The scene is built from JSON with a chosen number of models, speed and distance, and
 * a fixed random seed makes each run repeatable. Tests step frames of 0.25 s and read the shown
 * model's position and running flag, or count the warnings in the log.
 */
#include "Code/stagemode/Zombie.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/render/Animator.h"
#include "tests/Code/stagemode/WanderingTrace.h"
#include "tests/support/TestWorld.h"

namespace {

// The tests count log lines by these two texts, so they have to match what the component writes.
constexpr const char* kEmptyList = "좀비 리스트가 비어 있습니다. 활성화할 좀비가 없습니다.";
constexpr const char* kDestroyed = "Active zombie has been destroyed.";

// A zombie group at (10, 0, 10) with `models` children spread along x.
std::string Scene(int models, float moveSpeed, float moveDistance) {
    // A comma goes before all models but the first; with 0 models the child list stays empty and
    // the JSON is still valid.
    std::string kids;
    for (int i = 0; i < models; ++i)
        kids += std::string(i ? "," : "") + R"({"name": "Z)" + std::to_string(i) +
                R"(", "tag": "zombie", "transform": {"position": [)" + std::to_string(i) +
                R"(, 0, 0]}, "components": [{"type": "Animator"}]})";
    return R"({"objects": [{"name": "Group", "transform": {"position": [10, 0, 10]}, "components": [
        {"type": "Zombie", "moveSpeed": )" +
           std::to_string(moveSpeed) + R"(, "rotationSpeed": 4, "moveDistance": )" + std::to_string(moveDistance) +
           R"(}], "children": [)" + kids + "]}]}";
}

struct ZombieWorld {
    TestWorld tw;
    ZombieWorld(int models, float moveSpeed, float moveDistance, unsigned seed = 5) {
        // Seeded before the load, because the first model is already drawn while the scene loads.
        tw.world.random().seed(seed);
        tw.loadInline("Main", Scene(models, moveSpeed, moveDistance));
    }
    GameObject& group() { return *tw.obj("Group"); }
    Zombie& zombie() { return *group().getComponent<Zombie>(); }
    std::vector<GameObject*> shown() {
        std::vector<GameObject*> out;
        for (const auto& c : group().children())
            if (c->activeSelf()) out.push_back(c.get());
        return out;
    }
    // at() throws when no model is shown. Tests that hide or destroy the model therefore take what
    // they need from it first.
    GameObject& model() { return *shown().at(0); }
    bool running() { return model().getComponent<Animator>()->GetBool("isRunning"); }
    void frames(int n) { tw.world.runFrames(n, 0.25); }
    void reenable() {
        group().setActive(false);
        group().setActive(true);
    }
};

TEST(Zombie, EveryEnableShowsOneModelAndCollectsTheChildrenOnce) {
    ZombieWorld w(4, 1.0f, 2.0f);
    std::set<std::string> seen;
    // The first round looks at the draw made on loading, the others at those of reenable(). With 4
    // models, 30 draws would miss one in fewer than 1 of 1000 seeds.
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(w.shown().size(), 1u);
        seen.insert(w.model().name);
        w.reenable();
    }
    EXPECT_EQ(seen.size(), 4u) << "the draw covers every model";
    EXPECT_EQ(w.zombie().zombies.size(), 4u) << "the list does not grow with every enable";
}

TEST(Zombie, StartsStandingThenWalksAroundTheShownModelsPlace) {
    ZombieWorld w(3, 1.0f, 2.0f);
    GameObject& m = w.model();
    const Vec3 start = m.transform().position();
    EXPECT_FALSE(w.running());
    bool walked = false;
    // 200 frames are 50 s. The limit holds for x and z separately, so the model may roam a square
    // around its start, not a circle.
    for (int i = 0; i < 200; ++i) {
        w.frames(1);
        Vec3 p = m.transform().position();
        EXPECT_LE(std::fabs(p.x - start.x), 2.0f + 1e-4f);
        EXPECT_LE(std::fabs(p.z - start.z), 2.0f + 1e-4f);
        EXPECT_FLOAT_EQ(p.y, start.y);
        walked = walked || p != start;
    }
    EXPECT_TRUE(walked);
}

TEST(Zombie, StandsZeroToFourWholeSecondsBetweenWalks) {
    // At this speed a frame covers 250 units and targets lie at most 0.5 away per axis, so a walk
    // ends within a frame and the rest of the trace is standing time.
    ZombieWorld w(1, 1000.0f, 0.5f);
    std::vector<bool> runFlags;
    for (int i = 0; i < 1200; ++i) {
        w.frames(1);
        runFlags.push_back(w.running());
    }
    EXPECT_EQ(StandSeconds(runFlags, 0.25), (std::set<int>{0, 1, 2, 3, 4}));
}

TEST(Zombie, AHiddenModelKeepsWalkingAndShowsWhereItGot) {
    ZombieWorld w(1, 1.0f, 3.0f);
    GameObject& m = w.model();
    const Vec3 start = m.transform().position();
    m.setActive(false);  // run over by the player's car
    // 40 frames are 10 s, longer than the longest stand of 4 s, so a walk must have begun while
    // the model was hidden.
    w.frames(40);
    EXPECT_NE(m.transform().position(), start);
    const Vec3 where = m.transform().position();
    m.setActive(true);
    EXPECT_EQ(m.transform().position(), where);
}

TEST(Zombie, ZeroDistanceNeverLeavesItsPlace) {
    ZombieWorld w(2, 3.0f, 0.0f);
    const Vec3 start = w.model().transform().position();
    w.frames(80);
    EXPECT_EQ(w.model().transform().position(), start);
}

TEST(Zombie, DestroyedModelDuringTheStandWarnsOnceAndStops) {
    // The seed matters: the first stand has to outlast one frame, so that the model is destroyed
    // while standing and not while walking.
    ZombieWorld w(1, 1.0f, 2.0f, /*seed=*/1);
    w.frames(1);
    ASSERT_FALSE(w.running()) << "this seed stands at least 1 s first";
    destroy(&w.model());
    // 15 s is well past any stand, so the routine has woken and found its model gone. The second
    // 60 frames show that it does not warn again.
    w.frames(60);
    EXPECT_EQ(w.tw.world.log().count(kDestroyed), 1u);
    w.frames(60);
    EXPECT_EQ(w.tw.world.log().count(kDestroyed), 1u);
}

TEST(Zombie, EmptyListWarnsAtEveryEnable) {
    ZombieWorld w(0, 1.0f, 2.0f);
    w.reenable();
    w.reenable();
    w.frames(10);
    // One warning from loading and two from reenable(); the 10 frames add none.
    EXPECT_EQ(w.tw.world.log().count(kEmptyList), 3u);
}

TEST(Zombie, ActivateRandomZombieFromTheSceneRestartsTheStand) {
    ZombieWorld w(3, 1.0f, 2.0f);
    w.zombie().ActivateRandomZombie();
    w.zombie().ActivateRandomZombie();
    EXPECT_EQ(w.shown().size(), 1u);
    // The load and the two calls each start a stand, so 3 routines would be alive if the earlier
    // ones were not stopped.
    EXPECT_EQ(w.tw.world.liveRoutineCount(), 1u) << "one stand at a time";
}

}  // namespace
