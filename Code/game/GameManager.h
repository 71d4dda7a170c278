// The game's central state: modes, progress of every mode, money, oil, sound
// switches, run flags, and the scene-set references to every manager, screen
// root, panel, camera and text the flow needs. Other components reach it
// through GameManager::Instance and read and write its public fields directly.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class PlaySceneCode;
class Sounder;
class Stages;
class ResultAction;
class CountdownTimer;
class RaceManager;
class Player;
class AvatarSceneLoad;
class DefenceSceneLoad;
class SelectCar;
class Skiner;
class Tuning;
class FollowCamera;
class Text;
class Button;

class GameManager : public Component {
public:
    // The one game manager; empty until the first one is created.
    static inline Ref<GameManager> Instance;

    // Base target scores of one area, one entry per zone index.
    class ScoreList {
    public:
        std::vector<int> targetLevel;
    };

    // --- progress, mode flags, economy and run state ---
    int level = 0;
    int replayLevel = 0;
    int stage = 0;
    int replayStage = 0;
    int replayStep = 0;
    int racingStage = 0;
    int racingLevel = 0;
    int step = 0;
    int racingStep = 0;
    int defenceStep = 0;
    int defenceStage = 0;
    int wave = 0;
    int waveMax = 0;
    int oilMax = 9;
    int defenceMaxStep = 1000;
    int maxLevel = 20;
    bool racingMode = false;
    bool replayMode = false;
    bool defenceMode = false;
    bool isPlaying = false;
    bool isEnding = false;
    bool isPause = false;
    bool isFinish = false;
    bool isLive = false;
    bool hitMode = false;
    bool isDefencePlaying = false;
    bool isLoaded = false;
    int zone = 1;
    int oil = 0;
    int SelCar = 0;
    int totalMoney = 0;
    int bounusMoney = 0;
    int baseMoney = 0;
    int zombieMoney = 0;
    int killZombieNum = 0;
    int defenceKillZombie = 0;
    int defenceSpawnZombie = 0;
    int maxStage = 11;
    int maxStep = 3;
    int bgSound = 0;
    int efSound = 0;
    int result = 0;
    int isRacingAllClear = 0;
    int isNormalAllClear = 0;
    int isRearViewCamera = 0;

    // --- managers ---
    Ref<PlaySceneCode> playSceneCode;
    Ref<Sounder> sounder;
    Ref<Stages> stages;
    Ref<ResultAction> resultAction;
    Ref<CountdownTimer> countdownTimer;
    Ref<RaceManager> raceManager;

private:
    Ref<Player> currentPlayer;

public:
    Ref<AvatarSceneLoad> avatarSceneLoad;
    Ref<DefenceSceneLoad> defenceSceneLoad;
    Ref<SelectCar> selectCar;
    Ref<Skiner> skiner;
    Ref<Tuning> tuning;
    Ref<FollowCamera> followCamera;

    // --- texts and controls ---
    Ref<Text> faildTxt;
    Ref<Text> countdownText;
    Ref<Text> winNameTxt;
    Ref<Text> oilTxt;
    Ref<Text> mapOilTxt;
    Ref<Button> pauseButton;
    Ref<Button> oilButton;

    // --- panels, cameras and screen roots ---
    Ref<GameObject> loadingPanel;
    Ref<GameObject> nextPanel;
    Ref<GameObject> racePanel;
    Ref<GameObject> faildPopup;
    Ref<GameObject> resultPanel;
    Ref<GameObject> alertPanel;
    Ref<GameObject> oilPanel;
    Ref<GameObject> oilIcon;
    Ref<GameObject> uiCam;
    Ref<GameObject> ingameCam;
    Ref<GameObject> newIcon;
    Ref<GameObject> popupItem;
    Ref<GameObject> introObj;
    Ref<GameObject> lobbyObj;
    Ref<GameObject> playObj;
    Ref<GameObject> tuningObj;
    Ref<GameObject> mapObj;
    Ref<GameObject> endObj;

    // Step names, Korean only.
    std::vector<std::string> stepName = {"쉬움", "보통", "어려움", "전문가", "배달왕", "달인", "전설", "신"};
    std::vector<ScoreList> targetScore;

    void awake() override;
    void start() override;

    // --- progress ---
    void InitializeGameData();
    // (step, stage, level) of the current mode, left in the normal-mode fields.
    std::tuple<int, int, int> currentInfo();
    void SaveCurrentLevel();
    void finalClear();
    void DataClear();
    void Hit();

    // The progress of the mode in play, picked by the mode flags.
    // The mode's own area: racingStage, defenceStage or stage (racing tested first).
    int modeStage() const { return racingMode ? racingStage : defenceMode ? defenceStage : stage; }
    // The area and step of a normal or racing run: the racing set in racing mode,
    // the normal set in every other mode.
    int racingOrNormalStage() const { return racingMode ? racingStage : stage; }
    int racingOrNormalLevel() const { return racingMode ? racingLevel : level; }
    int racingOrNormalStep() const { return racingMode ? racingStep : step; }
    // The zone that sets the sky and the headlights, tested in this order:
    // racingLevel, replayLevel, the defence wave, otherwise level.
    int modeZone() const {
        if (racingMode) return racingLevel;
        if (replayMode) return replayLevel;
        if (defenceMode) return wave;
        return level;
    }

    void SetActivePlayer(Player* player);
    Player* GetActivePlayer() const;

    // The zone's target: its base target plus 10 per step; none (with a warning)
    // when the tables have no entry for that area and zone.
    std::optional<int> TargetScore(int area, int zoneIndex, int stepNumber) const;

    // Money units as won: "1억 2345만원", "2억", "500만원".
    static std::string FormatKoreanMoney(int amount);

    // --- screens and play ---
    void playScene();
    void defenceScene();
    void lobbyScene();
    void mapScene();
    void tuningScene();
    void avatarScene();
    void GameOver(int num);

    // --- oil ---
    void oilCheck();
    void oilPopup();
    void OnOilResetButtonClick();

private:
    int LoadOrInitialize(std::string_view key, int defaultValue);
    void KeepSavedProgressInRange();
    void KeepDefenceProgressInRange();
    void outPlayScene();
    void oilReset();
    Routine oilDisplay();
};
