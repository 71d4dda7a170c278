// The defence arena as the chase camera sees it: wherever the car can stand on
// the plaza, whichever way it faces, nothing of the arena stands between the camera
// (at each car's preset distance and height) and the car; and from the car's
// start the camera takes in the defended area and every spawn point.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "DefenceGame.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Renderer.h"

namespace defencetest {
namespace {

struct Preset {
    float distance, height, pitch;
};
// The chase camera's presets by car index (4 and up take the last).
constexpr std::array<Preset, 5> kPresets{{{6.5f, 4.8f, 24}, {6.5f, 5, 26}, {7, 6.5f, 28}, {9, 8.5f, 28}, {6.5f, 5, 26}}};
constexpr float kCarHalfWidth = 1.0f, kCarHalfLength = 2.1f;  // the smallest car
constexpr float kCarBody = 0.5f;  // the point of the car the camera must see: half a metre above its pivot
constexpr float kFov = 60, kAspect = 16.0f / 9.0f;

// A piece of the arena: a box in its object's frame (a collider, or a primitive's unit bounds).
struct Piece {
    std::string name;
    const Transform* transform;
    Vec3 centre, size;
    bool solid;
    Vec3 lo{}, hi{};  // world bounds

    Vec3 corner(int i) const {
        return transform->TransformPoint(centre + Vec3{(i & 1 ? 0.5f : -0.5f) * size.x, (i & 2 ? 0.5f : -0.5f) * size.y,
                                                       (i & 4 ? 0.5f : -0.5f) * size.z});
    }
    // Whether the segment a-b passes through the box (a slab test in the box's frame).
    bool crossedBy(Vec3 a, Vec3 b) const {
        const Vec3 la = transform->InverseTransformPoint(a) - centre, lb = transform->InverseTransformPoint(b) - centre;
        float t0 = 0, t1 = 1;
        const float from[3] = {la.x, la.y, la.z}, to[3] = {lb.x, lb.y, lb.z}, half[3] = {size.x / 2, size.y / 2,
                                                                                          size.z / 2};
        for (int k = 0; k < 3; ++k) {
            const float d = to[k] - from[k];
            if (std::fabs(d) < 1e-9f) {
                if (from[k] < -half[k] || from[k] > half[k]) return false;
                continue;
            }
            float e0 = (-half[k] - from[k]) / d, e1 = (half[k] - from[k]) / d;
            if (e0 > e1) std::swap(e0, e1);
            t0 = std::max(t0, e0), t1 = std::min(t1, e1);
            if (t0 > t1) return false;
        }
        return true;
    }
    // Ground distance from p to the box's footprint.
    float groundDistance(Vec3 p) const {
        Vec3 l = transform->InverseTransformPoint({p.x, transform->position().y, p.z}) - centre;
        l.x = std::clamp(l.x, -size.x / 2, size.x / 2);
        l.y = 0;
        l.z = std::clamp(l.z, -size.z / 2, size.z / 2);
        const Vec3 q = transform->TransformPoint(l + centre);
        return std::hypot(q.x - p.x, q.z - p.z);
    }
};

class Arena : public DefenceGame {
protected:
    std::vector<Piece> pieces;
    Vec3 plazaCentre;
    float plazaRadius = 0;

    void SetUp() override {
        enterDefence();
        GameObject* arena = obj("Defence/Arena");
        ASSERT_NE(arena, nullptr);
        GameObject* plaza = obj("Defence/Arena/Plaza");
        ASSERT_NE(plaza, nullptr);
        plazaCentre = plaza->transform().position();
        plazaRadius = plaza->transform().lossyScale().x / 2;
        arena->forEachInHierarchy(
            [&](GameObject& g) {
                const Transform& t = g.transform();
                if (auto* box = g.getComponent<BoxCollider>()) add({g.path(), &t, box->center, box->size, true});
                if (g.getComponent<MeshRenderer>()) add({g.path(), &t, {}, {1, 1, 1}, false});
            },
            true);
        ASSERT_GT(pieces.size(), 30u);
    }
    void add(Piece p) {
        p.lo = {1e9f, 1e9f, 1e9f}, p.hi = {-1e9f, -1e9f, -1e9f};
        for (int i = 0; i < 8; ++i) {
            const Vec3 c = p.corner(i);
            p.lo = {std::min(p.lo.x, c.x), std::min(p.lo.y, c.y), std::min(p.lo.z, c.z)};
            p.hi = {std::max(p.hi.x, c.x), std::max(p.hi.y, c.y), std::max(p.hi.z, c.z)};
        }
        // The ground and the plates on it lie below the car's body: no line of sight reaches under them.
        if (p.hi.y < kCarBody * 0.5f) return;
        pieces.push_back(p);
    }
    // Where the car can stand: on the plaza, its centre clear of every solid piece by half its width.
    bool onPlaza(Vec3 p) const {
        if (std::hypot(p.x - plazaCentre.x, p.z - plazaCentre.z) > plazaRadius) return false;
        for (const Piece& s : pieces)
            if (s.solid && s.groundDistance(p) < kCarHalfWidth) return false;
        return true;
    }
    // And facing that way: no point of its footprint inside a solid piece.
    static bool fits(Vec3 car, Vec3 forward, const std::vector<const Piece*>& near) {
        const Vec3 right{forward.z, 0, -forward.x};
        for (int i = -3; i <= 3; ++i)
            for (int j = -1; j <= 1; ++j) {
                const Vec3 p = car + forward * (kCarHalfLength * i / 3.0f) + right * (kCarHalfWidth * j);
                for (const Piece* s : near)
                    if (s->solid && s->groundDistance(p) < 0.01f) return false;
            }
        return true;
    }
};

TEST_F(Arena, NothingStandsBetweenTheChaseCameraAndTheCarAnywhereOnThePlaza) {
    int positions = 0, blocked = 0;
    std::string first;
    for (float x = plazaCentre.x - plazaRadius; x <= plazaCentre.x + plazaRadius; x += 1.0f)
        for (float z = plazaCentre.z - plazaRadius; z <= plazaCentre.z + plazaRadius; z += 1.0f) {
            const Vec3 car{x, 0, z};
            if (!onPlaza(car)) continue;
            ++positions;
            std::vector<const Piece*> near;
            for (const Piece& s : pieces)
                if (s.lo.x < x + 10 && s.hi.x > x - 10 && s.lo.z < z + 10 && s.hi.z > z - 10) near.push_back(&s);
            for (int h = 0; h < 16; ++h) {
                const float yaw = h * 22.5f * Mathf::Deg2Rad;
                const Vec3 forward{std::sin(yaw), 0, std::cos(yaw)};
                if (!fits(car, forward, near)) continue;
                for (const Preset& p : kPresets) {
                    const Vec3 body = car + Vec3{0, kCarBody, 0};
                    const Vec3 camera = car - forward * p.distance + Vec3{0, p.height, 0};
                    for (const Piece* s : near)
                        if (s->crossedBy(camera, body)) {
                            if (blocked++ == 0)
                                first = s->name + " with the car at (" + std::to_string(x) + ", " + std::to_string(z) +
                                        ") facing " + std::to_string(h * 22.5f) + " degrees";
                            break;
                        }
                }
            }
        }
    EXPECT_GT(positions, 8000) << "the plaza should leave most of its area to drive on";
    EXPECT_EQ(blocked, 0) << "the view of the car is blocked first by " << first;
}

// From the start (facing +Z) the camera sees the defended area and every spawn point, in its view and with
// nothing of the arena in the way.
TEST_F(Arena, FromTheStartTheCameraTakesInTheDefendedAreaAndTheSpawnPoints) {
    ZombieSpawner& s = *spawner();
    ASSERT_TRUE(s.targetArea);
    std::vector<std::pair<std::string, Vec3>> sights{{"the defended area", s.targetArea->position()}};
    for (size_t i = 0; i < s.spawnPoints.size(); ++i)
        sights.push_back({"spawn point " + std::to_string(i), s.spawnPoints[i].spawnTransform->position()});
    ASSERT_GE(sights.size(), 5u);
    const float tanV = std::tan(kFov / 2 * Mathf::Deg2Rad), tanH = tanV * kAspect;
    for (const Preset& p : kPresets) {
        const Vec3 camera{0, p.height, -p.distance};
        const float pitch = p.pitch * Mathf::Deg2Rad;
        const Vec3 forward{0, -std::sin(pitch), std::cos(pitch)}, up{0, std::cos(pitch), std::sin(pitch)};
        for (const auto& [what, at] : sights) {
            SCOPED_TRACE(what + " at preset distance " + std::to_string(p.distance));
            const Vec3 d = at + Vec3{0, 0.9f, 0} - camera;  // a zombie's middle
            const float depth = Vec3::Dot(d, forward);
            ASSERT_GT(depth, 0) << "behind the camera";
            EXPECT_LT(std::fabs(d.x) / depth, tanH * 0.95f) << "outside the view to the side";
            EXPECT_LT(std::fabs(Vec3::Dot(d, up)) / depth, tanV * 0.95f) << "outside the view up or down";
            for (const Piece& piece : pieces)
                EXPECT_FALSE(piece.crossedBy(camera, at + Vec3{0, 0.9f, 0})) << "hidden by " << piece.name;
        }
    }
}

}  // namespace
}  // namespace defencetest
