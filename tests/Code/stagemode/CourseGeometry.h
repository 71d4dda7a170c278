// A zone of an area scene seen from its road: the centre line (the joints under
// the zone's "RoadLine"), and every barrier, ramp, traffic line and the goal as
// stretches along it (distance s from the line's first joint) and across it
// (offset from the centre line, + to the right of the driving direction).
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Code/stagemode/AutoMoveCar.h"
#include "Code/stagemode/Finish.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"

namespace coursetest {

// The first car, untuned: its width and top speed.
constexpr float kCarWidth = 2.0f;
constexpr float kTopSpeed = 20.0f;
// The least free road a barrier must leave beside it, whatever the traffic does.
constexpr float kClearLane = kCarWidth + 1.0f;

inline float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float Dist(Vec2 a, Vec2 b) { return (a - b).magnitude(); }

struct RoadPoint {
    float s = 0;        // along the line
    float offset = 0;   // across it, + to the right
    float distance = 0; // from the line
};

// Something on the road: a stretch along it and across it.
struct Block {
    std::string what;
    float s0, s1, left, right;
};

struct Road {
    std::vector<Vec2> joints;
    std::vector<float> at;  // distance along the line of each joint

    explicit Road(GameObject& line) {
        for (const auto& child : line.children()) {
            const Vec3 p = child->transform().position();
            if (!joints.empty()) at.push_back(at.back() + Dist(joints.back(), {p.x, p.z}));
            else at.push_back(0);
            joints.push_back({p.x, p.z});
        }
    }
    float length() const { return at.empty() ? 0 : at.back(); }

    RoadPoint project(Vec3 world) const {
        const Vec2 p{world.x, world.z};
        RoadPoint best{0, 0, 1e9f};
        for (size_t i = 0; i + 1 < joints.size(); ++i) {
            const Vec2 a = joints[i], d = joints[i + 1] - joints[i];
            const float len = d.magnitude();
            if (len < 1e-6f) continue;
            const Vec2 u = d / len;
            const float t = std::clamp(Dot(p - a, u), 0.0f, len);
            const Vec2 q = a + u * t;
            const float dist = Dist(p, q);
            if (dist < best.distance) best = {at[i] + t, Dot(p - a, Vec2{u.y, -u.x}), dist};
        }
        return best;
    }
    // The world point at distance s along the line and offset across it.
    Vec3 point(float s, float offset) const {
        size_t i = 0;
        while (i + 2 < joints.size() && at[i + 1] < s) ++i;
        const Vec2 d = joints[i + 1] - joints[i];
        const Vec2 u = d / std::max(d.magnitude(), 1e-6f);
        const Vec2 q = joints[i] + u * (s - at[i]) + Vec2{u.y, -u.x} * offset;
        return {q.x, 0, q.y};
    }
};

// The stretch a box collider covers, from its eight corners.
inline Block Covered(const Road& road, const BoxCollider& box, std::string what) {
    Block b{std::move(what), 1e9f, -1e9f, 1e9f, -1e9f};
    const Transform& t = box.transform();
    for (int i = 0; i < 8; ++i) {
        const Vec3 local = box.center + Vec3{(i & 1 ? 0.5f : -0.5f) * box.size.x, (i & 2 ? 0.5f : -0.5f) * box.size.y,
                                             (i & 4 ? 0.5f : -0.5f) * box.size.z};
        const RoadPoint r = road.project(t.TransformPoint(local));
        b.s0 = std::min(b.s0, r.s);
        b.s1 = std::max(b.s1, r.s);
        b.left = std::min(b.left, r.offset);
        b.right = std::max(b.right, r.offset);
    }
    return b;
}

struct Zone {
    GameObject& root;
    Road road;
    float roadHalf = 0;
    float startS = 0, goalS = 0;
    std::vector<Block> barriers, ramps;
    struct TrafficLine {
        std::string name;
        float s0, s1, offset, half, turnRadius;
    };
    std::vector<TrafficLine> traffic;

    explicit Zone(GameObject& zone) : root(zone), road(*zone.findChild("RoadLine")) {
        startS = road.project({0, 0, 0}).s;
        zone.forEachInHierarchy(
            [&](GameObject& g) {
                if (g.name == "Asphalt" && roadHalf == 0) roadHalf = g.transform().lossyScale().x / 2;
                if (g.tag == "Finish" && g.getComponent<Finish>()) goalS = road.project(g.transform().position()).s;
                if (g.name.rfind("Barrier", 0) == 0 && g.getComponent<Finish>())
                    barriers.push_back(Covered(road, *g.getComponent<BoxCollider>(), g.name));
                if (g.name.rfind("Ramp", 0) == 0 && g.getComponent<BoxCollider>())
                    ramps.push_back(Covered(road, *g.getComponent<BoxCollider>(), g.name));
                if (AutoMoveCar* car = g.getComponent<AutoMoveCar>()) {
                    TrafficLine line{g.name, 1e9f, -1e9f, 0, 0, 0};
                    for (const auto& point : car->points) {
                        const RoadPoint r = road.project(point->transform().position());
                        line.s0 = std::min(line.s0, r.s);
                        line.s1 = std::max(line.s1, r.s);
                        line.offset = r.offset;
                    }
                    float half = 0, length = 0;
                    for (BoxCollider* box : g.getComponents<BoxCollider>()) {
                        half = std::max(half, box->size.x / 2);
                        length = std::max(length, box->size.z / 2);
                    }
                    line.half = half;
                    line.turnRadius = std::hypot(half, length);
                    traffic.push_back(line);
                }
            },
            true);
    }

    // What blocks the road across it at distance s: the barriers and ramps, and the traffic anywhere on its line
    // (driving, stopped, or turning round at an end).
    std::vector<std::pair<float, float>> blockedAt(float s, float reach, bool withTraffic) const {
        std::vector<std::pair<float, float>> out;
        for (const auto* list : {&barriers, &ramps})
            for (const Block& b : *list)
                if (s + reach >= b.s0 && s - reach <= b.s1) out.push_back({b.left, b.right});
        if (withTraffic)
            for (const TrafficLine& t : traffic) {
                const float along = t.turnRadius;
                if (s + reach >= t.s0 - along && s - reach <= t.s1 + along)
                    out.push_back({t.offset - t.half, t.offset + t.half});
                for (float end : {t.s0, t.s1}) {
                    const float ds = std::max(0.0f, std::fabs(s - end) - reach);
                    if (ds < t.turnRadius) {
                        const float w = std::sqrt(t.turnRadius * t.turnRadius - ds * ds);
                        out.push_back({t.offset - w, t.offset + w});
                    }
                }
            }
        return out;
    }

    // The free stretches of road across it at s, widest first.
    std::vector<std::pair<float, float>> freeAt(float s, float reach = 0, bool withTraffic = true) const {
        auto blocked = blockedAt(s, reach, withTraffic);
        std::sort(blocked.begin(), blocked.end());
        std::vector<std::pair<float, float>> free;
        float from = -roadHalf;
        for (auto [l, r] : blocked) {
            if (l > from) free.push_back({from, std::min(l, roadHalf)});
            from = std::max(from, r);
        }
        if (from < roadHalf) free.push_back({from, roadHalf});
        std::erase_if(free, [](auto f) { return f.second <= f.first; });
        std::sort(free.begin(), free.end(),
                  [](auto a, auto b) { return a.second - a.first > b.second - b.first; });
        return free;
    }
};

}  // namespace coursetest
