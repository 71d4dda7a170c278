/*
 * Loads a scene with one walking object, steps it in quarter-second frames and checks where it
 * goes and how long it stands. WalkerWorld builds the scene text from a speed and a distance and
 * seeds the world's random generator, so a run can be repeated. The tests then read the position
 * and the animator's "run" flag after a frame and judge the movement by these alone.
 */
#include "Code/stagemode/human.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/render/Animator.h"
#include "tests/Code/stagemode/WanderingTrace.h"
#include "tests/support/TestWorld.h"

namespace {

std::string Scene(float moveSpeed, float moveDistance) {
    return R"({"objects": [{"name": "Walker", "transform": {"position": [4, 1, -2]}, "components": [
        {"type": "human", "moveSpeed": )" +
           std::to_string(moveSpeed) + R"(, "rotationSpeed": 5, "moveDistance": )" + std::to_string(moveDistance) +
           R"(}, {"type": "Animator"}]}]})";
}

struct WalkerWorld {
    TestWorld tw;
    explicit WalkerWorld(float moveSpeed, float moveDistance, unsigned seed = 3) {
        // Seeded before the scene loads, so that a random draw made during loading already comes
        // from the fixed sequence.
        tw.world.random().seed(seed);
        tw.loadInline("Main", Scene(moveSpeed, moveDistance));
    }
    GameObject& walker() { return *tw.obj("Walker"); }
    bool running() { return walker().getComponent<Animator>()->GetBool("run"); }
    // One frame is a quarter of a second, so four frames make one second.
    void frames(int n) { tw.world.runFrames(n, 0.25); }
};

TEST(human, WalksAtOnceAndKeepsItsTargetsAroundTheStartAtItsHeight) {
    WalkerWorld w(1.0f, 2.0f);
    w.frames(1);
    EXPECT_TRUE(w.running()) << "a walker starts by walking";
    float farthest = 0;
    for (int i = 0; i < 400; ++i) {
        w.frames(1);
        Vec3 p = w.walker().transform().position();
        // With the start at (4, 1, -2) and a distance of 2, x must stay within 2 to 6 and z within
        // -4 to 0. The small extra allows for float rounding.
        EXPECT_LE(std::fabs(p.x - 4), 2.0f + 1e-4f);
        EXPECT_LE(std::fabs(p.z + 2), 2.0f + 1e-4f);
        EXPECT_FLOAT_EQ(p.y, 1.0f);
        farthest = std::max(farthest, std::fabs(p.x - 4) + std::fabs(p.z + 2));
    }
    // Without this a walker that never moved would pass the bounds above.
    EXPECT_GT(farthest, 0.5f);
}

// A walker that arrives in one frame: each stand lasts a whole number of seconds, 0 to 2.
TEST(human, StandsZeroToTwoWholeSecondsBetweenWalks) {
    // At speed 1000 a frame covers up to 250 units, far more than the half-unit range.
    WalkerWorld w(1000.0f, 0.5f);
    std::vector<bool> runFlags;
    for (int i = 0; i < 400; ++i) {
        w.frames(1);
        runFlags.push_back(w.running());
    }
    // Equality of sets demands that each of the three lengths occurs within the 100 seconds and
    // that no other does.
    EXPECT_EQ(StandSeconds(runFlags, 0.25), (std::set<int>{0, 1, 2}));
}

TEST(human, ZeroDistanceNeverLeavesItsPlace) {
    WalkerWorld w(3.0f, 0.0f);
    w.frames(60);
    EXPECT_EQ(w.walker().transform().position(), Vec3(4, 1, -2));
}

TEST(human, ReEnabledWhileStandingWalksAtOnceAroundWhereItStands) {
    WalkerWorld w(1000.0f, 0.5f, 11);
    int guard = 0;
    // Ends on the first standing frame, or after 100 frames if the walker never stands.
    do w.frames(1);
    while (w.running() && ++guard < 100);
    ASSERT_FALSE(w.running());
    w.walker().setActive(false);
    // Moved while inactive and far from (4, -2), so the bounds below hold only if the walker takes
    // its new place as the centre when it is enabled again.
    w.walker().transform().setPosition({40, 1, 40});
    w.walker().setActive(true);
    w.frames(1);
    Vec3 p = w.walker().transform().position();
    EXPECT_LE(std::fabs(p.x - 40), 0.5f + 1e-4f);
    EXPECT_LE(std::fabs(p.z - 40), 0.5f + 1e-4f);
}

}  // namespace
