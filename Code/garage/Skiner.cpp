/*
 * Refreshes the lobby from GameManager and PlayerPrefs whenever it is enabled, and answers its
 * tabs and buttons. The mode lives in two flags of the GameManager and the chosen car in its
 * SelCar; the drawing methods read them there, so a handler must write them before it redraws. A
 * tab goes through setMode and a car choice through OnSelect, and both end in startActive, which
 * sets the lock on Start, and carPopupActive, which offers a locked car for sale. A purchase
 * records the car as bought and then goes through OnSelect, so the lock opens on the same path.
 */
#include "Code/garage/Skiner.h"

#include <fmt/format.h>

#include <string>

#include "Code/car/FollowCamera.h"
#include "Code/game/GameManager.h"
#include "Code/services/localization/LocalizationManager.h"
#include "Code/services/money/CurrencyFormatter.h"
#include "Code/services/money/Money.h"
#include "Code/services/sound/Sounder.h"
#include "Code/stagemode/CameraColorSwitcher.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace {
// carPrices, stage, selectedAvatar and isCarPurchased are left out, as their values come from the
// code and the saved data and not from the scene.
const auto reg = ComponentType<Skiner>("Skiner")
                     .field("disCar", &Skiner::disCar)
                     .field("flag", &Skiner::flag)
                     .field("alertPanel", &Skiner::alertPanel)
                     .field("settingPanel", &Skiner::settingPanel)
                     .field("normalSell", &Skiner::normalSell)
                     .field("raceSell", &Skiner::raceSell)
                     .field("defenceSell", &Skiner::defenceSell)
                     .field("allClearPanel", &Skiner::allClearPanel)
                     .field("avatarView", &Skiner::avatarView)
                     .field("buyPanel", &Skiner::buyPanel)
                     .field("alertTxt", &Skiner::alertTxt)
                     .field("stepNameTxt", &Skiner::stepNameTxt)
                     .field("baseMoneyTxt", &Skiner::baseMoneyTxt)
                     .field("stageTxt", &Skiner::stageTxt)
                     .field("buyText", &Skiner::buyText)
                     .field("totalMoney", &Skiner::totalMoney)
                     .field("money", &Skiner::money)
                     .field("startButton", &Skiner::startButton)
                     .field("buyButton", &Skiner::buyButton)
                     .field("cameraColorSwitcher", &Skiner::cameraColorSwitcher)
                     .field("sceneLight", &Skiner::sceneLight)
                     .field("ambientColor", &Skiner::ambientColor)
                     .field("lightIntensity", &Skiner::lightIntensity)
                     .method("ApplyLightingSettings", &Skiner::ApplyLightingSettings)
                     .method("onRaceMode", &Skiner::onRaceMode)
                     .method("onNormalMode", &Skiner::onNormalMode)
                     .method("onDefencelMode", &Skiner::onDefencelMode)
                     .method("onStart", &Skiner::onStart)
                     .method("onMap", &Skiner::onMap)
                     .method("onTuning", &Skiner::onTuning)
                     .method("onAvatar", &Skiner::onAvatar)
                     .method("onSetting", &Skiner::onSetting)
                     .method("ClosePopup", &Skiner::ClosePopup)
                     .method("ClosePopup2", &Skiner::ClosePopup2)
                     .method("clearPopup", &Skiner::clearPopup)
                     .method("LoadCarPurchases", &Skiner::LoadCarPurchases)
                     .method("OnSelect", &Skiner::OnSelect)
                     .method("PurchaseCar", &Skiner::PurchaseCar)
                     .method("CloseBuyPanel", &Skiner::CloseBuyPanel);

using LocalizationText = LocalizationManager::LocalizationText;

// Each text is built where it is used, as the lobby shows it.
LocalizationText AreaText() {
    return {"Area {0}-{1}", "지역 {0}-{1}", "地域 {0}-{1}", "Регион {0}-{1}", "地区 {0}-{1}", "Gebiet {0}-{1}",
            "Région {0}-{1}"};
}
LocalizationText StepText() {
    return {"Difficulty {0}", "단계 {0}", "難易度 {0}", "Сложность {0}", "难度 {0}", "Stufe {0}", "Niveau {0}"};
}
LocalizationText RaidText() {
    return {"{0}st Raid!", "{0}차 출몰", "第{0}次出没", "{0}-я волна появления", "第{0}次出没", "{0}. Angriff!",
            "{0}ᵉ Attaque!"};
}
LocalizationText CargoProfitText() {
    return {"Cargo Profit", "적재량 수익", "積載収益", "Доход от груза", "货物收益", "Ladungsertrag",
            "Revenu de cargaison"};
}
LocalizationText UnlockAreaText() {
    return {"Unlocked: Area", "잠금해제: 지역", "解放：エリア", "Открыто: Регион", "解锁：地区", "Freigeschaltet: Gebiet",
            "Déverrouillé: Région"};
}
LocalizationText PriceText() { return {"Price", "가격", "価格", "Цена", "价格", "Preis", "Prix"}; }

// The all-clear labels are Korean in every language.
constexpr const char* kAllStepsClear = "모든 단계 완료";
constexpr const char* kAllAreasClear = "모든 지역 완료";

// A resolved text used as a pattern; its placeholders take decimal integers.
template <class... Args> std::string Pattern(const LocalizationText& text, Args... args) {
    // The pattern is chosen by language at run time, so fmt cannot check it when compiling; a
    // placeholder without a matching argument throws fmt::format_error. Every translation of a
    // text must therefore use only the arguments that its caller passes.
    return fmt::format(fmt::runtime(LocalizationManager::GetLocalizedText(text)), args...);
}

// An unset reference counts as hidden.
bool IsShown(const Ref<GameObject>& obj) {
    const GameObject* g = obj.get();
    return g && g->activeSelf();
}

template <class T> bool HasEntry(const std::vector<T>& list, int index) {
    // The sign is tested first because callers cast the index to size_t, where a negative number
    // would become a huge one.
    return index >= 0 && index < static_cast<int>(list.size());
}
}  // namespace

// --- showing the lobby ---

void Skiner::start() { LocalizationManager::InitLanguageFromLocale(); }

void Skiner::onEnable() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    ApplyLightingSettings();
    // Must run before the car stand is set up: isCarIndex also asks for an entry in
    // isCarPurchased, which is empty until this call fills it.
    LoadCarPurchases();
    LoadAvatar(PlayerPrefs::GetInt("SelectedAvatar", 0));
    // The saved balance replaces the one in memory, and writeBalance then shows it from the
    // GameManager, so these two lines have to stay in this order.
    gm->totalMoney = Money::ReadSaved();
    writeBalance();
    showTabMarks(currentMode(*gm));

    // The car stand: the menu sky behind the selected car.
    hideStand();
    if (CameraColorSwitcher* sky = cameraColorSwitcher.get()) sky->SwitchSkybox();
    // A selected car missing from one of the lists leaves the stand empty and baseMoney as it was.
    if (isCarIndex(gm->SelCar, "the lobby's car stand")) {
        showCarOnStand(gm->SelCar);
        gm->baseMoney = money[static_cast<size_t>(gm->SelCar)];
    }
    if (FollowCamera* camera = gm->followCamera.get()) camera->InitCamera(gm->SelCar);
    baseMoneyLocal();

    getCurrentInfo();
    // Updates the lock and its notice but leaves the purchase panel as it is; that panel follows a
    // tab, a car choice or a reset, which call carPopupActive.
    startActive();
}

void Skiner::ApplyLightingSettings() {
    // The light may be unset; the ambient colour is applied either way.
    if (Light* light = sceneLight.get()) light->intensity = lightIntensity;
    renderSettings().ambientLight = ambientColor;
}

void Skiner::LoadAvatar(int avatarIndex) {
    // Child i is shown when i equals the saved index, so an index beyond the children hides them
    // all.
    selectedAvatar = avatarIndex;
    GameObject* view = avatarView.get();
    if (!view) return;
    const auto& pictures = view->children();
    for (size_t i = 0; i < pictures.size(); ++i)
        pictures[i]->setActive(static_cast<int>(i) == selectedAvatar);
}

// --- mode tabs and mode texts ---

Skiner::Mode Skiner::currentMode(const GameManager& gm) {
    // Racing wins if both flags are set, and normal mode is simply the absence of both. setMode
    // writes the two together, so it leaves one set at most.
    if (gm.racingMode) return Mode::Racing;
    if (gm.defenceMode) return Mode::Defence;
    return Mode::Normal;
}

void Skiner::onRaceMode() { setMode(Mode::Racing); }
void Skiner::onNormalMode() { setMode(Mode::Normal); }
void Skiner::onDefencelMode() { setMode(Mode::Defence); }

void Skiner::setMode(Mode mode) {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    Sounder::PlayEffect(*gm, &Sounder::Button);
    // Both flags are written before the calls below, because getCurrentInfo and getStage take the
    // mode from the GameManager again.
    gm->racingMode = mode == Mode::Racing;
    gm->defenceMode = mode == Mode::Defence;
    showTabMarks(mode);
    getCurrentInfo();
    startActive();
    carPopupActive();
}

void Skiner::showTabMarks(Mode mode) {
    SetShown(raceSell, mode == Mode::Racing);
    SetShown(normalSell, mode == Mode::Normal);
    SetShown(defenceSell, mode == Mode::Defence);
}

void Skiner::getCurrentInfo() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    const auto [currentStep, area, zone] = gm->currentInfo();
    const Mode mode = currentMode(*gm);
    if (mode == Mode::Defence) {
        UpdateTxtUI(zone, currentStep, area);
        // Comes after UpdateTxtUI on purpose: that call fills both labels, and the raid text then
        // replaces the area text while the step text stays.
        SetText(stageTxt, Pattern(RaidText(), area));
        return;
    }
    const int allClear = mode == Mode::Racing ? gm->isRacingAllClear : gm->isNormalAllClear;
    if (allClear == 1) {
        SetText(stepNameTxt, kAllStepsClear);
        SetText(stageTxt, kAllAreasClear);
        // Showing the lobby or picking a tab in a finished mode thus opens the all-clear panel by
        // itself, without a press on Start.
        allClearAlert();
    } else {
        UpdateTxtUI(zone, currentStep, area);
    }
}

void Skiner::UpdateTxtUI(int level, int step, int stageNumber) {
    // level counts from 0 and is shown from 1: stageNumber 2 with level 0 reads "Area 2-1" in
    // English.
    SetText(stageTxt, Pattern(AreaText(), stageNumber, level + 1));
    SetText(stepNameTxt, Pattern(StepText(), step));
}

// --- start, all clear and navigation ---

void Skiner::onStart() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    const Mode mode = currentMode(*gm);
    const bool blocked = mode == Mode::Racing ? gm->isRacingAllClear == 1 : gm->isNormalAllClear == 1;
    if (blocked) {
        allClearAlert();
        return;
    }
    Sounder::PlayEffect(*gm, &Sounder::Button);
    // The loading panel goes up before the scene change is asked for, and the lobby root is hidden
    // last.
    SetShown(gm->loadingPanel, true);
    if (mode == Mode::Defence)
        gm->defenceScene();
    else
        gm->playScene();
    gameObject().setActive(false);
}

void Skiner::allClearAlert() {
    if (const GameManager* gm = GameManager::Instance.get())
        Log::info(fmt::format("isNormalAllClear:{}, isRacingAllClear:{}", gm->isNormalAllClear, gm->isRacingAllClear));
    SetShown(allClearPanel, true);
}

void Skiner::ClosePopup2() { SetShown(allClearPanel, false); }

void Skiner::clearPopup() {
    if (GameManager* gm = GameManager::Instance.get()) gm->finalClear();
    getCurrentInfo();
    // The reset may lock the selected car again (the step is back at 1): the
    // lock and the purchase panel follow at once, as after a tab.
    startActive();
    carPopupActive();
    // Stays last, since getCurrentInfo above opens this panel again if the mode still counts as
    // all clear.
    SetShown(allClearPanel, false);
}

void Skiner::onMap() {
    if (GameManager* gm = GameManager::Instance.get()) gm->mapScene();
    gameObject().setActive(false);
}

void Skiner::onTuning() {
    if (GameManager* gm = GameManager::Instance.get()) gm->tuningScene();
    gameObject().setActive(false);
}

void Skiner::onAvatar() {
    if (GameManager* gm = GameManager::Instance.get()) gm->avatarScene();
    gameObject().setActive(false);
}

void Skiner::onSetting() { SetShown(settingPanel, !IsShown(settingPanel)); }

void Skiner::ClosePopup() { SetShown(settingPanel, false); }

// --- cars ---

void Skiner::LoadCarPurchases() {
    // Sized by the car models, with every entry read anew from the store. Car 0 counts as bought
    // when its key is missing; any other car needs a stored 1, for example under "CarPurchased_2".
    isCarPurchased.assign(disCar.size(), false);
    for (size_t i = 0; i < isCarPurchased.size(); ++i)
        isCarPurchased[i] = PlayerPrefs::GetInt(fmt::format("CarPurchased_{}", i), i == 0 ? 1 : 0) == 1;
}

void Skiner::OnSelect(int CarNum) {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    // Checked before anything is changed, so a refused index keeps the old selection. It also
    // covers the unchecked list accesses below and in showCarOnStand.
    if (!isCarIndex(CarNum, "OnSelect")) return;
    gm->SelCar = CarNum;
    if (FollowCamera* camera = gm->followCamera.get()) camera->InitCamera(CarNum);
    hideStand();
    showCarOnStand(CarNum);
    // Set before baseMoneyLocal, which takes the amount from the GameManager.
    gm->baseMoney = money[static_cast<size_t>(CarNum)];
    baseMoneyLocal();
    Sounder::PlayEffect(*gm, &Sounder::carSell);
    startActive();
    carPopupActive();
}

void Skiner::PurchaseCar(int CarNum) {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    if (!isCarIndex(CarNum, "PurchaseCar")) return;
    const int price = carPrices[static_cast<size_t>(CarNum)];
    // A balance equal to the price is enough: with 4200, car 1 at 4200 can be bought and leaves 0,
    // while 4199 returns here with nothing changed.
    if (gm->totalMoney < price) return;
    gm->totalMoney = Money::Add(gm->totalMoney, -price);
    PlayerPrefs::SetInt(fmt::format("CarPurchased_{}", CarNum), 1);
    Money::WriteSaved(gm->totalMoney);
    // The bought flag and the reduced balance are both in the store by now, so one save carries
    // the two together.
    PlayerPrefs::Save();
    writeBalance();
    // The list in memory must be updated before OnSelect, whose lock check reads it and not the
    // store; otherwise the car just paid for would still be shown as locked.
    isCarPurchased[static_cast<size_t>(CarNum)] = true;
    SetShown(buyPanel, false);
    OnSelect(CarNum);
}

void Skiner::CloseBuyPanel() { SetShown(buyPanel, false); }

void Skiner::baseMoneyLocal() {
    const GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    SetText(baseMoneyTxt,
            LocalizationManager::GetLocalizedText(CargoProfitText()) + " " +
                CurrencyFormatter::FormatLocalizedMoney(gm->baseMoney));
}

void Skiner::startActive() {
    const GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    // Refreshes the area first, since isUnlocked works from the stage member and not from the
    // GameManager's current value.
    getStage();
    const bool unlocked = isUnlocked(gm->SelCar);
    if (Button* b = startButton.get()) b->interactable = unlocked;
    // The notice names the area that would open the car, three per index: for car 2 it reads
    // "Unlocked: Area 6" in English.
    SetShown(alertPanel, !unlocked);
    if (!unlocked)
        SetText(alertTxt, fmt::format("{0} {1}", LocalizationManager::GetLocalizedText(UnlockAreaText()),
                                      3 * gm->SelCar));
}

void Skiner::carPopupActive() {
    const GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    getStage();
    if (isUnlocked(gm->SelCar)) {
        SetShown(buyPanel, false);
        return;
    }
    // Looked up only for a locked car, so an open car without a price does not cause the warning
    // that priceOf logs.
    const std::optional<int> price = priceOf(gm->SelCar);
    if (!price) {
        // A car without a price cannot be offered.
        SetShown(buyPanel, false);
        return;
    }
    writeBalance();
    SetShown(buyPanel, true);
    SetText(buyText, LocalizationManager::GetLocalizedText(PriceText()) + " " +
                         CurrencyFormatter::FormatLocalizedMoney(*price));
    Button* buy = buyButton.get();
    if (!buy) return;
    // Disables the button when the balance is too small; PurchaseCar compares the balance again at
    // the click, as it may have changed since.
    buy->interactable = gm->totalMoney >= *price;
    // This method runs again on every tab and car choice. Without the removal the listeners would
    // pile up, and one click would run PurchaseCar several times.
    buy->onClick.removeAllListeners();
    Ref<Skiner> self = this;
    buy->onClick.addListener([self] {
        Skiner* lobby = self.get();
        const GameManager* manager = GameManager::Instance.get();
        // The car is read at the click, so the purchase is for the car selected then, not the one
        // selected when the listener was added.
        if (lobby && manager) lobby->PurchaseCar(manager->SelCar);
    });
}

void Skiner::getStage() {
    const GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    stage = gm->modeStage();
}

// Any one condition is enough. Car 2 needs area 6, so at area 5, step 1 and not bought it is
// locked, while step 2 opens every car. Car 0 is open from area 0 on.
bool Skiner::IsCarUnlocked(int car, int area, int step, bool bought) { return area >= 3 * car || step >= 2 || bought; }

bool Skiner::isBought(int car) const { return HasEntry(isCarPurchased, car) && isCarPurchased[static_cast<size_t>(car)]; }

bool Skiner::isUnlocked(int carNum) const {
    const GameManager* gm = GameManager::Instance.get();
    // Without a GameManager the step counts as 0, which leaves the area and the purchase to
    // decide.
    return IsCarUnlocked(carNum, stage, gm ? gm->step : 0, isBought(carNum));
}

bool Skiner::isCarIndex(int carNum, const char* what) const {
    // The shortest list sets the limit: with the five built-in prices, car 5 is refused even if
    // the scene lists a model, a marker and a base pay for it.
    if (HasEntry(disCar, carNum) && HasEntry(flag, carNum) && HasEntry(money, carNum) && HasEntry(carPrices, carNum) &&
        HasEntry(isCarPurchased, carNum))
        return true;
    Log::warning(fmt::format("Skiner: {}: car {} is not on the lobby's lists (cars {}, flags {}, base pay {}, "
                             "prices {}, purchases {})",
                             what, carNum, disCar.size(), flag.size(), money.size(), carPrices.size(),
                             isCarPurchased.size()));
    return false;
}

std::optional<int> Skiner::priceOf(int carNum) const {
    if (!HasEntry(carPrices, carNum)) {
        Log::warning(fmt::format("Skiner: car {} has no price (prices for {} cars)", carNum, carPrices.size()));
        return std::nullopt;
    }
    return carPrices[static_cast<size_t>(carNum)];
}

void Skiner::hideStand() {
    for (size_t i = 0; i < disCar.size(); ++i) {
        SetShown(disCar[i], false);
        // The marker list may be shorter than the model list, and this loop runs before any index
        // is checked against both.
        if (i < flag.size()) SetShown(flag[i], false);
    }
}

void Skiner::showCarOnStand(int carNum) {
    // Has no range check of its own; callers must have passed the index through isCarIndex. It
    // hides nothing either, so hideStand has to run first or the previous car stays visible.
    SetShown(disCar[static_cast<size_t>(carNum)], true);
    SetShown(flag[static_cast<size_t>(carNum)], true);
}

void Skiner::writeBalance() {
    // totalMoney alone is the label on this component, and gm->totalMoney is the amount; call this
    // after the amount has been changed.
    if (const GameManager* gm = GameManager::Instance.get())
        SetText(totalMoney, CurrencyFormatter::FormatLocalizedMoney(gm->totalMoney));
}
