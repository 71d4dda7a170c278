#include "Code/car/CarLinks.h"

#include "Code/defence/DefenceSceneLoad.h"
#include "Code/defence/DefenceTexts.h"
#include "Code/game/GameManager.h"
#include "engine/core/GameObject.h"

// The race manager has no instance or AI reset yet: until it does, that call
// has nothing to reach and does nothing.
namespace CarLinks {

void HideDefencePopup(GameManager& gm) {
    if (DefenceSceneLoad* d = gm.defenceSceneLoad.get())
        if (GameObject* popup = d->defencePopup.get(); popup && popup->activeSelf()) popup->setActive(false);
}

void ShowCrashPopup(GameManager& gm) {
    if (DefenceSceneLoad* d = gm.defenceSceneLoad.get()) d->ShowPopup(DefenceTexts::kCrashTitle, {d->continuBtn});
}

void RecountDefenceZombies(GameManager& gm) {
    if (DefenceSceneLoad* d = gm.defenceSceneLoad.get()) d->defenceCurrentZombie();
}

void ResetRaceCars() {}

}  // namespace CarLinks
