// One whole headless frame of the defence mode with N live zombies: the real
// main and "Defence" scenes, the real zombie template (its walk routine, its
// animator, its trigger capsules on the zombie layer), the spawner running its
// waves, and the player's car driving circles through the crowd. Every engine
// phase runs; the frame is drawn by no renderer (headless).
//
// Counters: "zombies" live at the end, "allocs/frame" heap allocations made
// during the timed frames (a counting operator new), "hits" zombies run over.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <string>

#include "Code/car/Player.h"
#include "Code/defence/DefenceSceneLoad.h"
#include "Code/defence/ZombieAI.h"
#include "Code/defence/ZombieManager.h"
#include "Code/defence/ZombieSpawner.h"
#include "Code/game/GameManager.h"
#include "engine/ads/AdsSdk.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/locale/Culture.h"
#include "engine/locale/Localization.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Asset.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

// The counting operator new takes its memory from malloc, so the matching
// deletes free it; GCC, seeing only the standard pairing once these are
// inlined, would call that a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct DefenceFrame {
    World world;
    AssetStore& assets = world.addSystem<AssetStore>(std::string(COURIER_SOURCE_DIR) + "/assets");
    InputSystem* input = nullptr;
    GameManager* gm = nullptr;

    explicit DefenceFrame(int zombies) {
        world.log().setEcho(false);
        world.log().setCapacity(1000);
        world.addSystem<PrefsStore>("");
        input = &world.addSystem<InputSystem>();
        world.addSystem<LocalizationSettings>("en-US", assets.fullPath("settings/locales.json"));
        world.addSystem<CultureSettings>();
        world.addSystem<AdsSdk>();
        world.addSystem<PhysicsSystem>();
        world.addSystem<UiSystem>();
        SceneManager& scenes = world.addSystem<SceneManager>(assets);
        world.addSystem<AudioSystem>();
        world.addSystem<RenderSystem>();

        scenes.loadSceneNow("Main");
        world.runFrames(2, kFrame);
        gm = GameManager::Instance.get();
        press("UI/Intro/Next");
        press("UI/Lobby/TabDefence");
        press("UI/Lobby/StartButton");
        world.runFrames(3, kFrame);
        press("Play/HUD/GuideDefencePanel/Body/Close");
        press("Play/HUD/DefenceUI/DefencePopup/Body/StartBtn");
        world.runFrames(1, kFrame);

        // The crowd: zombies of the real template over the far part of the plaza,
        // each walking to the defended area (none arrives within a few hundred frames).
        ZombieSpawner* spawner = gm->defenceSceneLoad->Spawner();
        auto prefab = assets.get<Prefab>("prefabs/defence_zombie.json");
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> angle(-2.2f, 2.2f), radius(22.0f, 55.0f);
        const Vec3 target = spawner->targetArea->position();
        for (int i = 0; i < zombies; ++i) {
            const float a = angle(rng), r = radius(rng);
            GameObject* z = instantiate(prefab, target + Vec3{r * std::sin(a), 0, r * std::cos(a)},
                                        Quaternion::identity());
            z->tag = "defenceZombie";
            spawner->spawnedZombies.emplace_back(z);
            z->getComponent<ZombieAI>()->SetTarget(spawner->GetRandomTargetPosition());
        }
        world.runFrames(2, kFrame);
        // The car drives circles through the crowd, throttle and left held.
        gm->GetActivePlayer()->transform().setPosition({0, 1, 30});
        input->setKey(KeyCode::W, true);
        input->setKey(KeyCode::A, true);
        world.runFrames(30, kFrame);
    }

    void press(const std::string& path) {
        if (GameObject* g = world.findByPath(path))
            if (Button* b = g->getComponent<Button>()) b->Press();
    }
    int live() { return ZombieManager::Instance ? ZombieManager::Instance->GetZombieCount() : 0; }
};

void BM_DefenceFrame(benchmark::State& state) {
    DefenceFrame scene(static_cast<int>(state.range(0)));
    const int before = scene.live();
    long frames = 0;
    const long allocationsBefore = gAllocations.load();
    for (auto _ : state) {
        scene.world.frame(kFrame);
        ++frames;
    }
    const long allocations = gAllocations.load() - allocationsBefore;
    state.counters["zombies"] = scene.live();
    state.counters["hits"] = before - scene.live();
    state.counters["allocs/frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    state.counters["playing"] = scene.gm->isDefencePlaying ? 1 : 0;
    const PhysicsSystem::Stats physics = scene.world.system<PhysicsSystem>()->stats();
    state.counters["colliders"] = physics.colliders;
    state.counters["pairs"] = physics.broadphasePairs;
    state.counters["touching"] = physics.touchingPairs;
    state.counters["routines"] = static_cast<double>(scene.world.liveRoutineCount());
}

BENCHMARK(BM_DefenceFrame)->Arg(0)->Arg(1000)->Arg(5000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace

BENCHMARK_MAIN();
