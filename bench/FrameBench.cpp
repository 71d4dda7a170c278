// The engine's own cost per frame with a big crowd of objects (the defence
// mode's zombies): the hook visits and the routine checks, without physics.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/World.h"

namespace {

// Overrides no per-frame hook.
struct Idle : Component {
    Routine Wait() { co_await WaitForSeconds(1000.0f); }
};

// Overrides update, as a walking zombie does.
struct Walker : Component {
    float x = 0;
    void update() override { x += Time::deltaTime(); }
};

enum Crowd { IdleObjects, OneWaitingRoutineEach, Walkers, IdleWithSpawns, WalkersWithAMove };

struct Scene40k {
    World world;
    std::vector<Transform*> objects;

    Scene40k(int count, Crowd crowd) {
        world.log().setEcho(false);
        world.time().fixedDeltaTime = 0.02f;
        for (int i = 0; i < count; ++i) {
            GameObject& g = world.createGameObject("Zombie");
            objects.push_back(&g.transform());
            if (crowd == Walkers || crowd == WalkersWithAMove) {
                g.addComponent<Walker>();
            } else {
                auto* idle = g.addComponent<Idle>();
                if (crowd == OneWaitingRoutineEach) idle->startRoutine(idle->Wait());
            }
        }
        world.runFrames(2);  // starts done
    }
};

void runCrowd(benchmark::State& state, Crowd crowd) {
    Scene40k scene(static_cast<int>(state.range(0)), crowd);
    // One frame of 1/60 s per iteration (with a physics step in five frames out of six).
    for (auto _ : state) {
        if (crowd == WalkersWithAMove) {
            // The last object goes under the first and back, one move a frame: the scene order changes.
            Transform* t = scene.objects.back();
            t->setParent(t->parent() ? nullptr : scene.objects.front());
        }
        if (crowd == IdleWithSpawns) {
            // One object made and one gone in every frame.
            GameObject& g = scene.world.createGameObject("Spawned");
            g.addComponent<Walker>();
            destroy(&g);
        }
        scene.world.frame(1.0 / 60.0);
    }
}

void BM_FrameIdleObjects(benchmark::State& state) { runCrowd(state, IdleObjects); }
void BM_FrameWaitingRoutines(benchmark::State& state) { runCrowd(state, OneWaitingRoutineEach); }
void BM_FrameUpdateWalkers(benchmark::State& state) { runCrowd(state, Walkers); }
void BM_FrameIdleWithSpawns(benchmark::State& state) { runCrowd(state, IdleWithSpawns); }
void BM_FrameWalkersWithAMove(benchmark::State& state) { runCrowd(state, WalkersWithAMove); }

BENCHMARK(BM_FrameIdleObjects)->Arg(40000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWaitingRoutines)->Arg(40000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameUpdateWalkers)->Arg(40000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameIdleWithSpawns)->Arg(40000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWalkersWithAMove)->Arg(40000)->Unit(benchmark::kMicrosecond);

}  // namespace
