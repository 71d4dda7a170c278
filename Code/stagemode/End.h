// The end screen on GameManager::endObj, shown by GameManager::GameOver when a
// normal or racing run has finished the last zone of an area. Showing it pays
// the area bonus (area x step x 100) at once and counts it up on the area
// view. The next button moves on to the next area after 0.5 s of real time
// (result 0) or opens the step-cleared view (result 2); the next-step button
// then returns to the lobby one step higher, or after the last step opens the
// all-clear view and sets the mode's all-clear flag. The all-clear control
// resets the mode's progress; the lobby control leaves progress as it is.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class Text;
class Button;
class Sounder;
class GameManager;

class End : public Component {
public:
    Ref<Text> bounusTxt;
    Ref<Text> stepTxt;
    Ref<Text> stepClearTxt;
    Ref<Text> clearStageTxt;
    Ref<GameObject> successPanel;
    Ref<GameObject> stepPanel;
    Ref<GameObject> successBg;
    Ref<GameObject> allClearPanel;
    Ref<GameObject> cars;  // child i shows car index i
    Ref<Button> nextBtn;
    Ref<Button> nextStepBtn;
    Ref<Sounder> sounder;

    void start() override;
    void onEnable() override;

    void OnNext();
    void OnNextStep();
    void allClear();
    void OnLobby();

    // The mode's next area from zone 0, and the next step from area 1 zone 0, in
    // the fields and the keys; nothing is saved here.
    static void AdvanceArea(GameManager& gm);
    static void AdvanceStep(GameManager& gm);

    // The area bonus of an area and step, in money units.
    static int AreaBonus(int stage, int step) { return stage * step * 100; }

private:
    int stage = 0;
    int step = 0;

    void dataReset();
    void stepClear();
    void showCar(int carIndex);
    static void refillAndClear(GameManager& gm);
    void stopMoneySound();
    void buttonsUsable();
    Routine UpdateClearBonusDisplay(int targetBonusMoney);
    Routine DelayedNextStage(float num);
    Routine DelayedNextStep(float num);
};
