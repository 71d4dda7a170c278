/*
 * Drives the AI cars of the fixture's Stage1 directly, without a countdown: enterRace stops at the
 * pre-race panel, so a car stands still until a test clears its isStopped. The tests change a
 * car's route, speed range or place, let game time run, and then check where the car ended up and
 * what the game manager's flags say.
 */
#include "Code/racing/AutoRaceCar.h"

#include <set>
#include <string>

#include "RaceFixture.h"

namespace racetest {
namespace {

class AiCars : public RaceTest {
protected:
    void SetUp() override { enterRace(); }
};

TEST_F(AiCars, EveryLegsSpeedLiesInTheRangeRaisedFromStepTwo) {
    struct Case {
        int step;
        float low, high;
    };
    // The fixture gives its cars a range of 10 to 12. Step 1 leaves it alone, step 2 moves both
    // ends up by 4 and step 3 by 6.
    const Case cases[] = {{1, 10, 12}, {2, 14, 16}, {3, 16, 18}};
    for (const Case& c : cases) {
        gm->racingStep = c.step;
        std::set<float> seen;
        for (int i = 0; i < 200; ++i) {
            // A reset draws the speed of the first leg again, so 200 resets sample the range
            // without driving.
            rival(0).ResetCarPosition();
            const float s = rival(0).Speed();
            EXPECT_GE(s, c.low) << c.step;
            EXPECT_LE(s, c.high) << c.step;
            seen.insert(s);
        }
        EXPECT_GT(seen.size(), 100u) << "drawn anew for every leg";
    }
}

TEST_F(AiCars, EachEnableShowsOneModelAndAResetKeepsIt) {
    GameObject& car = *obj("Stage1/Zone0/RaceCars/Rival0");
    std::set<std::string> shownModels;
    for (int i = 0; i < 40; ++i) {
        car.setActive(false);
        car.setActive(true);
        int active = 0;
        std::string name;
        for (const auto& child : car.children())
            if (child->activeSelf()) ++active, name = child->name;
        ASSERT_EQ(active, 1);
        rival(0).ResetCarPosition();
        EXPECT_TRUE(obj("Stage1/Zone0/RaceCars/Rival0/" + name)->activeSelf());
        shownModels.insert(name);
    }
    EXPECT_EQ(shownModels.size(), 2u);
}

TEST_F(AiCars, ACarStopsAtItsLastWaypointAndDecidesNothing) {
    AutoRaceCar& car = rival(0);
    car.maxPointIndex = 2;  // the route ends at the 10 m waypoint
    car.isStopped = false;
    // At 10 m/s or more the 10 m leg takes a second at most, so a car that missed its stop would
    // be well past the waypoint by now.
    runSeconds(2.0);
    EXPECT_TRUE(car.isStopped);
    EXPECT_EQ(rivalAt(0), (Vec3{-3, 0, 10}));
    EXPECT_FALSE(gm->isFinish);
    EXPECT_TRUE(gm->isLive);
}

TEST_F(AiCars, ARouteShorterThanItsPointCountEndsAtItsLastWaypoint) {
    AutoRaceCar& car = rival(1);
    car.maxPointIndex = 9;  // two waypoints only; the second lies past the goal
    // Equal ends leave nothing to chance: at 40 m/s the 70 m take 1.75 s, inside the 2.5 s run
    // below.
    car.minSpeed = car.maxSpeed = 40;
    car.isStopped = false;
    AutoRaceCar::raceFinished = false;
    gm->isFinish = true;  // the goal is out of the way: the run has already ended
    runSeconds(2.5);
    EXPECT_TRUE(car.isStopped);
    EXPECT_EQ(rivalAt(1), (Vec3{3, 0, 70}));
}

TEST_F(AiCars, ACarWithoutWaypointsStaysWhereItStands) {
    AutoRaceCar& car = rival(0);
    car.points.clear();
    obj("Stage1/Zone0/RaceCars/Rival0")->transform().setPosition({5, 0, 5});
    car.ResetCarPosition();
    EXPECT_EQ(rivalAt(0), (Vec3{5, 0, 5}));
    EXPECT_TRUE(car.isStopped);
    // Released by hand, so that the empty route is also met while driving and not just in the
    // reset.
    car.isStopped = false;
    runSeconds(0.5);
    EXPECT_EQ(rivalAt(0), (Vec3{5, 0, 5}));
}

TEST_F(AiCars, TwoCarsAtTheGoalInOneFrameRunOneLostRace) {
    for (int i : {0, 1}) {
        // A model's box reaches 2 m ahead of its car, so from 57.5 both fronts lie at 59.5,
        // already beyond the goal's near side at 59.
        obj("Stage1/Zone0/RaceCars/Rival" + std::to_string(i))->transform().setPosition({i == 0 ? -3.0f : 3.0f, 0, 57.5f});
        rival(i).isStopped = false;
    }
    runSeconds(0.2);
    EXPECT_TRUE(gm->isFinish);
    EXPECT_EQ(tw->world.log().count("우승했습니다!"), 1u);
}

TEST_F(AiCars, AGamePauseHoldsTheCars) {
    rival(0).isStopped = false;
    runSeconds(0.5);
    const Vec3 at = rivalAt(0);
    Time::setTimeScale(0);
    runSeconds(1.0);
    EXPECT_EQ(rivalAt(0), at);
    // The time scale is static state, so it is put back for whatever runs next; the EXPECT above
    // doesn't return early, so this line is reached even when it fails.
    Time::setTimeScale(1);
}

}  // namespace
}  // namespace racetest
