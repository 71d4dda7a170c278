/*
 * Runs the screen shown after a cleared area: it pays the bonus, counts it up on screen and moves
 * progress on to the next area or step. onEnable resets the view and starts the count-up. OnNext
 * then either starts the next area after a short wait or swaps to the step panel, from which
 * OnNextStep leads back to the lobby or on to the all-clear panel. The moves change GameManager
 * and the matching PlayerPrefs keys together, and refillAndClear follows them to save and clean
 * up. Racing and normal mode keep separate progress, so each move branches on racingMode.
 */
#include "Code/stagemode/End.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "Code/game/GameManager.h"
#include "Code/services/localization/LocalizationManager.h"
#include "Code/services/money/CurrencyFormatter.h"
#include "Code/services/money/Money.h"
#include "Code/services/sound/Sounder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace {
const auto reg = ComponentType<End>("End")
                     .field("bounusTxt", &End::bounusTxt)
                     .field("stepTxt", &End::stepTxt)
                     .field("stepClearTxt", &End::stepClearTxt)
                     .field("clearStageTxt", &End::clearStageTxt)
                     .field("successPanel", &End::successPanel)
                     .field("stepPanel", &End::stepPanel)
                     .field("successBg", &End::successBg)
                     .field("allClearPanel", &End::allClearPanel)
                     .field("cars", &End::cars)
                     .field("nextBtn", &End::nextBtn)
                     .field("nextStepBtn", &End::nextStepBtn)
                     .field("sounder", &End::sounder)
                     .method("OnNext", &End::OnNext)
                     .method("OnNextStep", &End::OnNextStep)
                     .method("allClear", &End::allClear)
                     .method("OnLobby", &End::OnLobby);

using LText = LocalizationManager::LocalizationText;
// {0} is the current area and {1} the last one. The text is parsed at run time, so a translation
// that names an argument not passed makes fmt throw.
const LText kAreaLine{"Area{0}/{1}", "지역{0}/{1}",  "地域{0}/{1}", "Регион{0}/{1}",
                      "地区{0}/{1}", "Gebiet{0}/{1}", "Région{0}/{1}"};
const LText kStepCleared{"Step{0} Cleared!",         "단계{0} 완료!",       "第{0}ステージクリア！",
                         "Этап {0} завершён!",       "第{0}阶段完成！",     "Stufe {0} abgeschlossen!",
                         "Niveau {0} terminé !"};

constexpr float kNextDelay = 0.5f;     // real time before the next area or step
constexpr float kCountUpDelay = 0.5f;  // scaled time before the bonus counts up
constexpr float kCountUpSeconds = 3.0f;

void SetUsable(const Ref<Button>& button, bool usable) {
    if (Button* b = button.get()) b->interactable = usable;
}

std::string L(const LText& text) { return LocalizationManager::GetLocalizedText(text); }
}  // namespace

// The listeners are added here and not in onEnable, which runs at each showing and would stack
// them up, so that one press would act several times.
void End::start() {
    Ref<End> self = this;
    if (Button* b = nextBtn.get())
        b->onClick.addListener([self] {
            if (End* e = self.get()) e->OnNext();
        });
    if (Button* b = nextStepBtn.get())
        b->onClick.addListener([self] {
            if (End* e = self.get()) e->OnNextStep();
        });
}

// --- the area view, each time the screen shows ---

void End::onEnable() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    // A lobby press during a move-on wait left a next button off; every showing starts usable.
    buttonsUsable();
    // This has to come first: it loads the stage and step used for the area line and the bonus,
    // and it hides the panels that are shown again below.
    dataReset();
    SetShown(successBg, true);
    showCar(gm->SelCar);
    SetShown(successPanel, true);
    SetText(clearStageTxt, fmt::format(fmt::runtime(L(kAreaLine)), stage, gm->maxStage));
    startRoutine(UpdateClearBonusDisplay(AreaBonus(stage, step)));
}

void End::dataReset() {
    // Without a manager the last step and stage stay, while the texts and panels are still
    // cleared.
    if (const GameManager* gm = GameManager::Instance.get()) {
        step = gm->racingOrNormalStep();
        stage = gm->racingOrNormalStage();
    }
    for (const Ref<Text>* t : {&stepTxt, &bounusTxt, &clearStageTxt, &stepClearTxt}) SetText(*t, "");
    for (const Ref<GameObject>* o : {&successPanel, &stepPanel, &successBg, &allClearPanel}) SetShown(*o, false);
}

void End::showCar(int carIndex) {
    GameObject* parent = cars.get();
    if (!parent) return;
    const auto& models = parent->children();
    // All models are hidden before the range check, so an unknown car index shows no car instead
    // of the previous one.
    for (const auto& model : models) model->setActive(false);
    if (carIndex < 0 || carIndex >= static_cast<int>(models.size())) {
        Log::warning(fmt::format("End: no car model for car {} (the end screen has {})", carIndex, models.size()));
        return;
    }
    models[static_cast<size_t>(carIndex)]->setActive(true);
}

Routine End::UpdateClearBonusDisplay(int targetBonusMoney) {
    // Paid in full the moment the screen shows; the next explicit save stores it.
    if (GameManager* gm = GameManager::Instance.get()) Money::AddToBalance(*gm, targetBonusMoney);
    // OnNext and OnNextStep stop this routine. That cuts the count-up short but not the payment,
    // which is made before this first wait.
    co_await WaitForSeconds(kCountUpDelay);
    float elapsed = 0.0f;
    const float bonus = static_cast<float>(targetBonusMoney);
    while (elapsed < kCountUpSeconds) {
        elapsed += Time::deltaTime();
        // For a bonus of 900, 1.5 s of the 3 s shows 450. The min keeps a last long frame from
        // showing more than the bonus.
        const int shown = static_cast<int>(bonus * std::min(elapsed / kCountUpSeconds, 1.0f));
        SetText(bounusTxt, CurrencyFormatter::FormatLocalizedMoney(shown));
        co_await NextFrame{};
    }
    // The exact integer is written at the end, because a float holds whole numbers exactly only up
    // to 16,777,216 and the scaled value may be off above that.
    SetText(bounusTxt, CurrencyFormatter::FormatLocalizedMoney(targetBonusMoney));
    stopMoneySound();
}

// --- next area ---

void End::OnNext() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    Log::info(fmt::format("result:{}", gm->result));
    // Ends a count-up that is still running, so it cannot write to the bonus text after the view
    // has changed.
    stopAllRoutines();
    stopMoneySound();
    // A result other than 0 does not move progress yet: the step panel takes over, and the move is
    // left to OnNextStep.
    if (gm->result != 0) {
        dataReset();
        SetShown(stepPanel, true);
        stepClear();
        return;
    }
    startRoutine(DelayedNextStage(kNextDelay));
    // A further press during the wait would stop the routine and begin the wait again;
    // DelayedNextStage turns the button back on.
    SetUsable(nextBtn, false);
}

void End::stepClear() {
    const GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    SetText(stepTxt, fmt::format(fmt::runtime(L(kStepCleared)), gm->racingOrNormalStep()));
}

Routine End::DelayedNextStage(float num) {
    // Waits in real time, so a paused or slowed game clock does not hold up the move.
    co_await WaitForSecondsRealtime(num);
    // The manager is looked up again because it may have gone during the wait.
    GameManager* gm = GameManager::Instance.get();
    if (!gm) co_return;
    // Progress is written before refillAndClear so that the save made there includes the new keys,
    // and before playScene so that the new area is already set when the scene starts.
    AdvanceArea(*gm);
    refillAndClear(*gm);
    gm->playScene();
    buttonsUsable();
    gameObject().setActive(false);
}

// --- next step ---

void End::OnNextStep() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    stopAllRoutines();
    stopMoneySound();
    const int modeStep = gm->racingOrNormalStep();
    // With a maxStep of 5, step 4 still moves on, while step 5 shows the all-clear panel and
    // leaves the step number as it is.
    if (modeStep < gm->maxStep) {
        startRoutine(DelayedNextStep(kNextDelay));
        if (gm->racingMode) SetUsable(nextStepBtn, false);
        // No scene load follows on the way back to the lobby: the latch is raised
        // here so that the loading screen closes after its first 3 s.
        gm->isLoaded = true;
        SetShown(gm->loadingPanel, true);
        return;
    }
    dataReset();
    SetShown(allClearPanel, true);
    if (gm->racingMode) {
        // The flag and its key change together, one pair per mode. The all-clear panel's allClear
        // later refills and saves the tank.
        gm->isRacingAllClear = 1;
        PlayerPrefs::SetInt("isRacingAllClear", 1);
    } else {
        gm->isNormalAllClear = 1;
        PlayerPrefs::SetInt("isNormalAllClear", 1);
    }
}

Routine End::DelayedNextStep(float num) {
    co_await WaitForSecondsRealtime(num);
    GameManager* gm = GameManager::Instance.get();
    if (!gm) co_return;
    // Same order as in DelayedNextStage, but the way leads to the lobby and not straight into
    // play.
    AdvanceStep(*gm);
    refillAndClear(*gm);
    gm->lobbyScene();
    buttonsUsable();
    gameObject().setActive(false);
}

// --- progress moves, shared with the end popup buttons ---

void End::AdvanceArea(GameManager& gm) {
    // From stage 3, level 4 this goes to stage 4, level 0. There is no upper limit here, so the
    // caller has to know that another area follows.
    if (gm.racingMode) {
        gm.racingStage += 1;
        gm.racingLevel = 0;
        PlayerPrefs::SetInt("racingStage", gm.racingStage);
        PlayerPrefs::SetInt("racingLevel", 0);
    } else {
        gm.level = 0;
        gm.stage += 1;
        PlayerPrefs::SetInt("Stage", gm.stage);
        PlayerPrefs::SetInt("Level", 0);
    }
}

// From step 2, stage 10 this goes to step 3, stage 1, level 0. The step is not checked against
// maxStep here; OnNextStep does that before it starts the move.
void End::AdvanceStep(GameManager& gm) {
    if (gm.racingMode) {
        gm.racingStage = 1;
        gm.racingLevel = 0;
        PlayerPrefs::SetInt("racingStage", 1);
        PlayerPrefs::SetInt("racingLevel", 0);
        gm.racingStep += 1;
        PlayerPrefs::SetInt("racingStep", gm.racingStep);
    } else {
        gm.level = 0;
        gm.stage = 1;
        PlayerPrefs::SetInt("Stage", 1);
        PlayerPrefs::SetInt("Level", 0);
        gm.step += 1;
        PlayerPrefs::SetInt("Step", gm.step);
    }
}

// A full tank (saved, with every key written before it) and a clean run state.
void End::refillAndClear(GameManager& gm) {
    gm.oil = gm.oilMax;
    gm.oilCheck();
    gm.DataClear();
}

// --- all clear and lobby ---

void End::allClear() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    gm->oil = gm->oilMax;
    gm->oilCheck();
    // No area or step is advanced on this path; finalClear takes the place of the DataClear used
    // by the other moves.
    gm->finalClear();
    gm->lobbyScene();
    SetShown(allClearPanel, false);
    gameObject().setActive(false);
}

void End::OnLobby() {
    // This neither advances progress nor refills the tank. The screen is hidden even when there is
    // no manager to open the lobby.
    gameObject().setActive(false);
    if (GameManager* gm = GameManager::Instance.get()) gm->lobbyScene();
}

void End::stopMoneySound() {
    // Both the sound component and its money source may be unset; the screen then works without
    // the sound.
    if (Sounder* s = sounder.get())
        if (AudioSource* money = s->moneySound.get()) money->Stop();
}

void End::buttonsUsable() {
    SetUsable(nextBtn, true);
    SetUsable(nextStepBtn, true);
}
