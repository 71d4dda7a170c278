/*
 * Shows one zone's reward and pays it out. rewardGet stores the chosen area, zone and step in the
 * current* members, and both onEnable and the button click work from those members later, so a
 * zone has to be set there first. The state that outlasts the panel, meaning best scores, claim
 * marks and the balance, sits in PlayerPrefs and the Money key and is read afresh on each refresh
 * or claim. A click runs claimReward, and only a payment that succeeds opens the popup, which
 * PopupClose hides again.
 */
#include "Code/stagemode/Reward.h"

#include <fmt/format.h>

#include <optional>

#include "Code/game/GameManager.h"
#include "Code/services/localization/LocalizationManager.h"
#include "Code/services/money/CurrencyFormatter.h"
#include "Code/services/money/Money.h"
#include "Code/services/sound/Sounder.h"
#include "Code/stagemode/ResultAction.h"
#include "Code/stagemode/nextPanel.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace {
const auto reg = ComponentType<Reward>("Reward")
                     .field("rewardTxt", &Reward::rewardTxt)
                     .field("targetScoreTxt", &Reward::targetScoreTxt)
                     .field("bestScoreTxt", &Reward::bestScoreTxt)
                     .field("popupTxt", &Reward::popupTxt)
                     .field("rewardBtn", &Reward::rewardBtn)
                     .field("rewardPopup", &Reward::rewardPopup)
                     .field("rewardAmount", &Reward::rewardAmount)
                     .field("score", &Reward::score)
                     .field("sounder", &Reward::sounder)
                     .field("Fx00", &Reward::Fx00)
                     .method("OnRewardButtonClick", &Reward::OnRewardButtonClick);

using LText = LocalizationManager::LocalizationText;
// The texts stand in the order English, Korean, Japanese, Russian, Chinese, German, French; a new
// entry must keep it.
const LText kPoints{"pts", "점", "ポイント", "очков", "分", "pts", "pts"};
const LText kClaimed{"Claimed", "수령 완료", "受け取り済み", "Получено", "已领取", "Erhalten", "Reçu"};
const LText kObtain{"Obtain!", "획득!", "獲得!", "Получено!", "获得!", "Erhalten!", "Obtenu!"};

constexpr float kPopupSeconds = 1.0f;

std::string L(const LText& text) { return LocalizationManager::GetLocalizedText(text); }

void SetUsable(const Ref<Button>& button, bool usable) {
    if (Button* b = button.get()) b->interactable = usable;
}

// Empty in two cases: there is no GameManager, or it has no target for this zone. Callers treat
// both alike.
std::optional<int> TargetOf(int stage, int level, int step) {
    const GameManager* gm = GameManager::Instance.get();
    return gm ? gm->TargetScore(stage, level, step) : std::nullopt;
}

// A zone with no saved score reads as 0, so callers cannot tell "never played" from a score of 0.
int BestOf(int stage, int level, int step) {
    return PlayerPrefs::GetInt(ResultAction::BestScoreKey(stage, level, step), 0);
}

// Only a stored 1 counts as claimed; a missing key reads as 0.
bool IsClaimed(int stage, int level, int step) { return PlayerPrefs::GetInt(Reward::ClaimKey(stage, level, step), 0) == 1; }
}  // namespace

// Area 2, zone index 0, step 1 gives "rewardClaimed_2_0_1". Saved claims are found by this exact
// text, so a change of format would make claimed zones payable again.
std::string Reward::ClaimKey(int stage, int level, int step) {
    return fmt::format("rewardClaimed_{}_{}_{}", stage, level, step);
}

void Reward::start() {
    resetTxt();
    if (Button* b = rewardBtn.get()) {
        // The listener holds a Ref and looks it up on each click, so a click that comes after the
        // panel is destroyed does nothing.
        Ref<Reward> self = this;
        b->onClick.addListener([self] {
            if (Reward* r = self.get()) r->OnRewardButtonClick();
        });
    }
}

void Reward::onEnable() {
    // currentStage stays 0 until rewardGet is first called, so a panel enabled before that is left
    // as it is. Later enables refresh the texts, which picks up a best score made in between.
    if (currentStage > 0) rewardGet(currentStage, currentLevel, currentStep);
}

// Leaving the map ends the popup's routine with the panel: the popup goes with
// it rather than wait, shown, for a close that never comes.
void Reward::onDisable() {
    if (GameObject* popup = rewardPopup.get()) popup->setActive(false);
}

// --- the panel ---

void Reward::resetBtn() {
    SetUsable(rewardBtn, false);
    showParticles(false);
}

void Reward::resetTxt() {
    for (const Ref<Text>* t : {&rewardTxt, &targetScoreTxt, &bestScoreTxt}) SetText(*t, "");
    resetBtn();
}

// Remembers the zone before anything else, since the click handler claims whatever these three
// members name. For area 2, zone index 0, step 1 the reward shown is (200 + 0 + 10) * 1 = 210.
void Reward::rewardGet(int stage, int level, int step) {
    currentStage = stage;
    currentLevel = level;
    currentStep = step;
    rewardAmount = nextPanel::ZoneReward(stage, level, step);
    SetText(rewardTxt, CurrencyFormatter::FormatLocalizedMoney(rewardAmount));

    const std::optional<int> target = TargetOf(stage, level, step);
    // score falls back to 0 without a target, so it cannot show that the target is missing;
    // reachedTarget looks the target up again instead of using it.
    score = target.value_or(0);
    // A zone missing from the target tables shows a dash and cannot be claimed.
    SetText(targetScoreTxt, target ? fmt::format("{}{}", *target, L(kPoints)) : std::string("-"));
    SetText(bestScoreTxt, fmt::format("{}{}", BestOf(stage, level, step), L(kPoints)));

    // Claimed is tested first because a claimed zone normally still meets its target and would
    // otherwise get its button back.
    if (IsClaimed(stage, level, step)) {
        SetUsable(rewardBtn, false);
        SetText(rewardTxt, L(kClaimed));
    } else if (reachedTarget(stage, level, step)) {
        SetUsable(rewardBtn, true);
        showParticles(true);
    } else {
        resetBtn();
    }
}

bool Reward::reachedTarget(int stage, int level, int step) const {
    const std::optional<int> target = TargetOf(stage, level, step);
    // Equality is enough: with a target of 500, a best score of 500 passes and 499 does not.
    return target && BestOf(stage, level, step) >= *target;
}

// The object is switched on before the effect plays, and the effect is stopped before the object
// is switched off. Without an effect assigned this does nothing.
void Reward::showParticles(bool shown) {
    ParticleSystem* fx = Fx00.get();
    if (!fx) return;
    if (shown) {
        fx->gameObject().setActive(true);
        fx->Play();
    } else {
        fx->Stop();
        fx->gameObject().setActive(false);
    }
}

// --- the claim ---

bool Reward::claimReward(int stage, int level, int step) {
    // Both conditions are tested here again and not left to the button's state, so a repeated call
    // returns false and adds no money.
    if (IsClaimed(stage, level, step)) {
        SetText(rewardTxt, L(kClaimed));
        return false;
    }
    if (!reachedTarget(stage, level, step)) {
        Log::warning(fmt::format("Reward: area {} zone index {} step {} has not reached its target", stage, level,
                                 step));
        return false;
    }
    // Worked out from the arguments, not taken from what the panel last showed. The click handler
    // reads this member afterwards for the popup text.
    rewardAmount = nextPanel::ZoneReward(stage, level, step);
    GameManager* gm = GameManager::Instance.get();
    // The key is the balance of record: a sum only the key holds is not lost.
    const int balance = Money::Add(Money::ReadSaved(), rewardAmount);
    // The running total is replaced by the new balance, not increased by the reward, so it matches
    // the saved one afterwards. Without a GameManager the reward still goes to the saved balance.
    if (gm) gm->totalMoney = balance;
    Money::WriteSaved(balance);
    // The mark must be set before Save is called; from here on IsClaimed refuses the zone.
    PlayerPrefs::SetInt(ClaimKey(stage, level, step), 1);
    PlayerPrefs::Save();
    SetText(rewardTxt, L(kClaimed));
    resetBtn();
    return true;
}

void Reward::OnRewardButtonClick() {
    // A refused claim ends here, so popup, sound and timer follow a payment only.
    if (!claimReward(currentStage, currentLevel, currentStep)) return;
    if (GameObject* popup = rewardPopup.get()) popup->setActive(true);
    if (Sounder* s = sounder.get())
        if (AudioSource* success = s->Success.get()) success->Play();
    SetText(popupTxt, CurrencyFormatter::FormatLocalizedMoney(rewardAmount) + " " + L(kObtain));
    startRoutine(PopupClose());
}

Routine Reward::PopupClose() {
    co_await WaitForSeconds(kPopupSeconds);
    // The popup is looked up again after the wait, because it may have been destroyed during that
    // second.
    if (GameObject* popup = rewardPopup.get()) popup->setActive(false);
}
