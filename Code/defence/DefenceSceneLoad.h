// The main-scene side of the defence mode. It loads the additive "Defence"
// scene (spawner, zombie registry, defended ground) when defence play begins
// and unloads it when play ends, and owns the defence HUD and popup: the texts
// the spawner fills, the popup with its title, stage line, reward and buttons,
// the row of lives and the reward button. It runs the zombie recount (a stage
// ends when none is left), the life check (an arrival takes a life; the last
// one fails the defence) and pays the stage reward with a count-up.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

class Text;
class Button;
class ParticleSystem;
class PostProcessEffect;
class defenceEnviroment;
class ZombieSpawner;

// The field below carries its class's own name.
using DefenceEnviromentRef = Ref<defenceEnviroment>;

class DefenceSceneLoad : public Component {
public:
    std::string sceneToLoad;
    std::string loadedSceneName;
    Ref<Text> currentZombieNumTxt;
    Ref<Text> waveTxt;
    Ref<Text> countdownTxt;
    Ref<Text> stageTxt;
    Ref<Text> stageTxt2;
    Ref<Text> stepTxt;
    Ref<Text> stagePopupTxt;
    Ref<Text> rewardTxt;
    Ref<Text> popupTitleTxt;
    Ref<Text> totalMoneyTxt;
    Ref<GameObject> defencePopup;
    Ref<GameObject> defenceLife;
    Ref<Button> nextBtn;
    Ref<Button> startBtn;
    Ref<Button> continuBtn;
    Ref<Button> replayBtn;
    Ref<Button> nextStepBtn;
    Ref<Button> allClearBtn;
    Ref<Button> lobbyBtn;
    Ref<Button> rewardBtn;
    int lifeIndex = -1;
    Ref<PostProcessEffect> postProcessEffect;

private:
    int currentStage = 0;

public:
    Ref<ParticleSystem> Fx00;
    DefenceEnviromentRef defenceEnviroment;
    bool defenceFaild = false;

    void start() override;
    void onEnable() override;
    void onDisable() override;

    void LoadDefenceScene();
    void UnloadDefenceScene();
    void ShowPopup(const std::string& title, const std::vector<Ref<Button>>& activeButtons);
    void HidePopup(const std::vector<Ref<Button>>& activeButtons);
    void defenceCurrentZombie();
    void lifeCheck();
    void resetLife();
    void defenceUiReset();

    // Hides every popup button, so that a popup opened over another one shows
    // only its own.
    void HidePopupButtons();
    // A stage clear fixes the reward that the reward button pays and arms the button.
    void ArmReward();
    // The reward the armed button pays: step x stage x 30, saturated.
    static int StageReward(int step, int stage);

    // The spawner of the loaded "Defence" scene, or null.
    ZombieSpawner* Spawner() const;

private:
    void getReward();
    Routine rewardDisplay(int rewardMondy);
    void OnSceneLoaded(const std::string& sceneName);
    Routine LoadAfterUnload();
    void LoadFailed();

    int loadedListener_ = 0;
    bool rewardBound_ = false;
    int armedReward_ = 0;
    bool loadPending_ = false;
};
