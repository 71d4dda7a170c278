/*
 * Shows one of two groups of control objects and flips the rear-view flag held in GameManager.
 * start puts the mobile group up first, then wires the two buttons to the same methods that are
 * registered for the scene. The layout lives only in which objects are active, while the rear view
 * is a number in GameManager that is copied to the preferences on each flip.
 */
#include "Code/services/settings/GameInfo.h"

#include "Code/game/GameManager.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Selectable.h"

namespace {
const auto reg = ComponentType<ControlSwitcher>("ControlSwitcher")
                     .field("computerButton", &ControlSwitcher::computerButton)
                     .field("mobileButton", &ControlSwitcher::mobileButton)
                     .field("computerControl", &ControlSwitcher::computerControl)
                     .field("mobileControl", &ControlSwitcher::mobileControl)
                     .field("computerSelect", &ControlSwitcher::computerSelect)
                     .field("mobileSelect", &ControlSwitcher::mobileSelect)
                     .field("rearViewCheck", &ControlSwitcher::rearViewCheck)
                     .method("SetMobileActive", &ControlSwitcher::SetMobileActive)
                     .method("SetComputerActive", &ControlSwitcher::SetComputerActive)
                     .method("SetrearViewCamera", &ControlSwitcher::SetrearViewCamera);
}  // namespace

void ControlSwitcher::start() {
    SetMobileActive();
    // The listeners hold a Ref instead of a plain this and look it up on each click, so a click
    // does nothing once the Ref no longer resolves.
    Ref<ControlSwitcher> self = this;
    if (Button* b = computerButton.get()) b->onClick.addListener([self] {
            if (ControlSwitcher* c = self.get()) c->SetComputerActive();
        });
    if (Button* b = mobileButton.get()) b->onClick.addListener([self] {
            if (ControlSwitcher* c = self.get()) c->SetMobileActive();
        });
    const GameManager* gm = GameManager::Instance.get();
    // The mark shows for any value but 1, and also when there is no GameManager to ask.
    SetShown(rearViewCheck, !gm || gm->isRearViewCamera != 1);
}

void ControlSwitcher::SetMobileActive() {
    SetShown(computerControl, false);
    SetShown(computerSelect, false);
    SetShown(mobileControl, true);
    SetShown(mobileSelect, true);
}

void ControlSwitcher::SetComputerActive() {
    SetShown(computerControl, true);
    SetShown(computerSelect, true);
    SetShown(mobileControl, false);
    SetShown(mobileSelect, false);
}

void ControlSwitcher::SetrearViewCamera() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        Log::error("ControlSwitcher: no GameManager; the rear view is not switched");
        return;
    }
    // The mark is toggled from its own state, not set from the flag, so it relies on start having
    // made the two opposite.
    if (GameObject* mark = rearViewCheck.get()) mark->setActive(!mark->activeSelf());
    // 0 becomes 1 and any other value becomes 0.
    gm->isRearViewCamera = gm->isRearViewCamera == 0 ? 1 : 0;
    PlayerPrefs::SetInt("isRearViewCamera", gm->isRearViewCamera);
}
