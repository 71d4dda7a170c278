#include "Code/car/CarLinks.h"

#include "Code/game/GameManager.h"

// The defence scene loader has no popups or zombie count yet, and the race
// manager no instance or AI reset: until they do, these calls have nothing to
// reach and do nothing.
namespace CarLinks {

void HideDefencePopup(GameManager&) {}

void ShowCrashPopup(GameManager&) {}

void RecountDefenceZombies(GameManager&) {}

void ResetRaceCars() {}

}  // namespace CarLinks
