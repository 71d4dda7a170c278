// One physics step of the defence scene at scale: N trigger capsules (zombies)
// walking by their transforms toward the base, on a layer that ignores itself,
// and the player's car (a dynamic box with a trigger) driving through them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace {

constexpr int kZombieLayer = 11;
constexpr int kGroundLayer = 10;
constexpr float kStep = 0.02f;

enum Crowd { Spread = 0, Crowded = 1 };
enum Ground { AboveGround = 0, OnGround = 1, GroundIgnored = 2 };

struct DefenceScene {
    World world;
    PhysicsSystem& physics = world.addSystem<PhysicsSystem>();
    std::vector<Transform*> zombies;
    Rigidbody* car = nullptr;
    std::mt19937 rng{42};
    float radius;
    float carAngle = 0;
    static constexpr float kSpeed = 1.5f;

    DefenceScene(int count, Crowd crowd, Ground ground) {
        world.log().setEcho(false);
        world.time().fixedDeltaTime = kStep;
        radius = crowd == Spread ? 100.0f : 20.0f;
        Physics::IgnoreLayerCollision(kZombieLayer, kZombieLayer);
        if (ground == GroundIgnored) Physics::IgnoreLayerCollision(kZombieLayer, kGroundLayer);

        GameObject& floor = world.createGameObject("Ground");
        floor.layer = kGroundLayer;
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<BoxCollider>()->size = {400, 1, 400};

        // Capsules 1.8 high; standing on the ground, or with their feet 10 cm above it.
        const float y = ground == AboveGround ? 1.0f : 0.9f;
        zombies.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            GameObject& z = world.createGameObject("Zombie");
            z.layer = kZombieLayer;
            z.tag = "zombie";
            Vec3 p = spawnPoint();
            z.transform().setPosition({p.x, y, p.z});
            auto* c = z.addComponent<CapsuleCollider>();
            c->radius = 0.4f;
            c->height = 1.8f;
            c->isTrigger = true;
            zombies.push_back(&z.transform());
        }

        GameObject& carObj = world.createGameObject("Car");
        carObj.tag = "Player";
        carObj.transform().setPosition({radius * 0.5f, 0.0f, 0});
        auto* shape = carObj.addComponent<BoxCollider>();
        shape->size = {2, 1, 4};
        shape->center = {0, 0.5f, 0};
        car = carObj.addComponent<Rigidbody>();
        car->mass = 1000;
        car->interpolation = RigidbodyInterpolation::Interpolate;
        GameObject& sensor = world.createGameObject("Sensor");
        sensor.transform().setParent(&carObj.transform(), false);
        auto* trigger = sensor.addComponent<BoxCollider>();
        trigger->size = {2.2f, 1.2f, 4.2f};
        trigger->center = {0, 0.5f, 0};
        trigger->isTrigger = true;

        // Settle, and let every capsule make its first move (which joins it to the moving set).
        for (int i = 0; i < 5; ++i) {
            walk();
            physics.physicsStep(kStep);
        }
    }

    Vec3 spawnPoint() {
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        float r = radius * std::sqrt(u(rng));
        float a = 6.2831853f * u(rng);
        return {r * std::cos(a), 0, r * std::sin(a)};
    }

    // The game side of a frame: every zombie steps toward the base at the centre and
    // a zombie that arrives starts again somewhere in the field.
    void walk() {
        const float d = kSpeed * kStep;
        for (Transform* t : zombies) {
            Vec3 p = t->position();
            Vec3 flat{p.x, 0, p.z};
            float dist = flat.magnitude();
            if (dist < 1.0f) {
                Vec3 s = spawnPoint();
                t->setPosition({s.x, p.y, s.z});
            } else {
                t->setPosition(p - flat * (d / dist));
            }
        }
    }

    // The car drives a circle through the crowd at 15 units per second.
    void drive() {
        const float r = radius * 0.5f;
        carAngle += 15.0f / r * kStep;
        Vec3 target{r * std::cos(carAngle), 0, r * std::sin(carAngle)};
        Vec3 now = car->position();
        car->movePosition({target.x, now.y, target.z});
        Vec3 heading{-std::sin(carAngle), 0, std::cos(carAngle)};
        car->moveRotation(Quaternion::LookRotation(heading));
    }
};

void report(benchmark::State& state, DefenceScene& scene) {
    auto s = scene.physics.stats();
    state.counters["colliders"] = s.colliders;
    state.counters["pairs"] = s.broadphasePairs;
    state.counters["touching"] = s.touchingPairs;
}

// The physics step alone (the zombies' transform moves are paused out).
void BM_PhysicsStep(benchmark::State& state) {
    DefenceScene scene(static_cast<int>(state.range(0)), static_cast<Crowd>(state.range(1)),
                       static_cast<Ground>(state.range(2)));
    for (auto _ : state) {
        state.PauseTiming();
        scene.walk();
        state.ResumeTiming();
        scene.drive();
        scene.physics.physicsStep(kStep);
    }
    report(state, scene);
}

// The zombies' transform moves and the step together: what the frame pays.
void BM_WalkAndStep(benchmark::State& state) {
    DefenceScene scene(static_cast<int>(state.range(0)), static_cast<Crowd>(state.range(1)),
                       static_cast<Ground>(state.range(2)));
    for (auto _ : state) {
        scene.walk();
        scene.drive();
        scene.physics.physicsStep(kStep);
    }
    report(state, scene);
}

void cases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"capsules", "crowded", "ground"});
    for (int n : {1000, 5000, 40000}) b->Args({n, Spread, AboveGround});
    b->Args({40000, Crowded, AboveGround});
    b->Args({40000, Spread, OnGround});
    b->Args({40000, Spread, GroundIgnored});
    b->Unit(benchmark::kMillisecond);
    // Other work on the machine only ever adds time: the fastest run is the steadiest figure.
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

BENCHMARK(BM_PhysicsStep)->Apply(cases);
BENCHMARK(BM_WalkAndStep)->Apply(cases);

}  // namespace

BENCHMARK_MAIN();
