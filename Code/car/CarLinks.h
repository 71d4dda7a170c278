// The car's calls into the defence mode and the race: the defence popups, the
// defence zombie count and the AI race cars. Each one is skipped when its
// manager is not there.
#pragma once

class GameManager;

namespace CarLinks {
// The defence start popup, hidden by the first throttle.
void HideDefencePopup(GameManager& gm);
// The defence crash popup "충돌발생" with only its continue button.
void ShowCrashPopup(GameManager& gm);
// The defence zombie count is taken again (and the stage clears when none are left).
void RecountDefenceZombies(GameManager& gm);
// Every AI race car back to its start, through the race manager created last;
// skipped (with a warning) when that one is gone.
void ResetRaceCars();
// Every AI race car stops (the player reached the goal), through the same race
// manager; skipped the same way.
void StopRaceCars();
}  // namespace CarLinks
