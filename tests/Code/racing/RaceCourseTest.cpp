// The AI racers of the area scenes as written by tools/scenes/stage_racers.py:
// every zone's rivals start level with the player's car, drive clear of the
// obstacles on the road, and cross the zone's goal; each area's root race
// manager lists every one of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Code/racing/AutoRaceCar.h"
#include "Code/racing/RaceManager.h"
#include "Code/racing/TriggerHandler.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/Prefs.h"
#include "tests/Code/stagemode/CourseGeometry.h"
#include "tests/support/TestWorld.h"

namespace {

constexpr int kAreas = 11;
constexpr int kZones = 9;
constexpr float kCarHalfWidth = 1.0f;
constexpr float kCarHalfLength = 2.15f;

// A box collider's footprint: whether a point (on the ground) lies within it, grown by a margin on each side.
bool InFootprint(const BoxCollider& box, Vec3 point, float marginX, float marginZ) {
    const Transform& t = box.transform();
    const Vec3 local = t.InverseTransformPoint(point) - box.center;
    const Vec3 scale = t.lossyScale();
    return std::abs(local.x) * scale.x < box.size.x * scale.x / 2 + marginX &&
           std::abs(local.z) * scale.z < box.size.z * scale.z / 2 + marginZ;
}

// The root object of area `area`'s scene, loaded on top of what is loaded; null when it does not load with one root.
GameObject* LoadAreaRoot(TestWorld& tw, int area) {
    Scene* scene = tw.scenes.loadSceneNow("Stage" + std::to_string(area), LoadSceneMode::Additive);
    return scene && scene->roots().size() == 1 ? scene->roots().front().get() : nullptr;
}

// Points every 0.25 m along a rival's line of waypoints.
std::vector<Vec3> Samples(const AutoRaceCar& car) {
    std::vector<Vec3> out;
    for (size_t i = 1; i < car.points.size(); ++i) {
        const Vec3 a = car.points[i - 1]->position(), b = car.points[i]->position();
        const int n = std::max(1, static_cast<int>(Vec3::Distance(a, b) / 0.25f));
        for (int k = 0; k <= n; ++k) out.push_back(Vec3::Lerp(a, b, static_cast<float>(k) / n));
    }
    return out;
}

TEST(AreaRacers, EveryZoneHasRivalsThatStartBesideTheCarMissTheObstaclesAndCrossTheGoal) {
    TestWorld tw;
    tw.world.addSystem<PrefsStore>("");
    for (int area = 1; area <= kAreas; ++area) {
        SCOPED_TRACE(area);
        GameObject* areaRoot = LoadAreaRoot(tw, area);
        ASSERT_NE(areaRoot, nullptr) << "the area scene loads with one root";
        GameObject& root = *areaRoot;
        RaceManager* race = root.getComponent<RaceManager>();
        ASSERT_NE(race, nullptr) << "the area's race manager sits on its root";
        EXPECT_EQ(RaceManager::Instance.get(), race) << "created last";
        std::vector<AutoRaceCar*> listed;
        for (const auto& ref : race->cars) listed.push_back(ref.get());

        for (int z = 0; z < kZones; ++z) {
            SCOPED_TRACE("zone " + std::to_string(z));
            GameObject& zone = *root.child(z);
            GameObject* group = zone.findChild("RaceCars");
            ASSERT_NE(group, nullptr);
            const BoxCollider* goal = nullptr;
            std::vector<const BoxCollider*> obstacles;
            zone.forEachInHierarchy(
                [&](GameObject& g) {
                    if (g.tag == "Finish") goal = g.getComponent<BoxCollider>();
                },
                true);
            if (GameObject* o = zone.findChild("Obstacles"))
                for (const auto& child : o->children())
                    if (const BoxCollider* box = child->getComponent<BoxCollider>()) obstacles.push_back(box);
            ASSERT_NE(goal, nullptr);

            const std::vector<AutoRaceCar*> cars = group->getComponentsInChildren<AutoRaceCar>(true);
            ASSERT_GE(cars.size(), 2u);
            for (AutoRaceCar* car : cars) {
                SCOPED_TRACE(car->gameObject().name);
                EXPECT_NE(std::find(listed.begin(), listed.end(), car), listed.end()) << "listed by the root";
                ASSERT_GE(car->points.size(), 2u);
                EXPECT_EQ(car->maxPointIndex, static_cast<int>(car->points.size()));
                for (const auto& p : car->points) ASSERT_TRUE(p);
                EXPECT_LT(car->minSpeed, car->maxSpeed);
                EXPECT_LE(car->maxSpeed, 20.0f) << "below the first car's top speed at step 1";

                const Vec3 start = car->points.front()->position();
                EXPECT_NEAR(start.z, 0.0f, 0.01f) << "level with the player's start";
                EXPECT_GT(std::abs(start.x), 2.0f * kCarHalfWidth) << "beside the player's car";
                EXPECT_LT(std::abs(start.x), 4.5f - kCarHalfWidth) << "on the road";

                ASSERT_FALSE(car->gameObject().children().empty());
                for (const auto& model : car->gameObject().children()) {
                    EXPECT_NE(model->getComponent<TriggerHandler>(), nullptr) << model->name;
                    const Collider* trigger = model->getComponent<Collider>();
                    EXPECT_TRUE(trigger && trigger->isTrigger) << model->name;
                }

                const std::vector<Vec3> line = Samples(*car);
                EXPECT_TRUE(std::any_of(line.begin(), line.end(),
                                        [&](Vec3 p) { return InFootprint(*goal, p, 0, 0); }))
                    << "the line crosses the goal";
                for (const BoxCollider* o : obstacles) {
                    const auto hit = std::find_if(line.begin(), line.end(), [&](Vec3 p) {
                        return InFootprint(*o, p, kCarHalfWidth, kCarHalfLength);
                    });
                    EXPECT_EQ(hit, line.end()) << "drives into " << o->gameObject().name << " at z "
                                               << (hit == line.end() ? 0.0f : hit->z);
                }
            }
            listed.erase(std::remove_if(listed.begin(), listed.end(),
                                        [&](AutoRaceCar* c) {
                                            return std::find(cars.begin(), cars.end(), c) != cars.end();
                                        }),
                         listed.end());
        }
        EXPECT_TRUE(listed.empty()) << "the root lists only this scene's rivals";
        tw.world.destroyScene(*root.scene());
    }
}

// The first car, untuned, held at full throttle: it reaches its top speed at twice its acceleration rate.
constexpr float kPlayerTop = 20.0f;
constexpr float kPlayerAcceleration = 2 * 8.0f;

// Seconds for the player holding the throttle along the road's centre line to cover a distance.
float PlayerTime(float distance) {
    const float run = kPlayerTop * kPlayerTop / (2 * kPlayerAcceleration);
    return (distance + run) / kPlayerTop;
}

// The length of a rival's line from its start up to where it first reaches the goal.
float LineToGoal(const AutoRaceCar& car, const BoxCollider& goal) {
    const std::vector<Vec3> line = Samples(car);
    float length = 0;
    for (size_t i = 1; i < line.size(); ++i) {
        length += Vec3::Distance(line[i - 1], line[i]);
        if (InFootprint(goal, line[i], kCarHalfWidth, kCarHalfLength)) return length;
    }
    return length;
}

// At step 1 a race is close: the rivals, at full speed from the start, lead while the player's car gets going
// and stay near it after it passes; even a rival that draws its top speed on every leg reaches the goal after
// a player who holds the throttle along the road; an idle player loses to any of them.
TEST(AreaRacers, AtStepOneEveryRaceIsCloseAndWonByHoldingTheThrottleOnTheRoad) {
    TestWorld tw;
    tw.world.addSystem<PrefsStore>("");
    for (int area = 1; area <= kAreas; ++area) {
        SCOPED_TRACE(area);
        GameObject* areaRoot = LoadAreaRoot(tw, area);
        ASSERT_NE(areaRoot, nullptr) << "the area scene loads with one root";
        GameObject& root = *areaRoot;
        for (int z = 0; z < kZones; ++z) {
            SCOPED_TRACE("zone " + std::to_string(z));
            GameObject& zone = *root.child(z);
            const coursetest::Zone course(zone);
            const float player = PlayerTime(course.goalS - course.startS);
            const BoxCollider* goal = nullptr;
            zone.forEachInHierarchy([&](GameObject& g) { if (g.tag == "Finish") goal = g.getComponent<BoxCollider>(); },
                                    true);
            ASSERT_NE(goal, nullptr);
            for (AutoRaceCar* car : zone.findChild("RaceCars")->getComponentsInChildren<AutoRaceCar>(true)) {
                SCOPED_TRACE(car->gameObject().name);
                ASSERT_GT(car->minSpeed, 0.0f) << "an idle player loses";
                const float length = LineToGoal(*car, *goal);
                const float fastest = length / car->maxSpeed;
                const float typical = length / ((car->minSpeed + car->maxSpeed) / 2);
                EXPECT_GT(fastest, player + 0.3f) << "the throttle along the road beats every rival";
                EXPECT_LT(typical, player * 1.15f) << "a typical rival arrives close behind";
                // The slowest rival, halfway through the player's race, is still close behind, in the mirror.
                const float half = player / 2;
                const float ahead = kPlayerTop * half - kPlayerTop * kPlayerTop / (2 * kPlayerAcceleration);
                EXPECT_LT(ahead - car->minSpeed * half * (course.goalS - course.startS) / length, 40.0f);
            }
        }
        tw.world.destroyScene(*root.scene());
    }
}

}  // namespace
