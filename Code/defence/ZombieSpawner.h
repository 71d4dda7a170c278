// Drives the defence mode while the "Defence" scene is loaded: the start
// popup, the stages of timed waves, the stage clear and its reward, the next
// stage, the step clear and the next step, the all-clear reset, continuing
// after a crash, failing and replaying, the saved progress and difficulty.
// Each wave spreads its zombies over two to four random spawn points; each
// point releases its share one by one with a delay and a scatter that follow
// the saved difficulty; a countdown on the HUD runs between two waves.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Prefab;
class DefenceSceneLoad;
class CameraColorSwitcher;
class Button;

class ZombieSpawner : public Component {
public:
    class SpawnPoint {
    public:
        Ref<Transform> spawnTransform;
        float spawnRange = 0;
    };

    std::vector<SpawnPoint> spawnPoints;
    std::shared_ptr<Prefab> zombiePrefab;
    int zombiesPerWave = 0;
    float spawnDelay = 0;
    int waveCountdownTime = 0;
    int waveCount = 0;
    Ref<Transform> targetArea;
    float targetRange = 0;
    int currentStage = 0;
    int currentWave = 0;
    int currentWaveSpawnPointIndex = 0;
    Ref<CameraColorSwitcher> cameraColorSwitcher;
    std::map<int, int> maxWavesPerStage;
    bool isSpawning = false;
    bool isDefence = false;
    std::vector<Ref<GameObject>> spawnedZombies;
    Ref<DefenceSceneLoad> dfS;
    int zombieDifficultyLevel = 0;
    int maxDifficulty = 24;
    static constexpr const char* ZombieDifficultyKey = "ZombieDifficultyLevel";

    void start() override;
    void onDestroy() override;

    // --- progression ---
    void StageClear();
    void faild();
    void ZombieClear();
    void LoadStage();
    bool ConsumeOil();
    void PlayerCanControl();
    void PlayerResetControl();
    void StartGame();
    void StartNextWave();
    void NextStage();
    void OnNextStep();
    void OnResetPlay();
    void ContinuGame();
    void ReplayGame();

    // --- waves ---
    void waveSet();
    void ProceedToNextWave();
    void UpdateUI();
    void UpdateZombieCountUI();
    void zombieSet();
    Vec3 GetRandomTargetPosition();

    // The numbers that size a stage and the spawning of a point.
    static int WavesOfStage(int step, int stage);
    static int ZombiesPerWave(int step, int stage);
    static int CountdownSeconds(int step);
    static float SpawnDelayOf(int difficulty);
    static float ScatterRadiusOf(int difficulty);
    // The difficulty after moving on from a cleared stage.
    static int RaisedDifficulty(int old);

private:
    Routine DelayedNextStage(float seconds);
    Routine DelayedNextStep(float seconds);
    Routine SpawnWave();
    Routine SpawnZombiesAtWithCallback(SpawnPoint point, int count, std::function<void()> onComplete);
    Routine SpawnZombiesAt(SpawnPoint point, int count);
    Routine WaveCountdown();
    void NextWaveOrStage();
    int StageWaveCount() const;
    void BindButtons();
    void UnbindButtons();

    // The wave being spawned: its points, the points done, and whether all are.
    int spawnPointCount_ = 0;
    int finishedCount_ = 0;
    bool allDone_ = false;
    int stageClears_ = 0;
    std::vector<std::pair<Ref<Button>, int>> bindings_;
};
