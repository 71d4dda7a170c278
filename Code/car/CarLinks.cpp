#include "Code/car/CarLinks.h"

#include "Code/game/GameManager.h"
#include "Code/racing/RaceManager.h"

// The defence scene loader has no popups or zombie count yet: until it does,
// the defence calls have nothing to reach and do nothing.
namespace CarLinks {

void HideDefencePopup(GameManager&) {}

void ShowCrashPopup(GameManager&) {}

void RecountDefenceZombies(GameManager&) {}

void ResetRaceCars() {
    if (RaceManager* race = RaceManager::LiveInstance("the AI cars' reset")) race->resetPosition();
}

void StopRaceCars() {
    if (RaceManager* race = RaceManager::LiveInstance("the AI cars' stop")) race->carStop();
}

}  // namespace CarLinks
