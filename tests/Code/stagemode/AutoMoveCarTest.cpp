/*
 * Drives an AutoMoveCar through small JSON scenes and checks its route, its turning, its stop on a
 * player touch and its behaviour when hidden, frozen or short of a waypoint. TrafficWorld builds
 * the scene from the JSON helpers, steps it in quarter-second frames and reads the car's position
 * back. Most tests call the trigger handler by hand between frames, so the frame in which a touch
 * lands is exact; the last one adds a PhysicsSystem and lets real colliders meet. A scene must be
 * loaded before pos(), touch() or frames() can say anything about the car.
 */
#include "Code/stagemode/AutoMoveCar.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "Code/game/GameManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/prefs/Prefs.h"
#include "tests/support/TestWorld.h"

namespace {

using nlohmann::json;

// Waypoint i stands at x = 10 * i.
json Waypoints(int n) {
    json list = json::array();
    for (int i = 0; i < n; ++i)
        list.push_back({{"name", "P" + std::to_string(i)}, {"transform", {{"position", {10 * i, 0, 0}}}}});
    return {{"name", "Route"}, {"children", list}};
}

// The car starts at (5, 0, 5), off the route on both axes, so a test can tell a car placed on
// waypoint 0 from one that was never moved. The refs name Route/P0 onwards, so the scene needs a
// Waypoints list with at least that many points. The models are bare children with no components.
json Car(int points, int maxPointIndex, float speed, int models = 0) {
    json refs = json::array();
    for (int i = 0; i < points; ++i) refs.push_back({{"ref", "Route/P" + std::to_string(i)}});
    json kids = json::array();
    for (int i = 0; i < models; ++i) kids.push_back({{"name", "Model" + std::to_string(i)}});
    return {{"name", "Car"},
            {"transform", {{"position", {5, 0, 5}}}},
            {"components", json::array({{{"type", "AutoMoveCar"},
                                         {"points", refs},
                                         {"maxPointIndex", maxPointIndex},
                                         {"speed", speed}},
                                        {{"type", "BoxCollider"}, {"isTrigger", true}}})},
            {"children", kids}};
}

// Gives no position, as touch() hands the collider straight to the handler and the place of the
// object plays no part.
json Toucher(const std::string& name, const std::string& tag) {
    return {{"name", name}, {"tag", tag}, {"components", json::array({{{"type", "BoxCollider"}}})}};
}

struct TrafficWorld {
    TestWorld tw;
    // Must stay below tw: members are initialised in order of declaration, and this one uses
    // tw.world.
    PrefsStore& prefs = tw.world.addSystem<PrefsStore>("");

    AutoMoveCar& load(int points, int maxPointIndex, float speed, int models = 0) {
        json objects = json::array({json{{"name", "GM"}, {"components", json::array({{{"type", "GameManager"}}})}},
                                    Waypoints(points), Car(points, maxPointIndex, speed, models),
                                    Toucher("PlayerCar", "Player"), Toucher("Wall", "Untagged")});
        tw.loadInline("Main", json{{"objects", objects}}.dump());
        return *tw.obj("Car")->getComponent<AutoMoveCar>();
    }
    Vec3 pos() { return tw.obj("Car")->transform().position(); }
    // Calls the handler directly, so it works without a physics system and takes effect between
    // two frames instead of inside one.
    void touch(const std::string& by) {
        tw.obj("Car")->getComponent<AutoMoveCar>()->onTriggerEnter(*tw.obj(by)->getComponent<BoxCollider>());
    }
    // Each frame lasts 0.25 s, so four frames make a second and the 3 s stop spans twelve.
    void frames(int n) { tw.world.runFrames(n, 0.25); }
};

// Fast cars land on a waypoint every frame; the waypoints visited, repeats dropped.
TEST(AutoMoveCar, DrivesBackAndForthOverTheFirstWaypoints) {
    struct Case {
        int points, maxPointIndex;
        std::vector<float> visits;  // x of the car after each change
    };
    // The car turns round at the smaller of points and maxPointIndex: 5 points with a maximum of 3
    // still turn at x = 20, and 2 points with a maximum of 3 turn at x = 10. With one usable
    // waypoint, or a maximum of 0, it stays on the first one. With no points at all it keeps its
    // own x of 5.
    const Case cases[] = {
        {3, 3, {0, 10, 20, 10, 0, 10, 20}},
        {5, 3, {0, 10, 20, 10, 0, 10, 20}},
        {2, 3, {0, 10, 0, 10, 0}},
        {3, 2, {0, 10, 0, 10, 0}},
        {3, 1, {0}},
        {3, 0, {0}},
        {1, 3, {0}},
        {0, 3, {5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + " points, max " + std::to_string(c.maxPointIndex));
        TrafficWorld w;
        // At speed 100 a frame covers up to 25 units, more than the 10 between waypoints, so the
        // car reaches its target in one step.
        w.load(c.points, c.maxPointIndex, 100.0f);
        std::vector<float> visits;
        // The limit of 40 frames ends the loop for the cars that stay put, since their list of
        // visits never grows past one entry.
        for (int frame = 0; frame < 40 && visits.size() < c.visits.size() + 1; ++frame) {
            w.frames(1);
            float x = w.pos().x;
            if (visits.empty() || visits.back() != x) visits.push_back(x);
        }
        visits.resize(std::min(visits.size(), c.visits.size()));
        EXPECT_EQ(visits, c.visits);
        // A car with waypoints has left its starting z of 5 for the route's 0; a car without them
        // has not.
        EXPECT_FLOAT_EQ(w.pos().z, c.points ? 0.0f : 5.0f);
    }
}

TEST(AutoMoveCar, TurnsTowardsTheWaypointItDrivesTo) {
    TrafficWorld w;
    w.load(2, 2, 1.0f);
    w.frames(44);  // 11 s: from 0 to 10 and on its way back
    // The route runs along x, so the way back faces left. The one degree of slack leaves room for
    // a turn that is not exact.
    EXPECT_LT(Vec3::Angle(w.tw.obj("Car")->transform().forward(), Vec3::left()), 1.0f);
}

// The stop is timed from the first touch. The second one comes 2 s in; had it restarted the time,
// the car would stand until 5 s and the last check, just past 3 s, would fail.
TEST(AutoMoveCar, PlayerTouchStopsForThreeSecondsFromTheFirstTouch) {
    TrafficWorld w;
    w.load(2, 2, 1.0f);
    w.frames(2);
    w.touch("PlayerCar");
    const Vec3 stopped = w.pos();
    w.frames(8);  // 2 s
    w.touch("PlayerCar");
    w.frames(4);  // the first touch's 3 s end in this frame's routines
    // The car still stands after the twelfth frame, because the stop is lifted too late in that
    // frame for its move. The next frame is the first that moves it.
    EXPECT_EQ(w.pos(), stopped);
    w.frames(1);
    EXPECT_NE(w.pos(), stopped) << "a second touch does not lengthen the stop";
}

TEST(AutoMoveCar, OnlyThePlayerStopsIt) {
    TrafficWorld w;
    w.load(2, 2, 1.0f);
    w.frames(1);
    // The wall has the same kind of collider as the player and differs by its tag, so the tag
    // decides.
    w.touch("Wall");
    const Vec3 before = w.pos();
    w.frames(1);
    EXPECT_NE(w.pos(), before);
}

TEST(AutoMoveCar, FrozenWhileTheRunIsFinishedWhileTheStopTimeRuns) {
    TrafficWorld w;
    w.load(2, 2, 1.0f);
    w.frames(3);
    w.touch("PlayerCar");
    GameManager::Instance->isFinish = true;
    const Vec3 frozen = w.pos();
    const Quaternion turn = w.tw.obj("Car")->transform().rotation();
    // Sixteen frames are 4 s, longer than the 3 s stop, so the stop ends while the finish flag
    // still holds the car. If the stop time stood still too, the car would not move in the first
    // frame after the flag is cleared.
    w.frames(16);
    EXPECT_EQ(w.pos(), frozen);
    EXPECT_EQ(w.tw.obj("Car")->transform().rotation(), turn);
    GameManager::Instance->isFinish = false;
    w.frames(1);
    EXPECT_NE(w.pos(), frozen) << "the 3 s stop ran out meanwhile";
}

TEST(AutoMoveCar, EveryEnableShowsOneModelAndKeepsItsPlaceOnTheRoute) {
    TrafficWorld w;
    // A fixed seed makes the draws of models the same on each run, so the check that all three
    // turn up cannot pass once and fail the next time.
    w.tw.world.random().seed(7);
    w.load(3, 3, 1.0f, /*models=*/3);
    // After 1.5 s at speed 1 the car is between waypoints 0 and 1, so a jump back to the start on
    // enable would show up in its position.
    w.frames(6);
    const Vec3 where = w.pos();
    std::set<std::string> seen;
    GameObject& car = *w.tw.obj("Car");
    for (int i = 0; i < 20; ++i) {
        car.setActive(false);
        car.setActive(true);
        // Counted anew after each enable: the model shown before must be hidden again when another
        // is drawn, or two would be active.
        int shown = 0;
        for (const auto& child : car.children())
            if (child->activeSelf()) {
                ++shown;
                seen.insert(child->name);
            }
        EXPECT_EQ(shown, 1);
    }
    EXPECT_EQ(seen.size(), 3u) << "the draw covers every model";
    EXPECT_EQ(w.pos(), where);
    w.frames(1);
    EXPECT_GT(w.pos().x, where.x) << "it drives on from where it was";
}

TEST(AutoMoveCar, AnEnableEndsAStopCutOffByHiding) {
    TrafficWorld w;
    w.load(2, 2, 1.0f);
    w.frames(2);
    w.touch("PlayerCar");
    // Hiding cuts the stop short before any of its 3 s have passed. The enable must clear the
    // stopped state itself, as the car has to move in the very next frame.
    w.tw.obj("Car")->setActive(false);
    w.tw.obj("Car")->setActive(true);
    const Vec3 before = w.pos();
    w.frames(1);
    EXPECT_NE(w.pos(), before);
}

TEST(AutoMoveCar, MissingWaypointLeavesTheCarInPlaceWithOneWarning) {
    TrafficWorld w;
    w.load(3, 3, 1.0f);
    // Removed after loading, so the car's reference to waypoint 1 was good at first and is lost
    // before the first frame runs.
    destroy(w.tw.obj("Route/P1"));
    w.frames(20);
    // The car is at waypoint 0 and not at its scene position (5, 0, 5): it was still placed on the
    // route, and only the drive to the missing point is left out.
    EXPECT_EQ(w.pos(), Vec3(0, 0, 0));
    // Twenty frames ran with the point missing, so a count of one shows that the warning is not
    // repeated per frame.
    EXPECT_EQ(w.tw.world.log().count("waypoint 1 is missing"), 1u);
}

// With the physics running: the player's body drives into the traffic car's trigger.
TEST(AutoMoveCar, StopsWhenThePlayersBodyEntersItsTrigger) {
    TrafficWorld w;
    // The system is added before the scene is loaded, and the scene is built here because load()
    // has no object with a Rigidbody.
    w.tw.world.addSystem<PhysicsSystem>();
    json objects = json::array(
        {json{{"name", "GM"}, {"components", json::array({{{"type", "GameManager"}}})}}, Waypoints(2), Car(2, 2, 1.0f),
         json{{"name", "Player"},
              {"tag", "Player"},
              {"transform", {{"position", {3, 0, 0}}}},
              {"components", json::array({{{"type", "Rigidbody"}, {"useGravity", false}},
                                          {{"type", "BoxCollider"}, {"size", {1, 1, 1}}}})}}});
    w.tw.loadInline("Main", json{{"objects", objects}}.dump());
    // The player's box is 1 wide and centred at x = 3, so its near face is at 2.5. The car sets
    // out from 0 at one unit a second, and the bounds of 1.5 and 2.5 leave half a unit either way
    // for the step in which the contact is noticed.
    w.tw.world.runFrames(180, 1.0 / 60.0);  // 3 s: the trigger meets the body after about 2 s
    const float x = w.pos().x;
    EXPECT_GT(x, 1.5f);
    EXPECT_LT(x, 2.5f);
    // Half a second more brings the run to 3.5 s, while a stop that began near 2 s lasts until
    // about 5 s.
    w.tw.world.runFrames(30, 1.0 / 60.0);
    EXPECT_FLOAT_EQ(w.pos().x, x) << "still within the 3 s stop";
}

}  // namespace
