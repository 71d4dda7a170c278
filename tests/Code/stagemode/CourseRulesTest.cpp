// Every zone of every area scene against the course rules: a clear lane beside
// every barrier whatever the traffic does, traffic on the opposite lane, the
// goal reachable along the road, drives of 20 to 30 s (area 1) up to 45 to 60 s
// (area 11) at top speed, walls that hold the car and a trigger under the
// ground. Then a sample of zones across the areas driven by an autopilot that
// holds the throttle and steers along the road through the real car's input.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "Code/car/Player.h"
#include "Code/game/GameManager.h"
#include "engine/input/Input.h"
#include "engine/locale/Localization.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "tests/Code/stagemode/CourseGeometry.h"
#include "tests/support/TestWorld.h"

namespace coursetest {
namespace {

constexpr int kAreas = 11;
constexpr int kZones = 9;

// Free stretches of at least the clear lane's width that a car can reach from the last ones.
using Stretches = std::vector<std::pair<float, float>>;
Stretches ReachableFrom(const Stretches& before, const Stretches& free) {
    Stretches out;
    for (auto f : free) {
        if (f.second - f.first < kClearLane) continue;
        for (auto b : before)
            if (std::min(f.second, b.second) - std::max(f.first, b.first) >= kCarWidth) {
                out.push_back(f);
                break;
            }
    }
    return out;
}

void CheckZone(const Zone& zone, int area) {
    ASSERT_GE(zone.road.joints.size(), 2u);
    ASSERT_GT(zone.roadHalf, kClearLane);

    for (const Zone::TrafficLine& t : zone.traffic) {
        SCOPED_TRACE(t.name);
        EXPECT_LE(t.offset + t.half, 0.0f) << "traffic drives the opposite lane, left of the centre line";
        EXPECT_GE(t.offset - t.half, -zone.roadHalf) << "and stays on the road";
        EXPECT_GT(t.s1 - t.s0, 10.0f);
    }

    for (const Block& b : zone.barriers) {
        SCOPED_TRACE(b.what);
        EXPECT_LT(std::max(std::fabs(b.left), std::fabs(b.right)), zone.roadHalf + 0.5f) << "on the road";
        for (float s = b.s0; s <= b.s1; s += 0.25f) {
            const auto free = zone.freeAt(s);
            ASSERT_FALSE(free.empty()) << "at " << s;
            EXPECT_GE(free.front().second - free.front().first, kClearLane)
                << "the widest free lane beside it at " << s << " runs " << free.front().first << " to "
                << free.front().second;
        }
    }

    // Along the road from the start to the goal, the car always has a lane it can move over into.
    Stretches reachable = {{-0.5f * kCarWidth, 0.5f * kCarWidth}};
    for (float s = zone.startS; s <= zone.goalS; s += 0.5f) {
        reachable = ReachableFrom(reachable, zone.freeAt(s));
        ASSERT_FALSE(reachable.empty()) << "no way on at " << s - zone.startS << " m from the start";
    }

    const float drive = (zone.goalS - zone.startS) / kTopSpeed;
    if (area == 1) {
        EXPECT_GE(drive, 19.5f);
        EXPECT_LE(drive, 30.5f);
    }
    if (area == kAreas) {
        EXPECT_GE(drive, 44.5f);
        EXPECT_LE(drive, 60.5f);
    }
}

void CheckWallsAndFallCatch(GameObject& zone) {
    int walls = 0;
    zone.forEachInHierarchy(
        [&](GameObject& g) {
            if (g.name.rfind("Wall", 0) == 0 || g.name.rfind("EndWall", 0) == 0)
                if (Collider* c = g.getComponent<Collider>(); c && !c->isTrigger) ++walls;
        },
        true);
    EXPECT_GE(walls, 4) << "solid walls on both sides and across both ends";
    GameObject* ground = zone.findChild("Ground");
    GameObject* fall = zone.findChild("FallCatch");
    ASSERT_TRUE(ground && fall);
    ASSERT_NE(fall->getComponent<Finish>(), nullptr);
    ASSERT_TRUE(fall->getComponent<Collider>()->isTrigger);
    EXPECT_NE(fall->tag, "Finish") << "an obstacle: the run ends as in a crash";
    const Vec3 g = ground->transform().position(), gs = ground->transform().lossyScale();
    const Vec3 f = fall->transform().position(), fs = fall->transform().lossyScale();
    EXPECT_LT(f.y + fs.y / 2, g.y - gs.y / 2) << "below the ground";
    EXPECT_GE(fs.x, gs.x + 100);
    EXPECT_GE(fs.z, gs.z + 100);
    EXPECT_NEAR(f.x, g.x, 1e-3f);
    EXPECT_NEAR(f.z, g.z, 1e-3f);
}

TEST(CourseRules, EveryZoneLeavesAClearLaneKeepsTrafficInItsLaneAndReachesTheGoal) {
    TestWorld tw;
    tw.world.addSystem<PrefsStore>("");
    for (int area = 1; area <= kAreas; ++area) {
        Scene* scene = tw.scenes.loadSceneNow("Stage" + std::to_string(area), LoadSceneMode::Additive);
        ASSERT_NE(scene, nullptr);
        GameObject& root = *scene->roots().front();
        float first = 0, last = 0;
        for (int z = 0; z < kZones; ++z) {
            SCOPED_TRACE(testing::Message() << "area " << area << " zone " << z);
            const Zone zone(*root.child(z));
            CheckZone(zone, area);
            CheckWallsAndFallCatch(*root.child(z));
            (z == 0 ? first : last) = zone.goalS - zone.startS;
        }
        EXPECT_LT(first, last) << "area " << area << ": the last zone is the longest drive";
        tw.world.destroyScene(*scene);
    }
}

// ---------------------------------------------------------------- the autopilot

// The main scene with physics, input and the UI, as the game runs it.
class CourseDrive : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    TestWorld tw;
    InputSystem& input = tw.world.addSystem<InputSystem>();
    GameManager* gm = nullptr;

    CourseDrive() {
        tw.world.addSystem<PrefsStore>("");
        tw.world.addSystem<LocalizationSettings>("en-US", std::vector<Locale>{{"en", "English"}});
        tw.world.addSystem<UiSystem>();
        tw.world.addSystem<RenderSystem>();
        tw.world.addSystem<PhysicsSystem>();
    }
    void frames(int n) { tw.world.runFrames(n, 1.0 / 60.0); }

    // The offset across the road to aim at from distance s: the player's lane when it is free, otherwise the
    // nearest point of a lane free of obstacles and traffic with room for the car and a margin, over the next
    // 40 m and the car's length.
    static float Aim(const Zone& zone, float s) {
        // The whole stretch ahead first; where no one lane runs through all of it, a shorter one; where the
        // traffic, wherever it may be on its line, leaves none, one past the obstacles alone.
        for (float front : {40.0f, 25.0f, 15.0f, 8.0f})
            for (bool withTraffic : {true, false})
                if (auto at = AimThrough(zone, s - 5.0f, s + front, withTraffic)) return *at;
        return kPreferred;
    }
    static std::optional<float> AimThrough(const Zone& zone, float from, float to, bool withTraffic) {
        constexpr float kMargin = 0.5f * kCarWidth + 0.6f;
        std::optional<float> best;
        for (auto [l, r] : zone.freeAt((from + to) / 2, (to - from) / 2, withTraffic)) {
            const float lo = l + kMargin, hi = r - kMargin;
            if (hi < lo) continue;
            const float at = std::clamp(kPreferred, lo, hi);
            if (!best || std::fabs(at - kPreferred) < std::fabs(*best - kPreferred)) best = at;
        }
        return best;
    }
    static constexpr float kPreferred = 1.3f;
};

TEST_P(CourseDrive, AnAutopilotOnTheRoadReachesTheGoal) {
    const auto [area, zoneIndex] = GetParam();
    ASSERT_NE(tw.scenes.loadSceneNow("Main"), nullptr);
    gm = GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
    frames(6);
    gm->stage = area;
    gm->level = zoneIndex;
    gm->step = 1;
    gm->playScene();
    frames(60);
    GameObject* zoneObj = tw.obj("Stage" + std::to_string(area) + "/Zone" + std::to_string(zoneIndex));
    ASSERT_TRUE(zoneObj && zoneObj->activeInHierarchy());
    const Zone zone(*zoneObj);
    tw.obj("Play/HUD/NextPanel/Body/Start")->getComponent<Button>()->Press();
    Player* car = gm->GetActivePlayer();
    ASSERT_NE(car, nullptr);

    input.setKey(KeyCode::W, true);
    float widest = 0;
    RoadPoint flippedAt;
    double t = 0;
    const double limit = 80;
    while (t < limit && !gm->isFinish) {
        const Vec3 at = car->transform().position();
        const RoadPoint here = zone.road.project(at);
        widest = std::max(widest, std::fabs(here.offset));
        // Steer at a point some way ahead on the aimed line.
        const Vec3 target = zone.road.point(here.s + 7.0f, Aim(zone, here.s));
        const Vec3 forward = car->transform().forward();
        const float cross = forward.z * (target.x - at.x) - forward.x * (target.z - at.z);
        const float dot = forward.x * (target.x - at.x) + forward.z * (target.z - at.z);
        const float angle = std::atan2(cross, dot) * 180.0f / 3.14159265f;  // + when the target is to the right
        input.setKey(KeyCode::D, angle > 2.0f);
        input.setKey(KeyCode::A, angle < -2.0f);
        frames(1);
        t += 1.0 / 60.0;
        if (car->isFlipped && flippedAt.s == 0) flippedAt = zone.road.project(car->transform().position());
    }
    input.setKey(KeyCode::W, false);
    input.setKey(KeyCode::A, false);
    input.setKey(KeyCode::D, false);
    ASSERT_TRUE(gm->isFinish) << "no trigger in " << limit << " s; the car stopped "
                              << zone.road.project(car->transform().position()).s - zone.startS
                              << " m along the road; it tipped over at " << flippedAt.s - zone.startS << " m, "
                              << flippedAt.offset << " across";
    const RoadPoint end = zone.road.project(car->transform().position());
    for (const auto* list : {&zone.barriers, &zone.ramps})
        for (const Block& b : *list)
            if (b.s0 - 8 < end.s && end.s < b.s1 + 8)
                ADD_FAILURE() << "near " << b.what << " " << b.s0 << ".." << b.s1 << " across " << b.left << ".."
                              << b.right << "; car at " << end.s << ", " << end.offset << " heading "
                              << car->transform().eulerAngles().y;
    frames(2);
    EXPECT_TRUE(tw.obj("Play/HUD/ResultPanel")->activeInHierarchy())
        << "the goal, not an obstacle, " << end.s - zone.startS << " m along the road at " << end.offset;
    EXPECT_LT(widest, zone.roadHalf) << "the car stayed on the road";
    EXPECT_LT(t, 75.0) << "within the first step's time limit";
}

// Zones across the areas: the first drive, a ramp zone, busy middle zones and the longest one.
INSTANTIATE_TEST_SUITE_P(Zones, CourseDrive,
                         ::testing::Values(std::pair{1, 0}, std::pair{1, 5}, std::pair{3, 2}, std::pair{4, 7},
                                           std::pair{6, 4}, std::pair{8, 8}, std::pair{10, 3}, std::pair{11, 8}),
                         [](const auto& testInfo) {
                             return "Area" + std::to_string(testInfo.param.first) + "Zone" +
                                    std::to_string(testInfo.param.second);
                         });

}  // namespace
}  // namespace coursetest
