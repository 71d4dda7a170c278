/*
 * Keeps the selected car's levels in step between upgradeLevels, the saved PlayerPrefs entries and
 * the labels on screen. Showing the screen or pressing a car button leads to ActivateCar, which
 * picks the car, loads its levels, redraws the labels and applies the lock. An upgrade is paid for
 * and applied at once in TryUpgrade, while a downgrade passes from TryDowngrade through a
 * confirmation button to ExecuteDowngrade. The selection is held twice, in selectedCarIndex for
 * the save keys and in the GameManager's SelCar for the lock check, so both must change together.
 */
#include "Code/garage/Tuning.h"

#include <fmt/format.h>

#include <algorithm>

#include "Code/game/GameManager.h"
#include "Code/garage/Skiner.h"
#include "Code/services/localization/Caption.h"
#include "Code/services/localization/LocalizationManager.h"
#include "Code/services/money/CurrencyFormatter.h"
#include "Code/services/money/Money.h"
#include "Code/services/sound/Sounder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace {
// The strings are the names the fields and methods are registered under, so they have to stay in
// step with the scene that binds them. TryUpgrade is not registered: the five Upgrade methods each
// fix its stat index. TryDowngrade takes its index from the caller, hence its range check.
const auto reg = ComponentType<Tuning>("Tuning")
                     .field("cars", &Tuning::cars)
                     .field("carButtons", &Tuning::carButtons)
                     .field("upButtons", &Tuning::upButtons)
                     .field("speedText", &Tuning::speedText)
                     .field("speedStepTxt", &Tuning::speedStepTxt)
                     .field("boosterText", &Tuning::boosterText)
                     .field("boosterStepTxt", &Tuning::boosterStepTxt)
                     .field("engineText", &Tuning::engineText)
                     .field("engineStepTxt", &Tuning::engineStepTxt)
                     .field("steeringText", &Tuning::steeringText)
                     .field("steeringStepTxt", &Tuning::steeringStepTxt)
                     .field("brakeText", &Tuning::brakeText)
                     .field("brakeStepTxt", &Tuning::brakeStepTxt)
                     .field("totalMoneyText", &Tuning::totalMoneyText)
                     .field("alertText", &Tuning::alertText)
                     .field("successText", &Tuning::successText)
                     .field("insufficientFundsPopup", &Tuning::insufficientFundsPopup)
                     .field("successPopup", &Tuning::successPopup)
                     .field("confirmDowngradePopup", &Tuning::confirmDowngradePopup)
                     .field("downgradeAlertText", &Tuning::downgradeAlertText)
                     .field("skiner", &Tuning::skiner)
                     .field("sounder", &Tuning::sounder)
                     .method("UpgradeSpeed", &Tuning::UpgradeSpeed)
                     .method("UpgradeBooster", &Tuning::UpgradeBooster)
                     .method("UpgradeEngine", &Tuning::UpgradeEngine)
                     .method("UpgradeSteering", &Tuning::UpgradeSteering)
                     .method("UpgradeBrake", &Tuning::UpgradeBrake)
                     .method("TryDowngrade", &Tuning::TryDowngrade)
                     .method("backStart", &Tuning::backStart);

using LocalizationText = LocalizationManager::LocalizationText;

// The screen's caption table; the short-money line is written from it.
constexpr const char* kTuningCaptions = "texts/captions/tuning.json";

// The entries are positional: English, Korean, Japanese, Russian, Chinese, German, French, as in
// the other captions here. Swapping two of them would show the wrong language without any error.
LocalizationText OwnedText() {
    return {"Owned", "보유", "所持", "В наличии", "持有", "Besitzt", "Possédé"};
}
// upActive appends the area number after a space, so the phrase has to make sense with a number at
// its end.
LocalizationText UnlockAreaText() {
    return {"Unlocked: Area", "잠금해제: 지역", "解放：エリア", "Открыто: Регион", "解锁：地区", "Freigeschaltet: Gebiet",
            "Déverrouillé: Région"};
}
LocalizationText MaxedOutText() {
    return {"Maxed Out!", "최대 레벨 도달!", "カンスト！", "Максимум!", "满级！", "Maximales Level erreicht!",
            "Niveau maximum atteint!"};
}
LocalizationText UpgradeDoneText() {
    return {"Upgrade Successful!", "업그레이드 성공!", "アップグレード成功！", "Улучшение успешно!", "升级成功！",
            "Upgrade erfolgreich!", "Amélioration réussie!"};
}
LocalizationText MinimumText() {
    return {"Already at minimum level!", "이미 최소 레벨입니다!", "すでに最小レベルです！", "Уже минимальный уровень!",
            "已是最低等级！", "Bereits auf dem Mindestlevel!", "Déjà au niveau minimum!"};
}
LocalizationText DowngradeQuestionText() {
    return {"Downgrade now?", "다운그레이드 하시겠습니까?", "ダウングレード？", "В Понизить?", "降级？",
            "Downgrade durchführen?", "Rétrograder?"};
}
LocalizationText DowngradeDoneText() {
    return {"Downgraded!", "다운그레이드되었습니다!", "ダウングレードされました！", "Понижено в уровне!", "已降级！",
            "Herabgestuft!", "Rétrogradé!"};
}

// The refund note keeps its Korean suffix in every language.
std::string RefundNote(const LocalizationText& text, int refund) {
    return LocalizationManager::GetLocalizedText(text) + "\n[" + CurrencyFormatter::FormatLocalizedMoney(refund) +
           " 회수]";
}

}  // namespace

// Loading, upgrading and downgrading all build their key here, so a level is read back from where
// it was written. Changing the format or a name in upgradeNames would leave saved levels unread,
// and those stats would start again from 0.
std::string Tuning::LevelKey(int carIndex, const std::string& statName) {
    return fmt::format("Car{0}_{1}Level", carIndex, statName);
}

// --- showing the screen ---

void Tuning::start() { LocalizationManager::InitLanguageFromLocale(); }

// Everything is read again each time the screen is shown, because the balance, the purchases and
// the selected car may have changed elsewhere. Without a GameManager nothing is set up, and the
// car buttons stay unbound until a later enable finds one.
void Tuning::onEnable() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    LocalizationManager::InitLanguageFromLocale();
    if (Skiner* lobby = skiner.get()) lobby->LoadCarPurchases();
    // The saved balance has to be in the GameManager before UpdateTotalUI, which prints the
    // GameManager's copy and not the saved one.
    gm->totalMoney = Money::ReadSaved();
    UpdateTotalUI();

    selectedCarIndex = gm->SelCar;
    for (const Ref<GameObject>& car : cars) SetShown(car, false);
    ActivateCar(selectedCarIndex);

    // The listeners outlive a hide and show of the screen. Without this flag each enable would add
    // another set, and one press would run ActivateCar several times.
    if (!carButtonsBound_) {
        carButtonsBound_ = true;
        Ref<Tuning> self = this;
        // The listener keeps the index by value, since the loop variable is gone by the time of a
        // press. Empty button slots are skipped without shifting the others, so button 2 still
        // selects car 2 when slot 1 is empty.
        for (size_t i = 0; i < carButtons.size(); ++i)
            if (Button* b = carButtons[i].get())
                b->onClick.addListener([self, i] {
                    if (Tuning* t = self.get()) t->ActivateCar(static_cast<int>(i));
                });
    }

    LoadUpgradeData();
    UpdateUI();
    upActive();
}

// Serves both the first display and the car buttons, so the sound also plays when the screen
// opens. An index that matches no entry in cars leaves every model hidden.
void Tuning::ActivateCar(int carIndex) {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    Sounder::PlayEffect(*gm, &Sounder::carSell);
    for (size_t i = 0; i < cars.size(); ++i) SetShown(cars[i], static_cast<int>(i) == carIndex);
    markChosenButton(carIndex);
    // Both copies of the selection must be set before the calls below: LoadUpgradeData builds its
    // keys from selectedCarIndex, and upActive reads SelCar. UpdateUI comes after the load because
    // it prints upgradeLevels; the other way round it would show the previous car's levels.
    selectedCarIndex = carIndex;
    gm->SelCar = carIndex;
    LoadUpgradeData();
    UpdateUI();
    upActive();
}

// The chosen car's button shows its "Mark" child (a frame); the others hide theirs.
void Tuning::markChosenButton(int carIndex) {
    for (size_t i = 0; i < carButtons.size(); ++i)
        if (Button* b = carButtons[i].get())
            if (GameObject* mark = b->gameObject().findChild("Mark")) mark->setActive(static_cast<int>(i) == carIndex);
}

void Tuning::LoadUpgradeData() {
    for (int i = 0; i < kStats; ++i) {
        const std::string key = LevelKey(selectedCarIndex, upgradeNames[static_cast<size_t>(i)]);
        const int stored = PlayerPrefs::GetInt(key, 0);
        // A stored level outside 0..9 would read outside the cost table.
        const int level = std::clamp(stored, 0, maxUpgradeLevel);
        // The corrected level is used in memory only; the saved entry keeps its value until the
        // next upgrade or downgrade of that stat writes it. A stored 12 is used as 9, and a stored
        // -2 as 0.
        if (level != stored)
            Log::warning(fmt::format("Tuning: {} holds level {}; using {}", key, stored, level));
        upgradeLevels[static_cast<size_t>(i)] = level;
    }
}

void Tuning::UpdateUI() {
    // Both label arrays follow the stat order of upgradeNames and upgradeCosts, since one index i
    // reads them all. A new stat needs its entry at the same place in each.
    const std::array<const Ref<Text>*, kStats> labels{&speedText, &boosterText, &engineText, &steeringText,
                                                      &brakeText};
    const std::array<const Ref<Text>*, kStats> costs{&speedStepTxt, &boosterStepTxt, &engineStepTxt,
                                                     &steeringStepTxt, &brakeStepTxt};
    for (int i = 0; i < kStats; ++i) {
        const int level = upgradeLevels[static_cast<size_t>(i)];
        if (level >= maxUpgradeLevel) {
            SetText(*labels[static_cast<size_t>(i)], "Max");
            SetText(*costs[static_cast<size_t>(i)], "");
        } else {
            // The label shows the level the next step leads to, beside that step's price. At level
            // 0 it reads "1/9", at level 8 "9/9", and at level 9 the branch above writes "Max"
            // with an empty price.
            SetText(*labels[static_cast<size_t>(i)], fmt::format("{0}/{1}", level + 1, maxUpgradeLevel));
            SetText(*costs[static_cast<size_t>(i)], CurrencyFormatter::FormatLocalizedMoney(GetUpgradeCost(i)));
        }
    }
    UpdateTotalUI();
}

void Tuning::UpdateTotalUI() {
    if (const GameManager* gm = GameManager::Instance.get())
        SetText(totalMoneyText, LocalizationManager::GetLocalizedText(OwnedText()) + ":" +
                                    CurrencyFormatter::FormatLocalizedMoney(gm->totalMoney));
}

// Applies the car lock to the upgrade buttons and explains it in the alert popup. It starts no
// PopupClose, so the lock message stays up until an unlocked car is chosen or the timer of another
// message hides the popup.
void Tuning::upActive() {
    const GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    const int area = gm->modeStage();
    const int car = gm->SelCar;
    const Skiner* lobby = skiner.get();
    // With no Skiner assigned the car counts as not bought, and the decision rests on the car, the
    // area and the step alone.
    const bool unlocked = Skiner::IsCarUnlocked(car, area, gm->step, lobby && lobby->isBought(car));
    for (const Ref<Button>& up : upButtons)
        if (Button* b = up.get()) b->interactable = unlocked;
    if (unlocked) {
        SetShown(insufficientFundsPopup, false);
        return;
    }
    // The number shown is three times the car index, so car 2 gives "Unlocked: Area 6" in English.
    showAlert(fmt::format("{0} {1}", LocalizationManager::GetLocalizedText(UnlockAreaText()), 3 * car));
}

// Gives the price of the step up from the current level, for instance 1920 for Engine at level 4.
// At level 9 there is no further entry in the row, and 0 is returned instead of reading past its
// end. The stat index itself is not checked here, so callers must pass a valid one.
int Tuning::GetUpgradeCost(int upgradeIndex) const {
    const int level = upgradeLevels[static_cast<size_t>(upgradeIndex)];
    if (level < 0 || level > maxUpgradeLevel - 1) return 0;
    return upgradeCosts[static_cast<size_t>(upgradeIndex)][static_cast<size_t>(level)];
}

// --- upgrade ---

void Tuning::TryUpgrade(int upgradeIndex) {
    GameManager* gm = GameManager::Instance.get();
    if (!gm || !isStatIndex(upgradeIndex)) return;
    // This is a reference into upgradeLevels, so the increment below changes the array that
    // UpdateUI prints.
    int& level = upgradeLevels[static_cast<size_t>(upgradeIndex)];
    if (level >= maxUpgradeLevel) {
        showAlert(LocalizationManager::GetLocalizedText(MaxedOutText()));
    } else if (const int cost = GetUpgradeCost(upgradeIndex); gm->totalMoney < cost) {
        // The refusal says why itself: the popup may still hold an earlier message.
        showAlert(Caption::Get(kTuningCaptions, "short_money"));
        Sounder::PlayEffect(*gm, sounder, &Sounder::Alert);
    } else {
        // The cost was read before the level rises; afterwards GetUpgradeCost would give the price
        // of the following step. A balance equal to the cost is enough: with 1120 in hand, Speed
        // goes from level 3 to 4 and leaves 0.
        gm->totalMoney = Money::Add(gm->totalMoney, -cost);
        ++level;
        PlayerPrefs::SetInt(LevelKey(selectedCarIndex, upgradeNames[static_cast<size_t>(upgradeIndex)]), level);
        Money::WriteSaved(gm->totalMoney);
        UpdateUI();
        showSuccess(fmt::format("{0}{1}", level, LocalizationManager::GetLocalizedText(UpgradeDoneText())));
        Sounder::PlayEffect(*gm, sounder, &Sounder::SuccessUp);
    }
    // Each of the three outcomes above opens a popup, so the closing timer is started once for all
    // of them.
    startRoutine(PopupClose());
}

// --- downgrade ---

void Tuning::TryDowngrade(int downgradeIndex) {
    if (!isStatIndex(downgradeIndex)) return;
    const int level = upgradeLevels[static_cast<size_t>(downgradeIndex)];
    if (level <= 0) {
        showAlert(LocalizationManager::GetLocalizedText(MinimumText()));
        startRoutine(PopupClose());
        return;
    }
    // The step being undone was bought at level - 1, so its price is one entry below the current
    // level. Speed at level 3 was reached for 560, and the question offers 280.
    const int refund = upgradeCosts[static_cast<size_t>(downgradeIndex)][static_cast<size_t>(level - 1)] / 2;
    SetShown(confirmDowngradePopup, true);
    SetText(downgradeAlertText, RefundNote(DowngradeQuestionText(), refund));
    Ref<Tuning> self = this;
    // The listener carries the stat of this request and looks the screen up again when pressed,
    // doing nothing if it is gone.
    rewire("ConfirmButton", [self, downgradeIndex] {
        if (Tuning* t = self.get()) {
            t->ExecuteDowngrade(downgradeIndex);
            SetShown(t->confirmDowngradePopup, false);
        }
    });
    rewire("CancelButton", [self] {
        if (Tuning* t = self.get()) SetShown(t->confirmDowngradePopup, false);
    });
}

void Tuning::ExecuteDowngrade(int downgradeIndex) {
    GameManager* gm = GameManager::Instance.get();
    if (!gm || !isStatIndex(downgradeIndex)) return;
    int& level = upgradeLevels[static_cast<size_t>(downgradeIndex)];
    // The car may have changed while the confirmation was open: a level of 0 stays 0.
    if (level <= 0) {
        showAlert(LocalizationManager::GetLocalizedText(MinimumText()));
        startRoutine(PopupClose());
        return;
    }
    --level;
    // After the decrement the current level is the one the undone step was bought from, so
    // GetUpgradeCost finds the same entry as the question did. Computing it before the decrement
    // would refund half of the next, dearer step.
    const int refund = GetUpgradeCost(downgradeIndex) / 2;
    PlayerPrefs::SetInt(LevelKey(selectedCarIndex, upgradeNames[static_cast<size_t>(downgradeIndex)]), level);
    Money::AddToBalance(*gm, refund);
    PlayerPrefs::Save();
    UpdateTotalUI();
    UpdateUI();
    showSuccess(RefundNote(DowngradeDoneText(), refund));
    Sounder::PlayEffect(*gm, sounder, &Sounder::SuccessUp);
    startRoutine(PopupClose());
}

// --- popups and back ---

Routine Tuning::PopupClose() {
    // The wait uses no captured message: when it ends, both message popups are hidden, whichever
    // was opened. The downgrade confirmation is left alone, as it waits for a button.
    co_await WaitForSeconds(1.5f);
    SetShown(insufficientFundsPopup, false);
    SetShown(successPopup, false);
}

void Tuning::backStart() {
    if (GameManager* gm = GameManager::Instance.get()) gm->lobbyScene();
    gameObject().setActive(false);
}

// Guards the fixed-size arrays, which are indexed without a check of their own. A bad index, such
// as 5, is logged and the request dropped.
bool Tuning::isStatIndex(int index) const {
    if (index >= 0 && index < kStats) return true;
    Log::warning(fmt::format("Tuning: no stat {} (stats 0..{})", index, kStats - 1));
    return false;
}

// Every message of the alert popup writes its text: the text has no caption
// of its own, so a message never shows another one's line.
void Tuning::showAlert(const std::string& message) {
    SetShown(insufficientFundsPopup, true);
    SetText(alertText, message);
}

void Tuning::showSuccess(const std::string& message) {
    SetShown(successPopup, true);
    SetText(successText, message);
}

// Replaces whatever the named button did before. If the popup, the child or its Button is absent,
// it logs that and leaves everything as it was.
void Tuning::rewire(const char* childName, std::function<void()> action) {
    GameObject* popup = confirmDowngradePopup.get();
    GameObject* child = popup ? popup->findChild(childName) : nullptr;
    Button* button = child ? child->getComponent<Button>() : nullptr;
    if (!button) {
        Log::warning(fmt::format("Tuning: the downgrade confirmation has no {} with a button", childName));
        return;
    }
    // Listeners of earlier requests must go first; otherwise one press of the confirm button would
    // also run the downgrades asked for before.
    button->onClick.removeAllListeners();
    button->onClick.addListener(std::move(action));
}
