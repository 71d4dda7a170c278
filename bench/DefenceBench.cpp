// The defence mode in its steady state, one whole headless frame at a time: the
// real main and "Defence" scenes, entered through the intro, the lobby and the
// start popup; the real zombie template (its walk routine, its animator, its
// trigger capsules on the zombie layer); the spawner running its own waves; the
// player's car driving laps through the crowd. Every engine phase runs; no
// renderer draws the frame (headless). Frames are 1/60 s with the game's 0.02 s
// physics step, as in play (the game's FrameManager asks for 60 frames a second).
//
// The crowd is N zombies spread along their whole way from the spawn points to
// the defended area, as a long defence has them. What the benchmark does that
// play cannot, and nothing more:
//   - it fills the crowd at once: N zombies come out of the spawn points through
//     the spawner's own point spawning, and each is then set down at a random
//     place on its own way to its goal (play would take half a minute to get
//     there);
//   - before every frame it tops the crowd up to N through the same point
//     spawning (a spawn point drawn at random, one zombie per missing one, with
//     the spawner's log line and HUD counter), making up for the zombies that
//     arrived or were run over in the frame before;
//   - arrivals take lives through the real arrival and life check; the lives row
//     holds more icons than the scene's three (a steady crowd brings several
//     arrivals a frame) and the benchmark refills it (`resetLife`) long before
//     the last one is taken, so the defence never fails;
//   - it steers the car: throttle held, left or right pressed to follow a circle
//     around the defended area that crosses every stream of zombies.
//
// One benchmark iteration is one frame that runs a physics step (five frames in
// six do), timed by the thread's processor time (the machine is shared); the
// frames in between run too, untimed, and "frame_ms" gives the mean of all frames. Counters: "zombies" live (mean over the frames), "ns/zombie"
// the step frame per live zombie, "arrivals/s" and "hits/s" per second of play,
// "spawns/s", "allocs/frame" heap allocations per frame (a counting operator new),
// "heap_B/zombie" and "rss_B/zombie" the memory the crowd adds (heap in use and
// resident set, before the crowd and after it has settled), "large_pages" the share
// of the resident set in large pages at the end, "playing" 1 while the
// defence action runs at the end, "failed" 1 if the defence has failed.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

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

// The spawner's point spawning is its own (private) routine. The benchmark names
// it in an explicit instantiation, where access is not checked, and so calls the
// very routine a wave runs without the game opening its interface for it.
namespace {
using SpawnAt = Routine (ZombieSpawner::*)(ZombieSpawner::SpawnPoint, int);
SpawnAt spawnZombiesAt();
template <SpawnAt F> struct SpawnAtAccess {
    friend SpawnAt spawnZombiesAt() { return F; }
};
}  // namespace
template struct SpawnAtAccess<&ZombieSpawner::SpawnZombiesAt>;

namespace {

constexpr double kFrame = 1.0 / 60.0;  // the game's target frame rate (FrameManager, 60)
constexpr float kFixedStep = 0.02f;    // the engine's physics step, which the game keeps
// The highest difficulty: the spawner scatters its zombies 8 m around a point, as
// in the late stages a crowd this big belongs to.
constexpr int kTopDifficulty = 24;
// Life icons in the lives row: several arrivals a frame come with a steady crowd
// (about N / 28 s); the row is refilled whenever fewer than half are left.
constexpr int kLifeIcons = 400;
// The car's lap: a circle around the defended area, inside the walls and wrecks
// and outside the gate, crossing every stream from the spawn points.
constexpr float kLapRadius = 24.0f;
constexpr float kLookAhead = 0.35f;   // radians ahead on the circle the car aims at
constexpr float kDeadAngle = 0.05f;   // radians either side of the aim with no steering
constexpr float kArrival = 0.5f;      // a zombie this near its goal has arrived (ZombieAI)

long residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// The share of the resident set the kernel backs with large pages (from /proc/self/smaps_rollup).
double largePageShare() {
    long rss = 0, large = 0;
    if (FILE* f = std::fopen("/proc/self/smaps_rollup", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            std::sscanf(line, "Rss: %ld kB", &rss);
            std::sscanf(line, "AnonHugePages: %ld kB", &large);
        }
        std::fclose(f);
    }
    return rss > 0 ? static_cast<double>(large) / static_cast<double>(rss) : 0;
}

// The frame's own processor time (the machine is shared: wall time waits for a core now and then).
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

long heapBytes() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<long>(m.uordblks + m.hblkhd);
}

struct SteadyDefence {
    World world;
    AssetStore& assets = world.addSystem<AssetStore>(std::string(COURIER_SOURCE_DIR) + "/assets");
    InputSystem* input = nullptr;
    GameManager* gm = nullptr;
    DefenceSceneLoad* defence = nullptr;
    ZombieSpawner* spawner = nullptr;
    Vec3 centre{};
    std::mt19937 rng{7};
    int target = 0;
    long spawned = 0;  // zombies the benchmark spawned
    long arrivals = 0;
    long heapBefore = 0, rssBefore = 0;

    explicit SteadyDefence(int zombies) : target(zombies) {
        world.log().setEcho(false);
        world.log().setCapacity(1000);
        world.time().fixedDeltaTime = kFixedStep;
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
        PlayerPrefs::SetInt(ZombieSpawner::ZombieDifficultyKey, kTopDifficulty);
        press("UI/Intro/Next");
        press("UI/Lobby/TabDefence");
        press("UI/Lobby/StartButton");
        world.runFrames(3, kFrame);
        press("Play/HUD/GuideDefencePanel/Body/Close");
        press("Play/HUD/DefenceUI/DefencePopup/Body/StartBtn");
        world.runFrames(1, kFrame);
        defence = gm->defenceSceneLoad.get();
        spawner = defence->Spawner();
        centre = spawner->targetArea->position();
        growLives();
        // The car starts on its lap, heading round it.
        Transform& car = gm->GetActivePlayer()->transform();
        car.setPosition(centre + Vec3{kLapRadius, 1, 0});
        car.setRotation(Quaternion::LookRotation(Vec3{0, 0, 1}));
        input->setKey(KeyCode::W, true);
        world.runFrames(10, kFrame);

        heapBefore = heapBytes();
        rssBefore = residentBytes();
        // The crowd: N zombies out of the spawn points, each set down somewhere on its way.
        std::uniform_real_distribution<float> along(0.0f, 1.0f);
        for (int i = 0; i < zombies; ++i) {
            GameObject* z = spawnOne();
            if (!z) continue;
            ZombieAI* ai = z->getComponent<ZombieAI>();
            // Anywhere on the way but the last half metre, where it would arrive at once.
            const Vec3 from = z->transform().position();
            const Vec3 way = ai->target() - from;
            const float length = way.magnitude();
            if (length > kArrival) z->transform().setPosition(from + way * (along(rng) * (1 - kArrival / length)));
        }
        // Settle: the zombies start and register (the first frame, before any top-up), the car gets going.
        frame(false);
        for (int i = 0; i < 90; ++i) frame();
    }

    void press(const std::string& path) {
        if (GameObject* g = world.findByPath(path))
            if (Button* b = g->getComponent<Button>()) b->Press();
    }

    // More icons in the lives row than the scene's few: copies of nothing but an object each.
    void growLives() {
        GameObject* lives = defence->defenceLife.get();
        for (int i = static_cast<int>(lives->children().size()); i < kLifeIcons; ++i) {
            GameObject& icon = world.createGameObject("Life" + std::to_string(i));
            icon.transform().setParent(&lives->transform(), false);
        }
        defence->resetLife();
    }

    // One zombie through the spawner's point spawning, at a spawn point drawn at random.
    GameObject* spawnOne() {
        const auto& points = spawner->spawnPoints;
        const ZombieSpawner::SpawnPoint& point = points[rng() % points.size()];
        const size_t before = spawner->spawnedZombies.size();
        spawner->startRoutine((spawner->*spawnZombiesAt())(point, 1));
        ++spawned;
        return spawner->spawnedZombies.size() > before ? spawner->spawnedZombies.back().get() : nullptr;
    }

    int live() const { return ZombieManager::Instance ? ZombieManager::Instance->GetZombieCount() : 0; }

    // Throttle held; left or right to follow the lap.
    void steer() {
        Player* car = gm->GetActivePlayer();
        if (!car) return;
        const Transform& t = car->transform();
        const Vec3 p = t.position() - centre;
        const float angle = std::atan2(p.z, p.x) + kLookAhead;  // anticlockwise seen from above
        const Vec3 aim = Vec3{std::cos(angle), 0, std::sin(angle)} * kLapRadius - Vec3{p.x, 0, p.z};
        Vec3 f = t.forward();
        f.y = 0;
        const float side = Vec3::Cross(f.normalized(), aim.normalized()).y;  // > 0: the aim is to the right
        input->setKey(KeyCode::A, side < -kDeadAngle);
        input->setKey(KeyCode::D, side > kDeadAngle);
    }

    // One frame as play runs it, after the benchmark's part (top-up, lives, steering).
    // Returns true when the frame ran a physics step.
    bool frame(bool topUp = true) {
        if (topUp)
            for (int missing = target - live(); missing > 0; --missing) spawnOne();
        if (defence->lifeIndex < kLifeIcons / 2) defence->resetLife();
        steer();
        const int lifeBefore = defence->lifeIndex;
        const double stepsBefore = world.time().fixedTime;
        world.frame(kFrame);
        arrivals += lifeBefore - defence->lifeIndex;
        return world.time().fixedTime != stepsBefore;
    }
};

void BM_DefenceSteady(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    SteadyDefence scene(n);
    const long heapCrowd = heapBytes() - scene.heapBefore;
    const long rssCrowd = residentBytes() - scene.rssBefore;
    const long spawnedBefore = scene.spawned, arrivalsBefore = scene.arrivals;
    const size_t listedBefore = scene.spawner->spawnedZombies.size();
    const int liveBefore = scene.live();
    const long allocationsBefore = gAllocations.load();
    long frames = 0;
    double liveSum = 0, allSeconds = 0, stepSeconds = 0;
    for (auto _ : state) {
        while (true) {
            const double start = threadSeconds();
            const bool stepped = scene.frame();
            const double seconds = threadSeconds() - start;
            ++frames;
            allSeconds += seconds;
            liveSum += scene.live();
            if (stepped) {
                state.SetIterationTime(seconds);
                stepSeconds += seconds;
                break;
            }
        }
    }
    const double played = static_cast<double>(frames) * kFrame;
    const long arrivals = scene.arrivals - arrivalsBefore;
    // Every zombie that came (from the benchmark or the spawner's own waves) and is
    // gone without arriving was run over.
    const long came = static_cast<long>(scene.spawner->spawnedZombies.size() - listedBefore);
    const long hits = liveBefore + came - scene.live() - arrivals;
    const double meanLive = frames ? liveSum / static_cast<double>(frames) : 0;
    state.counters["zombies"] = meanLive;
    state.counters["arrivals/s"] = static_cast<double>(arrivals) / played;
    state.counters["hits/s"] = static_cast<double>(hits) / played;
    state.counters["spawns/s"] = static_cast<double>(scene.spawned - spawnedBefore) / played;
    state.counters["frame_ms"] = frames ? 1000.0 * allSeconds / static_cast<double>(frames) : 0;
    const double steps = static_cast<double>(state.iterations());
    state.counters["ns/zombie"] = meanLive > 0 && steps > 0 ? 1e9 * stepSeconds / steps / meanLive : 0;
    state.counters["allocs/frame"] =
        frames ? static_cast<double>(gAllocations.load() - allocationsBefore) / static_cast<double>(frames) : 0;
    state.counters["heap_B/zombie"] = n ? static_cast<double>(heapCrowd) / n : 0;
    state.counters["rss_B/zombie"] = n ? static_cast<double>(rssCrowd) / n : 0;
    state.counters["large_pages"] = largePageShare();
    state.counters["playing"] = scene.gm->isDefencePlaying ? 1 : 0;
    state.counters["failed"] = scene.defence->defenceFaild ? 1 : 0;
    const PhysicsSystem::Stats physics = scene.world.system<PhysicsSystem>()->stats();
    state.counters["pairs"] = physics.broadphasePairs;
    state.counters["touching"] = physics.touchingPairs;
}

BENCHMARK(BM_DefenceSteady)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(40000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(120);

}  // namespace

BENCHMARK_MAIN();
