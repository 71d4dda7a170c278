/*
 * Forwards the car's requests to the defence scene and the race manager, looking the target up on
 * each call and doing nothing when it is absent.
 */
#include "Code/car/CarLinks.h"

#include "Code/defence/DefenceSceneLoad.h"
#include "Code/defence/DefenceTexts.h"
#include "Code/game/GameManager.h"
#include "Code/racing/RaceManager.h"
#include "engine/core/GameObject.h"

namespace CarLinks {

void HideDefencePopup(GameManager& gm) {
    // A popup that is already hidden is left alone, so this can be called on every throttle frame.
    if (DefenceSceneLoad* d = gm.defenceSceneLoad.get())
        if (GameObject* popup = d->defencePopup.get(); popup && popup->activeSelf()) popup->setActive(false);
}

void ShowCrashPopup(GameManager& gm) {
    if (DefenceSceneLoad* d = gm.defenceSceneLoad.get()) d->ShowPopup(DefenceTexts::kCrashTitle, {d->continuBtn});
}

void RecountDefenceZombies(GameManager& gm) {
    if (DefenceSceneLoad* d = gm.defenceSceneLoad.get()) d->defenceCurrentZombie();
}

void ResetRaceCars() {
    // LiveInstance is given a description of the request along with the lookup.
    if (RaceManager* race = RaceManager::LiveInstance("the AI cars' reset")) race->resetPosition();
}

void StopRaceCars() {
    if (RaceManager* race = RaceManager::LiveInstance("the AI cars' stop")) race->carStop();
}

}  // namespace CarLinks
