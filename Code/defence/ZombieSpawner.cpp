/*
 * Runs a defence stage from the start popup to the clear popup. The buttons that start or advance
 * play set the stage and wave and lead to ProceedToNextWave; SpawnWave then splits the wave over a
 * few spawn points, waits for them all, recounts the zombies and starts WaveCountdown, which
 * brings the next wave. One wave spawns at a time, guarded by isSpawning, because the wave's
 * counters are shared members. The stage is also kept in the stored preferences, and LoadStage
 * reads it back from there, so a new stage must be stored before LoadStage runs.
 */
#include "Code/defence/ZombieSpawner.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "Code/car/Player.h"
#include "Code/car/SelectCar.h"
#include "Code/defence/DefenceSceneLoad.h"
#include "Code/defence/DefenceTexts.h"
#include "Code/defence/ZombieAI.h"
#include "Code/game/GameManager.h"
#include "Code/services/sound/Sounder.h"
#include "Code/stagemode/CameraColorSwitcher.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace {
const auto spawnPointType = DataType<ZombieSpawner::SpawnPoint>("ZombieSpawner.SpawnPoint")
                                .field("spawnTransform", &ZombieSpawner::SpawnPoint::spawnTransform)
                                .field("spawnRange", &ZombieSpawner::SpawnPoint::spawnRange);

const auto reg = ComponentType<ZombieSpawner>("ZombieSpawner")
                     .field("spawnPoints", &ZombieSpawner::spawnPoints)
                     .field("zombiePrefab", &ZombieSpawner::zombiePrefab)
                     .field("zombiesPerWave", &ZombieSpawner::zombiesPerWave)
                     .field("spawnDelay", &ZombieSpawner::spawnDelay)
                     .field("waveCountdownTime", &ZombieSpawner::waveCountdownTime)
                     .field("waveCount", &ZombieSpawner::waveCount)
                     .field("targetArea", &ZombieSpawner::targetArea)
                     .field("targetRange", &ZombieSpawner::targetRange)
                     .field("currentStage", &ZombieSpawner::currentStage)
                     .field("currentWave", &ZombieSpawner::currentWave)
                     .field("cameraColorSwitcher", &ZombieSpawner::cameraColorSwitcher)
                     .field("isSpawning", &ZombieSpawner::isSpawning)
                     .field("maxDifficulty", &ZombieSpawner::maxDifficulty)
                     .method("StartGame", &ZombieSpawner::StartGame)
                     .method("NextStage", &ZombieSpawner::NextStage)
                     .method("ContinuGame", &ZombieSpawner::ContinuGame)
                     .method("ReplayGame", &ZombieSpawner::ReplayGame)
                     .method("OnNextStep", &ZombieSpawner::OnNextStep)
                     .method("OnResetPlay", &ZombieSpawner::OnResetPlay)
                     .method("StageClear", &ZombieSpawner::StageClear);

constexpr int kStageCount = 10;
constexpr int kTopDifficulty = 24;
constexpr float kNextDelaySeconds = 0.5f;
constexpr const char* kZombieTag = "defenceZombie";

void SetInteractable(const Ref<Button>& button, bool on) {
    if (Button* b = button.get()) b->interactable = on;
}

// The pointer to member picks which of the Sounder's sources to stop; a missing Sounder or source
// is skipped.
void StopEffect(const GameManager& gm, Ref<AudioSource> Sounder::*source) {
    if (Sounder* s = gm.sounder.get())
        if (AudioSource* a = ((*s).*source).get()) a->Stop();
}

// Maps difficulty to 0 to 1, so 12 gives 0.5. Both operands are cast because integer division
// would give 0 for every value below the top.
float DifficultyShare(int difficulty) {
    return static_cast<float>(std::clamp(difficulty, 0, kTopDifficulty)) / static_cast<float>(kTopDifficulty);
}
}  // namespace

// --- the numbers of a stage ---

int ZombieSpawner::WavesOfStage(int step, int stage) {
    const int base = std::min(step, 15);
    if (stage <= 4) return base + 3;
    if (stage <= 9) return base + 5;
    return base + 8;
}

// Step 1, stage 1 gives 33 + 2 - 5 = 30 zombies; step 2, stage 10 gives 66 + 20 - 5 = 81.
int ZombieSpawner::ZombiesPerWave(int step, int stage) { return 33 * step + 2 * stage - 5; }

// Step 1 waits 9 seconds between waves; from step 7 on the wait stays at 3.
int ZombieSpawner::CountdownSeconds(int step) { return std::max(10 - step, 3); }

// Seconds between two zombies at one point: 1.4 at difficulty 0, 0.71 at 12 and about 0.02 at 24.
float ZombieSpawner::SpawnDelayOf(int difficulty) { return 1.4f - 1.38f * DifficultyShare(difficulty); }

// Half the side of the square that zombies are scattered over: 0.4 at difficulty 0, 4.2 at 12 and
// 8 at 24.
float ZombieSpawner::ScatterRadiusOf(int difficulty) { return 0.4f + 7.6f * DifficultyShare(difficulty); }

// --- start-up ---

void ZombieSpawner::start() {
    GameManager* gm = GameManager::Instance.get();
    dfS = gm ? gm->defenceSceneLoad.get() : nullptr;
    DefenceSceneLoad* d = dfS.get();
    BindButtons();
    if (d) {
        d->ShowPopup(DefenceTexts::kStartTitle, {d->startBtn});
        SetText(d->currentZombieNumTxt, DefenceTexts::Text(DefenceTexts::IncomingZombies()));
    }
    // The wave table has to be filled before LoadStage, which checks the stored stage against it;
    // with an empty table every stored stage would fall back to 1.
    waveSet();
    if (gm) gm->defenceSpawnZombie = 0;
    currentWave = 1;
    LoadStage();
}

void ZombieSpawner::BindButtons() {
    DefenceSceneLoad* d = dfS.get();
    if (!d) return;
    Ref<ZombieSpawner> self = this;
    const std::pair<Ref<Button>, void (ZombieSpawner::*)()> table[] = {
        {d->startBtn, &ZombieSpawner::StartGame},     {d->nextBtn, &ZombieSpawner::NextStage},
        {d->continuBtn, &ZombieSpawner::ContinuGame}, {d->replayBtn, &ZombieSpawner::ReplayGame},
        {d->nextStepBtn, &ZombieSpawner::OnNextStep}, {d->allClearBtn, &ZombieSpawner::OnResetPlay},
    };
    for (const auto& entry : table) {
        Button* b = entry.first.get();
        if (!b) continue;
        const auto action = entry.second;
        // The listener holds a Ref and checks it, so a click that comes after the spawner is gone
        // does nothing. The id is kept with its button because removal needs both.
        const int id = b->onClick.addListener([self, action] {
            if (ZombieSpawner* me = self.get()) (me->*action)();
        });
        bindings_.emplace_back(entry.first, id);
    }
}

// The buttons outlive this scene: the next load's spawner binds them anew.
void ZombieSpawner::UnbindButtons() {
    for (auto& [button, id] : bindings_)
        if (Button* b = button.get()) b->onClick.removeListener(id);
    bindings_.clear();
}

void ZombieSpawner::onDestroy() { UnbindButtons(); }

void ZombieSpawner::LoadStage() {
    currentStage = PlayerPrefs::GetInt("defenceStage", 1);
    // A stored stage outside the table's 1 to 10 restarts at 1.
    if (!maxWavesPerStage.contains(currentStage)) currentStage = 1;
    currentWave = 1;
    UpdateUI();
}

// Takes one unit of oil, or opens the oil popup and returns false when none is left. Callers stop
// on false, so an unpaid click starts no wave.
bool ZombieSpawner::ConsumeOil() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return false;
    if (gm->oil <= 0) {
        gm->oilPopup();
        return false;
    }
    gm->oil -= 1;
    gm->oilCheck();
    return true;
}

void ZombieSpawner::PlayerCanControl() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    if (SelectCar* cars = gm->selectCar.get()) cars->carON();
    if (Player* car = gm->GetActivePlayer()) car->canControl = true;
    // Zombies walk and the wave countdown falls only while this flag is set.
    gm->isDefencePlaying = true;
}

// Like PlayerCanControl, but also puts the active car back at its reset position; used wherever
// play resumes after a popup other than the start one.
void ZombieSpawner::PlayerResetControl() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    if (SelectCar* cars = gm->selectCar.get()) cars->carON();
    if (Player* car = gm->GetActivePlayer()) {
        car->ResetCarPosition();
        car->canControl = true;
    }
    gm->isDefencePlaying = true;
}

// --- the popup buttons ---

void ZombieSpawner::StartGame() {
    if (!ConsumeOil()) return;
    LoadStage();
    waveSet();
    ProceedToNextWave();
    if (DefenceSceneLoad* d = dfS.get()) d->HidePopup({d->startBtn});
    PlayerCanControl();
}

// One level up, never above the top and never below 0. A stored value at or
// past the top stays at the top (adding to it could overflow).
int ZombieSpawner::RaisedDifficulty(int old) {
    if (old >= kTopDifficulty) return kTopDifficulty;
    return std::max(old + 1, 0);
}

// Ends the stage: removes the zombies, stops the spawner's routines and shows the clear popup. It
// can run inside SpawnWave's own recount, so stageClears_ is raised to let that routine notice on
// return.
void ZombieSpawner::StageClear() {
    ZombieClear();
    stopAllRoutines();
    // The stopped SpawnWave can no longer lower this flag itself, and ProceedToNextWave refuses to
    // start while it is up.
    isSpawning = false;
    ++stageClears_;
    // Stores the stage just cleared, not the next one; the move up is stored in DelayedNextStage,
    // so leaving at this popup comes back to the same stage.
    PlayerPrefs::SetInt("defenceStage", currentStage);
    PlayerPrefs::Save();
    if (DefenceSceneLoad* d = dfS.get()) {
        d->HidePopupButtons();
        // The button may still be locked by a move on that never ran (play was
        // left within its delay): a popup's buttons are usable each time it shows.
        SetInteractable(d->nextBtn, true);
        d->ShowPopup(DefenceTexts::kClearTitle, {d->nextBtn});
        d->ArmReward();
    }
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    StopEffect(*gm, &Sounder::Enging);
    StopEffect(*gm, &Sounder::Accel);
    StopEffect(*gm, &Sounder::Drive);
    Sounder::PlayEffect(*gm, &Sounder::Success);
    if (Player* car = gm->GetActivePlayer()) {
        car->canControl = false;
        car->zeroMovement();
    }
}

void ZombieSpawner::NextStage() {
    DefenceSceneLoad* d = dfS.get();
    GameManager* gm = GameManager::Instance.get();
    // The table has ten entries, so stages 1 to 9 move up within the step, for one oil, and stage
    // 10 falls through to the end of the step.
    if (currentStage < static_cast<int>(maxWavesPerStage.size())) {
        if (!ConsumeOil()) return;
        PlayerPrefs::SetInt(ZombieDifficultyKey, RaisedDifficulty(PlayerPrefs::GetInt(ZombieDifficultyKey, 0)));
        // Locked until DelayedNextStage has finished, or a second click within the delay would
        // spend oil and advance again.
        if (d) SetInteractable(d->nextBtn, false);
        startRoutine(DelayedNextStage(kNextDelaySeconds));
        if (d) d->resetLife();
        return;
    }
    if (d) d->HidePopup({d->nextBtn});
    if (gm && gm->defenceStep < gm->defenceMaxStep) {
        if (d) {
            SetInteractable(d->nextStepBtn, true);
            d->ShowPopup(DefenceTexts::kStepClearTitle, {d->nextStepBtn});
            // The line names the step just cleared, so it has to be set before defenceStep goes up
            // below.
            SetText(d->stagePopupTxt, fmt::format(fmt::runtime(DefenceTexts::kStepClearLine), gm->defenceStep));
        }
        gm->defenceStep += 1;
        currentStage = 1;
        currentWave = 1;
        gm->defenceStage = 1;
        PlayerPrefs::SetInt("defenceStep", gm->defenceStep);
        // Stage 1 is stored now because DelayedNextStep calls LoadStage, which would otherwise
        // bring back stage 10.
        PlayerPrefs::SetInt("defenceStage", 1);
        PlayerPrefs::Save();
    } else if (d) {
        d->ShowPopup(DefenceTexts::kAllClearTitle, {d->allClearBtn, d->lobbyBtn});
    }
    if (d) d->resetLife();
}

Routine ZombieSpawner::DelayedNextStage(float seconds) {
    // Real time, so the delay does not depend on the game's time scale.
    co_await WaitForSecondsRealtime(seconds);
    DefenceSceneLoad* d = dfS.get();
    if (d) d->HidePopup({d->nextBtn});
    currentStage += 1;
    // LoadStage below overwrites currentStage with the stored value, so the raised stage must be
    // stored first.
    PlayerPrefs::SetInt("defenceStage", currentStage);
    PlayerPrefs::Save();
    GameManager* gm = GameManager::Instance.get();
    if (gm) gm->defenceStage = currentStage;
    currentWave = 1;
    if (gm) gm->defenceSpawnZombie = 0;
    LoadStage();
    waveSet();
    ProceedToNextWave();
    PlayerResetControl();
    if (d) SetInteractable(d->nextBtn, true);
}

void ZombieSpawner::OnNextStep() {
    startRoutine(DelayedNextStep(kNextDelaySeconds));
    if (DefenceSceneLoad* d = dfS.get()) SetInteractable(d->nextStepBtn, false);
}

Routine ZombieSpawner::DelayedNextStep(float seconds) {
    co_await WaitForSecondsRealtime(seconds);
    GameManager* gm = GameManager::Instance.get();
    if (gm) {
        // A new step starts with full oil and costs none, unlike the other buttons that resume
        // play.
        gm->oil = gm->oilMax;
        gm->oilCheck();
    }
    DefenceSceneLoad* d = dfS.get();
    if (d) d->HidePopup({d->nextStepBtn});
    if (gm) gm->defenceSpawnZombie = 0;
    // LoadStage draws the wave total from the old step's table; StartNextWave rebuilds the table
    // and ProceedToNextWave then draws it again.
    LoadStage();
    StartNextWave();
    PlayerResetControl();
    if (d) SetInteractable(d->nextStepBtn, true);
}

void ZombieSpawner::StartNextWave() {
    waveSet();
    ProceedToNextWave();
}

void ZombieSpawner::OnResetPlay() {
    if (!ConsumeOil()) return;
    DefenceSceneLoad* d = dfS.get();
    if (d) d->HidePopup({d->allClearBtn, d->lobbyBtn});
    GameManager* gm = GameManager::Instance.get();
    if (gm) {
        gm->defenceSpawnZombie = 0;
        gm->defenceStep = 1;
        gm->defenceStage = 1;
    }
    currentStage = 1;
    currentWave = 1;
    PlayerPrefs::SetInt("defenceStage", 1);
    PlayerPrefs::SetInt("defenceStep", 1);
    PlayerPrefs::Save();
    LoadStage();
    waveSet();
    ProceedToNextWave();
    PlayerResetControl();
}

void ZombieSpawner::ContinuGame() {
    if (!ConsumeOil()) return;
    if (DefenceSceneLoad* d = dfS.get()) d->HidePopup({d->continuBtn});
    PlayerResetControl();
}

// Stops spawning and countdown but leaves isSpawning as it was, possibly true in the middle of a
// wave; ReplayGame lowers it.
void ZombieSpawner::faild() { stopAllRoutines(); }

void ZombieSpawner::ReplayGame() {
    ZombieClear();
    if (!ConsumeOil()) return;
    DefenceSceneLoad* d = dfS.get();
    if (d) d->resetLife();
    spawnedZombies.clear();
    // A defence that failed mid-wave leaves this flag up, and ProceedToNextWave below would then
    // return without starting a wave.
    isSpawning = false;
    currentWave = 1;
    if (GameManager* gm = GameManager::Instance.get()) gm->defenceSpawnZombie = 0;
    UpdateZombieCountUI();
    LoadStage();
    waveSet();
    ProceedToNextWave();
    if (d) d->HidePopup({d->replayBtn});
    PlayerResetControl();
}

// Destroys the objects directly rather than through DestroyZombie, so clearing triggers no
// recount; each model leaves the registry through ZombieAI's onDisable or onDestroy. Handles of
// zombies already gone are empty and skipped.
void ZombieSpawner::ZombieClear() {
    for (const Ref<GameObject>& zombie : spawnedZombies)
        if (GameObject* z = zombie.get()) destroy(z);
    spawnedZombies.clear();
}

// --- waves ---

void ZombieSpawner::waveSet() {
    GameManager* gm = GameManager::Instance.get();
    const int step = gm ? gm->defenceStep : 1;
    maxWavesPerStage.clear();
    for (int stage = 1; stage <= kStageCount; ++stage) maxWavesPerStage[stage] = WavesOfStage(step, stage);
}

int ZombieSpawner::StageWaveCount() const {
    auto it = maxWavesPerStage.find(currentStage);
    // An unknown stage counts 0 waves, which makes NextWaveOrStage stop rather than go on.
    return it == maxWavesPerStage.end() ? 0 : it->second;
}

void ZombieSpawner::ProceedToNextWave() {
    if (isSpawning) return;
    // Raised before startRoutine, whose first step runs at once and may already lower it when
    // there is nothing to spawn from.
    isSpawning = true;
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->wave = currentWave;
        gm->waveMax = StageWaveCount();
    }
    UpdateUI();
    startRoutine(SpawnWave());
}

void ZombieSpawner::zombieSet() {
    GameManager* gm = GameManager::Instance.get();
    // Step and stage come from the game manager here, not from currentStage.
    zombiesPerWave = gm ? ZombiesPerWave(gm->defenceStep, gm->defenceStage) : 0;
    Log::info(fmt::format("zombieNum{}", zombiesPerWave));
}

Routine ZombieSpawner::SpawnWave() {
    zombieSet();
    if (spawnPoints.empty() || !zombiePrefab) {
        Log::error(fmt::format("ZombieSpawner on '{}': no {} to spawn wave {} from; nothing spawns",
                               gameObject().name, spawnPoints.empty() ? "spawn points" : "zombie template",
                               currentWave));
        isSpawning = false;
        co_return;
    }
    const int pointTotal = static_cast<int>(spawnPoints.size());
    // The upper bound is exclusive, so 2 to 4 points are used, or fewer when the scene has fewer.
    // Keeping n within pointTotal also lets the loop below end, as it collects n different
    // indices.
    const int n = std::min(Random::Range(2, 5), pointTotal);
    std::vector<int> chosen;
    while (static_cast<int>(chosen.size()) < n) {
        const int index = Random::Range(0, pointTotal);
        if (std::find(chosen.begin(), chosen.end(), index) == chosen.end()) chosen.push_back(index);
    }
    // With 30 zombies and 4 points the share is 7 and the rest 2, so the points get 8, 8, 7 and 7.
    const int share = zombiesPerWave / n;
    int rest = zombiesPerWave - share * n;
    // Set before any point starts: one without a transform finishes inside startRoutine and calls
    // back at once, and later resets would lose that call.
    spawnPointCount_ = n;
    finishedCount_ = 0;
    allDone_ = false;
    for (int index : chosen) {
        int count = share;
        if (rest > 0) {
            count = share + 1;
            rest -= 1;
        }
        startRoutine(SpawnZombiesAtWithCallback(spawnPoints[static_cast<size_t>(index)], count, [this] {
            finishedCount_ += 1;
            if (finishedCount_ >= spawnPointCount_) allDone_ = true;
        }));
    }
    // Each point also waits out the delay after its last zombie, so the wave counts as spawned
    // only after that.
    co_await WaitUntil([this] { return allDone_; });
    isSpawning = false;
    Log::info("좀비 생성 완료!");
    const int clearsBefore = stageClears_;
    if (DefenceSceneLoad* d = dfS.get()) d->defenceCurrentZombie();
    // A changed counter means that the recount cleared the stage. Without this return a countdown
    // could start and send another wave behind the clear popup.
    if (stageClears_ != clearsBefore) co_return;
    if (currentWave < StageWaveCount()) {
        GameManager* gm = GameManager::Instance.get();
        waveCount = CountdownSeconds(gm ? gm->defenceStep : 1);
        startRoutine(WaveCountdown());
    }
}

// The point is taken by value, so the routine keeps its own copy across waits. The callback also
// runs when SpawnZombiesAt gives up early; otherwise SpawnWave would wait for this point forever.
Routine ZombieSpawner::SpawnZombiesAtWithCallback(SpawnPoint point, int count, std::function<void()> onComplete) {
    co_await SpawnZombiesAt(point, count);
    if (onComplete) onComplete();
}

Routine ZombieSpawner::SpawnZombiesAt(SpawnPoint point, int count) {
    // Read once per point and wave, so a raised difficulty takes effect from the next wave.
    const int difficulty = PlayerPrefs::GetInt(ZombieDifficultyKey, 0);
    const float delay = SpawnDelayOf(difficulty);
    const float radius = ScatterRadiusOf(difficulty);
    for (int i = 0; i < count; ++i) {
        // Looked up again for each zombie, because the transform may go away during a delay.
        Transform* at = point.spawnTransform.get();
        if (!at) {
            Log::error(fmt::format("ZombieSpawner on '{}': a spawn point has no position; its zombies are skipped",
                                   gameObject().name));
            co_return;
        }
        const Vec3 position = at->position() + Vec3{Random::Range(-radius, radius), 0, Random::Range(-radius, radius)};
        const Vec3 goal = GetRandomTargetPosition();
        GameObject* zombie = instantiate(zombiePrefab, position, Quaternion::identity());
        if (zombie) {
            spawnedZombies.emplace_back(zombie);
            zombie->tag = kZombieTag;
            if (ZombieAI* ai = zombie->getComponent<ZombieAI>()) ai->SetTarget(goal);
        }
        if (GameManager* gm = GameManager::Instance.get()) gm->defenceSpawnZombie += 1;
        UpdateZombieCountUI();
        Log::info(fmt::format("딜레이 {} : 스폰레인지 {}", delay, radius));
        co_await WaitForSeconds(delay);
    }
}

// Picks a point in a square of side twice targetRange at the area's own height, or around the
// origin when no area is set.
Vec3 ZombieSpawner::GetRandomTargetPosition() {
    const Vec3 centre = targetArea ? targetArea->position() : Vec3{0, 0, 0};
    return centre + Vec3{Random::Range(-targetRange, targetRange), 0, Random::Range(-targetRange, targetRange)};
}

Routine ZombieSpawner::WaveCountdown() {
    float seconds = static_cast<float>(waveCount);
    while (seconds > 0) {
        if (DefenceSceneLoad* d = dfS.get())
            SetText(d->countdownTxt, DefenceTexts::Format(DefenceTexts::NextWave(), static_cast<int>(std::ceil(seconds))));
        co_await WaitForSeconds(1.0f);
        const GameManager* gm = GameManager::Instance.get();
        // The wait goes on while play is off but no second is taken away, so the countdown holds
        // its number until play resumes.
        if (gm && gm->isDefencePlaying) seconds -= 1;
    }
    if (DefenceSceneLoad* d = dfS.get()) SetText(d->countdownTxt, DefenceTexts::Text(DefenceTexts::IncomingZombies()));
    NextWaveOrStage();
}

void ZombieSpawner::NextWaveOrStage() {
    // The last wave starts no successor; the stage then ends through the zombie recount.
    if (currentWave >= StageWaveCount()) return;
    currentWave += 1;
    waveSet();
    ProceedToNextWave();
}

// Step 1, stage 1, first wave shows 1/4 in the wave text.
void ZombieSpawner::UpdateUI() {
    DefenceSceneLoad* d = dfS.get();
    if (!d) return;
    const GameManager* gm = GameManager::Instance.get();
    SetText(d->stageTxt, DefenceTexts::Format(DefenceTexts::Raid(), currentStage));
    SetText(d->waveTxt, fmt::format("{}/{}", currentWave, StageWaveCount()));
    SetText(d->stepTxt, DefenceTexts::Format(DefenceTexts::Difficulty(), gm ? gm->defenceStep : 1));
}

void ZombieSpawner::UpdateZombieCountUI() {
    DefenceSceneLoad* d = dfS.get();
    const GameManager* gm = GameManager::Instance.get();
    if (d && gm) SetText(d->currentZombieNumTxt, DefenceTexts::ZombieCount(gm->defenceSpawnZombie));
}
