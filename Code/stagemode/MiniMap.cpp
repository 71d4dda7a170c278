/*
 * Holds a choice of step, area and zone and repaints the map from it. onEnable loads the saved
 * progress and sets the first choice; the list, arrow and zone handlers change it and then run the
 * refresh methods. Those methods judge the zone buttons with IsOpen, colour them, show the chosen
 * area's object and clear the reward panel. UpdateButtonStates also switches the replay button
 * off, so a zone click has to enable it afterwards. Replaying copies the choice into GameManager's
 * replay fields, checks the car and starts the scene.
 */
#include "Code/stagemode/MiniMap.h"

#include <fmt/format.h>

#include <string>

#include "Code/car/FollowCamera.h"
#include "Code/game/GameManager.h"
#include "Code/garage/Skiner.h"
#include "Code/services/localization/LocalizationManager.h"
#include "Code/services/sound/Sounder.h"
#include "Code/stagemode/Reward.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace {
const auto reg = ComponentType<MiniMap>("MiniMap")
                     .field("buttons", &MiniMap::buttons)
                     .field("replayButton", &MiniMap::replayButton)
                     .field("resetButton2", &MiniMap::resetButton2)
                     .field("selectedColor", &MiniMap::selectedColor)
                     .field("defaultColor", &MiniMap::defaultColor)
                     .field("deactivatedColor", &MiniMap::deactivatedColor)
                     .field("RockActive", &MiniMap::RockActive)
                     .field("RockInActive", &MiniMap::RockInActive)
                     .field("parentObjects", &MiniMap::parentObjects)
                     .field("reStageTxt", &MiniMap::reStageTxt)
                     .field("energyTxt", &MiniMap::energyTxt)
                     .field("energyNumTxt", &MiniMap::energyNumTxt)
                     .field("sellStep", &MiniMap::sellStep)
                     .field("dropdown", &MiniMap::dropdown)
                     .field("reward", &MiniMap::reward)
                     .field("pickHint", &MiniMap::pickHint)
                     .method("UpdateSellStep", &MiniMap::UpdateSellStep)
                     .method("OnButtonNext", &MiniMap::OnButtonNext)
                     .method("OnButtonClicked", &MiniMap::OnButtonClicked)
                     .method("replay", &MiniMap::replay)
                     .method("OnResetButtonClick2", &MiniMap::OnResetButtonClick2)
                     .method("back", &MiniMap::back);

void SetUsable(const Ref<Button>& button, bool usable) {
    if (Button* b = button.get()) b->interactable = usable;
}

template <class T> bool HasEntry(const std::vector<T>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size());
}
}  // namespace

void MiniMap::start() {
    // The listeners hold a Ref and test it on each call, so a call that arrives once the map is
    // gone does nothing.
    Ref<MiniMap> self = this;
    if (Dropdown* d = dropdown.get())
        d->onValueChanged.addListener([self](int index) {
            if (MiniMap* m = self.get()) m->UpdateSellStep(index);
        });
    if (Button* b = resetButton2.get())
        b->onClick.addListener([self] {
            if (MiniMap* m = self.get()) m->OnResetButtonClick2();
        });
    LocalizationManager::InitLanguageFromLocale();
}

// --- opening ---

void MiniMap::onEnable() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    // The keys first: opened from a racing or defence lobby, GameManager.step still
    // holds that mode's step until they are read back.
    gm->InitializeGameData();
    rewardStep = sellStep = gm->step;
    if (Dropdown* d = dropdown.get()) {
        // Steps count from 1 and list entries from 0, so step 3 selects entry 2. A notification
        // would run UpdateSellStep, and with it a full refresh, before the area and zone below are
        // set.
        d->setValueWithoutNotify(gm->step - 1);
        d->RefreshShownValue();
    }
    SetText(energyTxt, fmt::format("{}", gm->oil));
    SetText(energyNumTxt, "-1");
    // In replay mode the map opens on the replayed area with its zone marked; otherwise it opens
    // on the saved area with no zone chosen (-1).
    if (gm->replayMode) {
        reStage = gm->replayStage;
        selectedIndex = gm->replayLevel;
    } else {
        reStage = gm->stage;
        selectedIndex = -1;
    }
    showStage();
    refreshAll();
}

void MiniMap::refreshAll() {
    SetButtonState();
    UpdateButtonStates();
    ActivateObjects();
    RockCheck();
}

void MiniMap::showStage() { SetText(reStageTxt, fmt::format("{}", reStage)); }

// --- the open rule and the refreshes ---

bool MiniMap::IsOpen(int zoneIndex) const {
    const GameManager* gm = GameManager::Instance.get();
    if (!gm) return false;
    // Step outranks area, and area outranks zone; a lower rank counts only when the higher ones
    // are equal. With step 2, area 3, level 4 saved, all zones of step 1 are open, as are those of
    // step 2 area 2; in step 2 area 3 zones 0 to 3 are open, and area 4 is closed.
    if (sellStep != gm->step) return sellStep < gm->step;
    if (reStage != gm->stage) return reStage < gm->stage;
    return zoneIndex < gm->level;
}

void MiniMap::SetButtonState() {
    ActivateObjects();
    // The usable state has to be set before UpdateButtonStates, which reads it to pick the colour.
    for (size_t i = 0; i < buttons.size(); ++i) SetUsable(buttons[i], IsOpen(static_cast<int>(i)));
    const GameManager* gm = GameManager::Instance.get();
    // Outside replay mode any refresh through here drops the chosen zone; in replay mode the zone
    // survives, so that onEnable can show it.
    if (!gm || !gm->replayMode) selectedIndex = -1;
    UpdateButtonStates();
}

void MiniMap::UpdateButtonStates() {
    ActivateObjects();
    for (size_t i = 0; i < buttons.size(); ++i) {
        Button* b = buttons[i].get();
        if (!b) continue;
        Image* picture = b->getComponent<Image>();
        if (!picture) continue;
        // The chosen zone's colour wins over the closed one, so a chosen button shows as selected
        // even when it is not usable.
        if (selectedIndex != -1 && static_cast<int>(i) == selectedIndex)
            picture->color = selectedColor;
        else if (!b->interactable)
            picture->color = deactivatedColor;
        else
            picture->color = defaultColor;
    }
    if (Reward* r = reward.get()) {
        r->resetBtn();
        r->resetTxt();
    }
    SetUsable(replayButton, false);
    SetShown(pickHint, selectedIndex == -1);
}

void MiniMap::ActivateObjects() {
    for (const Ref<GameObject>& area : parentObjects) {
        GameObject* g = area.get();
        if (!g) continue;
        // Everything is hidden first, so at most one area and one of its zones are showing
        // afterwards.
        g->setActive(false);
        for (const auto& zone : g->children()) zone->setActive(false);
    }
    const GameManager* gm = GameManager::Instance.get();
    // Nothing is shown for an area outside the list or a step above the saved one. Area 3 is entry
    // 2 of parentObjects.
    if (!gm || reStage < 1 || reStage > static_cast<int>(parentObjects.size()) || sellStep > gm->step) return;
    GameObject* shown = parentObjects[static_cast<size_t>(reStage - 1)].get();
    if (!shown) return;
    shown->setActive(true);
    const auto& zones = shown->children();
    if (selectedIndex >= 0 && selectedIndex < static_cast<int>(zones.size()))
        zones[static_cast<size_t>(selectedIndex)]->setActive(true);
}

void MiniMap::RockCheck() {
    const GameManager* gm = GameManager::Instance.get();
    const bool beyond = gm && (reStage > gm->stage || sellStep > gm->step);
    SetShown(RockActive, !beyond);
    SetShown(RockInActive, beyond);
    SetButtonState();
}

// --- the choices ---

void MiniMap::UpdateSellStep(int index) {
    // Both fields move together: sellStep drives the open rule and the replay, rewardStep the
    // reward panel. Entry 0 is step 1.
    rewardStep = sellStep = index + 1;
    refreshAll();
}

void MiniMap::OnButtonNext(int index) {
    const GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    // Index 1 goes forward and any other value goes back. The area stays between 1 and maxStage;
    // at either end it does not change, but the zone choice is still cleared below.
    if (index == 1) {
        if (reStage < gm->maxStage) {
            ++reStage;
            showStage();
            SetButtonState();
        }
    } else if (reStage > 1) {
        --reStage;
        showStage();
    }
    RockCheck();
    // RockCheck keeps the zone in replay mode, so it is cleared here for all modes, and the
    // colours and area objects are then redone without it.
    selectedIndex = -1;
    UpdateButtonStates();
    if (Reward* r = reward.get()) r->resetTxt();
    ActivateObjects();
    SetUsable(replayButton, false);
}

void MiniMap::OnButtonClicked(int index) {
    if (!HasEntry(buttons, index)) {
        Log::warning(fmt::format("MiniMap: no zone button {} (the map has {})", index, buttons.size()));
        return;
    }
    selectedIndex = index;
    // This has to come first: it switches the replay button off and resets the reward panel, which
    // the next two lines then enable and fill for the new zone.
    UpdateButtonStates();
    SetUsable(replayButton, true);
    if (Reward* r = reward.get()) r->rewardGet(reStage, index, rewardStep);
}

// --- replay, oil and back ---

void MiniMap::replay() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    Sounder::PlayEffect(*gm, &Sounder::Button);
    gm->defenceMode = false;
    gm->racingMode = false;
    gm->killZombieNum = 0;
    // The tally reads area, zone and step from these three fields while replayMode is on, so the
    // saved stage, level and step need not change for a replay. A zone must be chosen by now; the
    // replay button becomes usable only in OnButtonClicked.
    gm->replayStage = reStage;
    gm->replayLevel = selectedIndex;
    gm->replayMode = true;
    gm->replayStep = sellStep;
    keepUsableCar();
    gm->playScene();
    gameObject().setActive(false);
}

void MiniMap::keepUsableCar() {
    GameManager* gm = GameManager::Instance.get();
    const Skiner* lobby = gm ? gm->skiner.get() : nullptr;
    if (!gm) return;
    // The test uses the saved area and step, not the replayed ones. Without a lobby object the car
    // counts as not bought, so it has to be unlocked by progress alone.
    if (Skiner::IsCarUnlocked(gm->SelCar, gm->stage, gm->step, lobby && lobby->isBought(gm->SelCar))) return;
    // Car 0 goes with its own base pay and camera preset.
    gm->SelCar = 0;
    if (lobby && HasEntry(lobby->money, 0)) gm->baseMoney = lobby->money[0];
    if (FollowCamera* camera = gm->followCamera.get()) camera->InitCamera(0);
}

void MiniMap::OnResetButtonClick2() {
    if (GameManager* gm = GameManager::Instance.get()) gm->oilPopup();
}

void MiniMap::back() {
    // Clears the reward panel and disables the replay button before the map is hidden.
    UpdateButtonStates();
    if (GameManager* gm = GameManager::Instance.get()) gm->lobbyScene();
    gameObject().setActive(false);
}
